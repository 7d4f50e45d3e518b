/*
 * Tests the model that holds the last phone reading, using injected reader functions in place of
 * real tools. A reading starts with read(), runs on another thread and comes back later, so the
 * tests wait on reading() before they look at results. A success updates the snapshot and writes a
 * cache file that a second model can load, while a failure leaves the old snapshot in place. Each
 * test makes a TempHome before any model, so the cache starts out empty.
 */
#include "IPhoneModel.h"
#include "TempHome.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <atomic>
#include <limits>

using IPhoneReader::Outcome;
using IPhoneReader::Problema;

namespace {

// The date is fixed, so two calls with the same name give equal snapshots. The test for signals on
// an equal reading depends on this.
IPhoneSnapshot reading(const QString &name = QStringLiteral("Fone"))
{
    IPhoneSnapshot s;
    s.name = name;
    s.model = QStringLiteral("iPhone 15");
    s.iosVersion = QStringLiteral("18.0");
    s.total = 128'000'000'000;
    s.free = 30'000'000'000;
    s.date = QDateTime(QDate(2026, 12, 1), QTime(9, 30), Qt::UTC);
    s.via = QStringLiteral("cabo");
    return s;
}

// Runs one complete reading with a canned outcome. The reader holds its own copy of the outcome
// because it runs on another thread. The check right after read() shows that the call returns
// before the result is in. A failed assertion here leaves only this helper, and the calling test
// goes on.
void readWith(IPhoneModel &model, Outcome outcome)
{
    model.setReader([outcome] { return outcome; });
    model.read();
    ASSERT_TRUE(model.reading());
    ASSERT_TRUE(waitUntil([&] { return !model.reading(); }));
}

const QString notFound = QStringLiteral("Não achei o iPhone. Ele precisa estar no mesmo Wi-Fi (e desbloqueado) ou no cabo.");

} // namespace

TEST(IPhoneModel, OutcomeTable)
{
    struct Row {
        const char *what;
        Outcome outcome;
        bool live;
        QString problem;
        bool toolMissing;
    };
    const Row rows[] = {
        {"reading", reading(), true, {}, false},
        {"no tools", Problema{Problema::SemFerramentas, {}}, false, {}, true},
        {"no phone", Problema{Problema::SemIPhone, {}}, false, notFound, false},
        {"failed", Problema{Problema::Falhou, "Não deu pra ler o armazenamento do iPhone."}, false,
         "Não deu pra ler o armazenamento do iPhone.", false},
    };
    for (const Row &row : rows) {
        // A new home for each row, since the cache file saved by the first row would otherwise
        // make the later checks for its absence fail.
        TempHome home;
        IPhoneModel model;
        readWith(model, row.outcome);
        EXPECT_EQ(model.live(), row.live) << row.what;
        EXPECT_EQ(model.problemaText(), row.problem) << row.what;
        EXPECT_EQ(model.faltaFerramenta(), row.toolMissing) << row.what;
        EXPECT_EQ(model.hasReading(), row.live) << row.what;
        // Only a success writes the cache.
        EXPECT_EQ(QFile::exists(IPhoneModel::arquivo()), row.live) << row.what;
    }
}

TEST(IPhoneModel, FailuresKeepTheLastReadingAndTheMissingToolsFlag)
{
    TempHome home;
    IPhoneModel model;
    readWith(model, reading());
    readWith(model, Problema{Problema::SemFerramentas, {}});
    EXPECT_TRUE(model.hasReading());
    EXPECT_FALSE(model.live());
    EXPECT_TRUE(model.faltaFerramenta());
    // Missing tools are reported by the flag alone, with no problem text beside it.
    EXPECT_EQ(model.problema(), std::nullopt);

    readWith(model, Problema{Problema::SemIPhone, {}});
    EXPECT_TRUE(model.faltaFerramenta()) << "cleared only by a success";
    EXPECT_EQ(model.problemaText(), notFound);
    EXPECT_EQ(model.snapshot()->name, "Fone");

    readWith(model, reading(QStringLiteral("Outro")));
    EXPECT_FALSE(model.faltaFerramenta());
    EXPECT_EQ(model.problema(), std::nullopt);

    // A second model stands for the next start. It finds the newest saved reading, but a loaded
    // one does not count as live.
    IPhoneModel next;
    next.loadCache();
    ASSERT_TRUE(next.hasReading());
    EXPECT_EQ(next.snapshot()->name, "Outro");
    EXPECT_FALSE(next.live());
}

