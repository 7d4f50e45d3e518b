#include "AdminStandIn.h"
#include "FolderKinds.h"
#include "GioHome.h"
#include "ItemIdentity.h"
#include "Locations.h"
#include "Printers.h"
#include "RenameHook.h"
#include "ScopedMount.h"
#include "Scanner.h"
#include "TempHome.h"
#include "Trash.h"
#include "TrashFolder.h"
#include "TrashJob.h"
#include "Unprivileged.h"
#include "WriteFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace {

using Outcome = Trash::Outcome;

TrashJob::Item item(const QByteArray &path, Outcome outcome, int posixCode = 0, const QString &refusal = {})
{
    return TrashJob::Item{path, outcome, posixCode, refusal};
}

// The item at `path` as a finder sees it.
std::optional<ItemIdentity> seenAt(const QByteArray &path)
{
    struct stat st {};
    if (lstat(path.constData(), &st) != 0)
        return std::nullopt;
    return ItemIdentity::of(st);
}

// How a plan with an item only the administrator may move ends.
enum class Stop { None, TurnedDown, Dismissed, MoverLeftIt, PlainFails };

class TrashJobTest : public ::testing::Test
{
protected:
    TrashJobTest()
    {
        GioHome::follow(home);
        QObject::connect(&job, &TrashJob::finished, &job, [this](const TrashJob::Report &report) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            reported = report;
        });
    }
    // Runs the plan with the job and answers what it reported.
    TrashJob::Report run(const TrashJob::Plan &plan)
    {
        QSignalSpy finished(&job, &TrashJob::finished);
        reported = {};
        EXPECT_TRUE(job.start(plan));
        EXPECT_TRUE(job.running());
        EXPECT_FALSE(job.start(plan)) << "one plan at a time";
        EXPECT_TRUE(finished.wait(10000));
        EXPECT_EQ(finished.size(), 1);
        EXPECT_FALSE(job.running());
        return reported;
    }
    // Candidates below the home, each from the home.
    TrashJob::Plan fromHome(const QByteArrayList &paths) const
    {
        TrashJob::Plan plan;
        for (const QByteArray &path : paths)
            plan.candidates.append({root, path, false});
        return plan;
    }
    QByteArray native(const QString &relative) const { return root + '/' + QFile::encodeName(relative); }
    static bool exists(const QByteArray &path)
    {
        struct stat st;
        return lstat(path.constData(), &st) == 0;
    }

    TrashJob::Report runFour(TrashJob::Plan plan, Stop stop, bool asked, const QList<Outcome> &outcomes);

    TempHome home;
    QByteArray root = QFile::encodeName(home.path());
    TrashJob job;
    TrashJob::Report reported;
};

} // namespace

// The last look before the move leaves an item whose own folder another
// account may write in, saying why, as the finders told it from the search
// on; an item of a closed folder moves.
TEST_F(TrashJobTest, AnItemInAFolderAnotherAccountMayWriteInStays)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving folders to other groups and accounts needs root";
    QDir().mkpath(Locations::trashFiles());
    QDir().mkpath(Locations::trashInfo());
    for (const FolderKinds::Kind &kind : FolderKinds::kinds)
        home.write(QString(kind.name) + "/meu.txt", 10);
    Unprivileged::handOver(home.path());
    TrashJob::Plan plan;
    QString why;
    for (const FolderKinds::Kind &kind : FolderKinds::kinds) {
        if (!FolderKinds::make(home.path() + "/" + kind.name, kind, Unprivileged::uid(), &why))
            GTEST_SKIP() << why.toStdString();
        const QByteArray path = native(QString(kind.name) + "/meu.txt");
        plan.candidates.append({root, path, false, {}, seenAt(path)});
    }
    const std::optional<qint64> told = Unprivileged::run([&plan] {
        const TrashJob::Report report = TrashJob::run(plan);
        qint64 bits = 0;
        for (qsizetype i = 0; i < report.items.size(); ++i) {
            const bool held = FolderKinds::kinds[i].othersMayWrite;
            const TrashJob::Item &item = report.items[i];
            if (held ? TrashJob::reasonOf(item, report.admin) == "tem pastas em que outras contas podem escrever"
                     : item.outcome == Outcome::Moved)
                bits |= qint64(1) << i;
        }
        return bits;
    });
    EXPECT_EQ(told, (qint64(1) << std::size(FolderKinds::kinds)) - 1) << "a bit for each item as its folder wants";
    for (const FolderKinds::Kind &kind : FolderKinds::kinds)
        EXPECT_EQ(exists(native(QString(kind.name) + "/meu.txt")), kind.othersMayWrite) << kind.name;
}

// Each item gets its own outcome, in order; a refusal is reported, not hidden.
TEST_F(TrashJobTest, ReportsEachItem)
{
    const QByteArray first = QFile::encodeName(home.write("primeiro", 10));
    const QByteArray refused = QFile::encodeName(home.write("recusado", 10));
    const QByteArray missing = native("nada");
    const QByteArray last = QFile::encodeName(home.write("ultimo", 10));
    job.setMovers({.item = [](const QString &path) -> std::optional<Trash::MoveError> {
        if (path.endsWith("recusado"))
            return Trash::MoveError{EIO};
        QDir().mkpath(Locations::trashFiles());
        if (!QFile::rename(path, Locations::trashFiles() + "/" + QFileInfo(path).fileName()))
            return Trash::MoveError{EIO};
        return std::nullopt;
    }});
    const TrashJob::Report report = run(fromHome({first, refused, missing, last}));
    EXPECT_EQ(report.items, QList<TrashJob::Item>({item(first, Outcome::Moved), item(refused, Outcome::Failed, EIO),
                                                   item(missing, Outcome::Missing), item(last, Outcome::Moved)}));
    EXPECT_FALSE(report.admin) << "nothing needed the password";
    EXPECT_EQ(TrashJob::resultOf(report.items),
              (Trash::Result{{QFile::decodeName(first), QFile::decodeName(last)}, {}, {QFile::decodeName(refused)}, {}}));
    EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(refused)));
    EXPECT_EQ(TrashJob::leftInPlaceText({report.items[1], report.items[2]}, std::nullopt),
              "2 itens não foram pra Lixeira: “recusado” (o sistema não deixou mover) e “nada” (já não existia).");

    // Nothing to move still finishes, later.
    EXPECT_TRUE(run({}).items.isEmpty());
}

