#include "VistaMascote.h"

#include "Clock.h"
#include "Events.h"
#include "Haptics.h"
#include "MotionPrefs.h"
#include "Pointer.h"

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
      m_brain(agora(), MotionPrefs::reduceMotion(), [] { return QRandomGenerator::global()->generateDouble(); })
{
    setAcceptedMouseButtons(Qt::LeftButton);
    m_link.setTimerType(Qt::PreciseTimer);
    connect(&m_link, &QTimer::timeout, this, &VistaMascote::quadro);
    connect(&Events::shared(), &Events::posted, this, &VistaMascote::listen);

    const QStringList args = argumentos();
    m_demoCarregando = args.contains(QStringLiteral("--demo-carregando"));
    // Each mascot posts once, so every mascot on screen hears every posting.
    if (args.contains(QStringLiteral("--demo-comer")))
        Clock::current().after(2000, this, [] { Events::post(Events::eat); });
    if (args.contains(QStringLiteral("--demo-triste")))
        Clock::current().after(2000, this, [] { Events::post(Events::sad); });
}

void VistaMascote::useArguments(const QStringList &argumentos) { argumentosDados() = argumentos; }

void VistaMascote::componentComplete()
{
    QQuickItem::componentComplete();
    m_modelo = MascotModel::carregar(m_modelSource);
    emit modelChanged();
    applyHumor();
}

void VistaMascote::setHumor(int humor)
{
    if (humor < 0 || humor > int(MascotBrain::Humor::Feliz))
        return;
    const bool mudou = humor != m_humor;
    m_humor = humor;
    if (isComponentComplete())
        applyHumor();
    if (mudou)
        emit humorChanged();
}

void VistaMascote::applyHumor()
{
    const auto h = m_demoCarregando ? MascotBrain::Humor::Trabalhando : MascotBrain::Humor(m_humor);
    m_brain.setHumor(h, agora());
}

void VistaMascote::setModelSource(const QString &fonte)
{
    if (fonte == m_modelSource)
        return;
    m_modelSource = fonte;
    if (isComponentComplete()) {
        m_modelo = MascotModel::carregar(m_modelSource);
        emit modelChanged();
    }
}

QVariantList VistaMascote::parts() const
{
    QVariantList r;
    if (!m_modelo)
        return r;
    int i = 0;
    for (const MascotModel::Part &p : m_modelo->parts()) {
        r.append(QVariantMap{{QStringLiteral("indice"), i++},
                             {QStringLiteral("nome"), p.nome},
                             {QStringLiteral("material"), p.material},
                             {QStringLiteral("eye"), p.eye},
                             {QStringLiteral("posicao"), p.posicao}});
    }
    return r;
}

void VistaMascote::listen(const QString &nome)
{
    if (nome == Events::eat)
        m_brain.comecarRefeicao(agora());
    else if (nome == Events::sad)
        m_brain.ficarTriste(agora());
}

void VistaMascote::quadro()
{
    const Pointer &p = Pointer::current();
    const int rate = p.appActive() ? 60 : 24;
    if (rate != m_rate) {
        m_rate = rate;
        m_link.setInterval(1000 / m_rate);
    }
    MascotBrain::Input e;
    e.agora = agora();
    e.ponteiro = p.position();
    if (window())
        e.vista = QRectF(mapToGlobal(QPointF(0, 0)), size());
    e.ativo = p.appActive();
    const MascotBrain::Pose antes = pose();
    m_brain.quadro(e);
    notify(antes);
}

void VistaMascote::notify(const MascotBrain::Pose &antes)
{
    // The scene re-evaluates only the bindings whose values moved.
    const MascotBrain::Pose &p = pose();
    if (p.rootPosition != antes.rootPosition || p.rootRotation != antes.rootRotation || p.rootScale != antes.rootScale)
        emit rootChanged();
    if (p.eye != antes.eye)
        emit eyeChanged();
    if (p.mouth != antes.mouth)
        emit mouthChanged();
    if (p.olhoX != antes.olhoX || p.olhoY != antes.olhoY)
        emit eyePositionChanged();
    if (p.giro != antes.giro)
        emit giroChanged();
    if (p.brilho != antes.brilho)
        emit brilhoChanged();
    if (p.shadowScale != antes.shadowScale || p.shadowX != antes.shadowX || p.shadowOpacity != antes.shadowOpacity)
        emit shadowChanged();
    if (p.lagrimas != antes.lagrimas)
        emit lagrimasChanged();
    const auto voo = [](const MascotBrain::Pose &x) {
        return x.voo ? std::tuple(int(x.voo->tipo), x.voo->posicao, x.voo->rotacao, x.voo->escala)
                     : std::tuple(-1, QVector3D(), QVector3D(), 0.0);
    };
    if (p.lixeira != antes.lixeira || p.canY != antes.canY || p.tampa != antes.tampa || voo(p) != voo(antes))
        emit refeicaoChanged();
    if (!p.farelos.empty() || !antes.farelos.empty())
        emit farelosChanged();
    emit quadroChanged();
}

void VistaMascote::cutucar()
{
    m_brain.cutucar(agora());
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
    m_link.start(1000 / m_rate);
}

QVector3D VistaMascote::rootRotation() const
{
    const QVector3D r = pose().rootRotation;
    return QVector3D(graus(r.x()), graus(r.y()), graus(r.z()));
}

qreal VistaMascote::giro() const { return graus(pose().giro); }

qreal VistaMascote::tampa() const { return graus(pose().tampa); }

QString VistaMascote::lixo() const
{
    if (!pose().voo)
        return QString();
    switch (pose().voo->tipo) {
    case MascotBrain::Litter::Papel:
        return QStringLiteral("papel");
    case MascotBrain::Litter::Latinha:
        return QStringLiteral("latinha");
    case MascotBrain::Litter::Saco:
        return QStringLiteral("saco");
    }
    return QString();
}

QVector3D VistaMascote::litterRotation() const
{
    if (!pose().voo)
        return QVector3D();
    const QVector3D r = pose().voo->rotacao;
    return QVector3D(graus(r.x()), graus(r.y()), graus(r.z()));
}

QVector2D VistaMascote::tear(int i) const
{
    const MascotBrain::Tear &l = pose().lagrimas[size_t(i)];
    return QVector2D(float(l.z), float(l.opacidade));
}

QVariantList VistaMascote::farelos() const
{
    QVariantList r;
    for (const MascotBrain::Crumb &f : pose().farelos)
        r.append(QVector4D(f.posicao, float(f.opacidade)));
    return r;
}
