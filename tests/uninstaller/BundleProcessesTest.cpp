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
#include <sys/wait.h>

namespace {

// A copy of sleep at `executable`, started from a shell that runs `first`
// and then execs it (an ignored SIGTERM stays ignored across the exec).
pid_t runFrom(const QString &executable, const char *first = ":")
{
    QDir().mkpath(QFileInfo(executable).path());
    EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), executable));
    const QByteArray script = QByteArray(first) + "; exec '" + QFile::encodeName(executable) + "' 60";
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
    const QString bundle = home.path() + QStringLiteral("/Applications/Acme.app");
    const pid_t polite = runFrom(bundle + QStringLiteral("/Contents/MacOS/acme"));
    const pid_t stubborn = runFrom(bundle + QStringLiteral("/Contents/MacOS/helper"), "trap '' TERM");
    const pid_t sibling = runFrom(bundle + QStringLiteral("2/Contents/MacOS/acme"));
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

// An AppImage's runtime runs from the file itself.
TEST(BundleProcessesTest, FindsTheProgramThatIsTheFileItself)
{
    TempHome home;
    const QString image = home.path() + QStringLiteral("/Applications/Tool.AppImage");
    const pid_t runtime = runFrom(image);
    const pid_t other = runFrom(image + QStringLiteral("2"));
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
