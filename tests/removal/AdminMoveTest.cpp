#include "AdminFiles.h"
#include "AdminMover.h"
#include "AdminStandIn.h"
#include "FreedesktopTrash.h"
#include "GioHome.h"
#include "Locations.h"
#include "SearchRoot.h"
#include "TempHome.h"
#include "Trash.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <utility>

using AdminMover::Verdict;
using namespace AdminFiles;

namespace {

QList<AdminMover::Outcome> outcomes(std::initializer_list<Verdict> verdicts)
{
    QList<AdminMover::Outcome> list;
    for (const Verdict verdict : verdicts)
        list.append({verdict, 0});
    return list;
}

// Names a shell or an option parser would take for something else, and one
// that is not valid UTF-8.
const QByteArrayList hostileNames{
    "quote'd", "double\"quote", "back\\slash", "with space", "new\nline", "$(touch pwned)", "`touch pwned`", "-rf",
    "caf\xe9",
};

class AdminMoveTest : public ::testing::Test
{
protected:
    AdminMoveTest() { GioHome::follow(home); }
    QByteArray at(const QString &relative) const { return native(home.path() + '/' + relative); }

    TempHome home;
};

} // namespace

// Each item goes into the Trash under its own name with a restore entry of
// its own, so the desktop puts each back where it was; a name is handed over
// as bytes and moves as itself, and the file whose name its lossy text would
// give stays.
TEST_F(AdminMoveTest, EachItemMovesAsItselfWithItsOwnRestoreEntry)
{
    const QByteArray folder = native(home.mkdir("protected"));
    QList<Trash::AdminItem> items;
    for (const QByteArray &name : hostileNames) {
        ASSERT_TRUE(makeFile(folder + '/' + name, name));
        items << listed(folder, folder + '/' + name);
    }
    const QByteArray lookalike = folder + "/caf\xef\xbf\xbd";
    ASSERT_TRUE(makeFile(lookalike, "lookalike"));
    QByteArrayList inputs;
    const Trash::Movers movers{.admin = [&inputs](const QByteArray &input) {
        inputs << input;
        return AdminStandIn::moveHere(input);
    }};

    const Trash::AdminResult result = Trash::moveWithAdmin(items, movers);

    EXPECT_EQ(result.outcome, Trash::AdminOutcome::Done);
    EXPECT_EQ(result.items, QList<AdminMover::Outcome>(items.size(), {Verdict::Moved, 0}));
    ASSERT_EQ(inputs.size(), 1);
    QByteArrayList expected;
    for (const QByteArray &name : hostileNames)
        expected << folder + '/' + name;
    EXPECT_EQ(AdminStandIn::pathsOf(inputs[0]), expected);
    for (const QByteArray &name : hostileNames) {
        EXPECT_FALSE(exists(folder + '/' + name)) << name.toStdString();
        EXPECT_EQ(contents(trashFiles() + '/' + name), name);
        EXPECT_EQ(restorePath(name), folder + '/' + name);
    }
    EXPECT_EQ(contents(lookalike), "lookalike");
    EXPECT_FALSE(exists(at("pwned")) || exists("pwned")) << "a name ran as a command";
}

// A name already in the Trash is never replaced: the item takes the next
// free name, and its restore entry still names where it was.
TEST_F(AdminMoveTest, ANameTakenInTheTrashGetsTheNextOne)
{
    const QByteArray first = native(home.write("a/same", 10));
    const QByteArray second = native(home.write("b/same", 20));
    const Trash::Movers movers{.admin = AdminStandIn::moveHere};
    ASSERT_EQ(Trash::moveWithAdmin({listed(at("a"), first)}, movers).outcome, Trash::AdminOutcome::Done);
    ASSERT_EQ(Trash::moveWithAdmin({listed(at("b"), second)}, movers).outcome, Trash::AdminOutcome::Done);

    EXPECT_EQ(statOf(trashFiles() + "/same").st_size, 10);
    EXPECT_EQ(statOf(trashFiles() + "/same 2").st_size, 20);
    EXPECT_EQ(restorePath("same"), first);
    EXPECT_EQ(restorePath("same 2"), second);
}

