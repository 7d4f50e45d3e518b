/*
 * Builds small folder trees, changes them the way another process might between a scan and a move,
 * and checks the verdict CandidateCheck then gives. The first two tests share one pattern: a table
 * row holds a change, a root, a candidate, the expected verdict and the place where the walk
 * should stop, and the loop runs it in a fresh home. One passes the root as plain bytes, the other
 * as a SearchRoot stamped before the change. The device test needs two mounted file systems and
 * skips itself without them. The last test turns to stillThere, the question asked after a move.
 */
#include "CandidateCheck.h"
#include "PlainPermissions.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

using CandidateCheck::Verdict;

// The checks take and return paths as bytes, so every QString goes through the file name encoding
// before it is passed in or compared with a result.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

namespace CandidateCheck {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// Verdict; in the anonymous namespace above, a failure would print a bare value.
void PrintTo(Verdict verdict, std::ostream *os)
{
    // Indexed by the enumerator's number: the names must keep the order of the enum, and a new
    // verdict needs its name here.
    static const char *const names[] = {"Ok",         "Missing",     "LinkedFolder", "OtherDevice",
                                        "OutsideRoot", "Unreachable", "RootChanged"};
    *os << names[int(verdict)];
}
} // namespace CandidateCheck

// Each way the tree can change between a scan and a move, from a finder's
// root (cache/) to a candidate two folders down.
TEST(CandidateCheck, FindsEverySwapBetweenTheRootAndTheCandidate)
{
    // The paths are relative to the home, which does not exist yet when the table is built; that
    // is why the change is a function that receives it later.
    struct Case {
        const char *name;
        std::function<void(const TempHome &)> change;
        QString root;
        QString path;
        Verdict verdict;
        QString at; // where the walk stopped, relative to the home; "-" for nowhere
    };
    // The rename keeps the old folder under another name and frees its own for the link. ASSERT
    // returns from the enclosing function, so the lambda must return void, and a failure ends the
    // lambda, not the test.
    const auto swapForLink = [](const TempHome &home, const QString &folder, const QString &target) {
        const QString full = home.path() + "/" + folder;
        ASSERT_TRUE(QDir().rename(full, full + ".antes"));
        ASSERT_TRUE(QFile::link(home.path() + "/" + target, full));
    };
    // The last column names a folder on the walk, not the missing entry itself: with a.bin gone it
    // is cache/app/sub, the last folder reached, but with cache/app gone it is cache/app.
    const Case cases[] = {
        {"unchanged", [](const TempHome &) {}, "cache", "cache/app/sub/a.bin", Verdict::Ok, "-"},
        {"a trailing slash and a doubled one change nothing", [](const TempHome &) {}, "cache/", "cache//app/sub/a.bin/",
         Verdict::Ok, "-"},
        {"the candidate is the root", [](const TempHome &) {}, "cache", "cache", Verdict::Ok, "-"},
        {"a parent swapped for a link to a folder holding the same name",
         [&](const TempHome &h) { swapForLink(h, "cache/app", "Documents/app"); }, "cache", "cache/app/sub/a.bin",
         Verdict::LinkedFolder, "cache/app"},
        {"the nearest parent swapped for a link",
         [&](const TempHome &h) { swapForLink(h, "cache/app/sub", "Documents/app/sub"); }, "cache",
         "cache/app/sub/a.bin", Verdict::LinkedFolder, "cache/app/sub"},
        {"a root that is a link is followed, as the finder followed it",
         [&](const TempHome &h) { swapForLink(h, "cache", "Documents"); }, "cache", "cache/app/sub/a.bin", Verdict::Ok,
         "-"},
        {"a root gone", [](const TempHome &h) { QDir(h.path() + "/cache").removeRecursively(); }, "cache",
         "cache/app/sub/a.bin", Verdict::Missing, "cache"},
        {"the candidate itself a link moves as a link",
         [](const TempHome &h) {
             // The file goes first because a link cannot be created over an existing name.
             QFile::remove(h.path() + "/cache/app/sub/a.bin");
             QFile::link(h.path() + "/Documents/app/sub/a.bin", h.path() + "/cache/app/sub/a.bin");
         },
         "cache", "cache/app/sub/a.bin", Verdict::Ok, "-"},
        {"a dangling link as the candidate",
         [](const TempHome &h) {
             // The target does not exist, so Ok here shows that the candidate is looked at as a
             // link and not followed.
             QFile::remove(h.path() + "/cache/app/sub/a.bin");
             QFile::link(h.path() + "/nowhere", h.path() + "/cache/app/sub/a.bin");
         },
         "cache", "cache/app/sub/a.bin", Verdict::Ok, "-"},
        {"the candidate gone", [](const TempHome &h) { QFile::remove(h.path() + "/cache/app/sub/a.bin"); }, "cache",
         "cache/app/sub/a.bin", Verdict::Missing, "cache/app/sub"},
        {"a parent gone", [](const TempHome &h) { QDir(h.path() + "/cache/app").removeRecursively(); }, "cache",
         "cache/app/sub/a.bin", Verdict::Missing, "cache/app"},
        {"a parent replaced by a file",
         [](const TempHome &h) {
             // The folder must be gone before a file can take its name. The path still has an
             // entry at sub, but nothing can lie below a file.
             QDir(h.path() + "/cache/app/sub").removeRecursively();
             h.write("cache/app/sub", 1);
         },
         "cache", "cache/app/sub/a.bin", Verdict::Missing, "cache/app/sub"},
        {"a sibling folder whose name starts like the root", [](const TempHome &h) { h.write("cache2/a.bin", 1); },
         "cache", "cache2/a.bin", Verdict::OutsideRoot, "-"},
        {"a dot-dot component", [](const TempHome &) {}, "cache", "cache/app/../../Documents/app/sub/a.bin",
         Verdict::OutsideRoot, "-"},
        {"a dot component", [](const TempHome &) {}, "cache", "cache/./app/sub/a.bin", Verdict::OutsideRoot, "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case, so no swap carries over into the next one.
        TempHome home;
        home.write("cache/app/sub/a.bin", 10);
        // The same relative path exists under Documents, so after a swap the candidate's full path
        // still leads to a file. Existence alone could not tell the two trees apart.
        home.write("Documents/app/sub/a.bin", 10);
        c.change(home);
        const CandidateCheck::Result result =
            CandidateCheck::check(native(home.path() + "/" + c.root), native(home.path() + "/" + c.path));
        EXPECT_EQ(result.verdict, c.verdict);
        // An empty QByteArray equals a null one, so "-" asks for an empty place whichever way the
        // result leaves it.
        EXPECT_EQ(result.at, c.at == QLatin1String("-") ? QByteArray() : native(home.path() + "/" + c.at));
    }
    // Root and candidate must both be absolute; a relative path on either side is refused as
    // outside the root.
    EXPECT_EQ(CandidateCheck::check(QByteArray("/tmp"), "relative/a.bin").verdict, Verdict::OutsideRoot);
    EXPECT_EQ(CandidateCheck::check(QByteArray("cache"), "/tmp/a.bin").verdict, Verdict::OutsideRoot);
}

// A root a finder searched from the home, with no link on the way, is held
// to that way at the move: a folder on it, or the root itself, swapped for a
// link is refused even when the link leads to the very folder searched.
TEST(CandidateCheck, ARootSearchedFromTheHomeIsNeverReachedThroughALink)
{
    // Unlike swapForLink, the folder itself moves to the target, so the link leads back to the
    // same folder with the same content. Looking at the final folder would find nothing changed;
    // the link on the way is the sole difference.
    const auto moveAndLink = [](const TempHome &home, const QString &folder, const QString &target) {
        const QString full = home.path() + "/" + folder;
        ASSERT_TRUE(QDir().rename(full, home.path() + "/" + target));
        ASSERT_TRUE(QFile::link(home.path() + "/" + target, full));
    };
    const struct {
        const char *name;
        std::function<void(const TempHome &)> change;
        QString root;
        QString candidate;
        Verdict verdict;
        QString at;
    } cases[] = {
        {"unchanged", [](const TempHome &) {}, ".cache/pip", ".cache/pip/z1.bin", Verdict::Ok, "-"},
        {"the candidate is the root", [](const TempHome &) {}, ".cache/pip", ".cache/pip", Verdict::Ok, "-"},
        {"a folder on the way moved into Documents and linked back",
         [&](const TempHome &h) { moveAndLink(h, ".cache", "Documents/cache"); }, ".cache/pip", ".cache/pip/z1.bin",
         Verdict::RootChanged, ".cache"},
        {"the root moved into Documents and linked back",
         [&](const TempHome &h) { moveAndLink(h, ".cache/pip", "Documents/notas"); }, ".cache/pip",
         ".cache/pip/z1.bin", Verdict::RootChanged, ".cache/pip"},
        {"the root as the candidate, its way linked",
         [&](const TempHome &h) { moveAndLink(h, ".cache", "Documents/cache"); }, ".cache/pip", ".cache/pip",
         Verdict::RootChanged, ".cache"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        home.write(".cache/pip/z1.bin", 10);
        // The moves rename into Documents, which has to exist beforehand.
        home.mkdir("Documents");
        const QByteArray h = native(home.path());
        // Stamped before the change, as a finder would at its scan; stamped afterwards, the root
        // would already have the link on its way.
        const SearchRoot root = SearchRoot::stampSearched(h, native(home.path() + "/" + c.root));
        ASSERT_TRUE(root.identity);
        c.change(home);
        const CandidateCheck::Result result = CandidateCheck::check(root, native(home.path() + "/" + c.candidate));
        EXPECT_EQ(result.verdict, c.verdict);
        EXPECT_EQ(result.at, c.at == QLatin1String("-") ? QByteArray() : native(home.path() + "/" + c.at));
    }
    // A folder with a link on its way from the home keeps no identity.
    TempHome home;
    home.write("Documents/notas/z1.bin", 10);
    home.mkdir(".cache");
    ASSERT_TRUE(QFile::link(home.path() + "/Documents/notas", home.path() + "/.cache/pip"));
    // The link here is the root itself, the last step from the home, so that step counts as part
    // of the way too.
    EXPECT_FALSE(SearchRoot::stampSearched(native(home.path()), native(home.path() + "/.cache/pip")).identity);
}

// A folder on the way that lies on another file system is refused, and so
// is a candidate folder that is a mount point; a file of another device's
// folder never gets that far.
TEST(CandidateCheck, RefusesAFolderOfAnotherDevice)
{
    struct stat dev {}, shm {};
    // The device numbers are compared once both calls have succeeded; equal numbers mean /dev/shm
    // is no separate mount and the test would prove nothing.
    if (stat("/dev", &dev) != 0 || stat("/dev/shm", &shm) != 0 || dev.st_dev == shm.st_dev)
        GTEST_SKIP() << "no mount below a folder to test with";
    QTemporaryDir other(QStringLiteral("/dev/shm/varrelo-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    QFile file(other.path() + "/a.bin");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The walk goes from /dev towards the file and stops at the first folder with another device
    // number, /dev/shm, before reaching the temporary folder.
    EXPECT_EQ(CandidateCheck::check(QByteArray("/dev"), native(file.fileName())).verdict, Verdict::OtherDevice);
    EXPECT_EQ(CandidateCheck::check(QByteArray("/dev"), native(file.fileName())).at, QByteArray("/dev/shm"));
    EXPECT_EQ(CandidateCheck::check(QByteArray("/dev"), "/dev/shm").verdict, Verdict::OtherDevice);
    // The same file passes once the root lies on its own file system: what counts is the
    // difference from the root's device, not the device itself.
    EXPECT_EQ(CandidateCheck::check(QByteArray("/dev/shm"), native(file.fileName())).verdict, Verdict::Ok);
}

// After a move, only what is surely gone counts as gone: a path that cannot
// be looked at is still there, so a failed move is never told as done.
TEST(CandidateCheck, StillThereUnlessSurelyGone)
{
    TempHome home;
    home.write("file.bin", 1);
    ASSERT_TRUE(QFile::link(home.path() + "/nowhere", home.path() + "/dangling"));
    home.write("locked/inside.bin", 1);
    // The dangling link is there because the link itself exists. Below file.bin nothing can exist,
    // so that path is surely gone, while the file in the locked folder cannot be looked at and
    // counts as there.
    const struct {
        const char *relative;
        bool there;
    } cases[] = {
        {"file.bin", true},
        {"dangling", true},
        {"missing.bin", false},
        {"file.bin/below", false},
        {"locked/inside.bin", true},
    };
    // Without search permission on the folder, looking up inside.bin fails although the file
    // exists. It had to be written before this.
    ASSERT_EQ(::chmod(native(home.path() + "/locked").constData(), 0), 0);
    {
        // Lives for this block alone, so it has ended before the mode is restored. The loop uses
        // EXPECT, which does not return, so a failing case still reaches that chmod.
        const PlainPermissions plain(home.path());
        for (const auto &c : cases)
            EXPECT_EQ(CandidateCheck::stillThere(native(home.path() + "/" + c.relative)), c.there) << c.relative;
    }
    // Gives the owner access again, without which an ordinary user could not delete the file
    // inside.
    ASSERT_EQ(::chmod(native(home.path() + "/locked").constData(), 0700), 0);
}