TEST(IPhoneModel, OneReadingAtATimeAndNoSignalForAnEqualReading)
{
    TempHome home;
    IPhoneModel model;
    readWith(model, reading());

    // Atomic because the reader runs on another thread. The reader refers to these locals, so the
    // test must not end before the reading does.
    std::atomic<int> runs = 0;
    std::atomic<bool> release = false;
    model.setReader([&]() -> Outcome {
        ++runs;
        // Holds the first reading open until the test releases it, so the second read() is certain
        // to come while it runs.
        while (!release)
            QThread::msleep(5);
        return reading();
    });
    // Attached after the first reading, so its own signals are not counted.
    QSignalSpy snapshots(&model, &IPhoneModel::snapshotChanged);
    QSignalSpy problems(&model, &IPhoneModel::problemaChanged);
    model.read();
    model.read();
    release = true;
    ASSERT_TRUE(waitUntil([&] { return !model.reading(); }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(snapshots.count(), 0);
    EXPECT_EQ(problems.count(), 0);
}

// A folder where the file belongs is set aside, as anything that is not a
// regular file of ours is, and the reading is saved.
TEST(IPhoneModel, AFolderInTheCachesPlaceIsSetAside)
{
    TempHome home;
    // The inner folder makes the obstacle non-empty, and finding it under the new name below shows
    // that it was moved whole and not deleted.
    ASSERT_TRUE(QDir().mkpath(IPhoneModel::arquivo() + "/dentro"));
    IPhoneModel model;
    readWith(model, reading());
    EXPECT_TRUE(model.live());
    EXPECT_EQ(model.problema(), std::nullopt);
    EXPECT_TRUE(QFileInfo(IPhoneModel::arquivo() + ".unreadable/dentro").isDir());
    IPhoneModel next;
    next.loadCache();
    EXPECT_TRUE(next.hasReading());
}

// A reading is saved where it was read, off the window's thread: a flush to
// a busy disk there would hold the window. What the save logs (a folder set
// aside from the cache's place) tells where it ran.
TEST(IPhoneModel, AReadingIsSavedOffTheWindowsThread)
{
    TempHome home;
    ASSERT_TRUE(QDir().mkpath(IPhoneModel::arquivo()));
    // Static because a message handler is a plain function pointer, so the lambda cannot capture
    // anything. They are reset here in case the test runs more than once in one process.
    static std::atomic<int> onWindowThread;
    static std::atomic<int> elsewhere;
    onWindowThread = 0;
    elsewhere = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            if (text.contains(QStringLiteral("aside")))
                ++(QThread::currentThread() == QCoreApplication::instance()->thread() ? onWindowThread : elsewhere);
        });
    IPhoneModel model;
    readWith(model, reading());
    // Put back before the expectations, and only once the reading has ended, so the save's
    // messages were still caught.
    qInstallMessageHandler(previous);

    EXPECT_EQ(onWindowThread, 0);
    EXPECT_EQ(elsewhere, 1);
    EXPECT_TRUE(QFileInfo(IPhoneModel::arquivo()).isFile());
}

// The largest reading the reader can make, with the widest numbers and the
// texts that take the most room in JSON, is written within the cache's cap
// and read back whole at the next start.
TEST(IPhoneModel, TheLargestReadingComesBackFromTheCache)
{
    TempHome home;
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    const QString text(IPhoneSnapshot::maxText, QChar(0x01));
    IPhoneSnapshot s = reading(text);
    s.model = text;
    s.iosVersion = text;
    s.total = s.free = s.photos = s.videos = most;
    s.mediaCount = std::numeric_limits<int>::max();
    // The smallest int is one character wider than the largest, because of its sign.
    s.battery = std::numeric_limits<int>::min();
    s.charging = true;
    for (qsizetype i = 0; i < IPhoneSnapshot::maxApps; ++i)
        s.apps.append({text, text, most, most});
    // Checked on its own first, so a failure here points to the size limit and not to the file
    // handling below.
    EXPECT_LE(s.toJson().size(), IPhoneSnapshot::maxJsonBytes);

    {
        IPhoneModel model;
        readWith(model, s);
    }
    // The writing model is gone by now, so what this one holds can only have come from the file.
    IPhoneModel model;
    model.loadCache();
    ASSERT_TRUE(model.hasReading());
    EXPECT_EQ(*model.snapshot(), s);
}
