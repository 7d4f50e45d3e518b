/*
 * Picks one check from the launch arguments and runs it. choose() turns the raw arguments into a
 * Choice, installed() supplies the table of runners, and run() looks the choice up there and
 * passes on the runner's exit status. The runners bring engines with different signatures to one
 * form: some write through a text stream, others straight to the device.
 */
#include "SelfChecks.h"

#include "IPhoneChecks.h"
#include "Locations.h"
#include "MonitorConferencia.h"
#include "RastrosCheck.h"
#include "UninstallerChecks.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace SelfChecks {

namespace {

// A whole decimal integer, optionally signed; anything else (blanks, a
// fraction, a word) is not one.
std::optional<int> decimal(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    // toInt() skips surrounding blanks, so " 7" would pass without this test.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // A number outside int's range also fails here, so the caller falls back to its default.
    return ok ? std::optional(value) : std::nullopt;
}

// The report of a check that writes text.
template <typename Check>
int asText(QIODevice &out, Check check)
{
    QTextStream text(&out);
    check(text);
    // QTextStream buffers, so the report is pushed to `out` before the status is returned.
    text.flush();
    return 0;
}

} // namespace

std::optional<Choice> choose(const QByteArrayList &arguments)
{
    const auto has = [&](const char *argument) { return arguments.contains(QByteArray(argument)); };
    if (has("--check-nuvem"))
        return Choice{Check::nuvem};
    if (has("--check-monitor"))
        return Choice{Check::monitor};
    if (has("--check-ponte"))
        return Choice{Check::ponte};
    if (has("--check-orphans"))
        return Choice{Check::orphans};

    // With "--check-rastros /x 7d", home is /x and dias stays 30, since "7d" is not a whole
    // number; "--check-rastros" alone leaves home absent.
    if (const qsizetype p = arguments.indexOf("--check-rastros"); p >= 0) {
        Choice c{Check::rastros};
        if (p + 1 < arguments.size())
            c.home = arguments.at(p + 1);
        if (p + 2 < arguments.size())
            c.dias = decimal(arguments.at(p + 2)).value_or(30);
        c.caminhos = has("--caminhos");
        return c;
    }

    // Both values must be there: with the flag at index 1, the list needs at least four entries.
    if (const qsizetype p = arguments.indexOf("--check-leftovers"); p >= 0 && p + 2 < arguments.size()) {
        Choice c{Check::leftovers};
        c.bundleID = arguments.at(p + 1);
        c.name = arguments.at(p + 2);
        return c;
    }
    return std::nullopt;
}

const Table &installed()
{
    // Built once, on the first call, so the returned reference stays valid afterwards.
    static const Table table{
        {Check::nuvem, [](QIODevice &out, const Choice &) { return asText(out, [](QTextStream &t) { checkNuvem(t); }); }},
        {Check::monitor,
         [](QIODevice &out, const Choice &) { return asText(out, [](QTextStream &t) { MonitorConferencia::rodar(t); }); }},
        {Check::ponte, [](QIODevice &out, const Choice &) { return asText(out, [](QTextStream &t) { checkPonte(t); }); }},
        {Check::orphans,
         [](QIODevice &out, const Choice &) {
             UninstallerChecks::checkOrphans(out);
             return 0;
         }},
        {Check::rastros,
         [](QIODevice &out, const Choice &c) {
             // The one runner here whose status comes from the check itself; the others answer 0
             // once their report is written.
             return checkRastros(c.home.value_or(QFile::encodeName(Locations::home())), c.dias, c.caminhos, out);
         }},
        {Check::leftovers,
         [](QIODevice &out, const Choice &c) {
             UninstallerChecks::checkLeftovers(c.bundleID, c.name, out);
             return 0;
         }},
    };
    return table;
}

int run(const Choice &choice, const Table &table, QIODevice &out)
{
    const auto runner = table.find(choice.check);
    if (runner == table.end()) {
        std::fputs("varrelo: this build has no such check\n", stderr);
        return 1;
    }
    return runner->second(out, choice);
}

} // namespace SelfChecks
