#include "VistaMascote.h"

#include "Clock.h"
#include "Haptics.h"
#include "Events.h"
#include "MotionPrefs.h"
#include "Ponteiro.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QVariantMap>
#include <QVector4D>

#include <numbers>
#include <optional>
#include <tuple>

namespace {

double agora() { return double(Clock::current().nowMs()) / 1000.0; }

float graus(double radianos) { return float(radianos * 180.0 / std::numbers::pi); }

std::optional<QStringList> &argumentosDados()
{
    static std::optional<QStringList> a;
    return a;
}

QStringList argumentos()
{
    if (argumentosDados())
        return *argumentosDados();
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

} // namespace

VistaMascote::VistaMascote(QQuickItem *parent)
    : QQuickItem(parent),
      m_cerebro(agora(), MotionPrefs::reduceMotion(), [] { return QRandomGenerator::global()->generateDouble(); })
{
    setAcceptedMouseButtons(Qt::LeftButton);
    m_link.setTimerType(Qt::PreciseTimer);
    connect(&m_link, &QTimer::timeout, this, &VistaMascote::quadro);
    connect(&Events::shared(), &Events::posted, this, &VistaMascote::ouvir);

    const QStringList args = argumentos();
    m_demoCarregando = args.contains(QStringLiteral("--demo-carregando"));
    // Each mascot posts once, so every mascot on screen hears every posting.
    if (args.contains(QStringLiteral("--demo-comer")))
        Clock::current().after(2000, this, [] { Events::post(Events::eat); });
    if (args.contains(QStringLiteral("--demo-triste")))
        Clock::current().after(2000, this, [] { Events::post(Events::sad); });
}

void VistaMascote::usarArgumentos(const QStringList &argumentos) { argumentosDados() = argumentos; }

void VistaMascote::componentComplete()
{
    QQuickItem::componentComplete();
    m_modelo = ModeloMascote::carregar(m_fonteModelo);
    emit modeloChanged();
    aplicarHumor();
}

void VistaMascote::setHumor(int humor)
{
    if (humor < 0 || humor > int(MascotBrain::Humor::Feliz))
        return;
    const bool mudou = humor != m_humor;
    m_humor = humor;
    if (isComponentComplete())
        aplicarHumor();
    if (mudou)
        emit humorChanged();
}

void VistaMascote::aplicarHumor()
{
    const auto h = m_demoCarregando ? MascotBrain::Humor::Trabalhando : MascotBrain::Humor(m_humor);
    m_cerebro.setHumor(h, agora());
}

void VistaMascote::setFonteModelo(const QString &fonte)
{
    if (fonte == m_fonteModelo)
        return;
    m_fonteModelo = fonte;
    if (isComponentComplete()) {
        m_modelo = ModeloMascote::carregar(m_fonteModelo);
        emit modeloChanged();
    }
}

QVariantList VistaMascote::partes() const
{
    QVariantList r;
    if (!m_modelo)
        return r;
    int i = 0;
    for (const ModeloMascote::Parte &p : m_modelo->partes()) {
        r.append(QVariantMap{{QStringLiteral("indice"), i++},
                             {QStringLiteral("nome"), p.nome},
                             {QStringLiteral("material"), p.material},
                             {QStringLiteral("olho"), p.olho},
                             {QStringLiteral("posicao"), p.posicao}});
    }
    return r;
}

void VistaMascote::ouvir(const QString &nome)
{
    if (nome == Events::eat)
        m_cerebro.comecarRefeicao(agora());
    else if (nome == Events::sad)
        m_cerebro.ficarTriste(agora());
}

void VistaMascote::quadro()
{
    const Ponteiro &p = Ponteiro::current();
    const int taxa = p.aplicativoAtivo() ? 60 : 24;
    if (taxa != m_taxa) {
        m_taxa = taxa;
        m_link.setInterval(1000 / m_taxa);
    }
    MascotBrain::Entrada e;
    e.agora = agora();
    e.ponteiro = p.posicao();
    if (window())
        e.vista = QRectF(mapToGlobal(QPointF(0, 0)), size());
    e.ativo = p.aplicativoAtivo();
    const MascotBrain::Pose antes = pose();
    m_cerebro.quadro(e);
    avisar(antes);
}

void VistaMascote::avisar(const MascotBrain::Pose &antes)
{
    // The scene re-evaluates only the bindings whose values moved.
    const MascotBrain::Pose &p = pose();
    if (p.raizPosicao != antes.raizPosicao || p.raizRotacao != antes.raizRotacao || p.raizEscala != antes.raizEscala)
        emit raizChanged();
    if (p.olho != antes.olho)
        emit olhoChanged();
    if (p.boca != antes.boca)
        emit bocaChanged();
    if (p.olhoX != antes.olhoX || p.olhoY != antes.olhoY)
        emit olhoPosicaoChanged();
    if (p.giro != antes.giro)
        emit giroChanged();
    if (p.brilho != antes.brilho)
        emit brilhoChanged();
    if (p.sombraEscala != antes.sombraEscala || p.sombraX != antes.sombraX || p.sombraOpacidade != antes.sombraOpacidade)
        emit sombraChanged();
    if (p.lagrimas != antes.lagrimas)
        emit lagrimasChanged();
    const auto voo = [](const MascotBrain::Pose &x) {
        return x.voo ? std::tuple(int(x.voo->tipo), x.voo->posicao, x.voo->rotacao, x.voo->escala)
                     : std::tuple(-1, QVector3D(), QVector3D(), 0.0);
    };
    if (p.lixeira != antes.lixeira || p.lixeiraY != antes.lixeiraY || p.tampa != antes.tampa || voo(p) != voo(antes))
        emit refeicaoChanged();
    if (!p.farelos.empty() || !antes.farelos.empty())
        emit farelosChanged();
    emit quadroChanged();
}

void VistaMascote::cutucar()
{
    m_cerebro.cutucar(agora());
    Haptics::perform(Haptics::Pattern::Alignment);
}

void VistaMascote::mousePressEvent(QMouseEvent *event)
{
    cutucar();
    event->accept();
}

void VistaMascote::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        ligar(value.window != nullptr);
}

