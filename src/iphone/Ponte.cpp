/*
 * Keeps the state of one end of the bridge and tells its observers about changes. The constructor
 * sets the role, restores the last seen command from Settings and prepares a one-thread queue;
 * after that the setters are the way in, each storing the value before it emits. doMac hands out
 * one shared instance for the Mac role.
 */
#include "Ponte.h"

#include "Settings.h"

QString Ponte::rawValue(Papel papel)
{
    return papel == Papel::mac ? QStringLiteral("mac") : QStringLiteral("iphone");
}

std::optional<Ponte::Papel> Ponte::papelFrom(const QString &text)
{
    if (text == QLatin1String("mac"))
        return Papel::mac;
    if (text == QLatin1String("iphone"))
        return Papel::iphone;
    return std::nullopt;
}

// The collector is built from m_coletorPapel, which works because the header declares that field
// first; members are initialised in declaration order, not in the order of this list.
Ponte::Ponte(Papel papel, QObject *parent)
    : QObject(parent)
    , m_papel(papel)
    , m_ultimaPublicacao(QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2, Qt::UTC))
    , m_coletorPapel(rawValue(papel))
    , m_coletor(m_coletorPapel)
{
    // With nothing stored the field stays empty, which is distinct from a stored empty text.
    const QVariant seen = Settings::value(Settings::ponteUltimoComando);
    if (seen.isValid())
        m_ultimoComandoVisto = seen.toString();
    // A single thread makes queued work run one piece at a time.
    m_fila.setMaxThreadCount(1);
    m_fila.setObjectName(QStringLiteral("varrelo.ponte"));
}

QString Ponte::estadoText() const
{
    switch (m_estado) {
    case Estado::parado:
        return QStringLiteral("parado");
    case Estado::procurando:
        return QStringLiteral("procurando");
    case Estado::conectado:
        break;
    }
    return QStringLiteral("conectado");
}

Ponte &Ponte::doMac()
{
    // Allocated once and never deleted, so no destructor runs for it during static teardown at
    // exit.
    static Ponte *shared = new Ponte(Papel::mac);
    return *shared;
}

void Ponte::setEstado(Estado estado)
{
    if (m_estado == estado)
        return;
    m_estado = estado;
    emit estadoChanged();
}

void Ponte::setOutro(const std::optional<Sinais> &outro)
{
    if (m_outro == outro)
        return;
    m_outro = outro;
    emit outroChanged();
}

void Ponte::setCpuOutro(const QList<qreal> &values)
{
    if (m_cpuOutro == values)
        return;
    m_cpuOutro = values;
    emit cpuOutroChanged();
}

void Ponte::setMemOutro(const QList<qreal> &values)
{
    if (m_memOutro == values)
        return;
    m_memOutro = values;
    emit memOutroChanged();
}

void Ponte::setRemoto(bool value)
{
    if (m_remoto == value)
        return;
    m_remoto = value;
    emit remotoChanged();
}
