#include "GioHome.h"
#include "Locations.h"
#include "Scanner.h"
#include "TempHome.h"
#include "Trash.h"
#include "TrashFolder.h"
#include "TrashJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TrashJobTest : public ::testing::Test
{
protected:
    TrashJobTest()
    {
        GioHome::follow(home);
        QObject::connect(&job, &TrashJob::finished, &job, [this](const QList<TrashJob::Item> &items) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            reported = items;
        });
    }
    ~TrashJobTest() override { Trash::setItemMover({}); }

    // Runs the job over `paths` and answers what it reported.
    QList<TrashJob::Item> run(const QByteArrayList &paths)
    {
        QSignalSpy finished(&job, &TrashJob::finished);
        reported.clear();
        EXPECT_TRUE(job.start(paths));
        EXPECT_TRUE(job.running());
        EXPECT_FALSE(job.start(paths)) << "one move at a time";
        EXPECT_TRUE(finished.wait(10000));
        EXPECT_EQ(finished.size(), 1);
        EXPECT_FALSE(job.running());
        return reported;
    }

    TempHome home;
    TrashJob job;
    QList<TrashJob::Item> reported;
};

} // namespace

// Each item gets its own outcome, in order; a refusal is reported, not hidden;
// progress counts up to the total on the GUI thread.
TEST_F(TrashJobTest, ReportsEachItemAndProgress)
{
    const QByteArray first = QFile::encodeName(home.write("primeiro", 10));
    const QByteArray refused = QFile::encodeName(home.write("recusado", 10));
    const QByteArray missing = QFile::encodeName(home.path() + "/nada");
    const QByteArray last = QFile::encodeName(home.write("ultimo", 10));
    Trash::setItemMover([](const QString &path) -> std::optional<Trash::MoveError> {
        if (path.endsWith("recusado"))
            return Trash::MoveError{EIO};
        QDir().mkpath(Locations::trashFiles());
        if (!QFile::rename(path, Locations::trashFiles() + "/" + QFileInfo(path).fileName()))
            return Trash::MoveError{EIO};
        return std::nullopt;
    });
    QList<std::pair<int, int>> progress;
    QObject::connect(&job, &TrashJob::progressed, &job, [&](int done, int total) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        progress.append({done, total});
    });

    const QList<TrashJob::Item> items = run({first, refused, missing, last});
    EXPECT_EQ(items, QList<TrashJob::Item>({{first, Trash::Outcome::Moved},
                                            {refused, Trash::Outcome::Failed, EIO},
                                            {missing, Trash::Outcome::Missing},
                                            {last, Trash::Outcome::Moved}}));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), std::make_pair(4, 4));
    for (qsizetype i = 1; i < progress.size(); ++i)
        EXPECT_LT(progress[i - 1].first, progress[i].first);
    EXPECT_EQ(TrashJob::resultOf(items),
              (Trash::Result{{QFile::decodeName(first), QFile::decodeName(last)}, {}, {QFile::decodeName(refused)}, {}}));
    EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(refused)));

    // Nothing to move still finishes, later.
    EXPECT_TRUE(run({}).isEmpty());
}

// A name that is not valid UTF-8 is measured and moved by the desktop's Trash
// under its own bytes.
TEST_F(TrashJobTest, MovesANameThatIsNotUtf8)
{
    const QByteArray name("caf\xe9");
    const QByteArray path = QFile::encodeName(home.path()) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray data(10000, 'x');
    ASSERT_EQ(::write(fd, data.constData(), size_t(data.size())), data.size());
    ::close(fd);
    struct stat st;
    ASSERT_EQ(lstat(path.constData(), &st), 0);
    EXPECT_EQ(Scanner::allocatedSize(path), qint64(st.st_blocks) * 512);
    EXPECT_EQ(Scanner::allocatedSize(QFile::encodeName(home.path())), qint64(st.st_blocks) * 512);

    EXPECT_EQ(run({path}), QList<TrashJob::Item>({{path, Trash::Outcome::Moved}}));
    EXPECT_NE(lstat(path.constData(), &st), 0);
    const QByteArray files = QFile::encodeName(Locations::trashFiles());
    EXPECT_EQ(lstat((files + '/' + name).constData(), &st), 0);
    EXPECT_EQ(TrashFolder::measure(QFile::encodeName(Locations::trashRoot())).count, 1);
    // Emptying works on the same bytes, and leaves nothing the temporary
    // folder's clean-up could not remove.
    EXPECT_EQ(TrashFolder::empty(QFile::encodeName(Locations::trashRoot())).stayed, 0);
    EXPECT_TRUE(QDir(Locations::trashInfo()).isEmpty());
}