// The mover is handed data: the account, the Trash as this account opened
// it, and per item the folder it was found under and what it was. Nothing
// in it says what to switch off: the mover reads that off the item's place.
TEST_F(AdminMoveTest, TheMoverIsHandedTheListAsData)
{
    const QByteArray unit = native(home.write("etc/systemd/system/-x.service"));
    const QByteArray plain = native(home.write("opt/plain"));
    QByteArray input;
    const Trash::Movers movers{.admin = [&input](const QByteArray &given) {
        input = given;
        return Trash::AdminRun{126, {}};
    }};
    const QList<Trash::AdminItem> items{listed(at("etc/systemd/system"), unit),
                                        {SearchRoot(at("opt")), plain, ItemIdentity::of(statOf(plain))}};

    (void)Trash::moveWithAdmin(items, movers);

    const struct stat trash = statOf(FreedesktopTrash::homeTrash());
    const struct stat system = statOf(at("etc/systemd/system"));
    const AdminMover::Request expected{
        getuid(),
        FreedesktopTrash::homeTrash().toStdString(),
        {trash.st_dev, trash.st_ino},
        false,
        {{at("etc/systemd/system").toStdString(), AdminMover::FolderIdentity{system.st_dev, system.st_ino},
          unit.toStdString(), ItemIdentity::of(statOf(unit))},
         {at("opt").toStdString(), std::nullopt, plain.toStdString(), ItemIdentity::of(statOf(plain))}}};
    EXPECT_EQ(AdminStandIn::requestOf(input), expected);
}

// Whatever changed between the list and the mover stays, with its reason;
// what did not moves. Run by this account here, and as root below.
struct Swap {
    const char *what;
    // Prepares the item under `home` (at "Library/Containers/io.quadro.board")
    // and answers the folder its finder searched.
    QString root;
    std::function<void(const QByteArray &home, const QByteArray &outside)> swap;
    Verdict verdict;
    // The folder searched listed by its path alone, followed as it leads.
    bool withoutRootIdentity = false;
};

void linkContainersOutside(const QByteArray &home, const QByteArray &outside)
{
    ::rename((home + "/Library/Containers").constData(), (home + "/Library/Containers.real").constData());
    ::symlink(outside.constData(), (home + "/Library/Containers").constData());
}

const Swap swaps[] = {
    {"its parent folder is a link to a folder outside the home", "Library", linkContainersOutside,
     Verdict::LinkedFolder},
    {"the folder searched is a link to a folder outside the home", "Library/Containers", linkContainersOutside,
     Verdict::RootChanged},
    {"its parent folder is a link, below a folder searched without its identity", "Library", linkContainersOutside,
     Verdict::LinkedFolder, true},
    // Never followed: without its identity too, a link is not the folder searched.
    {"the folder searched without its identity is a link to a folder outside", "Library/Containers",
     linkContainersOutside, Verdict::RootChanged, true},
    {"another folder of the same name took its place", "Library",
     [](const QByteArray &home, const QByteArray &) {
         const QByteArray item = home + "/Library/Containers/io.quadro.board";
         ::rename(item.constData(), (item + ".real").constData());
         ::mkdir(item.constData(), 0700);
     },
     Verdict::Changed},
    {"it is gone", "Library",
     [](const QByteArray &home, const QByteArray &) {
         const QByteArray item = home + "/Library/Containers/io.quadro.board";
         ::rename(item.constData(), (home + "/elsewhere").constData());
     },
     Verdict::Missing},
};

namespace {

// One swap in a home of its own, which GIO follows: the leftover (a folder
// with a file) and a plain item beside it that moves, both listed as their
// finder saw them; outside the home, a folder holding a file of the
// leftover's name; then the swap. `prepare` readies the home before anything
// is made in it.
struct Swapped {
    explicit Swapped(const Swap &swap, void (*prepare)(const TempHome &) = nullptr)
    {
        GioHome::follow(own);
        if (prepare)
            prepare(own);
        QDir().mkpath(QFile::decodeName(item));
        makeFile(item + "/data", "data", 0600);
        makeFile(home + "/Library/other", "other", 0600);
        QDir().mkpath(QFile::decodeName(outside + "/io.quadro.board"));
        makeFile(outside + "/io.quadro.board/secret.txt", "secret", 0600);
        const QByteArray root = home + '/' + native(swap.root);
        items = {swap.withoutRootIdentity ? Trash::AdminItem{SearchRoot(root), item, ItemIdentity::of(statOf(item))}
                                          : listed(root, item),
                 listed(home + "/Library", home + "/Library/other")};
        swap.swap(home, outside);
    }

