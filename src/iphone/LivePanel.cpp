/*
 * Turns one record of device signals into the ordered blocks the live panel draws, and a series of
 * values into sparkline points. Temperature, CPU, memory, disk and uptime get a block for every
 * record; battery, junk and camera roll appear only when their signals are present. The QML side
 * enters through LivePanelText, which parses the map into a Sinais, has the blocks built from it
 * and flattens them into variant maps. Nothing is kept between calls, so a result depends on the
 * arguments alone.
 */
#include "LivePanel.h"

#include "BytesText.h"
#include "Symbols.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace LivePanel {

namespace {

// Indexed by thermalLevel, so it needs one word for each level from 0 to 3, coolest first.
const QStringList kThermalWords{QStringLiteral("Fresquinho"), QStringLiteral("Morno"), QStringLiteral("Quente"),
                          QStringLiteral("Pegando fogo")};

int thermalLevel(const Sinais &s)
{
    // The result indexes four-entry tables, so a level outside them is pulled to the nearest end:
    // -1 reads as 0 and 7 as 3.
    return std::clamp(s.termico, 0, 3);
}

QString percent(double value)
{
    return QString::number(std::lround(value)) + QLatin1Char('%');
}

} // namespace

// A measured temperature decides alone; the thermal level counts only without one. Both limits are
// exclusive: 85 is still amarelo and 70 still verde. Only the level can give laranja.
Colour corTermica(const Sinais &s)
{
    if (!s.temperatura) {
        static constexpr Colour byLevel[] = {Colour::verde, Colour::amarelo, Colour::laranja, Colour::vermelho};
        return byLevel[thermalLevel(s)];
    }
    return *s.temperatura > 85 ? Colour::vermelho : *s.temperatura > 70 ? Colour::amarelo : Colour::verde;
}

QString tempo(double seconds)
{
    // Fractions are cut, not rounded: 18,720 s is 5.2 hours, so h is 5, and 312 minutes % 60
    // leaves 12, giving "5h 12min". From 24 hours on the minutes are dropped: 76 hours give "3d
    // 4h".
    const auto h = qint64(seconds / 3600);
    if (h < 24)
        return QString::number(h) + QStringLiteral("h ") + QString::number(qint64(seconds / 60) % 60)
            + QStringLiteral("min");
    return QString::number(h / 24) + QStringLiteral("d ") + QString::number(h % 24) + QLatin1Char('h');
}

QList<Block> blocksFor(const Sinais &s)
{
    QList<Block> blocks;
    const Colour thermalColour = corTermica(s);
    Block temperature{QStringLiteral("Temperatura"), Symbols::name("thermometer.medium"), thermalColour};
    temperature.numeric = true;
    if (s.temperatura) {
        temperature.valor = QString::number(std::lround(*s.temperatura)) + QStringLiteral("°C");
        // The word follows the thermal level even here, while the colour follows the degrees, so
        // the two can differ in severity.
        temperature.linha = kThermalWords[thermalLevel(s)];
    } else {
        temperature.valor = kThermalWords[thermalLevel(s)];
        temperature.linha = QStringLiteral("o iOS só conta o nível");
    }
    temperature.lineColor = thermalColour;
    blocks << temperature;

    Block cpu{QStringLiteral("CPU"), Symbols::name("cpu"), Colour::laranja};
    cpu.numeric = true;
    // The signal is a fraction of 1, hence the factor: 0.42 shows as "42%". A missing reading
    // shows a dash, and the block stays.
    cpu.valor = s.cpu ? percent(*s.cpu * 100) : QStringLiteral("—");
    cpu.extra = Extra::cpuSparkline;
    blocks << cpu;

    // The total is tested first so that a record without one never divides by zero. The casts keep
    // the fraction, which an integer division would drop.
    const bool memoryFull = s.memTotal > 0 && double(s.memUsada) / double(s.memTotal) > 0.85;
    Block mem{QStringLiteral("Memória RAM"), Symbols::name("memorychip"), memoryFull ? Colour::vermelho : Colour::amarelo};
    mem.numeric = true;
    mem.valor = percent(s.memTotal < 1 ? 0 : double(s.memUsada) / double(s.memTotal) * 100);
    mem.linha = bytesText(s.memUsada) + QStringLiteral(" de ") + bytesText(s.memTotal);
    mem.extra = Extra::memorySparkline;
    blocks << mem;

    // An unknown total gives an empty bar. With 40 free of 500 the share is 0.92, which fills the
    // bar that far and turns the block vermelho.
    const double usedShare = s.discoTotal < 1 ? 0 : 1 - double(s.discoLivre) / double(s.discoTotal);
    const bool diskFull = s.discoTotal > 0 && 1 - double(s.discoLivre) / double(s.discoTotal) > 0.9;
    Block disk{QStringLiteral("Espaço"), Symbols::name("internaldrive"), diskFull ? Colour::vermelho : Colour::verde};
    disk.valor = bytesText(s.discoLivre) + QStringLiteral(" livres");
    disk.tamanho = 22;
    disk.linha = QStringLiteral("de ") + bytesText(s.discoTotal);
    disk.extra = Extra::bar;
    disk.fracao = usedShare;
    blocks << disk;

    if (s.bateria) {
        Block battery{QStringLiteral("Bateria"),
                      s.carregando ? Symbols::name("battery.100.bolt") : Symbols::name("battery.75"),
                      *s.bateria > 20 ? Colour::verde : Colour::vermelho};
        battery.numeric = true;
        battery.valor = QString::number(*s.bateria) + QLatin1Char('%');
        // Charging takes precedence over the saving mode when both are set.
        battery.linha = s.carregando ? QStringLiteral("carregando")
            : s.economia             ? QStringLiteral("modo economia")
                                     : QStringLiteral("na bateria");
        blocks << battery;
    }

    if (s.lixo || s.lixeira) {
        // When both figures are present, lixo wins and lixeira is not shown.
        const qint64 v = s.lixo ? *s.lixo : *s.lixeira;
        Block junk{s.lixo ? QStringLiteral("Lixo achado") : QStringLiteral("Lixeira"), Symbols::name("trash"),
                   Colour::laranja};
        junk.valor = v > 0 ? bytesText(v) : QStringLiteral("Vazia");
        junk.tamanho = 24;
        junk.linha = s.lixo ? QStringLiteral("dá pra liberar")
            : v <= 0        ? QStringLiteral("nada pra limpar")
                            : QStringLiteral("esperando pra esvaziar");
        blocks << junk;
    }

    Block uptime{QStringLiteral("Ligado há"), Symbols::name("clock"), Colour::secondary};
    uptime.valor = tempo(s.ligadoHa);
    uptime.tamanho = 24;
    // The limit is seven days in seconds; up to and including it, the line shows the system text
    // instead.
    uptime.linha = s.ligadoHa > 604'800 ? QStringLiteral("reiniciar ajuda") : s.sistema;
    blocks << uptime;

    // Both counts are needed, since the value is their sum.
    if (s.fotos && s.videos) {
        Block cameraRoll{QStringLiteral("Rolo da câmera"), Symbols::name("photo.on.rectangle"), Colour::laranja};
        cameraRoll.valor = QString::number(*s.fotos + *s.videos);
        cameraRoll.linha = QString::number(*s.fotos) + QStringLiteral(" fotos · ") + QString::number(*s.videos)
            + QStringLiteral(" vídeos");
        blocks << cameraRoll;
    }
    return blocks;
}

