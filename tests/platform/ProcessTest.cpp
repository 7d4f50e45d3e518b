#include "Process.h"

#include "WaitUntil.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

Process::Result shell(const QString &script, const Process::Options &options = {})
{
    return Process::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, options);
}

// Whether a process has ended: gone from /proc, or a zombie nobody reaped yet.
bool ended(const QByteArray &pid)
{
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

// Our own standard input as an open pipe nobody writes to, the way a
// terminal waits: a child that inherited it would wait too.
class OpenStandardInput
{
public:
    OpenStandardInput()
    {
        EXPECT_EQ(pipe2(m_pipe, O_CLOEXEC), 0);
        m_saved = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        dup2(m_pipe[0], STDIN_FILENO);
    }
    ~OpenStandardInput()
    {
        if (m_saved >= 0) {
            dup2(m_saved, STDIN_FILENO);
            ::close(m_saved);
        } else {
            ::close(STDIN_FILENO);
        }
        ::close(m_pipe[0]);
        ::close(m_pipe[1]);
    }
    Q_DISABLE_COPY_MOVE(OpenStandardInput)

private:
    int m_pipe[2] = {-1, -1};
    int m_saved = -1;
};

} // namespace

// A tool that ignores SIGTERM and leaves a grandchild that ignores it too:
// at the time-out the whole group is killed, not only the direct child.
TEST(Process, TimeOutEndsTheToolsWholeGroup)
{
    const Process::Result r = shell(QStringLiteral("trap '' TERM; sleep 300 & echo $!; echo $$; "
                                                   "cut -d' ' -f5 /proc/$$/stat; wait"),
                                    {.timeout = 5s});
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.exitCode) << "killed, not exited";
    const QList<QByteArray> lines = r.output.split('\n');
    ASSERT_GE(lines.size(), 3) << r.output.constData();
    const QByteArray &grandchild = lines[0];
    // The tool leads a process group of its own.
    EXPECT_EQ(lines[2], lines[1]);
    EXPECT_NE(lines[2].toInt(), int(getpgrp()));
    EXPECT_TRUE(waitUntil([&] { return ended(grandchild); })) << "grandchild " << grandchild.constData();
}

// Output past the cap is read and dropped: the tool writes far more than a
// pipe holds and still runs to its end.
TEST(Process, OutputPastTheCapIsDroppedWhileTheToolRunsOn)
{
    const Process::Result r = shell(QStringLiteral("head -c 3000000 /dev/zero; echo; echo fim"),
                                    {.timeout = 60s, .maxOutput = 1000});
    EXPECT_EQ(r.output, QByteArray(1000, '\0'));
    EXPECT_TRUE(r.truncated);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);

    // A reader whose output is useless once cut is ended at the cap.
    const Process::Result flood =
        Process::run(QStringLiteral("yes"), {}, {.timeout = 60s, .maxOutput = 4096, .endAtCap = true});
    EXPECT_EQ(flood.output.size(), 4096);
    EXPECT_TRUE(flood.truncated);
    EXPECT_FALSE(flood.timedOut);
    EXPECT_FALSE(flood.exitCode);

    const Process::Result small = shell(QStringLiteral("echo pouco"), {.maxOutput = 1000, .endAtCap = true});
    EXPECT_EQ(small.output, "pouco\n");
    EXPECT_FALSE(small.truncated);
}

// The tool's standard input is never ours: without an input it reads end of
// file at once, even while our own input is an open pipe; with one it reads
// exactly that, however large, while its output is read.
TEST(Process, StandardInputIsClosedUnlessGiven)
{
    const OpenStandardInput terminal;
    const Process::Result r = shell(QStringLiteral("cat; echo fim"), {.timeout = 60s});
    EXPECT_EQ(r.output, "fim\n");
    EXPECT_FALSE(r.timedOut);

    QByteArray input;
    for (int i = 0; input.size() < (1 << 20); ++i)
        input += QByteArray::number(i) + '\n';
    const Process::Result echoed = shell(QStringLiteral("cat"), {.timeout = 60s, .input = input});
    EXPECT_EQ(echoed.output, input);
    EXPECT_EQ(echoed.exitCode, 0);
}

// "Could not start" is told apart from "failed".
TEST(Process, TellsHowTheToolEnded)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho nunca\n");
    file.close();

    struct Case {
        const char *what;
        QString program;
        QStringList arguments;
        bool started;
        std::optional<int> exitCode;
        QByteArray output;
    };
    const Case cases[] = {
        {"missing program", dir.filePath(QStringLiteral("nada")), {}, false, std::nullopt, {}},
        {"missing from PATH", QStringLiteral("varrelo-sem-isso"), {}, false, std::nullopt, {}},
        {"not executable", plain, {}, false, std::nullopt, {}},
        {"a folder", dir.path(), {}, false, std::nullopt, {}},
        {"failed", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo parte; exit 3")}, true, 3, "parte\n"},
        {"succeeded", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo ok >&2; echo ok")}, true, 0, "ok\n"},
        {"killed", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -KILL $$")}, true, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        const Process::Result r = Process::run(c.program, c.arguments, {.timeout = 60s});
        EXPECT_EQ(r.started, c.started) << c.what;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what;
        EXPECT_EQ(r.output, c.output) << c.what;
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_FALSE(r.truncated) << c.what;
    }
}