    TempHome own;
    QTemporaryDir outsideDir;
    const QByteArray home = native(own.path());
    const QByteArray outside = native(outsideDir.path());
    const QByteArray item = home + "/Library/Containers/io.quadro.board";
    QList<Trash::AdminItem> items;
};

} // namespace

TEST_F(AdminMoveTest, WhatChangedSinceTheListStays)
{
    for (const Swap &swap : swaps) {
        SCOPED_TRACE(swap.what);
        const Swapped swapped(swap);

        const Trash::AdminResult result = Trash::moveWithAdmin(swapped.items, {.admin = AdminStandIn::moveHere});

        // The mover ran to its end and told each item: nothing failed.
        EXPECT_EQ(result.outcome, Trash::AdminOutcome::Done);
        EXPECT_EQ(result.items, outcomes({swap.verdict, Verdict::Moved}));
        EXPECT_EQ(contents(swapped.outside + "/io.quadro.board/secret.txt"), "secret");
        EXPECT_EQ(contents(trashFiles() + "/other"), "other");
        EXPECT_FALSE(exists(trashFiles() + "/io.quadro.board"));
    }
}

// The stand-in pkexec answers for the dialog: dismissed, cannot ask, no
// pkexec at all; each moves nothing and says which. One that runs the mover
// it is given (as this account) moves the very file listed.
TEST_F(AdminMoveTest, ThePkexecRunnerTellsItsOutcomesApart)
{
    const QByteArray savedPath = qgetenv("PATH");
    const QString bin = home.mkdir("bin");
    const auto pkexec = [&](const QByteArray &body) {
        QFile tool(bin + "/pkexec");
        tool.remove();
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\n" + body);
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QByteArray folder = native(home.mkdir("protected"));
    const QByteArray file = folder + "/caf\xe9";
    ASSERT_TRUE(makeFile(file, "x"));
    const QList<Trash::AdminItem> items{listed(folder, file)};
    const QList<AdminMover::Outcome> notRun = outcomes({Verdict::NotRun});

    qputenv("PATH", native(bin));
    EXPECT_EQ(Trash::moveWithAdmin(items), (Trash::AdminResult{Trash::AdminOutcome::Unavailable, notRun}))
        << "no pkexec";
    qputenv("PATH", native(bin) + ':' + savedPath);
    pkexec("echo 'Error executing command as another user: No authentication agent found.' >&2\nexit 127\n");
    EXPECT_EQ(Trash::moveWithAdmin(items), (Trash::AdminResult{Trash::AdminOutcome::Unavailable, notRun}));
    pkexec("cat >/dev/null\nexit 126\n");
    EXPECT_EQ(Trash::moveWithAdmin(items), (Trash::AdminResult{Trash::AdminOutcome::Cancelled, notRun}));
    EXPECT_TRUE(exists(file));
    EXPECT_TRUE(trashIsEmpty());

    // Its first argument turns off pkexec's own terminal prompt; the second
    // is the mover, by its full path, run as pkexec runs it for this
    // account, whose home is the test's.
    const AdminStandIn::Accounts accounts(getuid(), home.path());
    pkexec("[ \"$1\" = --disable-internal-agent ] || exit 3\nshift\ncase \"$1\" in /*/varrelo-mover) ;; *) exit 4;; "
           "esac\nexec '" + native(AdminStandIn::inOwnMounts()) + "' '" + native(accounts.path())
           + "' /etc/passwd -- env -i PKEXEC_UID=" + QByteArray::number(getuid()) + " \"$@\"\n");
    EXPECT_EQ(Trash::moveWithAdmin(items), (Trash::AdminResult{Trash::AdminOutcome::Done, outcomes({Verdict::Moved})}));
    qputenv("PATH", savedPath);
    EXPECT_FALSE(exists(file));
    EXPECT_EQ(contents(trashFiles() + "/caf\xe9"), "x");
}

// A mover that ran to its end told every item how it ended, and its status
// agrees: what it left by its rules is no failed step. One that left an
// item untold, ended with another status, or whose status and report
// disagree, failed.
TEST_F(AdminMoveTest, TheStepFailedOnlyWhenTheMoverDidNotRunToItsEnd)
{
    const QByteArray first = native(home.write("a", 10));
    const QByteArray second = native(home.write("b", 10));
    const QByteArray root = native(home.path());
    const QList<Trash::AdminItem> items{listed(root, first), listed(root, second)};
    struct Case {
        const char *what;
        Trash::AdminRun run;
        Trash::AdminOutcome outcome;
    };
    const Case cases[] = {
        {"everything went", {0, "0 moved 0\n1 missing 0\n"}, Trash::AdminOutcome::Done},
        {"one left by its rules", {1, "0 moved 0\n1 not-readable 0\n"}, Trash::AdminOutcome::Done},
        {"one the system would not move", {1, "0 failed 16\n1 moved 0\n"}, Trash::AdminOutcome::Done},
        {"one never reached", {1, "0 moved 0\n"}, Trash::AdminOutcome::Failed},
        {"all went, by a status that says one stayed", {1, "0 moved 0\n1 moved 0\n"}, Trash::AdminOutcome::Failed},
        {"one stayed, by a status that says all went", {0, "0 moved 0\n1 changed 0\n"}, Trash::AdminOutcome::Failed},
        {"the list refused whole", {2, {}}, Trash::AdminOutcome::Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Trash::AdminResult result =
            Trash::moveWithAdmin(items, {.admin = [&c](const QByteArray &) { return c.run; }});
        EXPECT_EQ(result.outcome, c.outcome);
    }
}

// A mover cut short (killed after its renames, or its report garbled) is
// told by what the Trash and each item's place show afterwards: an item in
// the Trash moved, even past another item of its name there; one still in
// its place is unanswered, which keeps the step a failed one; one gone, or
// replaced, is told so.
TEST_F(AdminMoveTest, AMoverCutShortIsToldFromWhatIsThere)
{
    QDir().mkpath(Locations::trashFiles());
    QDir().mkpath(Locations::trashInfo());
    ASSERT_TRUE(makeFile(trashFiles() + "/a", "another item of its name"));
    // The real mover, run over the first `count` items of the list (all
    // when negative).
    const auto moveFirst = [](const QByteArray &input, int count) {
        AdminMover::Request request = AdminStandIn::requestOf(input);
        if (count >= 0)
            request.items.resize(std::size_t(count));
        return AdminStandIn::moveHere(QByteArray::fromStdString(AdminMover::encode(request)));
    };
    const Trash::AdminRun killed{-2, {}};
    struct Case {
        const char *what;
        std::function<Trash::AdminRun(const QByteArray &input, const QByteArray &folder)> mover;
        Trash::AdminOutcome outcome;
        QList<AdminMover::Outcome> items;
    };
    const Case cases[] = {
        {"killed after its renames",
         [&](const QByteArray &input, const QByteArray &) {
             moveFirst(input, -1);
             return killed;
         },
         Trash::AdminOutcome::Done, outcomes({Verdict::Moved, Verdict::Moved, Verdict::Moved})},
        {"its report garbled after its renames",
         [&](const QByteArray &input, const QByteArray &) {
             moveFirst(input, -1);
             return Trash::AdminRun{1, "0 mov"};
         },
         Trash::AdminOutcome::Done, outcomes({Verdict::Moved, Verdict::Moved, Verdict::Moved})},
        {"killed after its first rename",
         [&](const QByteArray &input, const QByteArray &) {
             moveFirst(input, 1);
             return killed;
         },
         Trash::AdminOutcome::Failed, outcomes({Verdict::Moved, Verdict::NotRun, Verdict::NotRun})},
        {"said all went, one moved, one removed and one replaced meanwhile",
         [&](const QByteArray &input, const QByteArray &folder) {
             moveFirst(input, 1);
             ::unlink(folder + "/b");
             ::unlink(folder + "/c");
             makeFile(folder + "/c", "another");
             return Trash::AdminRun{1, "0 moved 0\n1 moved 0\n2 moved 0\n"};
         },
         Trash::AdminOutcome::Done, outcomes({Verdict::Moved, Verdict::Missing, Verdict::Changed})},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray folder = native(home.mkdir(QStringLiteral("caso%1").arg(++number)));
        QList<Trash::AdminItem> items;
        for (const char *name : {"a", "b", "c"}) {
            ASSERT_TRUE(makeFile(folder + '/' + name, name));
            items << listed(folder, folder + '/' + name);
        }
        const Trash::AdminResult result =
            Trash::moveWithAdmin(items, {.admin = [&](const QByteArray &input) { return c.mover(input, folder); }});
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.items, c.items);
    }
    EXPECT_EQ(contents(trashFiles() + "/a"), "another item of its name");
}

// A list that is not exactly one well-formed list, or not the caller's, is
// refused whole: nothing moves, nothing is reported.
TEST_F(AdminMoveTest, TheMoverRefusesAListNotWellFormedOrNotTheCallers)
{
    const QByteArray folder = native(home.mkdir("protected"));
    const QByteArray file = folder + "/file";
    ASSERT_TRUE(makeFile(file, "x"));
    QDir().mkpath(Locations::trashFiles());
    QDir().mkpath(Locations::trashInfo());
    const AdminMover::Request request =
        requestFor(getuid(), {{SearchRoot(folder), file, ItemIdentity::of(statOf(file))}});
    const std::string good = AdminMover::encode(request);
    ASSERT_EQ(AdminMover::decode(good), request);
    AdminMover::Request relative = request;
    relative.items[0].path = "protected/file";
    std::string tooMany = good;
    tooMany.replace(tooMany.find(std::string("\0" "1\0", 3)), 3, std::string("\0" "2\0", 3));
    AdminMover::Request allOrNone = request;
    allOrNone.allOrNone = true;
    ASSERT_EQ(AdminMover::decode(AdminMover::encode(allOrNone)), allOrNone);
    // The all-or-none field, the sixth, neither 0 nor 1.
    std::string neither = good;
    std::size_t sixth = 0;
    for (int field = 0; field < 5; ++field)
        sixth = neither.find('\0', sixth) + 1;
    neither.replace(sixth, 1, "2");

    const std::pair<const char *, std::string> refused[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 1)},
        {"a field left over", good + std::string("x\0", 2)},
        {"a relative path", AdminMover::encode(relative)},
        {"more items than given", tooMany},
        {"all or none neither yes nor no", neither},
        {"the version before", "varrelo-mover 2" + good.substr(15)},
    };
    for (const auto &[what, input] : refused) {
        std::string report;
        EXPECT_EQ(AdminMover::serve(input, report, nullptr), 2) << what;
        EXPECT_TRUE(report.empty()) << what;
    }
    const std::string other = std::to_string(getuid() + 1);
    for (const char *caller : {other.c_str(), "", "0x0", "-1"}) {
        std::string report;
        EXPECT_EQ(AdminMover::serve(good, report, caller), 2) << "PKEXEC_UID " << caller;
        EXPECT_TRUE(report.empty());
    }
    EXPECT_TRUE(exists(file));
    EXPECT_EQ(AdminStandIn::moveHere(QByteArray::fromStdString(good)).status, 0);
    EXPECT_FALSE(exists(file));

    // A report line that is not one, or names no item, is left out: the item
    // counts as never reached.
    EXPECT_EQ(AdminMover::readReport("0 moved 0\nx\n5 moved 0\n1 nonsense 0\n1 moved 0 nonsense\n", 2),
              (std::vector<AdminMover::Outcome>{{Verdict::Moved, 0}, {Verdict::NotRun, 0}}));
    const std::vector<AdminMover::Outcome> told{
        {Verdict::Failed, EXDEV}, {Verdict::Changed, 0}, {Verdict::Moved, 0, true}, {Verdict::Moved, 0}};
    EXPECT_EQ(AdminMover::readReport(AdminMover::reportOf(told), told.size()), told);
}

