#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QIODevice>
#include <functional>
#include <map>
#include <optional>

// The hidden launch arguments that run one engine, print its report to
// standard output and end the process before any window exists.
namespace SelfChecks {

// In the order the dispatcher tests them: the first that applies wins.
enum class Check { nuvem, monitor, ponte, orphans, rastros, leftovers };

struct Choice {
    Check check;
    // Arguments are kept as their bytes: a name that is not text is looked
    // for as itself.
    // "--check-rastros": the argument after it as given (a relative path is
    // the runner's to resolve), absent for the user's home; the one after
    // that as days when it is a decimal integer, else 30; "--caminhos"
    // anywhere among the arguments.
    std::optional<QByteArray> home{};
    int dias = 30;
    bool caminhos = false;
    // "--check-leftovers": the two arguments after it.
    QByteArray bundleID{};
    QByteArray name{};

    bool operator==(const Choice &) const = default;
};

// The check the launch arguments ask for, compared whole and with exact
// case, values taken after the first occurrence; none when the application
// starts normally ("--check-leftovers" with fewer than two arguments after
// it is no check).
[[nodiscard]] std::optional<Choice> choose(const QByteArrayList &arguments);

// A check writes its report to `out` and answers the exit status: 0, or 1
// when the report shows a fault. Names and paths from outside are written
// with each control character written out as the window writes it
// (ReportText::outside), so none splits a line or drives a terminal.
using Runner = std::function<int(QIODevice &out, const Choice &choice)>;
using Table = std::map<Check, Runner>;

// The checks of the subsystems this build holds.
const Table &installed();

// Runs the chosen check from `table` and answers its exit status. A check
// this build does not hold says so on standard error and answers 1.
[[nodiscard]] int run(const Choice &choice, const Table &table, QIODevice &out);

} // namespace SelfChecks
