/*
 * Turns monitor data held in QVariant maps into values ready to show: card texts, gauge fractions,
 * grid geometry, fact lists, app and server rows, and the wording of quit, stop and refusal
 * messages. The resource names in kResources tie the card half together: visibleResources filters
 * them, fileiras cuts a list of them into rows, and cardContent, factsFor, panelTitle and
 * emptyText pick their branch by the same strings. Missing keys read as 0 through num, so has is
 * what separates "no reading" from a real zero. Nothing written here outlives a call, so the
 * methods can be called in any order.
 */
#include "MonitorCards.h"

#include "BytesText.h"
#include "MonitorLeitura.h"
#include "OutsideText.h"
#include "Symbols.h"
#include "Words.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace MonitorText;

namespace {

// A missing or non-numeric value comes back as 0, so callers that must show a dash for "unknown"
// have to ask has first.
double num(const QVariantMap &m, const char *key) { return m.value(QLatin1String(key)).toDouble(); }

// Presence, not truthiness: a stored 0 or false still counts as there. Only an absent key or a
// null value fails.
bool has(const QVariantMap &m, const char *key)
{
    const QVariant v = m.value(QLatin1String(key));
    return v.isValid() && !v.isNull();
}

QString rateText(double v) { return rate(v); }

// No clamping here: a sum of 110 reads as 110%, even where the gauge beside it stops at full.
QString percentText(double v) { return fixed(v, 0) + QLatin1Char('%'); }

// A dash stands for an absent sensor, while a sensor that really reads 0 still shows as a
// temperature.
QString degrees(const QVariantMap &t, const char *key)
{
    return has(t, key) ? fixed(num(t, key), 0) + QStringLiteral(" °C") : QStringLiteral("—");
}

QVariantMap fact(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// Cache counts as available: 16 GB total with 6 cached and 2 free gives 8 used. The three figures
// are independent inputs, so a difference below zero is floored at 0.
qint64 usedMemory(const QVariantMap &s)
{
    const double used = num(s, "memTotal") - num(s, "memCached") - num(s, "memFree");
    return used < 0 ? 0 : bytesFromDouble(used);
}

// Sums over the whole process list, including those that appRow leaves out of its children, so a
// group's figure can exceed the sum of the rows listed under it.
double groupCpu(const QVariantMap &g)
{
    double sum = 0;
    for (const QVariant &p : g.value(QStringLiteral("processes")).toList())
        sum += p.toMap().value(QStringLiteral("cpu")).toDouble();
    return sum;
}

QString joinedPorts(const QVariantMap &server)
{
    QStringList ports;
    for (const QVariant &p : server.value(QStringLiteral("ports")).toList())
        ports.append(QString::number(p.toInt()));
    return ports.join(QStringLiteral(", "));
}

// The order matters twice: it is the order in which visibleResources returns the cards, and the
// position here is the "indice" that cardContent reports. Inserting or moving a name shifts both.
// The strings must match the comparisons in the branches below exactly.
const QStringList kResources{QStringLiteral("cpu"),  QStringLiteral("memoria"), QStringLiteral("gpu"),        QStringLiteral("disco"),
                             QStringLiteral("rede"), QStringLiteral("bateria"), QStringLiteral("temperatura")};

} // namespace

// A total of 1 or less, which includes a missing one, divides by 1 instead, so an empty map gives
// 0 rather than NaN. The fraction is not capped at 1.
QVariantMap MonitorCards::memoryGauge(const QVariant &memory)
{
    const QVariantMap m = memory.toMap();
    const double used = num(m, "used");
    const double total = num(m, "total");
    return {{QStringLiteral("value"), used / (total <= 1 ? 1 : total)},
            {QStringLiteral("text"), memoryBytes(bytesFromDouble(used)) + QStringLiteral(" de ") + memoryBytes(bytesFromDouble(total))}};
}

// The fraction is capped but the text is not: user 70 plus system 40 fills the gauge at 1.0 and
// still reads 110%.
QVariantMap MonitorCards::cpuGauge(const QVariant &snapshot)
{
    const QVariantMap s = snapshot.toMap();
    const double sum = s.isEmpty() ? 0 : num(s, "cpuUser") + num(s, "cpuSystem");
    return {{QStringLiteral("value"), std::min(1.0, sum / 100)}, {QStringLiteral("text"), percentText(sum)}};
}

// Without a snapshot no card is shown at all, even if temperatures are there. Otherwise CPU,
// memory, disk and network stay in, and the other three need their own reading.
QStringList MonitorCards::visibleResources(const QVariant &snapshot, const QVariant &temperaturas)
{
    const QVariantMap s = snapshot.toMap();
    if (s.isEmpty())
        return {};
    const QVariantMap t = temperaturas.toMap();
    QStringList out;
    for (const QString &r : kResources) {
        if (r == QLatin1String("gpu") && !has(s, "gpu"))
            continue;
        if (r == QLatin1String("bateria") && !has(s, "battery"))
            continue;
        // Looks in the temperature map, not the snapshot. Only chipMaximo decides: battery or SSD
        // readings alone do not bring the card up.
        if (r == QLatin1String("temperatura") && !has(t, "chipMaximo"))
            continue;
        out.append(r);
    }
    return out;
}

// How many cards at least 230 wide fit with a gap of vao between them. n cards need n * 230 + (n -
// 1) * vao, and adding one vao to both sides gives this division. With largura 960 and vao 12, 972
// / 242 truncates to 4, and four cards need 956. A width too small for one card still yields 1.
int MonitorCards::colunas(double largura, double vao)
{
    return std::max(1, int((largura + vao) / (vao + 230)));
}

// The last row may be shorter: seven names in three columns give rows of 3, 3 and 1. Each row is
// one element holding a QStringList.
QVariantList MonitorCards::fileiras(const QStringList &resources, int colunas)
{
    QVariantList rows;
    // A step of 0 would keep the loop below from ever advancing, so the column count is raised to
    // at least 1.
    const int n = std::max(1, colunas);
    for (qsizetype i = 0; i < resources.size(); i += n)
        rows.append(QVariant(resources.mid(i, n)));
    return rows;
}

// Horizontal centre of column k, counted from 0. One column plus its gap spans (largura + vao) /
// colunas; half a gap is taken off because the span's middle lies that far right of the card's
// middle. With 960 wide, gap 12 and 4 columns, the span is 243 and column 0 centres at 121.5 - 6 =
// 115.5, half of a 231 wide card.
double MonitorCards::denteX(int k, double largura, double vao, int colunas)
{
    return (k + 0.5) * (largura + vao) / std::max(1, colunas) - vao * 0.5;
}

// Builds everything one card shows. The locals start with fallbacks (a dash, a percent sign, a
// ceiling of 100, no alert) and each branch overrides what differs, so an unknown resource yields
// a card with an empty title and a dash.
QVariantMap MonitorCards::cardContent(const QString &recurso, const QVariant &snapshot, const QVariant &temperaturas)
{
    const QVariantMap s = snapshot.toMap();
    const QVariantMap t = temperaturas.toMap();
    QString titulo, simbolo, valor = QStringLiteral("—"), unidade = QStringLiteral("%"), detalhe;
    // Disk, network and temperature replace this with an invalid QVariant, meaning no fixed
    // ceiling; the other resources keep 100.
    QVariant teto = 100.0;
    bool alerta = false;

    if (recurso == QLatin1String("cpu")) {
        titulo = QStringLiteral("CPU");
        simbolo = Symbols::name("cpu");
        const double sum = num(s, "cpuUser") + num(s, "cpuSystem");
        valor = fixed(sum, 0);
        detalhe = QStringLiteral("Apps ") + percentText(num(s, "cpuUser")) + QStringLiteral(" · Sistema ") + percentText(num(s, "cpuSystem"));
        alerta = sum > 85;
    } else if (recurso == QLatin1String("memoria")) {
        titulo = QStringLiteral("Memória");
        simbolo = Symbols::name("memorychip");
        const qint64 used = usedMemory(s);
        // Splitting the text memoryBytes produced, rather than the raw number, keeps the figure
        // and unit here identical to the memory texts elsewhere.
        const BytesSplit split = splitBytesText(memoryBytes(used));
        valor = split.number;
        unidade = split.unit;
        const double pressao = num(s, "pressao");
        detalhe = QStringLiteral("de ") + memoryBytes(bytesFromDouble(num(s, "memTotal"))) + (pressao > 1 ? QStringLiteral(" · apertada") : QString());
        const double fraction = used < 1 ? 0 : double(used) / std::max(num(s, "memTotal"), 1.0);
        // Both conditions are needed: 15 of 16 GB used is a fraction of about 0.94, yet it raises
        // no alert while pressao is 1. At pressao 2 it does.
        alerta = fraction > 0.85 && pressao > 1;
    } else if (recurso == QLatin1String("gpu")) {
        titulo = QStringLiteral("GPU");
        simbolo = Symbols::name("square.stack.3d.up");
        // There is no presence test here, so a missing gpu would read as 0; visibleResources is
        // what leaves the card out in that case.
        const double gpu = num(s, "gpu");
        valor = fixed(gpu, 0);
        detalhe = QStringLiteral("Vídeo, tela e apps gráficos");
        alerta = gpu > 85;
    } else if (recurso == QLatin1String("disco")) {
        titulo = QStringLiteral("Disco");
        simbolo = Symbols::name("internaldrive");
        const BytesSplit split = splitBytes(bytesFromDouble(num(s, "diskFree")));
        valor = split.number;
        unidade = split.unit + QStringLiteral(" livres");
        detalhe = QStringLiteral("Lendo ") + rateText(num(s, "diskRead")) + QStringLiteral(" · gravando ") + rateText(num(s, "diskWrite"));
        teto = QVariant();
        // Alerts below a tenth free: 40 GB of 500 is 0.08. The floor of 1 on the total avoids a
        // division by zero.
        alerta = num(s, "diskFree") / std::max(num(s, "diskTotal"), 1.0) < 0.1;
    } else if (recurso == QLatin1String("rede")) {
        titulo = QStringLiteral("Rede");
        simbolo = Symbols::name("arrow.up.arrow.down");
        const BytesSplit split = splitBytes(bytesFromDouble(num(s, "netDown")));
        valor = split.number;
        unidade = split.unit + QStringLiteral("/s");
        detalhe = QStringLiteral("Enviando ") + rateText(num(s, "netUp"));
        // Network has no alert rule either, so alerta keeps its initial false.
        teto = QVariant();
    } else if (recurso == QLatin1String("bateria")) {
        titulo = QStringLiteral("Bateria");
        simbolo = Symbols::name("bolt");
        if (has(s, "battery")) {
            const QVariantMap b = s.value(QStringLiteral("battery")).toMap();
            const int percent = b.value(QStringLiteral("percent")).toInt();
            const bool onAC = b.value(QStringLiteral("onAC")).toBool();
            valor = QString::number(percent);
            // The order of these tests sets the wording: charging wins over merely plugged in, and
            // the time left is shown only when neither holds and an estimate exists.
            if (b.value(QStringLiteral("charging")).toBool())
                detalhe = QStringLiteral("carregando");
            else if (onAC)
                detalhe = QStringLiteral("na tomada");
            else if (!has(b, "minutesLeft"))
                detalhe = QStringLiteral("na bateria");
            else {
                const int minutes = b.value(QStringLiteral("minutesLeft")).toInt();
                // Minutes are padded to two digits, so 125 minutes reads 2h05 and not 2h5.
                detalhe = QString::number(minutes / 60) + QLatin1Char('h') + QString::asprintf("%02d", minutes % 60) + QStringLiteral(" restantes");
            }
            if (has(b, "health"))
                detalhe += QStringLiteral(" · saúde ") + QString::number(b.value(QStringLiteral("health")).toInt()) + QLatin1Char('%');
            // Plugged in, a low battery is no alert, even when it is not charging.
            alerta = !onAC && percent < 15;
        } else {
            // Leaves the dash standing alone, without a percent sign after it.
            unidade.clear();
        }
    } else if (recurso == QLatin1String("temperatura")) {
        titulo = QStringLiteral("Temperatura");
        simbolo = Symbols::name("thermometer.medium");
        if (has(t, "chipMaximo"))
            valor = fixed(num(t, "chipMaximo"), 0);
        unidade = QStringLiteral("°C");
        // The alert follows the thermal state in termico, not the degrees shown: a high chipMaximo
        // with termico at 0 still reads "normal".
        const bool warm = !t.isEmpty() && t.value(QStringLiteral("termico")).toInt() > 0;
        const QString prefix = has(t, "bateria") ? QStringLiteral("Bateria ") + fixed(num(t, "bateria"), 0) + QStringLiteral(" °C · ") : QString();
        detalhe = prefix + (warm ? QStringLiteral("aquecendo") : QStringLiteral("normal"));
        teto = QVariant();
        alerta = warm;
    }
    // indice is -1 for a name that is not in kResources. accessibleName is assembled last, from
    // the final title, value and unit.
    return {{QStringLiteral("titulo"), titulo},
            {QStringLiteral("simbolo"), simbolo},
            {QStringLiteral("valor"), valor},
            {QStringLiteral("unidade"), unidade},
            {QStringLiteral("detalhe"), detalhe},
            {QStringLiteral("teto"), teto},
            {QStringLiteral("alerta"), alerta},
            {QStringLiteral("indice"), int(kResources.indexOf(recurso))},
            {QStringLiteral("accessibleName"), titulo + QStringLiteral(": ") + valor + QLatin1Char(' ') + unidade}};
}

// Keeps the newest 48 values, assuming the oldest come first: 60 values start at index 12. A
// shorter history is returned whole, since the start is floored at 0.
QVariantList MonitorCards::tileHistory(const QVariant &values)
{
    const QVariantList all = values.toList();
    return all.mid(std::max<qsizetype>(0, all.size() - 48));
}

// Reads only the first group, so the list has to arrive with the largest memory first for this to
// be the maximum. The result is at least 1, which lets callers divide by it.
double MonitorCards::topAppsScale(const QVariantList &groups)
{
    if (groups.isEmpty())
        return 1;
    return std::max(1.0, groups.first().toMap().value(QStringLiteral("memory")).toDouble());
}

QString MonitorCards::memoryText(double bytes) { return memoryBytes(bytesFromDouble(bytes)); }

// CPU, memory and GPU share the closing text, as does an unknown name.
QString MonitorCards::panelTitle(const QString &recurso)
{
    if (recurso == QLatin1String("disco"))
        return QStringLiteral("Quem tá lendo e gravando");
    if (recurso == QLatin1String("rede"))
        return QStringLiteral("Quem tá na internet");
    if (recurso == QLatin1String("bateria"))
        return QStringLiteral("Quem tá gastando energia");
    if (recurso == QLatin1String("temperatura"))
        return QStringLiteral("Quem mais gera calor");
    return QStringLiteral("Quem tá usando");
}

QString MonitorCards::emptyText(const QString &recurso)
{
    if (recurso == QLatin1String("gpu"))
        return QStringLiteral("Ninguém usando a GPU agora.");
    if (recurso == QLatin1String("disco"))
        return QStringLiteral("Ninguém mexendo no disco agora.");
    if (recurso == QLatin1String("rede"))
        return QStringLiteral("Ninguém usando a internet agora.");
    return QStringLiteral("Nada relevante agora.");
}

// Measuring wins over the count, so rows already present do not turn the state into "items" until
// medindo is false.
QString MonitorCards::listState(bool medindo, int items)
{
    if (medindo)
        return QStringLiteral("measuring");
    return items > 0 ? QStringLiteral("items") : QStringLiteral("empty");
}

QString MonitorCards::quitButtonTitle(const QVariantMap &group)
{
    return group.value(QStringLiteral("canStop")).toBool() ? QStringLiteral("Encerrar…") : QStringLiteral("Fechar…");
}

// Returns action keys, not labels. Closing is offered for either permission, but forcing only with
// canQuit: for a group that can only be stopped, quitMessage already announces that it is forced
// after 3 s.
QStringList MonitorCards::menuEntries(const QVariantMap &group)
{
    QStringList out;
    const bool canQuit = group.value(QStringLiteral("canQuit")).toBool();
    if (canQuit || group.value(QStringLiteral("canStop")).toBool())
        out.append(QStringLiteral("fechar"));
    if (canQuit)
        out.append(QStringLiteral("forcar"));
    if (has(group, "appURL"))
        out.append(QStringLiteral("revelar"));
    return out;
}

// Label and value pairs for the detail of one resource, in display order. An unknown name, or a
// battery resource without a battery, gives an empty list.
QVariantList MonitorCards::factsFor(const QString &recurso, const QVariant &snapshot, const QVariant &temperaturas)
{
    const QVariantMap s = snapshot.toMap();
    const QVariantMap t = temperaturas.toMap();
    QVariantList out;
    if (recurso == QLatin1String("cpu")) {
        QStringList loads;
        for (const QVariant &l : s.value(QStringLiteral("carga")).toList())
            loads.append(fixed(l.toDouble(), 1));
        out = {fact(QStringLiteral("Apps"), percentText(num(s, "cpuUser"))), fact(QStringLiteral("Sistema"), percentText(num(s, "cpuSystem"))),
               fact(QStringLiteral("Carga 1 / 5 / 15 min"), loads.join(QStringLiteral(" · ")))};
    } else if (recurso == QLatin1String("memoria")) {
        const double p = num(s, "pressao");
        // Ranges rather than equality on the levels 1, 2 and 4: a missing value reads as 0 and
        // falls under Normal, and anything from 4 up is the critical one.
        const QString pressao = p < 2 ? QStringLiteral("Normal") : p < 4 ? QStringLiteral("Atenção") : QStringLiteral("Crítica");
        out = {fact(QStringLiteral("Pressão"), pressao),
               fact(QStringLiteral("Swap em uso"), memoryText(num(s, "swapUsado")) + QStringLiteral(" de ") + memoryText(num(s, "swapTotal")))};
    } else if (recurso == QLatin1String("gpu")) {
        out = {fact(QStringLiteral("Uso agora"), percentText(num(s, "gpu")))};
    } else if (recurso == QLatin1String("disco")) {
        out = {fact(QStringLiteral("Livre"), bytesText(bytesFromDouble(num(s, "diskFree"))) + QStringLiteral(" de ") + bytesText(bytesFromDouble(num(s, "diskTotal")))),
               fact(QStringLiteral("Lendo"), rateText(num(s, "diskRead"))), fact(QStringLiteral("Gravando"), rateText(num(s, "diskWrite")))};
    } else if (recurso == QLatin1String("rede")) {
        out = {fact(QStringLiteral("Baixando"), rateText(num(s, "netDown"))), fact(QStringLiteral("Enviando"), rateText(num(s, "netUp"))),
               fact(QStringLiteral("Baixado com o app aberto"), bytesText(bytesFromDouble(num(s, "netDownSession")))),
               fact(QStringLiteral("Enviado com o app aberto"), bytesText(bytesFromDouble(num(s, "netUpSession"))))};
    } else if (recurso == QLatin1String("bateria")) {
        if (!has(s, "battery"))
            return {};
        const QVariantMap b = s.value(QStringLiteral("battery")).toMap();
        const QString label = b.value(QStringLiteral("onAC")).toBool() ? QStringLiteral("Energia") : QStringLiteral("Puxando agora");
        // watts is negative while discharging, so the sign is dropped and the label above carries
        // the direction: -8.4 on battery shows as 8.4 W under "Puxando agora".
        out = {fact(label, has(b, "watts") ? fixed(std::abs(num(b, "watts")), 1) + QStringLiteral(" W") : QStringLiteral("—")),
               fact(QStringLiteral("Saúde"), has(b, "health") ? QString::number(b.value(QStringLiteral("health")).toInt()) + QLatin1Char('%') : QStringLiteral("—")),
               fact(QStringLiteral("Ciclos"), has(b, "cycles") ? QString::number(b.value(QStringLiteral("cycles")).toInt()) : QStringLiteral("—"))};
    } else if (recurso == QLatin1String("temperatura")) {
        out = {fact(QStringLiteral("Chip, ponto mais quente"), degrees(t, "chipMaximo")), fact(QStringLiteral("Chip, média"), degrees(t, "chipMedia")),
               fact(QStringLiteral("Bateria"), degrees(t, "bateria")), fact(QStringLiteral("SSD"), degrees(t, "ssd"))};
    }
    return out;
}

// Free memory is not among the parts. Cache is, although usedMemory subtracts it, so these parts
// need not add up to the used figure on the card. The raw bytes go along with the text so a width
// can be computed from them.
QVariantList MonitorCards::memoryParts(const QVariant &snapshot)
{
    const QVariantMap s = snapshot.toMap();
    const std::pair<const char *, const char *> parts[] = {{"Apps", "memApp"}, {"Fixa", "memWired"}, {"Comprimida", "memCompressed"}, {"Cache", "memCached"}};
    QVariantList out;
    for (const auto &[label, key] : parts) {
        const double bytes = num(s, key);
        out.append(QVariantMap{{QStringLiteral("label"), QString::fromUtf8(label)},
                               {QStringLiteral("bytes"), bytes},
                               {QStringLiteral("texto"), memoryText(bytes)}});
    }
    return out;
}

// The part's share of the width less 2, but at least 2 so that a tiny or empty part stays visible.
// With width 300, part 4 and total 16 it is 75 - 2 = 73. A total under 2 is replaced by 1 to avoid
// dividing by zero.
double MonitorCards::capsuleWidth(double width, double part, double total)
{
    return std::max(2.0, width * part / (total < 2 ? 1 : total) - 2);
}

// value is a percentage: 50 in a height of 40 gives 20, and an idle core still gets a bar of 3.
double MonitorCards::coreBarHeight(double value, double height) { return std::max(3.0, value * height / 100); }

// The count and CPU cover the whole group, while children holds just the first 15 processes in the
// order received. Nothing is sorted here, so "menores" in the remainder text relies on the list
// arriving largest first. With 20 processes it reads "+ 5 processos menores"; with 15 or fewer it
// is empty.
QVariantMap MonitorCards::appRow(const QVariantMap &group)
{
    const QVariantList processes = group.value(QStringLiteral("processes")).toList();
    const qsizetype n = processes.size();
    const double cpu = groupCpu(group);
    const double memory = num(group, "memory");
    QVariantList children;
    for (const QVariant &v : processes.mid(0, 15)) {
        const QVariantMap p = v.toMap();
        children.append(QVariantMap{{QStringLiteral("pid"), p.value(QStringLiteral("pid"))},
                                  {QStringLiteral("nome"), outsideText(QFileInfo(p.value(QStringLiteral("path")).toString()).fileName())},
                                  {QStringLiteral("pidText"), QString::asprintf("pid %d", p.value(QStringLiteral("pid")).toInt())},
                                  {QStringLiteral("cpu"), fixed(p.value(QStringLiteral("cpu")).toDouble(), 1) + QLatin1Char('%')},
                                  {QStringLiteral("memoria"), memoryText(p.value(QStringLiteral("memory")).toDouble())}});
    }
    // Both flags are strict: exactly 80 is not high. The CPU one tests the group's sum, so many
    // small processes can set it together. The group with id "system" is exempt from the memory
    // mark however much it holds.
    return {{QStringLiteral("processos"), QString::number(n) + (n == 1 ? QStringLiteral(" processo") : QStringLiteral(" processos"))},
            {QStringLiteral("cpu"), fixed(cpu, 1) + QLatin1Char('%')},
            {QStringLiteral("cpuHigh"), cpu > 80},
            {QStringLiteral("memoria"), memoryText(memory)},
            {QStringLiteral("memoryHigh"), memory > 4000000000.0 && group.value(QStringLiteral("id")).toString() != QLatin1String("system")},
            {QStringLiteral("children"), children},
            {QStringLiteral("remainderText"), n > 15 ? QStringLiteral("+ ") + QString::number(n - 15) + QStringLiteral(" processos menores") : QString()}};
}

QString MonitorCards::quitTitle(const QVariant &group, bool forcar)
{
    return (forcar ? QStringLiteral("Forçar encerramento de") : QStringLiteral("Fechar")) + QLatin1Char(' ')
           + outsideText(group.toMap().value(QStringLiteral("name")).toString()) + QLatin1Char('?');
}

QString MonitorCards::quitAction(bool forcar) { return forcar ? QStringLiteral("Forçar encerramento") : QStringLiteral("Fechar"); }

// The forced text is chosen before canStop is looked at, so it applies to both kinds of group. The
// other two differ because stopping escalates by itself after 3 s, while closing an app lets it
// ask about unsaved work.
QString MonitorCards::quitMessage(const QVariant &group, bool forcar)
{
    if (forcar)
        return QStringLiteral("Fecha na hora. O que não foi salvo se perde.");
    if (group.toMap().value(QStringLiteral("canStop")).toBool())
        return QStringLiteral("Pede pro processo encerrar. Se em 3 s ele não sair, é forçado.");
    return QStringLiteral("O app fecha normalmente e pode pedir pra salvar o que estiver aberto.");
}

// A null list counts as an empty one. Only exactly 1 takes the singular, and each number picks its
// own form: "3 servidores · 1 parado", "0 servidores · 0 parados".
QString MonitorCards::serversSummary(KeyedList *servers)
{
    const QList<QVariantMap> rows = servers ? servers->rows() : QList<QVariantMap>();
    const qsizetype n = rows.size();
    const qsizetype idle = std::count_if(rows.begin(), rows.end(), [](const QVariantMap &s) { return s.value(QStringLiteral("idle")).toBool(); });
    return QString::number(n) + (n == 1 ? QStringLiteral(" servidor") : QStringLiteral(" servidores")) + QStringLiteral(" · ") + QString::number(idle)
           + (idle == 1 ? QStringLiteral(" parado") : QStringLiteral(" parados"));
}

// The process of the first row flagged idle, in list order. 0 means there is nothing to highlight.
int MonitorCards::highlightedPid(KeyedList *servers)
{
    if (!servers)
        return 0;
    for (const QVariantMap &s : servers->rows()) {
        if (s.value(QStringLiteral("idle")).toBool())
            return s.value(QStringLiteral("process")).toMap().value(QStringLiteral("pid")).toInt();
    }
    return 0;
}

// Row texts for one server. port is the first port alone, or a dash without any; ports joins them
// all.
QVariantMap MonitorCards::serverRow(const QVariantMap &server)
{
    const QVariantMap p = server.value(QStringLiteral("process")).toMap();
    const QVariantList ports = server.value(QStringLiteral("ports")).toList();
    const double cpu = num(p, "cpu");
    const QString program = has(server, "brewFormula") ? QStringLiteral("Homebrew")
                                                       : outsideText(QFileInfo(p.value(QStringLiteral("path")).toString()).fileName());
    const QString run = MonitorView::duration(num(p, "uptime"));
    // A folder deleted under it: its name is only what it was called.
    const QString name = server.value(QStringLiteral("folderDeleted")).toBool() ? program + QStringLiteral(" · pasta apagada") : program;
    QString detalhe;
    // CPU is tested before the idle flag, so a row flagged idle but now at 1.5 reads as simply
    // running, in step with "trabalhando" below. Under 1, the flag chooses between "quase sem uso"
    // and "ocioso".
    if (cpu >= 1)
        detalhe = name + QStringLiteral(" · ligado há ") + run;
    else if (server.value(QStringLiteral("idle")).toBool())
        detalhe = name + QStringLiteral(" · ligado há ") + run + QStringLiteral(", quase sem uso");
    else
        detalhe = name + QStringLiteral(" · ocioso, ligado há ") + run;
    return {{QStringLiteral("port"), ports.isEmpty() ? QStringLiteral("—") : QString::number(ports.first().toInt())},
            {QStringLiteral("ports"), joinedPorts(server)},
            {QStringLiteral("detalhe"), detalhe},
            {QStringLiteral("memoria"), memoryText(num(p, "memory"))},
            {QStringLiteral("trabalhando"), cpu >= 1}};
}

QString MonitorCards::stopTitle(const QVariant &server)
{
    return QStringLiteral("Parar ") + outsideText(server.toMap().value(QStringLiteral("project")).toString()) + QLatin1Char('?');
}

// Text for confirming a stop: the memory and the ports it frees, then how to get the server back.
// An empty map gives an empty string.
QString MonitorCards::stopMessage(const QVariant &server)
{
    const QVariantMap s = server.toMap();
    if (s.isEmpty())
        return {};
    const QString message = QStringLiteral("Libera ") + memoryText(num(s.value(QStringLiteral("process")).toMap(), "memory")) + QStringLiteral(" e a porta ")
                            + joinedPorts(s) + QLatin1Char('.');
    // A Homebrew service needs its own ending, because stopping it also ends its automatic start.
    // The formula name is appended after Words::local has run, so that call sees only the fixed
    // sentence.
    if (has(s, "brewFormula"))
        return message + Words::local(QStringLiteral(" Ele para de ligar sozinho com o Mac. Pra voltar: brew services start ")) + outsideText(s.value(QStringLiteral("brewFormula")).toString());
    return message + QStringLiteral(" Dá pra ligar de novo no terminal.");
}

QString MonitorCards::refusalTitle(const QVariant &refusal)
{
    const QVariantMap r = refusal.toMap();
    const QString reason = r.value(QStringLiteral("reason")).toString();
    // Tested first because nothing was refused in this case: the process had already ended, and
    // "Não deu pra" would be wrong.
    if (reason == QLatin1String("gone"))
        return outsideText(r.value(QStringLiteral("name")).toString()) + QStringLiteral(" já tinha terminado");
    // The prefix covers brewMissing, brewTimedOut and brewFailed; a new reason starting with
    // "brew" gets the same title automatically.
    const bool brew = reason.startsWith(QLatin1String("brew"));
    return (brew ? QStringLiteral("Não deu pra parar ") : QStringLiteral("Não deu pra encerrar "))
        + outsideText(r.value(QStringLiteral("name")).toString());
}

// Explains a refusal by its reason code, matched exactly. The closing text about another user's
// process is also the fallback for an empty or unknown code, so a new reason needs its own branch
// here or it will be reported as a matter of ownership.
QString MonitorCards::refusalMessage(const QVariant &refusal)
{
    const QString reason = refusal.toMap().value(QStringLiteral("reason")).toString();
    if (reason == QLatin1String("brewMissing"))
        return QStringLiteral("O Homebrew não foi encontrado neste computador, então o serviço continua rodando.");
    if (reason == QLatin1String("brewTimedOut"))
        return QStringLiteral("O Homebrew não respondeu a tempo, e o serviço pode continuar rodando.");
    if (reason == QLatin1String("brewFailed"))
        return QStringLiteral("O Homebrew não conseguiu parar o serviço. Pra tentar no terminal: brew services stop ")
            + outsideText(refusal.toMap().value(QStringLiteral("name")).toString());
    if (reason == QLatin1String("changed"))
        return QStringLiteral("O processo passou a rodar outro programa desde a última leitura, então ficou como estava. "
                              "A lista já mostra o que ele roda agora: confira e tente de novo.");
    if (reason == QLatin1String("hidden"))
        return QStringLiteral("Desde a última leitura o processo passou a esconder que programa roda, então não deu pra "
                              "conferir que é o mesmo e ele ficou como estava.");
    if (reason == QLatin1String("gone"))
        return QStringLiteral("O processo da lista saiu antes do pedido, e o número dele pode ser de outro processo agora: "
                              "nada foi encerrado.");
    if (reason == QLatin1String("failed"))
        return QStringLiteral("O sistema não deixou encerrar o processo.");
    return QStringLiteral("O processo é de outro usuário ou do sistema: daqui só dá pra encerrar os seus.");
}
