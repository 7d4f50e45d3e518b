// Every file the application writes of its own (the settings, the monitor's
// history, the phone's cache, the Trash journal), each written the way the
// application writes it, over whatever may stand at its name: a link to a
// file of the user's, a dangling link, a FIFO, another user's file, a name
// whose aside name is taken, a folder of ours that is a link. The user's
// files stay byte for byte, nothing is made through a link, and the write
// lands in a regular file of ours or is refused with a line in the log.
#include "FileDescriptor.h"
#include "FreedesktopTrash.h"
#include "HostileFiles.h"
#include "IPhoneModel.h"
#include "Locations.h"
#include "MonitorHistorico.h"
#include "RenameHook.h"
#include "Settings.h"
#include "TempHome.h"
#include "Unprivileged.h"
#include "WaitUntil.h"
#include "WriteFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace {

constexpr uid_t nobody = 65534;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

std::optional<struct stat> look(const QString &path)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

bool ownRegular(const QString &path)
{
    const auto st = look(path);
    return st && S_ISREG(st->st_mode) && st->st_uid == ::getuid();
}

// Every file below `folder` with its bytes, links and FIFOs left unopened.
QMap<QString, QByteArray> files(const QString &folder)
{
    QMap<QString, QByteArray> found;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden
                                                            | QDir::System)) {
        if (info.isSymLink() || !(info.isDir() || info.isFile()))
            found.insert(info.fileName(), "<not opened>");
        else if (info.isDir())
            for (auto [name, bytes] : files(info.filePath()).asKeyValueRange())
                found.insert(info.fileName() + "/" + name, bytes);
        else
            found.insert(info.fileName(), fileBytes(info.filePath()));
    }
    return found;
}

// The log while a write runs.
class LogLines
{
public:
    LogLines()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(collect);
    }
    ~LogLines() { qInstallMessageHandler(m_previous); }
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;
    QString all() const { return s_lines.join('\n'); }

private:
    static void collect(QtMsgType, const QMessageLogContext &, const QString &text) { s_lines << text; }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

IPhoneSnapshot phoneReading()
{
    IPhoneSnapshot s;
    s.name = QStringLiteral("Fone");
    s.model = QStringLiteral("iPhone 15");
    s.total = 128'000'000'000;
    s.date = QDateTime(QDate(2026, 12, 1), QTime(9, 30), Qt::UTC);
    return s;
}

// One writer of ours: where its file is, one write as the application makes
// it, and whether that write can be read back.
struct Writer {
    const char *name;
    std::function<QString()> path;
    std::function<void()> write;
    std::function<bool()> landed;
};

// The journal lives only while a move is under way: what the move wrote is
// looked at just before the item's own rename into the Trash.
struct JournalSeen {
    bool ownRegular = false;
    QByteArray bytes;
};

QString journalPath()
{
    return Locations::state() + "/Varrelo/trash-reservations";
}

