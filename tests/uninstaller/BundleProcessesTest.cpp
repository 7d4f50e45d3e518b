#include "BundleProcesses.h"
#include "Children.h"
#include "TempHome.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A copy of sleep at `executable` (the file system's bytes), started from a
// shell that runs `first` and then execs it (an ignored SIGTERM stays
// ignored across the exec).
pid_t runFrom(const QByteArray &executable, const char *first = ":")
{
    QDir().mkpath(QFile::decodeName(executable.left(executable.lastIndexOf('/'))));
    QFile sleep(QStringLiteral("/bin/sleep"));
    EXPECT_TRUE(sleep.open(QIODevice::ReadOnly));
    const QByteArray program = sleep.readAll();
    const int fd = ::open(executable.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, program.constData(), size_t(program.size())), program.size());
    ::close(fd);
    const QByteArray script = QByteArray(first) + "; exec '" + executable + "' 60";
    return Children::spawn(script.constData());
}

int endSignal(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

} // namespace

// Quitting asks politely, forces a program that ignores the request once the
// wait is over, and never touches a program in "Acme.app2", which shares the
// text prefix of "Acme.app" but lies outside it.
TEST(BundleProcessesTest, QuitsOnlyProgramsInsideTheBundleAndForcesTheStubborn)
{
    TempHome home;
    const QByteArray bundle = QFile::encodeName(home.path()) + "/Applications/Acme.app";
    const pid_t polite = runFrom(bundle + "/Contents/MacOS/acme");
    const pid_t stubborn = runFrom(bundle + "/Contents/MacOS/helper", "trap '' TERM");
    const pid_t sibling = runFrom(bundle + "2/Contents/MacOS/acme");
    const auto runsFromItsCopy = [](pid_t pid) {
        const auto p = Children::listed(pid);
        return p && !p->executable.endsWith("/sh") && p->executable.contains(".app");
    };
    ASSERT_TRUE(waitUntil(
        [&] { return runsFromItsCopy(polite) && runsFromItsCopy(stubborn) && runsFromItsCopy(sibling); }));

    QList<qint32> found;
    for (const ProcessIdentity &p : BundleProcesses::inside(bundle))
        found.append(p.pid);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<qint32>{std::min(polite, stubborn), std::max(polite, stubborn)}));

    BundleProcesses::quit(bundle, {3, 100});
    EXPECT_EQ(endSignal(polite), SIGTERM);
    EXPECT_EQ(endSignal(stubborn), SIGKILL);
    EXPECT_TRUE(Children::running(sibling));
    EXPECT_TRUE(BundleProcesses::inside(bundle).isEmpty());
    kill(sibling, SIGKILL);
    waitpid(sibling, nullptr, 0);
}

// An AppImage's runtime runs from the file itself, whatever bytes its name
// holds.
TEST(BundleProcessesTest, FindsTheProgramThatIsTheFileItself)
{
    for (const QByteArray &name : {QByteArray("Tool.AppImage"), QByteArray("Caf\xe9" "Bar-1.0.AppImage")}) {
        SCOPED_TRACE(name.toHex().constData());
        TempHome home;
        const QByteArray image = QFile::encodeName(home.path()) + "/Applications/" + name;
        const pid_t runtime = runFrom(image);
        const pid_t other = runFrom(image + "2");
        ASSERT_TRUE(waitUntil([&] {
            const auto a = Children::listed(runtime);
            const auto b = Children::listed(other);
            return a && b && a->executable.endsWith(".AppImage") && b->executable.endsWith(".AppImage2");
        }));
        const QList<ProcessIdentity> found = BundleProcesses::inside(image);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().pid, runtime);
        for (pid_t pid : {runtime, other}) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
}