QList<QPointF> faisca(const QList<double> &valores, double width, double height)
{
    // The start is held at 0 for series shorter than 40, which are then taken whole.
    const QList<double> window = valores.mid(std::max<qsizetype>(valores.size() - 40, 0));
    if (window.size() < 2)
        return {};
    // n points span n - 1 gaps, so the first lands on x = 0 and the last on the full width. The
    // size check above keeps the divisor at 1 or more.
    const double step = width / double(window.size() - 1);
    QList<QPointF> points;
    for (qsizetype i = 0; i < window.size(); ++i) {
        const double v = window[i];
        // y grows downwards: 0.25 in a height of 20 lands at 15. Values above 1 stop at the top
        // edge, while zero, negatives and NaN fail the comparison and lie on the bottom edge.
        points.append({step * double(i), v > 0 ? height * (1 - std::min(v, 1.0)) : height});
    }
    return points;
}

} // namespace LivePanel

namespace {

QString name(LivePanel::Colour cor)
{
    // Indexed by the enum's value, so the order must match the declaration of Colour; a new colour
    // needs its name at the same position.
    static const char *names[] = {"laranja", "verde", "vermelho", "amarelo", "secondary"};
    return QLatin1String(names[int(cor)]);
}

QString name(LivePanel::Extra extra)
{
    // Same rule as for the colours: the entries follow the order of Extra.
    static const char *names[] = {"none", "cpuSparkline", "memorySparkline", "bar"};
    return QLatin1String(names[int(extra)]);
}

} // namespace

QVariantList LivePanelText::blocks(const QVariantMap &sinais)
{
    // The map is the record's JSON form with "quando" as a date; the date
    // plays no part in the panel.
    QVariantMap json = sinais;
    json.insert(QStringLiteral("quando"), 0);
    const auto s = Sinais::fromJson(QJsonObject::fromVariantMap(json));
    // A map that does not parse as a record gives an empty list, so no blocks at all.
    if (!s)
        return {};
    QVariantList list;
    for (const LivePanel::Block &b : LivePanel::blocksFor(*s))
        list.append(QVariantMap{{QStringLiteral("titulo"), b.titulo},
                                {QStringLiteral("simbolo"), b.simbolo},
                                {QStringLiteral("cor"), name(b.cor)},
                                {QStringLiteral("valor"), b.valor},
                                {QStringLiteral("tamanho"), b.tamanho},
                                {QStringLiteral("numeric"), b.numeric},
                                {QStringLiteral("linha"), b.linha},
                                {QStringLiteral("lineColor"), name(b.lineColor)},
                                {QStringLiteral("extra"), name(b.extra)},
                                {QStringLiteral("fracao"), b.fracao}});
    return list;
}

QVariantList LivePanelText::faisca(const QVariantList &valores, double width, double height)
{
    QList<double> values;
    // An entry that does not convert to a number becomes 0 and keeps its place, so the spacing of
    // the others is unchanged.
    for (const QVariant &v : valores)
        values.append(v.toDouble());
    QVariantList points;
    for (const QPointF &p : LivePanel::faisca(values, width, height))
        points.append(p);
    return points;
}