void moveOneItem(JournalSeen &seen)
{
    const QString cache = Locations::home() + "/.cache";
    writeFile(cache + "/lixo.log", "lixo");
    const FileDescriptor folder(::open(native(cache).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    seen = {};
    RenameHook::beforeRenamesOf("lixo.log", {[&seen] { seen = {ownRegular(journalPath()), fileBytes(journalPath())}; }});
    const FreedesktopTrash::Moved moved =
        FreedesktopTrash::move(folder.get(), "lixo.log", native(cache + "/lixo.log"), std::nullopt);
    // The item moves only once its reservation is written down; one that
    // cannot be says why, and the item stays.
    EXPECT_EQ(moved.error == 0, seen.ownRegular) << "moved without its journal";
    EXPECT_EQ(moved.journalError, moved.error);
}

// What stands at the file's name (or at its folder's) before the write.
enum class Stand { LinkToUserFile, DanglingLink, Fifo, AnotherUsersFile, AsideNameTaken, FolderIsALink };

struct Situation {
    const char *name;
    Stand stand;
    bool lands;
};

const QByteArray userText = "Lista de compras\nsenha do wifi: nao-conta\n";

// Puts `stand` at `file`; the user's own files go to ~/Documents.
void plant(Stand stand, const QString &file)
{
    const QString documents = Locations::home() + "/Documents";
    writeFile(documents + "/notas.txt", userText);
    QDir().mkpath(QFileInfo(file).path());
    switch (stand) {
    case Stand::LinkToUserFile:
        ASSERT_TRUE(HostileFiles::makeLink(documents + "/notas.txt", file));
        break;
    case Stand::DanglingLink:
        ASSERT_TRUE(HostileFiles::makeLink(documents + "/ainda-nao-existe.txt", file));
        break;
    case Stand::Fifo:
        ASSERT_TRUE(HostileFiles::makeFifo(file));
        break;
    case Stand::AnotherUsersFile:
        writeFile(file, "de outra pessoa");
        ASSERT_EQ(::lchown(native(file).constData(), nobody, nobody), 0);
        break;
    case Stand::AsideNameTaken:
        writeFile(file + ".unreadable", "posto de lado antes");
        ASSERT_TRUE(HostileFiles::makeLink(documents + "/notas.txt", file));
        break;
    case Stand::FolderIsALink: {
        const QString folder = QFileInfo(file).path();
        writeFile(documents + "/pasta/" + QFileInfo(file).fileName(), userText);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(HostileFiles::makeLink(documents + "/pasta", folder));
        break;
    }
    }
}

// Runs `work` here (the phone's model needs this thread's events) and
// answers whether it returned within the tests' time-out, which leaves room
// for a loaded machine; one stuck opening the FIFO at `fifo` is released
// then by both kinds of opener, so that a failing test ends instead of
// hanging.
bool returnsPromptly(const QString &fifo, const std::function<void()> &work)
{
    std::atomic<bool> done = false;
    std::thread release([&done, path = native(fifo)] {
        const auto until = std::chrono::steady_clock::now() + kWaitTimeout;
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (!done) {
            for (const int flags : {O_RDONLY, O_WRONLY})
                if (const int fd = ::open(path.constData(), flags | O_NONBLOCK | O_CLOEXEC); fd >= 0)
                    ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    QElapsedTimer clock;
    clock.start();
    work();
    done = true;
    release.join();
    return clock.elapsed() < kWaitTimeout.count();
}

} // namespace

TEST(OwnFiles, NoWriterWritesThroughWhatStandsAtItsName)
{
    JournalSeen journal;
    const Writer writers[] = {
        {"settings", [] { return Locations::config() + "/Varrelo/Varrelo.conf"; },
         [] { Settings::setBool(Settings::temaEscuro, true); },
         [] { return Settings::boolValue(Settings::temaEscuro); }},
        {"history", [] { return HistoricoMonitor::arquivo(); },
         [] { HistoricoMonitor::salvar({{HistoricoMonitor::agora() - 60, {{"cpu", 2}}}}); },
         [] { return HistoricoMonitor::carregar().size() == 1; }},
        {"phone cache", [] { return IPhoneModel::arquivo(); },
         [] {
             IPhoneModel model;
             model.setReader([] { return phoneReading(); });
             model.read();
             ASSERT_TRUE(waitUntil([&] { return !model.reading(); }));
             EXPECT_TRUE(model.live()) << "the reading is shown whether or not it was saved";
         },
         [] {
             IPhoneModel model;
             model.loadCache();
             return model.hasReading();
         }},
        {"Trash journal", journalPath, [&journal] { moveOneItem(journal); },
         [&journal] { return journal.ownRegular && journal.bytes.endsWith("/lixo.log.trashinfo\n"); }},
    };
    const Situation situations[] = {
        {"a link to a user file", Stand::LinkToUserFile, true},
        {"a dangling link", Stand::DanglingLink, true},
        {"a FIFO", Stand::Fifo, true},
        {"another user's file", Stand::AnotherUsersFile, true},
        {"a link whose aside name is taken", Stand::AsideNameTaken, true},
        {"its folder a link to a user folder", Stand::FolderIsALink, false},
    };
    for (const Writer &writer : writers) {
        for (const Situation &situation : situations) {
            const std::string row = std::string(writer.name) + ", " + situation.name;
            if (situation.stand == Stand::AnotherUsersFile && ::getuid() != 0) {
                std::printf("skipped (%s): only root gives a file to another user\n", row.c_str());
                continue;
            }
            TempHome home;
            const QString file = writer.path();
            plant(situation.stand, file);
            const QMap<QString, QByteArray> documents = files(home.path() + "/Documents");
            const LogLines log;

            ASSERT_TRUE(returnsPromptly(file, writer.write)) << row;

            EXPECT_EQ(files(home.path() + "/Documents"), documents) << row << ": the user's files are untouched";
            EXPECT_EQ(writer.landed(), situation.lands) << row << "\n" << log.all().toStdString();
            if (writer.name != std::string("Trash journal") && situation.lands) {
                EXPECT_TRUE(ownRegular(file)) << row;
            }
            if (!situation.lands) {
                EXPECT_TRUE(log.all().contains("Not using")) << row << "\n" << log.all().toStdString();
            }
            // What stood there is kept aside, under a free name.
            const QString aside = file + ".unreadable";
            switch (situation.stand) {
            case Stand::LinkToUserFile:
            case Stand::DanglingLink:
                EXPECT_TRUE(look(aside) && S_ISLNK(look(aside)->st_mode)) << row;
                break;
            case Stand::Fifo:
                EXPECT_TRUE(look(aside) && S_ISFIFO(look(aside)->st_mode)) << row;
                break;
            case Stand::AnotherUsersFile:
                EXPECT_EQ(fileBytes(aside), "de outra pessoa") << row;
                EXPECT_EQ(look(aside)->st_uid, nobody) << row;
                break;
            case Stand::AsideNameTaken:
                EXPECT_EQ(fileBytes(aside), "posto de lado antes") << row;
                EXPECT_TRUE(look(aside + " 2") && S_ISLNK(look(aside + " 2")->st_mode)) << row;
                break;
            case Stand::FolderIsALink:
                EXPECT_TRUE(look(QFileInfo(file).path()) && S_ISLNK(look(QFileInfo(file).path())->st_mode)) << row;
                break;
            }
        }
    }
}

// A file of ours that could not be read is set aside before its writer
// starts again: the settings store from the key that changed, the monitor
// from the points of this session. On a disk that cannot rename without
// replacing (a network home), it cannot be set aside: a change then writes
// nothing, rather than put that one key in the place of every other
// setting, or that session's points in the place of the day's.
TEST(OwnFiles, OurFilesThatCouldNeitherBeReadNorSetAsideStay)
{
    struct Row {
        const char *name;
        std::function<QString()> path;
        QByteArray before;
        std::function<void()> write; // as the application writes it, from its start
    };
    const Row rows[] = {
        {"settings", [] { return Locations::config() + "/Varrelo/Varrelo.conf"; },
         "[General]\nonboarding.visto=true\ntema.escuro=false\n",
         [] { Settings::setBool(Settings::temaEscuro, true); }},
        {"history", [] { return HistoricoMonitor::arquivo(); },
         "[{\"t\":1,\"v\":{\"cpu\":12}},{\"t\":61,\"v\":{\"cpu\":15}}]",
         [] {
             QList<PontoMinuto> points = HistoricoMonitor::carregar();
             points.append({HistoricoMonitor::agora() - 60, {{"cpu", 2}}});
             HistoricoMonitor::salvar(points);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TempHome home;
        const QString file = row.path();
        writeFile(file, row.before);
        Unprivileged::handOver(home.path());
        ASSERT_EQ(::chmod(native(file).constData(), 0), 0);
        RenameHook::refuseNoReplaceOf(native(QFileInfo(file).fileName()), EINVAL);

        const std::optional<qint64> ran = Unprivileged::run([&row] {
            row.write();
            return qint64(0);
        });

        RenameHook::refuseNoReplaceOf({}, 0);
        ASSERT_TRUE(ran);
        ASSERT_EQ(::chmod(native(file).constData(), 0600), 0);
        EXPECT_EQ(fileBytes(file), row.before);
        EXPECT_FALSE(look(file + ".unreadable"));
    }
}