// Between the scan and the move a folder on a candidate's way was swapped for
// a link to another folder holding a file of the same name: the candidate is
// refused with its reason and nothing behind the link moves. A candidate that
// is itself a link moves as a link, its target untouched.
TEST_F(TrashJobTest, RefusesACandidateWhoseFolderWasSwappedForALink)
{
    struct Case {
        const char *name;
        const char *swapped; // the folder replaced by a link to Documents' twin, relative to the home
        const char *root;
        const char *candidate;
    };
    const Case cases[] = {
        {"the candidate's folder", "cache/app", "cache", "cache/app/notes.txt"},
        {"a folder two levels up", "cache/app", "cache", "cache/app/sub/notes.txt"},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case in a folder of its own, holding the scanned tree and the
        // Documents folder the link leads to.
        const QString base = QStringLiteral("case%1/").arg(++number);
        const QString relative = QString::fromUtf8(c.candidate);
        home.write(base + relative, 100);
        const QString twin = base + "Documents/" + relative.mid(relative.indexOf('/') + 1);
        const QByteArray kept = QFile::encodeName(home.write(twin, 200));
        const QString swapped = home.path() + "/" + base + c.swapped;
        const QString below = QString(c.swapped).contains('/') ? QString(c.swapped).mid(QString(c.swapped).indexOf('/')) : "";
        ASSERT_TRUE(QDir().rename(swapped, swapped + ".old"));
        ASSERT_TRUE(QFile::link(home.path() + "/" + base + "Documents" + below, swapped));

        const QByteArray path = native(base + relative);
        const TrashJob::Report report = run(TrashJob::Plan{{{native(base + c.root), path, false, {}}}, {}, false, {}, false});
        ASSERT_EQ(report.items.size(), 1);
        EXPECT_EQ(report.items[0], item(path, Outcome::Refused, 0, "a pasta procurada mudou desde a busca"));
        EXPECT_TRUE(exists(kept));
        EXPECT_EQ(QFileInfo(QFile::decodeName(kept)).size(), 200);
        EXPECT_TRUE(QDir(Locations::trashFiles()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        EXPECT_EQ(TrashJob::leftInPlaceText(report.items, std::nullopt),
                  QString("“") + QFileInfo(relative).fileName() + "” não foi pra Lixeira: a pasta procurada mudou desde a busca.");
    }

    const QByteArray target = QFile::encodeName(home.write("Documents/keep.txt", 10));
    const QByteArray link = native("cache/keep.txt");
    home.mkdir("cache");
    ASSERT_EQ(symlink(target.constData(), link.constData()), 0);
    EXPECT_EQ(run(TrashJob::Plan{{{native("cache"), link, false, {}}}, {}, false, {}, false}).items,
              QList<TrashJob::Item>{item(link, Outcome::Moved)});
    EXPECT_TRUE(exists(target));
    EXPECT_TRUE(QFileInfo(Locations::trashFiles() + "/keep.txt").isSymLink());
}

// A result names what stayed by its name; items that share one are told
// apart by the folder each is in, the home written "~".
TEST_F(TrashJobTest, ItemsOfOneNameAreToldApartByTheirFolder)
{
    const QByteArray h = QFile::encodeName(Locations::home());
    const QString changed = "a pasta procurada mudou desde a busca";
    const auto refused = [&](const QByteArray &path) { return item(path, Outcome::Refused, 0, changed); };
    struct Case {
        const char *name;
        QList<TrashJob::Item> stayed;
        QString text;
    };
    const Case cases[] = {
        {"names of their own", {refused(h + "/.claude/a.txt"), refused(h + "/.claude/b.txt")},
         "2 itens não foram pra Lixeira: “a.txt” (" + changed + ") e “b.txt” (" + changed + ")."},
        {"one name in two folders",
         {refused(h + "/.claude/projects/um/sessao.txt"), refused(h + "/.claude/projects/dois/sessao.txt")},
         "2 itens não foram pra Lixeira: “sessao.txt” em ~/.claude/projects/um (" + changed
             + ") e “sessao.txt” em ~/.claude/projects/dois (" + changed + ")."},
        {"one name in more folders than are named",
         {refused(h + "/p/um/s.txt"), refused(h + "/p/dois/s.txt"), refused(h + "/p/tres/s.txt"),
          refused(h + "/p/quatro/s.txt")},
         "4 itens não foram pra Lixeira: “s.txt” em ~/p/um (" + changed + "), “s.txt” em ~/p/dois (" + changed
             + "), “s.txt” em ~/p/tres (" + changed + ") e mais 1."},
        {"outside the home, beside one of its own name",
         {refused("/srv/dados/s.txt"), refused(h + "/s.txt"), refused(h + "/t.txt")},
         "3 itens não foram pra Lixeira: “s.txt” em /srv/dados (" + changed + "), “s.txt” em ~ (" + changed
             + ") e “t.txt” (" + changed + ")."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrashJob::leftInPlaceText(c.stayed, std::nullopt), c.text);
    }
}

// A folder on the way that lies on another file system is refused too.
TEST_F(TrashJobTest, RefusesACandidateBehindAnotherDevice)
{
    struct stat dev {}, shm {};
    if (stat("/dev", &dev) != 0 || stat("/dev/shm", &shm) != 0 || dev.st_dev == shm.st_dev)
        GTEST_SKIP() << "no mount below a folder to test with";
    QTemporaryDir other(QStringLiteral("/dev/shm/varrelo-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    const QByteArray path = QFile::encodeName(other.path() + "/a.bin");
    QFile file(QFile::decodeName(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const TrashJob::Report report = run(TrashJob::Plan{{{QByteArray("/dev"), path, false, {}}}, {}, false, {}, false});
    EXPECT_EQ(report.items, QList<TrashJob::Item>{item(path, Outcome::Refused, 0, "uma pasta no caminho é de outro disco")});
    EXPECT_TRUE(exists(path));
}

// The before steps run on the job's thread ahead of every move; the caller's
// own check turns items down with its reason, just before each moves.
TEST_F(TrashJobTest, StepsRunFirstAndTheCallersCheckTurnsItemsDown)
{
    const QByteArray a = QFile::encodeName(home.write("a", 10));
    const QByteArray b = QFile::encodeName(home.write("b", 10));
    QStringList log;
    QThread *stepThread = nullptr;
    job.setMovers({.item = [&log](const QString &path) -> std::optional<Trash::MoveError> {
        log << "move " + QFileInfo(path).fileName();
        QFile::remove(path);
        return std::nullopt;
    }});
    TrashJob::Plan plan = fromHome({a, b});
    plan.before = {[&] { log << "stop"; stepThread = QThread::currentThread(); }, [&] { log << "quit"; }};
    plan.check = [&log](const QByteArray &path) -> std::optional<QString> {
        log << "check " + QFileInfo(QFile::decodeName(path)).fileName();
        if (path.endsWith("/b"))
            return QStringLiteral("o app está aberto");
        return std::nullopt;
    };

    const TrashJob::Report report = run(plan);
    EXPECT_EQ(log, (QStringList{"stop", "quit", "check a", "move a", "check b"}));
    EXPECT_NE(stepThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(report.items,
              QList<TrashJob::Item>({item(a, Outcome::Moved), item(b, Outcome::Refused, 0, "o app está aberto")}));
    EXPECT_TRUE(exists(b));
}

// What follows an item's move (switching its service off) runs on the
// job's thread for each item that went to the Trash, by the plain move, by
// the password step or after the items it waits for, and for no other:
// never for one that failed, was turned down, was already gone, or that a
// dismissed password left in place.
TEST_F(TrashJobTest, WhatFollowsAMoveRunsOnlyForWhatWentToTheTrash)
{
    struct Case {
        int status; // what the password step answers
        QStringList followed;
    };
    const Case cases[] = {
        {0, {"moved", "shared", "waits"}},
        {126, {"moved"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        const QByteArray moved = QFile::encodeName(home.write("moved", 10));
        const QByteArray failed = QFile::encodeName(home.write("failed", 10));
        const QByteArray turnedDown = QFile::encodeName(home.write("turned-down", 10));
        const QByteArray missing = native("missing");
        const QByteArray shared = QFile::encodeName(home.write("shared", 10));
        const QByteArray waits = QFile::encodeName(home.write("waits", 10));
        job.setMovers({.item = [](const QString &path) -> std::optional<Trash::MoveError> {
                           if (path.endsWith("failed"))
                               return Trash::MoveError{EIO};
                           QFile::remove(path);
                           return std::nullopt;
                       },
                       .admin = [&](const QByteArray &input) {
                           if (c.status != 0)
                               return Trash::AdminRun{c.status, {}};
                           QFile::remove(QFile::decodeName(shared));
                           return AdminStandIn::reportGone(input);
                       }});
        TrashJob::Plan plan = fromHome({moved, failed, turnedDown, missing});
        plan.candidates.append({root, shared, true});
        plan.candidates.append({root, waits, false, {shared}});
        plan.check = [](const QByteArray &path) -> std::optional<QString> {
            if (path.endsWith("turned-down"))
                return QStringLiteral("o app está aberto");
            return std::nullopt;
        };
        QStringList followed;
        bool onTheJobsThread = true;
        for (const QByteArray &path : {moved, failed, turnedDown, missing, shared, waits})
            plan.whenMoved.insert(path, [&, path] {
                followed << QFileInfo(QFile::decodeName(path)).fileName();
                onTheJobsThread = onTheJobsThread && QThread::currentThread() != QCoreApplication::instance()->thread();
            });

        const TrashJob::Report report = run(plan);
        EXPECT_EQ(followed, c.followed);
        EXPECT_TRUE(onTheJobsThread);
        EXPECT_EQ(report.items.value(1), item(failed, Outcome::Failed, EIO));
        EXPECT_EQ(report.items.value(5).outcome, c.status == 0 ? Outcome::Moved : Outcome::Refused);
    }
}

// What needs the password, and what may only move with it, goes in one
// prompt after the rest; how that prompt ended is part of the report and of
// every reason given for what stayed.
TEST_F(TrashJobTest, TheAdministratorStepTakesWhatNeedsItInOnePrompt)
{
    const QByteArray plain = QFile::encodeName(home.write("plain", 10));
    const QByteArray locked = QFile::encodeName(home.write("ro/locked", 10));
    const QByteArray shared = QFile::encodeName(home.write("shared", 10));
    // Moving it needs the password: another account owns it where one may
    // give it away, else its folder is not ours to write.
    const auto lock = [&] {
        if (getuid() == 0)
            ASSERT_EQ(lchown(locked.constData(), 65534, 65534), 0);
        else
            ASSERT_EQ(chmod(native("ro").constData(), 0555), 0);
    };
    lock();
    Trash::Movers movers{.item = [](const QString &path) -> std::optional<Trash::MoveError> {
        if (path.endsWith("locked"))
            return Trash::MoveError{EACCES};
        QFile::remove(path);
        return std::nullopt;
    }};
    struct Case {
        int status;
        std::optional<Trash::AdminOutcome> admin;
        const char *reason;
    };
    const Case cases[] = {
        {0, Trash::AdminOutcome::Done, ""},
        {126, Trash::AdminOutcome::Cancelled, "você cancelou a senha de admin"},
        {127, Trash::AdminOutcome::Unavailable, "não deu pra pedir a senha de admin neste computador"},
        {1, Trash::AdminOutcome::Failed, "o movimento com a senha de admin falhou"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        home.write("plain", 10);
        QList<QByteArrayList> prompts;
        movers.admin = [&](const QByteArray &input) {
            prompts << AdminStandIn::pathsOf(input);
            if (c.status == 0) {
                chmod(native("ro").constData(), 0755);
                QFile::remove(QFile::decodeName(locked));
                QFile::remove(QFile::decodeName(shared));
                return AdminStandIn::reportGone(input);
            }
            return Trash::AdminRun{c.status, {}};
        };
        // The locked one is found needing the password only because the
        // plan allows it; the shared one is never tried plainly.
        TrashJob::Plan plan = fromHome({plain, locked});
        plan.candidates.append({root, shared, true});
        plan.admin = true;

        const TrashJob::Report report = TrashJob::run(plan, movers);
        EXPECT_EQ(report.admin, c.admin);
        ASSERT_EQ(prompts.size(), 1);
        EXPECT_EQ(prompts[0], (QByteArrayList{locked, shared}));
        EXPECT_EQ(report.items[0], item(plain, Outcome::Moved));
        const Outcome after = c.status == 0 ? Outcome::Moved : Outcome::NeedsAdmin;
        EXPECT_EQ(report.items[1].outcome, after);
        EXPECT_EQ(report.items[2].outcome, after);
        EXPECT_EQ(TrashJob::reasonOf(report.items[2], report.admin), QString::fromUtf8(c.reason));
        if (c.status == 0) {
            chmod(native("ro").constData(), 0755);
            home.write("ro/locked", 10);
            home.write("shared", 10);
            lock();
        }
    }

    // Without the plan's leave, what needs the password stays and nothing is asked.
    movers.admin = [](const QByteArray &) {
        ADD_FAILURE() << "asked for the password";
        return Trash::AdminRun{};
    };
    const TrashJob::Report report = TrashJob::run(fromHome({locked}), movers);
    EXPECT_EQ(report.items, QList<TrashJob::Item>{item(locked, Outcome::NeedsAdmin, EACCES)});
    EXPECT_FALSE(report.admin);
    EXPECT_EQ(TrashJob::reasonOf(report.items[0], report.admin), "sem permissão pra mover");
    chmod(native("ro").constData(), 0755);
}

// Four candidates below the home, "first", "ro/locked" (which only the
// administrator may move), "second" and "last", moved by `plan` (its mode
// alone) through stand-ins: `stop` turns "second" down at the first look,
// dismisses the password, has the mover leave the locked one by its rules,
// or fails the plain move of "second". Each outcome is checked against
// `outcomes` and against what is still there; answers the report.
TrashJob::Report TrashJobTest::runFour(TrashJob::Plan plan, Stop stop, bool asked, const QList<Outcome> &outcomes)
{
    const QByteArray first = QFile::encodeName(home.write("first", 10));
    const QByteArray locked = QFile::encodeName(home.write("ro/locked", 10));
    const QByteArray second = QFile::encodeName(home.write("second", 10));
    const QByteArray last = QFile::encodeName(home.write("last", 10));
    if (getuid() == 0)
        EXPECT_EQ(lchown(locked.constData(), 65534, 65534), 0);
    else
        EXPECT_EQ(chmod(native("ro").constData(), 0555), 0);
    bool plainMovedFirst = false;
    Trash::Movers movers{.item = [&](const QString &path) -> std::optional<Trash::MoveError> {
        if (path.endsWith("locked") || (stop == Stop::PlainFails && path.endsWith("second")))
            return Trash::MoveError{EIO};
        QFile::remove(path);
        return std::nullopt;
    }};
    QList<QByteArrayList> prompts;
    movers.admin = [&](const QByteArray &input) {
        prompts << AdminStandIn::pathsOf(input);
        plainMovedFirst = !exists(first);
        if (stop == Stop::Dismissed)
            return Trash::AdminRun{126, {}};
        if (stop == Stop::MoverLeftIt)
            return Trash::AdminRun{1, "0 other-account 0\n"};
        chmod(native("ro").constData(), 0755);
        QFile::remove(QFile::decodeName(locked));
        return AdminStandIn::reportGone(input);
    };
    const TrashJob::Plan mode = plan;
    plan = fromHome({first, locked, second, last});
    plan.admin = true;
    plan.allOrNone = mode.allOrNone;
    plan.adminFirst = mode.adminFirst;
    if (stop == Stop::TurnedDown)
        plan.candidates[2].seen = ItemIdentity{};

    const TrashJob::Report report = TrashJob::run(plan, movers);
    EXPECT_EQ(prompts, asked ? QList<QByteArrayList>{{locked}} : QList<QByteArrayList>{});
    EXPECT_FALSE(plainMovedFirst) << "the password step comes before any other move";
    EXPECT_EQ(report.items.size(), 4);
    const QByteArrayList paths{first, locked, second, last};
    for (qsizetype i = 0; i < std::min<qsizetype>(4, report.items.size()); ++i) {
        EXPECT_EQ(report.items[i].outcome, outcomes[i]) << paths[i].constData();
        EXPECT_EQ(exists(paths[i]), TrashJob::stayed(report.items[i])) << paths[i].constData();
    }
    chmod(native("ro").constData(), 0755);
    return report;
}

// A plan that goes all or none: every candidate is looked at before any
// moves, and the password step comes first, so one candidate turned down or
// a password not given keeps every other where it is; the others move only
// after it, the first that stays keeping back those after it.
TEST_F(TrashJobTest, AnAllOrNonePlanKeepsTheRestBackOnceOneStays)
{
    const QString words = QStringLiteral("ficou com o resto");
    struct Case {
        const char *name;
        Stop stop;
        bool asked;                  // the password step was asked
        QList<Outcome> outcomes;     // first, locked, second, last
    };
    const Case cases[] = {
        {"everything goes", Stop::None, true, {Outcome::Moved, Outcome::Moved, Outcome::Moved, Outcome::Moved}},
        {"one turned down at the first look", Stop::TurnedDown, false,
         {Outcome::Refused, Outcome::Refused, Outcome::Refused, Outcome::Refused}},
        {"the password dismissed", Stop::Dismissed, true,
         {Outcome::Refused, Outcome::NeedsAdmin, Outcome::Refused, Outcome::Refused}},
        {"a plain move that fails", Stop::PlainFails, true,
         {Outcome::Moved, Outcome::Moved, Outcome::Failed, Outcome::Refused}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TrashJob::Plan plan;
        plan.allOrNone = words;
        const TrashJob::Report report = runFour(plan, c.stop, c.asked, c.outcomes);
        ASSERT_EQ(report.items.size(), 4);
        // Kept back for another that stayed: told by the plan's words.
        const qsizetype kept = c.stop == Stop::TurnedDown ? 0 : 3;
        if (c.stop != Stop::None) {
            EXPECT_EQ(TrashJob::reasonOf(report.items[kept], report.admin), words);
        }
        if (c.stop == Stop::TurnedDown) {
            EXPECT_EQ(report.items[2].refusal, "mudou desde a busca");
        }
    }
}

// A plan whose administrator items go first: a step that moved none of
// them while one stayed (the password dismissed, or every item left by the
// mover) keeps every other where it is, with the plan's words; once it
// moved something, the others move as they can, one turned down or failing
// keeping none back.
TEST_F(TrashJobTest, AnAdministratorFirstPlanKeepsTheRestOnlyWhenTheStepMovedNone)
{
    const QString words = QStringLiteral("ficou junto com os protegidos");
    struct Case {
        const char *name;
        Stop stop;
        QList<Outcome> outcomes; // first, locked, second, last
    };
    const Case cases[] = {
        {"everything goes", Stop::None, {Outcome::Moved, Outcome::Moved, Outcome::Moved, Outcome::Moved}},
        {"the password dismissed", Stop::Dismissed,
         {Outcome::Refused, Outcome::NeedsAdmin, Outcome::Refused, Outcome::Refused}},
        {"the mover left it by its rules", Stop::MoverLeftIt,
         {Outcome::Refused, Outcome::Refused, Outcome::Refused, Outcome::Refused}},
        {"one turned down at the first look", Stop::TurnedDown,
         {Outcome::Moved, Outcome::Moved, Outcome::Refused, Outcome::Moved}},
        {"a plain move that fails", Stop::PlainFails, {Outcome::Moved, Outcome::Moved, Outcome::Failed, Outcome::Moved}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TrashJob::Plan plan;
        plan.adminFirst = words;
        const TrashJob::Report report = runFour(plan, c.stop, true, c.outcomes);
        ASSERT_EQ(report.items.size(), 4);
        if (c.stop == Stop::Dismissed || c.stop == Stop::MoverLeftIt) {
            EXPECT_EQ(TrashJob::reasonOf(report.items[0], report.admin), words);
        }
        if (c.stop == Stop::MoverLeftIt) {
            EXPECT_EQ(TrashJob::reasonOf(report.items[1], report.admin), "tem partes de outra conta");
        }
    }
}

// The mover is handed each item as it was shown: as its finder saw it, or
// else as the job's last look found it, so a file rewritten since the scan,
// or swapped while the password dialog is open, stays with its reason.
TEST_F(TrashJobTest, TheAdministratorStepMovesOnlyWhatIsStillWhatWasShown)
{
    const QByteArray rewritten = native("rewritten");
    const QByteArray swapped = native("swapped");
    const QByteArray kept = native("kept");
    for (const QByteArray &path : {rewritten, swapped, kept})
        home.write(QFile::decodeName(path.mid(root.size() + 1)), 10);
    struct stat st {};
    ASSERT_EQ(lstat(rewritten.constData(), &st), 0);
    TrashJob::Plan plan;
    plan.candidates = {{root, rewritten, true, {}, ItemIdentity::of(st)}, {root, swapped, true}, {root, kept, true}};
    home.write("rewritten", 20);
    Trash::Movers movers{.admin = [&](const QByteArray &input) {
        home.write("other", 10);
        ::rename(native("other").constData(), swapped.constData());
        return AdminStandIn::moveHere(input);
    }};

    const TrashJob::Report report = TrashJob::run(plan, movers);

    EXPECT_EQ(report.admin, Trash::AdminOutcome::Done);
    EXPECT_EQ(report.items, (QList<TrashJob::Item>{item(rewritten, Outcome::Refused, 0, "mudou desde a busca"),
                                                   item(swapped, Outcome::Refused, 0, "mudou desde a busca"),
                                                   item(kept, Outcome::Moved)}));
    EXPECT_TRUE(exists(rewritten) && exists(swapped));
    EXPECT_FALSE(exists(kept));
}

// The mover as root refusing the Trash it was handed: the page says what
// stands there as the user finds it now, or, where it looks fine to the
// user, that it lies outside the home or changed.
TEST_F(TrashJobTest, AMoverThatRefusedTheTrashIsToldWhy)
{
    const QByteArray kept = native("kept");
    home.write("kept", 10);
    TrashJob::Plan plan;
    plan.candidates = {{root, kept, true}};
    bool swapped = false;
    Trash::Movers movers{.admin = [&](const QByteArray &) {
        if (swapped) {
            QDir(Locations::trashFiles()).removeRecursively();
            QFile::link(home.mkdir("Documents"), Locations::trashFiles());
        }
        return Trash::AdminRun{1, QByteArray::fromStdString(
                                      AdminMover::reportOf({{AdminMover::Verdict::TrashUnusable, 0}}))};
    }};
    EXPECT_EQ(TrashJob::run(plan, movers).items,
              QList<TrashJob::Item>{item(kept, Outcome::Failed, 0,
                                         "a pasta da Lixeira fica fora da sua pasta pessoal ou mudou durante o movimento")});
    swapped = true;
    EXPECT_EQ(TrashJob::run(plan, movers).items,
              QList<TrashJob::Item>{item(kept, Outcome::Failed, 0, "a pasta “files” da Lixeira é um atalho")});
    EXPECT_TRUE(exists(kept));

    // The Trash's folder gone under the mover, and made again since: the
    // item is still there, and the page says the Trash changed, never that
    // the item was gone.
    swapped = false;
    QFile::remove(Locations::trashFiles());
    QDir().mkpath(Locations::trashFiles());
    EXPECT_EQ(TrashJob::run(plan, movers).items,
              QList<TrashJob::Item>{item(kept, Outcome::Failed, 0,
                                         "a pasta da Lixeira fica fora da sua pasta pessoal ou mudou durante o movimento")});
}

// Each reason of its own the mover keeps an item by reaches the page in its
// own words, and the step itself did not fail.
TEST_F(TrashJobTest, TheMoversReasonsReachThePage)
{
    const QByteArray kept = native("kept");
    home.write("kept", 10);
    TrashJob::Plan plan;
    plan.candidates = {{root, kept, true}};
    const std::pair<AdminMover::Verdict, const char *> cases[] = {
        {AdminMover::Verdict::OtherAccount, "tem partes de outra conta"},
        {AdminMover::Verdict::LockedIn, "você não pode tirar da pasta em que está"},
        {AdminMover::Verdict::HoldsMount, "tem outro disco montado dentro"},
        {AdminMover::Verdict::Displaced,
         "saiu do lugar, mas outro programa o levou pra outra pasta durante a mudança"},
    };
    for (const auto &[verdict, words] : cases) {
        SCOPED_TRACE(words);
        const Trash::Movers movers{.admin = [verdict](const QByteArray &) {
            return Trash::AdminRun{1, QByteArray::fromStdString(AdminMover::reportOf({{verdict, 0}}))};
        }};

        const TrashJob::Report report = TrashJob::run(plan, movers);

        EXPECT_EQ(report.admin, Trash::AdminOutcome::Done);
        ASSERT_EQ(report.items.size(), 1);
        EXPECT_TRUE(TrashJob::stayed(report.items[0]));
        EXPECT_EQ(TrashJob::reasonOf(report.items[0], report.admin), QString::fromUtf8(words));
        EXPECT_TRUE(exists(kept));
    }
}

// A move is written down in the Trash journal before it is made, the
// administrator step's too: where the journal cannot be written (our state
// folder a link to the documents, a file in its place, a state folder the
// user may not write), nothing moves, no password is asked, the page says
// why in the same words for both, and nothing is made through the link.
TEST_F(TrashJobTest, NothingMovesWithoutItsJournal)
{
    const QString state = home.mkdir(".local/state");
    const QString ours = state + "/Varrelo";
    const QString documents = home.mkdir("Documents");
    struct Case {
        const char *name;
        std::function<void()> spoil;
        int error;
        QString why;
    };
    const QString noted = "não deu pra anotar a ida pra Lixeira em ~/.local/state/Varrelo";
    const Case cases[] = {
        {"our state folder a link to the documents", [&] { ASSERT_TRUE(QFile::link(documents, ours)); }, ELOOP,
         noted + ", que é um atalho"},
        {"a file in its place", [&] { home.write(".local/state/Varrelo", 10); }, ENOTDIR,
         noted + ": tem um arquivo no lugar da pasta"},
    };
    int asked = 0;
    const Trash::Movers movers{.admin = [&asked](const QByteArray &input) {
        ++asked;
        return AdminStandIn::moveHere(input);
    }};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ours);
        c.spoil();
        const QByteArray kept = QFile::encodeName(home.write("velho.log", 10));
        const QByteArray forAdmin = QFile::encodeName(home.write("servico.conf", 10));
        TrashJob::Plan plan = fromHome({kept});
        plan.candidates.append({root, forAdmin, true});
        const TrashJob::Report report = TrashJob::run(plan, movers);
        EXPECT_EQ(report.items, (QList<TrashJob::Item>{item(kept, Outcome::Failed, c.error, c.why),
                                                       item(forAdmin, Outcome::Failed, c.error, c.why)}));
        EXPECT_EQ(asked, 0) << "the password was asked for a move not written down";
        EXPECT_FALSE(report.admin) << "no password step was told";
        EXPECT_TRUE(exists(kept) && exists(forAdmin));
        EXPECT_TRUE(QDir(Locations::trashFiles()).isEmpty());
        EXPECT_TRUE(QDir(Locations::trashRoot() + "/info").isEmpty()) << "no reservation left unrecorded";
        EXPECT_TRUE(QDir(documents).isEmpty());
    }

    // A state folder the user may not write, as an ordinary user finds it.
    QFile::remove(ours);
    const QByteArray kept = QFile::encodeName(home.write("velho.log", 10));
    const QByteArray forAdmin = QFile::encodeName(home.write("servico.conf", 10));
    QDir().mkpath(Locations::trashFiles());
    QDir().mkpath(Locations::trashRoot() + "/info");
    Unprivileged::handOver(home.path());
    ASSERT_EQ(::chmod(QFile::encodeName(state).constData(), 0500), 0);
    const std::optional<qint64> stayed = Unprivileged::run([&] {
        TrashJob::Plan plan = fromHome({kept});
        plan.candidates.append({root, forAdmin, true});
        bool askedHere = false;
        const QList<TrashJob::Item> items = TrashJob::run(plan, {.admin = [&askedHere](const QByteArray &) {
                                                                    askedHere = true;
                                                                    return Trash::AdminRun{126, {}};
                                                                }}).items;
        return qint64(!askedHere && items.size() == 2 && std::all_of(items.begin(), items.end(), [&](const TrashJob::Item &i) {
                          return i.outcome == Outcome::Failed && i.refusal == noted + ": falta permissão" && exists(i.path);
                      }));
    });
    ::chmod(QFile::encodeName(state).constData(), 0700);
    ASSERT_TRUE(stayed.has_value());
    EXPECT_EQ(*stayed, 1);
}

// Our state folder on a disk of its own that is full, the home's with room:
// nothing moves, and the page names the folder whose disk is full rather
// than let the item's disk seem full.
TEST_F(TrashJobTest, AFullJournalDiskIsNamed)
{
    const QString state = home.mkdir(".local/state");
    const ScopedMount small(state);
    if (!small.ok())
        GTEST_SKIP() << "mounts are not permitted here";
    ASSERT_TRUE(fillDisk(state));
    const QByteArray kept = QFile::encodeName(home.write("velho.log", 10));
    const TrashJob::Report report = run(fromHome({kept}));
    EXPECT_EQ(report.items, (QList<TrashJob::Item>{item(kept, Outcome::Failed, ENOSPC,
                                                        "não deu pra anotar a ida pra Lixeira em ~/.local/state/Varrelo: "
                                                        "o disco dessa pasta está cheio")}));
    EXPECT_TRUE(exists(kept));
    EXPECT_TRUE(QDir(Locations::trashFiles()).isEmpty());
}

// A unit's file the mover moved without switching the unit off, since the
// vendor's file of its name takes over, is told moved, and the page learns
// that its unit was left on.
TEST_F(TrashJobTest, AUnitLeftOnForTheVendorsIsToldMovedAndLeftOn)
{
    const QByteArray override = native("x.service");
    const QByteArray plain = native("y.service");
    home.write("x.service", 10);
    home.write("y.service", 10);
    TrashJob::Plan plan;
    plan.candidates = {{root, override, true}, {root, plain, true}};
    const Trash::Movers movers{.admin = [&](const QByteArray &) {
        ::unlink(override.constData());
        ::unlink(plain.constData());
        return Trash::AdminRun{0, QByteArray::fromStdString(AdminMover::reportOf(
                                      {{AdminMover::Verdict::Moved, 0, true}, {AdminMover::Verdict::Moved, 0}}))};
    }};

    const TrashJob::Report report = TrashJob::run(plan, movers);

    ASSERT_EQ(report.items.size(), 2);
    EXPECT_EQ(report.items[0].outcome, Outcome::Moved);
    EXPECT_TRUE(report.items[0].unitFileRemains);
    EXPECT_EQ(report.items[1].outcome, Outcome::Moved);
    EXPECT_FALSE(report.items[1].unitFileRemains);
}

// A name that is not valid UTF-8 is measured and moved by the desktop's Trash
// under its own bytes; one too long for its restore entry is cut by its
// bytes, and its restore entry keeps the whole name.
TEST_F(TrashJobTest, MovesANameThatIsNotUtf8)
{
    const struct {
        QByteArray name;
        QByteArray inTrash;
    } cases[] = {
        {"caf\xe9", "caf\xe9"},
        {QByteArray(255, '\xA0'), QByteArray(243, '\xA0') + " 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.left(8).toHex().toStdString());
        const QByteArray path = root + '/' + c.name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray data(10000, 'x');
        ASSERT_EQ(::write(fd, data.constData(), size_t(data.size())), data.size());
        ::close(fd);
        struct stat st;
        ASSERT_EQ(lstat(path.constData(), &st), 0);
        EXPECT_EQ(Scanner::allocatedSize(path), qint64(st.st_blocks) * 512);

        EXPECT_EQ(run(fromHome({path})).items, QList<TrashJob::Item>({item(path, Outcome::Moved)}));
        EXPECT_NE(lstat(path.constData(), &st), 0);
        const QByteArray files = QFile::encodeName(Locations::trashFiles());
        EXPECT_EQ(lstat((files + '/' + c.inTrash).constData(), &st), 0);
        const int info =
            ::open((QFile::encodeName(Locations::trashInfo()) + '/' + c.inTrash + ".trashinfo").constData(),
                   O_RDONLY | O_CLOEXEC);
        ASSERT_GE(info, 0);
        QByteArray text(8192, '\0');
        text.truncate(std::max<ssize_t>(0, ::read(info, text.data(), size_t(text.size()))));
        ::close(info);
        EXPECT_TRUE(text.contains("\nPath=" + path.toPercentEncoding("/") + '\n')) << "the whole name is kept";
        EXPECT_EQ(TrashFolder::measure(QFile::encodeName(Locations::trashRoot())).count, 1);
        // Emptying works on the same bytes, and leaves nothing the temporary
        // folder's clean-up could not remove.
        EXPECT_EQ(TrashFolder::empty(QFile::encodeName(Locations::trashRoot())).stayed, 0);
        EXPECT_TRUE(QDir(Locations::trashInfo()).isEmpty());
    }
}

// An item is held to what its finder saw: one replaced since the scan (a new
// file of the same name, a file rewritten, a link or another folder in its
// place) stays with its reason, what stands there now untouched and nothing
// of it in the Trash, whether it was replaced before the job, during the
// caller's own check, or between the last look and the rename itself; the
// item still as it was moves. The same holds for a finder that kept only the
// identity's digest: the last look takes the item's whole identity from
// there on.
TEST_F(TrashJobTest, AnItemReplacedSinceTheScanStays)
{
    // The old file is kept aside, so the new one cannot be given its inode.
    const auto replaceFile = [this](const QByteArray &path, qint64 bytes) {
        ASSERT_EQ(::rename(path.constData(), (path + ".antigo").constData()), 0);
        home.write(QFile::decodeName(path.mid(root.size() + 1)), bytes);
    };
    struct Case {
        const char *name;
        std::function<QByteArray(const QString &folder)> make; // the item as the scan saw it
        std::function<void(const QByteArray &)> replace;
    };
    const Case cases[] = {
        {"another file of the same name and size",
         [this](const QString &folder) { return QFile::encodeName(home.write(folder + "/solto.bin", 4096)); },
         [&](const QByteArray &path) { replaceFile(path, 4096); }},
        {"the same file rewritten",
         [this](const QString &folder) { return QFile::encodeName(home.write(folder + "/reescrito.log", 100)); },
         [](const QByteArray &path) {
             QFile file(QFile::decodeName(path));
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("mais uma linha");
         }},
        {"a link in its place",
         [this](const QString &folder) { return QFile::encodeName(home.write(folder + "/ligado.dat", 100)); },
         [this](const QByteArray &path) {
             ASSERT_EQ(::rename(path.constData(), (path + ".antigo").constData()), 0);
             ASSERT_EQ(::symlink(QFile::encodeName(home.write("Documents/ligado.dat", 100)).constData(), path.constData()), 0);
         }},
        {"another folder of the same name",
         [this](const QString &folder) { return QFile::encodeName(QFileInfo(home.write(folder + "/pasta/velho", 100)).path()); },
         [this](const QByteArray &path) {
             ASSERT_EQ(::rename(path.constData(), (path + ".antiga").constData()), 0);
             home.write(QFile::decodeName(path.mid(root.size() + 1)) + "/novo", 100);
         }},
    };
    enum class When { BeforeTheJob, InTheCallersCheck, AtTheRename };
    const std::pair<When, const char *> whens[] = {{When::BeforeTheJob, "before the job"},
                                                   {When::InTheCallersCheck, "in the caller's check"},
                                                   {When::AtTheRename, "between the last look and the rename"}};
    // The candidate as a finder that kept the whole identity hands it, or
    // one that kept its digest.
    const auto candidate = [this](const QByteArray &path, const ItemIdentity &seen, bool digest) {
        return digest ? TrashJob::Candidate{native("cache"), path, false, {}, {}, seen.digest()}
                      : TrashJob::Candidate{native("cache"), path, false, {}, seen};
    };
    int round = 0;
    for (const Case &c : cases) {
        for (const auto &[when, whenName] : whens) {
            for (const bool digest : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", " + whenName + (digest ? ", by its digest" : ""));
                const QByteArray path = c.make(QStringLiteral("cache/%1").arg(++round));
                const std::optional<ItemIdentity> seen = seenAt(path);
                ASSERT_TRUE(seen);
                qint64 sizeNow = -1;
                const auto replace = [&] {
                    c.replace(path);
                    sizeNow = QFileInfo(QFile::decodeName(path)).size();
                };
                TrashJob::Plan plan{{candidate(path, *seen, digest)}, {}, false, {}, true};
                switch (when) {
                case When::BeforeTheJob: replace(); break;
                case When::InTheCallersCheck:
                    plan.check = [&](const QByteArray &) -> std::optional<QString> {
                        replace();
                        return std::nullopt;
                    };
                    break;
                case When::AtTheRename:
                    RenameHook::beforeRenamesOf(path.mid(path.lastIndexOf('/') + 1), {replace});
                    break;
                }

                const TrashJob::Report report = run(plan);
                EXPECT_EQ(report.items, QList<TrashJob::Item>{item(path, Outcome::Refused, 0, "mudou desde a busca")});
                EXPECT_TRUE(exists(path));
                EXPECT_EQ(QFileInfo(QFile::decodeName(path)).size(), sizeNow);
                EXPECT_TRUE(
                    QDir(Locations::trashFiles()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
                EXPECT_TRUE(
                    QDir(Locations::trashInfo()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
            }
        }
    }

    for (const bool digest : {false, true}) {
        SCOPED_TRACE(digest ? "by its digest" : "whole");
        const QString name = digest ? "igual-resumo.bin" : "igual.bin";
        const QByteArray same = QFile::encodeName(home.write("cache/" + name, 100));
        EXPECT_EQ(run(TrashJob::Plan{{candidate(same, *seenAt(same), digest)}, {}, false, {}, false}).items,
                  QList<TrashJob::Item>{item(same, Outcome::Moved)});
        EXPECT_FALSE(exists(same));
        EXPECT_TRUE(QFileInfo::exists(Locations::trashInfo() + "/" + name + ".trashinfo"));
    }
}

// What a rename took in the item's place that cannot go back, as its name
// was taken again meanwhile, stays in the Trash with its restore entry, and
// the page is told so.
TEST_F(TrashJobTest, AReplacementThatCannotGoBackIsToldToBeInTheTrash)
{
    const QByteArray path = QFile::encodeName(QFileInfo(home.write("cache/pasta/velho", 100)).path());
    const std::optional<ItemIdentity> seen = seenAt(path);
    ASSERT_TRUE(seen);
    RenameHook::beforeRenamesOf("pasta", {[&] {
                                              ASSERT_EQ(::rename(path.constData(), (path + ".antiga").constData()), 0);
                                              home.write("cache/pasta/novo", 100);
                                          },
                                          [&] { home.write("cache/pasta/terceiro", 100); }});

    const TrashJob::Report report = run(TrashJob::Plan{{{native("cache"), path, false, {}, seen}}, {}, false, {}, false});
    EXPECT_EQ(report.items, QList<TrashJob::Item>{item(path, Outcome::Refused, 0,
                                                      "mudou desde a busca, e o que estava no lugar foi pra Lixeira")});
    EXPECT_TRUE(exists(path + ".antiga/velho"));
    EXPECT_TRUE(exists(path + "/terceiro"));
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/pasta/novo"));
    EXPECT_TRUE(QFileInfo::exists(Locations::trashInfo() + "/pasta.trashinfo"));
}
