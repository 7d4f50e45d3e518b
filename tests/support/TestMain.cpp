// Every test executable runs inside a QGuiApplication, so fonts, timers and
// event loops behave as in the application.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <csignal>
#include <execinfo.h>
#include <unistd.h>

namespace {

// A crash seen once on a loaded machine is only worth its stack: print it
// (Qt's own frames come with names), then die of the same signal.
void printStackAndDie(int signal)
{
    void *frames[64];
    const int n = backtrace(frames, 64);
    static const char header[] = "\n*** crashed; stack:\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, header, sizeof header - 1);
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests for ctest needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(s, printStackAndDie);
    QGuiApplication app(argc, argv);
    const int failed = RUN_ALL_TESTS();
    // What exec() does as it returns: objects left for deletion go while the
    // GUI is still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return failed;
}
