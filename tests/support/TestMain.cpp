// Every test executable runs inside a QGuiApplication, so fonts, timers and
// event loops behave as in the application.
#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests for ctest needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QGuiApplication app(argc, argv);
    const int failed = RUN_ALL_TESTS();
    // What exec() does as it returns: objects left for deletion go while the
    // GUI is still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return failed;
}
