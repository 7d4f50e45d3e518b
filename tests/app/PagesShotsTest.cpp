#include "AppContext.h"
#include "PageWindow.h"
#include "ShotFolder.h"

#include <QProcess>

namespace {

// The pages over the sample home a person would look at them in.
class PagesShots : public PageWindow
{
protected:
    bool sampleHome() const
    {
        // The generator wants a folder of its own; the home already holds
        // the test's own few entries, so its work is copied in.
        const QString made = home.path() + QStringLiteral("/.sample");
        const auto run = [](const QString &program, const QStringList &arguments) {
            QProcess p;
            p.start(program, arguments);
            const bool done = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
            if (!done)
                ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
            return done;
        };
        return run(QStringLiteral(SAMPLE_HOME), {made}) && run(QStringLiteral("cp"), {"-a", "--", made + "/.", home.path()})
               && run(QStringLiteral("rm"), {"-rf", "--", made});
    }

    void sized(const char *module, QSize size, QStringList more = {})
    {
        EsfreloApp::prepareAppearance();
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo", "--abrir", module} + more);
        ASSERT_TRUE(app->openWindow());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
        app->window()->resize(size);
        ASSERT_TRUE(waitUntil([&] { return app->window()->contentItem()->size() == size; }));
    }
};

} // namespace

// Smart Care analysed, the junk found and the first-use screen, at the
// smallest window and a large one.
TEST_F(PagesShots, Screenshots)
{
    const ShotFolder shots;
    if (!shots.wanted())
        GTEST_SKIP() << "CAPTURAS not set";
    ASSERT_TRUE(sampleHome());
    for (const QSize size : {QSize(1060, 680), QSize(1600, 1000)}) {
        const QString at = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());

        sized("smartCare", size);
        clickAtRest("analyse");
        EXPECT_TRUE(shots.save(app->window(), QStringLiteral("smart-care") + at, [&] {
            QQuickItem *total = item("safeTotal");
            return total && total->opacity() == 1 && app->context()->cleanup()->phase() == CleanupModel::Phase::Ready
                   && !app->context()->uninstaller()->findingOrphans() && !app->context()->largeFiles()->scanning();
        }, 20));
        app.reset();

        sized("cleanup", size);
        clickAtRest("scan");
        EXPECT_TRUE(shots.save(app->window(), QStringLiteral("limpeza") + at,
                               [&] { return app->context()->cleanup()->phase() == CleanupModel::Phase::Ready; }, 150));
        app.reset();

        sized("cleanup", size, {"--primeiro-uso"});
        EXPECT_TRUE(shots.save(app->window(), QStringLiteral("primeiro-uso") + at, {}, 30));
        app.reset();
    }
}