// As root, as pkexec runs it: the real mover over fixtures whose swap happens
// after the list was made and before the mover runs, the items root's and
// the Trash an unprivileged account's.
class AdminMoverAsRoot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "the mover's own checks need root: run these tests as root";
        GioHome::follow(home);
        handOverWithTrash(home);
    }

    // The list run by the mover as pkexec runs it for `user`, whose home is
    // the test's; its exit status.
    int run(const AdminMover::Request &request, std::vector<AdminMover::Outcome> &outcomes,
            uid_t caller = Unprivileged::nobody) const
    {
        const Trash::AdminRun run =
            AdminStandIn::runMover(QByteArray::fromStdString(AdminMover::encode(request)), caller, Locations::home());
        outcomes = AdminMover::readReport(run.report.toStdString(), request.items.size());
        return run.status;
    }

    int run(const QList<Trash::AdminItem> &items, std::vector<AdminMover::Outcome> &outcomes) const
    {
        return run(requestFor(user, items), outcomes);
    }

    QByteArray at(const QString &relative) const { return native(home.path() + '/' + relative); }

    const uid_t user = Unprivileged::nobody;
    TempHome home;
};

// The file outside the home stays where it was, root's, with its mode; the
// real leftover stays too, and nothing reaches the Trash of it.
TEST_F(AdminMoverAsRoot, WhatChangedSinceTheListStaysAndNothingOutsideIsGivenAway)
{
    for (const Swap &swap : swaps) {
        SCOPED_TRACE(swap.what);
        const Swapped swapped(swap, [](const TempHome &own) {
            handOverWithTrash(own);
            makeCallersFolder(native(own.path()) + "/Library");
        });

        std::vector<AdminMover::Outcome> outcomes;
        EXPECT_EQ(run(swapped.items, outcomes), swap.verdict == Verdict::Missing ? 0 : 1);

        EXPECT_EQ(outcomes, (std::vector<AdminMover::Outcome>{{swap.verdict, 0}, {Verdict::Moved, 0}}));
        const struct stat secret = statOf(swapped.outside + "/io.quadro.board/secret.txt");
        EXPECT_EQ(secret.st_uid, 0u);
        EXPECT_EQ(secret.st_mode & 07777, 0600u);
        EXPECT_EQ(statOf(swapped.outside + "/io.quadro.board").st_uid, 0u);
        EXPECT_EQ(contents(swapped.outside + "/io.quadro.board/secret.txt"), "secret");
        EXPECT_FALSE(exists(trashFiles() + "/io.quadro.board"));
        EXPECT_EQ(contents(trashFiles() + "/other"), "other");
        EXPECT_EQ(statOf(trashFiles() + "/other").st_uid, 0u) << "a file keeps its owner";
    }
}

