#include "Process.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <signal.h>
#include <unistd.h>

#include <algorithm>

namespace Process {

namespace {

// How long a tool told to stop may take to tidy up before it is killed.
constexpr std::chrono::milliseconds kGrace{1000};

// Moves what the tool has printed into the result, keeping at most `cap`
// bytes in all: the first, or with `last` the last.
void take(QProcess &process, Result &result, qint64 cap, bool last)
{
    const QByteArray chunk = process.readAllStandardOutput();
    if (last) {
        result.output += chunk.right(cap);
        if (const qint64 over = result.output.size() - cap; over > 0 || chunk.size() > cap) {
            result.output.remove(0, std::max<qint64>(over, 0));
            result.truncated = true;
        }
        return;
    }
    const qint64 room = std::max<qint64>(cap - result.output.size(), 0);
    if (chunk.size() > room) {
        result.output.append(chunk.constData(), room);
        result.truncated = true;
    } else {
        result.output += chunk;
    }
}

// Reads the tool's output until it exits, the deadline passes or, with
// `stopAtCap`, the output passes the cap. True when the tool exited.
bool pump(QProcess &process, Result &result, qint64 cap, bool last, bool stopAtCap, const QDeadlineTimer &deadline)
{
    while (process.state() != QProcess::NotRunning) {
        if ((stopAtCap && result.truncated) || deadline.hasExpired())
            return false;
        process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 0)));
        take(process, result, cap, last);
    }
    take(process, result, cap, last);
    return true;
}

// Ends the tool's whole group: SIGTERM, a grace while its output is still
// drained, then SIGKILL; the tool is reaped either way.
void endGroup(QProcess &process, Result &result, qint64 cap, bool last)
{
    const pid_t group = pid_t(process.processId());
    if (group > 0)
        ::kill(-group, SIGTERM);
    if (pump(process, result, cap, last, false, QDeadlineTimer(kGrace, Qt::PreciseTimer)))
        return;
    if (group > 0)
        ::kill(-group, SIGKILL);
    process.waitForFinished(-1);
    take(process, result, cap, last);
}

} // namespace

Result run(const QString &program, const QStringList &arguments, const Options &options)
{
    Result result;
    QProcess process;
    // A session of its own puts the tool and everything it starts in one
    // process group that a time-out can end together, and leaves it no
    // terminal to stop on or to ask a password from.
    process.setChildProcessModifier([] {
        if (::setsid() < 0)
            ::setpgid(0, 0);
    });
    if (options.keepErrors)
        process.setProcessChannelMode(QProcess::MergedChannels);
    else
        process.setStandardErrorFile(QProcess::nullDevice());
    if (!options.input)
        process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return result;
    result.started = true;
    if (options.input) {
        process.write(*options.input);
        process.closeWriteChannel();
    }

    const QDeadlineTimer deadline(options.timeout, Qt::PreciseTimer);
    if (!pump(process, result, options.maxOutput, options.keepLast, options.endAtCap, deadline)) {
        result.timedOut = !(options.endAtCap && result.truncated);
        endGroup(process, result, options.maxOutput, options.keepLast);
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

} // namespace Process
