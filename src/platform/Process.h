#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// Running a command-line tool: the one place the application starts a child,
// so "a tool hung" has one place to look.
namespace Process {

struct Options {
    // How long the tool may run. Past it the tool's whole process group gets
    // SIGTERM, then SIGKILL after a short grace, and the tool is reaped.
    std::chrono::milliseconds timeout{30'000};
    // Written to the tool's standard input, which is then closed. Without it
    // the tool's input is the null device: a read sees end of file at once.
    std::optional<QByteArray> input = std::nullopt;
    // The most bytes of standard output kept. The rest is read and dropped,
    // so the tool never blocks on a full pipe.
    qint64 maxOutput = qint64(16) << 20;
    // Ends the tool's group as soon as its output passes maxOutput, for tools
    // that only read and whose output is useless once cut.
    bool endAtCap = false;
    // Keeps the tool's standard error in its output, for a tool whose own
    // words say why it failed; else standard error goes to the null device.
    bool keepErrors = false;
    // Keeps the last maxOutput bytes rather than the first: a tool that
    // says why it failed at its end.
    bool keepLast = false;
};

// How a run ended.
struct Result {
    QByteArray output;          // standard output, at most maxOutput bytes (its first, or with keepLast its last)
    bool started = false;       // false: missing, not executable, or no process could be made
    bool timedOut = false;      // ended by us at the time-out
    bool truncated = false;     // output past maxOutput (or before it, with keepLast) was dropped
    std::optional<int> exitCode; // its own exit status; none when it did not start or a signal ended it
};

// Runs `program` (a path, or a name looked up in PATH) with `arguments`,
// never through a shell, in a new session and so its own process group; its
// standard error goes to the null device unless kept. Blocks until the tool has ended
// and been reaped. A tool that leaves children running after it exits by
// itself is not chased. May run on any thread.
[[nodiscard]] Result run(const QString &program, const QStringList &arguments, const Options &options = {});

// Runs a tool with its arguments and says how it ended, with its output: what
// a caller whose tests stand in for its tools is handed.
using Runner = std::function<Result(const QString &program, const QStringList &arguments)>;

} // namespace Process