// The Trash's "files" swapped for a link to the user's Documents: nothing is
// written there, and everything stays.
TEST_F(AdminMoverAsRoot, ATrashSwappedForALinkTakesNothing)
{
    const QByteArray item = native(home.write("Library/leftover", 10));
    const QByteArray documents = native(home.mkdir("Documents"));
    const QList<Trash::AdminItem> items{listed(at("Library"), item)};
    ASSERT_EQ(::rename(trashFiles().constData(), (trashFiles() + ".real").constData()), 0);
    ASSERT_EQ(::symlink(documents.constData(), trashFiles().constData()), 0);

    std::vector<AdminMover::Outcome> outcomes;
    EXPECT_EQ(run(items, outcomes), 1);

    EXPECT_EQ(outcomes, (std::vector<AdminMover::Outcome>{{Verdict::TrashUnusable, 0}}));
    EXPECT_TRUE(exists(item));
    EXPECT_TRUE(QDir(QFile::decodeName(documents)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// A home reached through a link (/home a link to var/home), so the Trash's
// path goes through it too, as the application opened it: the items move,
// each with a restore entry that puts it back, whether its searched folder
// was listed with its identity or by its path alone. The Trash swapped for
// another folder of the user after the application looked at it takes
// nothing.
TEST_F(AdminMoverAsRoot, AHomeReachedThroughALinkTakesItsItemsIntoTheTrashTheAppOpened)
{
    const QByteArray base = native(home.path());
    const QString real = home.mkdir("var/home");
    ASSERT_EQ(::symlink("var/home", (base + "/home").constData()), 0);
    const QByteArray linked = base + "/home";
    Locations::setHome(QFile::decodeName(linked));
    handOverWithTrash(home);
    const QByteArray library = linked + "/Library";
    ASSERT_TRUE(makeCallersFolder(library));
    ASSERT_TRUE(makeFile(library + "/stamped", "stamped", 0600));
    ASSERT_TRUE(makeFile(library + "/by-path", "by path", 0600));
    const QList<Trash::AdminItem> items{
        listed(library, library + "/stamped"),
        {SearchRoot(library), library + "/by-path", ItemIdentity::of(statOf(library + "/by-path"))}};
    ASSERT_TRUE(FreedesktopTrash::homeTrash().startsWith(linked + '/')) << "the Trash's path goes through the link";

    // Looked at by the application, then swapped for a folder of the user's.
    const AdminMover::Request looked = requestFor(user, items);
    const QByteArray trash = FreedesktopTrash::homeTrash();
    ASSERT_EQ(::rename(trash.constData(), (trash + ".seen").constData()), 0);
    for (const QString &folder : {Locations::trashFiles(), Locations::trashInfo()}) {
        QDir().mkpath(folder);
        ASSERT_EQ(::chown(native(folder).constData(), user, gid_t(-1)), 0);
    }
    ASSERT_EQ(::chown(trash.constData(), user, gid_t(-1)), 0);
    std::vector<AdminMover::Outcome> outcomes;
    EXPECT_EQ(run(looked, outcomes), 1);
    EXPECT_EQ(outcomes, std::vector<AdminMover::Outcome>(2, {Verdict::TrashUnusable, 0}));
    EXPECT_TRUE(exists(library + "/stamped") && exists(library + "/by-path"));
    EXPECT_TRUE(trashIsEmpty());

    ASSERT_TRUE(QDir(QFile::decodeName(trash)).removeRecursively());
    ASSERT_EQ(::rename((trash + ".seen").constData(), trash.constData()), 0);
    EXPECT_EQ(run(looked, outcomes), 0);
    EXPECT_EQ(outcomes, std::vector<AdminMover::Outcome>(2, {Verdict::Moved, 0}));
    for (const QByteArray name : {"stamped", "by-path"}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(exists(library + '/' + name));
        EXPECT_TRUE(exists(trashFiles() + '/' + name));
        // Restored as the file manager does: back to the entry's path.
        const QByteArray back = restorePath(name);
        EXPECT_EQ(back, library + '/' + name);
        EXPECT_EQ(::rename((trashFiles() + '/' + name).constData(), back.constData()), 0);
    }
    EXPECT_EQ(contents(QFile::encodeName(real) + "/Library/by-path"), "by path");
}

// An item replaced by another file since the list stays where it is, and the
// one put there stays too, neither given away.
TEST_F(AdminMoverAsRoot, AnItemReplacedByAnotherFileStays)
{
    const QByteArray folder = native(home.mkdir("Library"));
    const QByteArray item = folder + "/settings";
    ASSERT_TRUE(makeFile(item, "shown", 0600));
    const QList<Trash::AdminItem> items{listed(folder, item)};
    ASSERT_TRUE(makeFile(folder + "/other", "put there", 0600));
    ASSERT_EQ(::rename((folder + "/other").constData(), item.constData()), 0);

    std::vector<AdminMover::Outcome> outcomes;
    EXPECT_EQ(run(items, outcomes), 1);

    EXPECT_EQ(outcomes, (std::vector<AdminMover::Outcome>{{Verdict::Changed, 0}}));
    EXPECT_EQ(contents(item), "put there");
    EXPECT_EQ(statOf(item).st_uid, 0u);
    EXPECT_FALSE(exists(trashFiles() + "/settings"));
}

// Root's items with names a shell would misread each move as themselves,
// with their own restore entries. The user is given only the folders that
// moved, so they can empty them from the Trash; every file, link and device
// keeps its owner, and so does what a link inside points at.
TEST_F(AdminMoverAsRoot, HostileNamesMoveAsThemselvesAndOnlyTheirFoldersAreGiven)
{
    QTemporaryDir outsideDir;
    const QByteArray outside = native(outsideDir.path());
    ASSERT_TRUE(makeFile(outside + "/target", "root only", 0600));
    ASSERT_TRUE(makeFile(outside + "/linked", "root only", 0600));
    const QByteArray folder = at("Library");
    ASSERT_TRUE(makeCallersFolder(folder));
    QList<Trash::AdminItem> items;
    for (const QByteArray &name : hostileNames) {
        ASSERT_TRUE(makeFile(folder + '/' + name, name, 0600));
        items << listed(folder, folder + '/' + name);
    }
    const QByteArray tree = folder + "/tree";
    QDir().mkpath(QFile::decodeName(tree + "/inner"));
    ASSERT_TRUE(makeFile(tree + "/inner/file", "f", 0600));
    ASSERT_EQ(::symlink((outside + "/target").constData(), (tree + "/link").constData()), 0);
    ASSERT_EQ(::link((outside + "/linked").constData(), (tree + "/hardlink").constData()), 0);
    ASSERT_EQ(::link((outside + "/linked").constData(), (tree + "/inner/deeper-hardlink").constData()), 0);
    ASSERT_EQ(::mkdir((outside + "/folder").constData(), 0700), 0);
    ASSERT_TRUE(makeFile(outside + "/folder/file", "root only", 0600));
    ASSERT_EQ(::symlink((outside + "/folder").constData(), (tree + "/inner/folder-link").constData()), 0);
    ASSERT_EQ(::mknod((tree + "/inner/device").constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
    items << listed(folder, tree);
    const QByteArray cwd = QDir::currentPath().toUtf8();

    std::vector<AdminMover::Outcome> outcomes;
    EXPECT_EQ(run(items, outcomes), 0);

    EXPECT_EQ(outcomes, std::vector<AdminMover::Outcome>(items.size(), {Verdict::Moved, 0}));
    for (const QByteArray &name : hostileNames) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(exists(folder + '/' + name));
        EXPECT_EQ(contents(trashFiles() + '/' + name), name);
        EXPECT_EQ(statOf(trashFiles() + '/' + name).st_uid, 0u);
        EXPECT_EQ(restorePath(name), folder + '/' + name);
        EXPECT_EQ(statOf(native(Locations::trashInfo()) + '/' + name + ".trashinfo").st_uid, user);
    }
    EXPECT_FALSE(exists(folder + "/pwned") || exists(cwd + "/pwned") || exists("/pwned"));
    for (const char *inside : {"/tree", "/tree/inner"})
        EXPECT_EQ(statOf(trashFiles() + inside).st_uid, user) << inside;
    for (const char *inside : {"/tree/inner/file", "/tree/link", "/tree/inner/folder-link", "/tree/hardlink",
                               "/tree/inner/deeper-hardlink", "/tree/inner/device"})
        EXPECT_EQ(statOf(trashFiles() + inside).st_uid, 0u) << inside;
    for (const char *there : {"/folder", "/folder/file"})
        EXPECT_EQ(statOf(outside + there).st_uid, 0u) << there << ": what a link inside leads to";
    const struct stat target = statOf(outside + "/target");
    EXPECT_EQ(target.st_uid, 0u);
    EXPECT_EQ(target.st_mode & 07777, 0600u);
    EXPECT_EQ(statOf(outside + "/linked").st_uid, 0u);
}

// A name too long for its restore entry moves under its cut, the restore
// entry keeping the whole name: cut between characters when it is text, by
// its bytes when it is not.
TEST_F(AdminMoverAsRoot, ANameTooLongForItsRestoreEntryMovesUnderItsCut)
{
    const QByteArray folder = at("Library");
    ASSERT_TRUE(makeCallersFolder(folder));
    const QByteArray accented = QByteArray("é").repeated(127) + 'x'; // 255 bytes
    const QByteArray notText(255, '\xA0');
    const std::pair<QByteArray, QByteArray> names[] = {{accented, accented.left(242) + " 1"},
                                                       {notText, notText.left(243) + " 1"}};
    QList<Trash::AdminItem> items;
    for (const auto &[name, inTrash] : names) {
        ASSERT_TRUE(makeFile(folder + '/' + name, name, 0600));
        items << listed(folder, folder + '/' + name);
    }

    std::vector<AdminMover::Outcome> outcomes;
    EXPECT_EQ(run(items, outcomes), 0);

    EXPECT_EQ(outcomes, std::vector<AdminMover::Outcome>(items.size(), {Verdict::Moved, 0}));
    for (const auto &[name, inTrash] : names) {
        SCOPED_TRACE(name.left(8).toHex().toStdString());
        EXPECT_FALSE(exists(folder + '/' + name));
        EXPECT_EQ(contents(trashFiles() + '/' + inTrash), name);
        EXPECT_EQ(restorePath(inTrash), folder + '/' + name);
    }
}

// pkexec names its caller: a list for another account is refused whole.
TEST_F(AdminMoverAsRoot, AListForAnotherAccountThanTheCallersMovesNothing)
{
    const QByteArray item = native(home.write("Library/leftover", 10));
    std::vector<AdminMover::Outcome> outcomes;

    EXPECT_EQ(run(requestFor(user, {listed(at("Library"), item)}), outcomes, user + 1), 2);

    EXPECT_EQ(outcomes, (std::vector<AdminMover::Outcome>{{Verdict::NotRun, 0}}));
    EXPECT_TRUE(exists(item));
}
