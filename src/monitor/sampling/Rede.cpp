/*
 * Turns the text output of a network tool into byte counts keyed by pid. bytesPorProcesso picks
 * the tool, runs it with a time limit and passes the text to the parser for that format. parseSs
 * adds up sockets over pairs of lines, while parse reads one self-contained line of
 * comma-separated values. Lines that don't fit are skipped, so a failed tool gives an empty table.
 */
#include "Rede.h"

#include "Process.h"

#include <QFileInfo>

#include <algorithm>

namespace Rede {

QString runWithTimeout(const QString &program, const QStringList &arguments, int timeoutMs)
{
    const Process::Result r = Process::run(program, arguments, {.timeout = std::chrono::milliseconds(timeoutMs)});
    // Whatever a timed-out tool had already printed is dropped, so a cut-off table is not taken
    // for a whole one.
    return r.timedOut ? QString() : QString::fromUtf8(r.output);
}

QHash<qint32, Bytes> parseSs(const QString &output)
{
    QHash<qint32, Bytes> out;
    qint32 pid = 0;
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A socket takes two lines: an unindented one with addresses and owner, then an indented
        // one with its counters. `pid` carries the owner from the first to the second and stays 0
        // for a socket to be skipped.
        if (!line.front().isSpace()) {
            pid = 0;
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() < 5)
                continue;
            // The columns are state, two queue sizes, local address and peer address, so index 3
            // is the local end.
            const QString &local = fields[3];
            if (local.startsWith(QLatin1String("127.")) || local.startsWith(QLatin1String("[::1]"))
                || local.startsWith(QLatin1String("[::ffff:127.")))
                continue;
            const qsizetype at = line.indexOf(QLatin1String("pid="));
            if (at < 0)
                continue;
            qsizetype end = at + 4;
            while (end < line.size() && line[end].isDigit())
                ++end;
            pid = line.mid(at + 4, end - at - 4).toInt();
            continue;
        }
        if (pid <= 0)
            continue;
        auto counter = [&](QLatin1String key) -> quint64 {
            const qsizetype at = line.indexOf(key);
            if (at < 0)
                return 0;
            qsizetype end = at + key.size();
            while (end < line.size() && line[end].isDigit())
                ++end;
            return line.mid(at + key.size(), end - at - key.size()).toULongLong();
        };
        // Several sockets of one process add up here; a counter missing from the line adds 0.
        Bytes &sum = out[pid];
        sum.first += counter(QLatin1String("bytes_received:"));
        sum.second += counter(QLatin1String("bytes_acked:"));
        // Cleared so that a further indented line is not counted again for the same socket.
        pid = 0;
    }
    return out;
}

QHash<qint32, Bytes> bytesPorProcesso()
{
    // A pass waits for these tools; one that hangs would stall every later pass.
    const QString nettop = QStringLiteral("/usr/bin/nettop");
    if (!QFileInfo::exists(nettop))
        return parseSs(runWithTimeout(QStringLiteral("ss"), {QStringLiteral("-tinpH")}, kToolTimeoutMs));
    const QString output = runWithTimeout(nettop,
                                          {QStringLiteral("-P"), QStringLiteral("-L"), QStringLiteral("1"), QStringLiteral("-n"),
                                           QStringLiteral("-x"), QStringLiteral("-t"), QStringLiteral("external"),
                                           QStringLiteral("-J"), QStringLiteral("bytes_in,bytes_out")},
                                          kToolTimeoutMs);
    QHash<qint32, Bytes> out;
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Starts at 1 because the first line holds the column titles.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (const auto r = parse(lines[i]))
            out.insert(std::get<0>(*r), {std::get<1>(*r), std::get<2>(*r)});
    }
    return out;
}

std::optional<std::tuple<qint32, quint64, quint64>> parse(const QString &line)
{
    // Fields are taken from the end, since a process name may itself hold commas. "Some,
    // App.512,1000,2000," splits into five fields, the last one empty: 2000 is out, 1000 is in,
    // and the rest joins back to "Some, App.512".
    const QStringList fields = line.split(QLatin1Char(','));
    if (fields.size() < 4)
        return std::nullopt;
    // The digit test turns away signs and spaces that toULongLong would accept; `ok` catches
    // overflow.
    auto number = [](const QString &text, quint64 &out) {
        if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
            return false;
        bool ok = false;
        out = text.toULongLong(&ok);
        return ok;
    };
    quint64 in = 0, out = 0;
    if (!number(fields[fields.size() - 2], out) || !number(fields[fields.size() - 3], in))
        return std::nullopt;
    const QString label = fields.mid(0, fields.size() - 3).join(QLatin1Char(','));
    // The pid follows the last dot, as the name before it can contain dots too.
    const qsizetype dot = label.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    bool ok = false;
    const qint32 pid = label.mid(dot + 1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return std::make_tuple(pid, in, out);
}

} // namespace Rede