void VistaMascote::ligar(bool ligado)
{
    if (!ligado) {
        m_link.stop();
        return;
    }
    m_link.start(1000 / m_taxa);
}

QVector3D VistaMascote::raizRotacao() const
{
    const QVector3D r = pose().raizRotacao;
    return QVector3D(graus(r.x()), graus(r.y()), graus(r.z()));
}

qreal VistaMascote::giro() const { return graus(pose().giro); }

qreal VistaMascote::tampa() const { return graus(pose().tampa); }

QString VistaMascote::lixo() const
{
    if (!pose().voo)
        return QString();
    switch (pose().voo->tipo) {
    case MascotBrain::Lixo::Papel:
        return QStringLiteral("papel");
    case MascotBrain::Lixo::Latinha:
        return QStringLiteral("latinha");
    case MascotBrain::Lixo::Saco:
        return QStringLiteral("saco");
    }
    return QString();
}

QVector3D VistaMascote::lixoRotacao() const
{
    if (!pose().voo)
        return QVector3D();
    const QVector3D r = pose().voo->rotacao;
    return QVector3D(graus(r.x()), graus(r.y()), graus(r.z()));
}

QVector2D VistaMascote::lagrima(int i) const
{
    const MascotBrain::Lagrima &l = pose().lagrimas[size_t(i)];
    return QVector2D(float(l.z), float(l.opacidade));
}

QVariantList VistaMascote::farelos() const
{
    QVariantList r;
    for (const MascotBrain::Farelo &f : pose().farelos)
        r.append(QVector4D(f.posicao, float(f.opacidade)));
    return r;
}
