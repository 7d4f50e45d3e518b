#include "ParallelWalk.h"
#include "ScopedMount.h"
#include "TempHome.h"
#include "TreeWalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Records every visit and leave, as paths relative to the walk's root.
class Recorder final : public TreeWalk::Visitor
{
public:
    bool visit(const TreeWalk::Entry &e) override
    {
        const QByteArray path = prefix() + e.name;
        events << "visit " + path;
        if (TreeWalk::isLink(e.st))
            links << path;
        if (!TreeWalk::isDirectory(e.st))
            return false;
        m_stack.push_back(path);
        return true;
    }
    void leave(int, const char *name, bool opened) override
    {
        m_stack.pop_back();
        if (!opened)
            unopened << name;
        events << "leave " + prefix() + name;
    }

    QByteArrayList events;
    QByteArrayList links;
    QByteArrayList unopened;

private:
    // The folder being listed is the last one entered and not yet left; a
    // folder that could not be opened is left at once.
    QByteArray prefix() const { return m_stack.empty() ? QByteArray() : m_stack.back() + '/'; }
    std::vector<QByteArray> m_stack;
};

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

} // namespace

// Links are never entered: left out by default, handed over as links when asked.
TEST(TreeWalk, NeverFollowsLinks)
{
    TempHome home;
    home.write("outside/secret", 100);
    home.write("root/file", 100);
    home.mkdir("root/sub");
    QFile::link(home.path() + "/outside", home.path() + "/root/sub/to-folder");
    QFile::link(home.path() + "/outside/secret", home.path() + "/root/to-file");

    for (const bool report : {false, true}) {
        Recorder recorder;
        TreeWalk::Options options;
        options.reportLinks = report;
        ASSERT_TRUE(TreeWalk(recorder, options).run(native(home.path() + "/root")));
        for (const QByteArray &event : recorder.events)
            EXPECT_FALSE(event.contains("secret")) << event.constData();
        EXPECT_EQ(recorder.links.size(), report ? 2 : 0);
        EXPECT_TRUE(recorder.events.contains("visit file"));
    }
    Recorder recorder;
    EXPECT_FALSE(TreeWalk(recorder, {}).run(native(home.path() + "/root/to-file"))) << "a root link is not followed";
}

// What deleting needs: every entry of a folder is visited before the folder is
// left, and a folder is left after its subfolders.
TEST(TreeWalk, LeavesEachFolderAfterEverythingInIt)
{
    TempHome home;
    home.write("root/a/one", 10);
    home.write("root/a/b/two", 10);
    home.write("root/a/b/c/three", 10);
    home.write("root/four", 10);
    Recorder recorder;
    ASSERT_TRUE(TreeWalk(recorder, {}).run(native(home.path() + "/root")));
    ASSERT_EQ(recorder.events.size(), 7 + 3);
    for (const QByteArray folder : {"a", "a/b", "a/b/c"}) {
        const qsizetype left = recorder.events.indexOf("leave " + folder);
        ASSERT_GE(left, 0) << folder.constData();
        EXPECT_LT(recorder.events.indexOf("visit " + folder), left);
        for (qsizetype i = 0; i < recorder.events.size(); ++i) {
            const QByteArray &e = recorder.events[i];
            if (e.startsWith("visit " + folder + '/') || e.startsWith("leave " + folder + '/')) {
                EXPECT_LT(i, left) << e.constData() << " after leaving " << folder.constData();
            }
        }
    }
}

// A tree far deeper than the open-folder budget: the walk keeps at most the
// budget open and still resumes each parked folder where it stopped.
TEST(TreeWalk, DeepTreeStaysWithinTheDescriptorBudget)
{
    TempHome home;
    constexpr int depth = 300;
    const QString rootPath = home.mkdir("deep");
    int fd = open(native(rootPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (int level = 0; level < depth; ++level) {
        close(openat(fd, "a", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        ASSERT_EQ(mkdirat(fd, "d", 0755), 0);
        close(openat(fd, "z", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
        ASSERT_GE(fd, 0);
    }
    close(fd);

    class Counter final : public TreeWalk::Visitor
    {
    public:
        bool visit(const TreeWalk::Entry &e) override
        {
            ++(TreeWalk::isDirectory(e.st) ? folders : files);
            maxDepth = std::max(maxDepth, e.depth);
            mostOpen = std::max(mostOpen, openDescriptors());
            return true;
        }
        void leave(int, const char *, bool) override { ++left; }
        int files = 0, folders = 0, left = 0, maxDepth = 0, mostOpen = 0;
    } counter;
    const int before = openDescriptors();
    TreeWalk::Options options;
    options.openBudget = 8;
    ASSERT_TRUE(TreeWalk(counter, options).run(native(rootPath)));
    EXPECT_EQ(counter.files, 2 * depth);
    EXPECT_EQ(counter.folders, depth);
    EXPECT_EQ(counter.left, depth);
    EXPECT_EQ(counter.maxDepth, depth - 1);
    // The budget, one folder reopened while climbing, and the listing of /proc/self/fd.
    EXPECT_LE(counter.mostOpen - before, 8 + 2);
    EXPECT_EQ(openDescriptors(), before);
}

// Another file system mounted inside is not entered with sameDevice; kernel
// views are recognised as such.
TEST(TreeWalk, MountBoundariesAndPseudoFileSystems)
{
    EXPECT_TRUE(TreeWalk::isPseudoFileSystem(QByteArray("/proc")));
    TempHome home;
    EXPECT_FALSE(TreeWalk::isPseudoFileSystem(native(home.path())));

    struct statx dev {}, pts {};
    if (!TreeWalk::status("/dev", dev, 0) || !TreeWalk::status("/dev/pts", pts, 0)
        || TreeWalk::device(dev) == TreeWalk::device(pts))
        GTEST_SKIP() << "no file system mounted at /dev/pts";
    for (const bool same : {true, false}) {
        class Finder final : public TreeWalk::Visitor
        {
        public:
            bool visit(const TreeWalk::Entry &e) override
            {
                if (e.depth == 0 && std::strcmp(e.name, "pts") == 0) {
                    found = true;
                    return true;
                }
                return false;
            }
            void leave(int, const char *name, bool opened) override
            {
                if (std::strcmp(name, "pts") == 0)
                    listed = opened;
            }
            bool found = false;
            bool listed = false;
        } finder;
        TreeWalk::Options options;
        options.sameDevice = same;
        ASSERT_TRUE(TreeWalk(finder, options).run(QByteArray("/dev")));
        EXPECT_EQ(finder.found, !same);
        EXPECT_FALSE(finder.listed) << "a kernel view is never listed";
    }

    // The parallel walk lists no root on a kernel view.
    class Rooted final : public ParallelWalk::Visitor
    {
    public:
        void entry(ParallelWalk &, ParallelWalk::Dir &, const char *, const struct statx &) override { ++entries; }
        void finished(ParallelWalk::Dir &dir) override { readable = dir.readable; }
        std::atomic<int> entries{0};
        bool readable = true;
    } rooted;
    ParallelWalk walk(rooted, 0, 2);
    walk.addRoot("/proc", nullptr);
    walk.run();
    EXPECT_FALSE(rooted.readable);
    EXPECT_EQ(rooted.entries, 0);
}

// Below a root a listing goes through real folders of the root's file
// system only: a link on the way is refused, not followed, while the root
// itself may be a link.
TEST(TreeWalk, ListsBelowARootThroughRealFoldersOnly)
{
    TempHome home;
    const QByteArray h = native(home.path());
    home.write("pasta/a/arquivo");
    home.write("Documents/segredo.txt");
    ASSERT_EQ(symlink((h + "/Documents").constData(), (h + "/pasta/docs").constData()), 0);
    ASSERT_EQ(symlink((h + "/pasta").constData(), (h + "/atalho").constData()), 0);

    struct Case {
        QByteArray root;
        QByteArray relative;
        QByteArrayList names; // sorted; empty when it cannot be opened
        int error;
    };
    const Case cases[] = {
        {h + "/pasta", "", {"a", "docs"}, 0},
        {h + "/pasta", "a", {"arquivo"}, 0},
        {h + "/pasta", "./a/", {"arquivo"}, 0},
        {h + "/atalho", "a", {"arquivo"}, 0},
        {h + "/pasta", "docs", {}, ENOTDIR},
        {h, "pasta/docs", {}, ENOTDIR},
        {h, "atalho/a", {}, ENOTDIR},
        {h + "/pasta", "a/../docs", {}, EINVAL},
        {h + "/pasta", "a/arquivo", {}, ENOTDIR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.root.mid(h.size()).toStdString() + " | " + c.relative.toStdString());
        QByteArrayList names = TreeWalk::list(c.root, c.relative);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names);
        errno = 0;
        const int fd = TreeWalk::openBelow(c.root, c.relative);
        EXPECT_EQ(fd >= 0, c.error == 0);
        EXPECT_EQ(fd >= 0 ? 0 : errno, c.error);
        if (fd >= 0)
            close(fd);
    }
}

// A folder a finder searches inside the home is reached with no link on the
// way, itself included: what lies behind the link is never listed, and the
// link is named. The home itself, and a folder outside it, are opened as
// given.
TEST(TreeWalk, ASearchedFolderIsNeverReachedThroughALinkBelowTheHome)
{
    TempHome home;
    QTemporaryDir elsewhere;
    const QByteArray h = native(home.path());
    const QByteArray out = native(elsewhere.path());
    home.write(".cache/app/blob");
    home.write("Documents/notas/z1.bin");
    home.write("Documents/cache/pip/z2.bin");
    ASSERT_EQ(symlink((h + "/Documents/notas").constData(), (h + "/.cache/pip").constData()), 0);
    ASSERT_EQ(symlink((h + "/Documents/cache").constData(), (h + "/.ocache").constData()), 0);
    ASSERT_EQ(symlink(h.constData(), (out + "/casa").constData()), 0);
    ASSERT_EQ(symlink((h + "/Documents").constData(), (out + "/docs").constData()), 0);

    struct Case {
        QByteArray home;
        QByteArray folder;
        QByteArrayList names; // sorted; empty when it is not opened
        QByteArray link;      // the link named; empty when none
    };
    const Case cases[] = {
        {h, h + "/.cache", {"app", "pip"}, {}},
        {h, h + "/.cache/", {"app", "pip"}, {}},
        {h, h + "/.cache/pip", {}, h + "/.cache/pip"},
        {h, h + "/.ocache/pip", {}, h + "/.ocache"},
        {h, h + "/.ocache", {}, h + "/.ocache"},
        {out + "/casa", out + "/casa/.cache", {"app", "pip"}, {}},
        {h, h, {".cache", ".ocache", "Documents"}, {}},
        {h, out + "/docs", {"cache", "notas"}, {}},
        {h, h + "/nada", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        QByteArray link;
        QByteArrayList names = TreeWalk::listSearched(c.home, c.folder, {}, &link);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(link, c.link);
    }
    // Below the searched folder the walk's own rule holds: no link either.
    QByteArray link;
    EXPECT_EQ(TreeWalk::listSearched(h, h + "/.cache", "pip", &link), QByteArrayList{});
    EXPECT_TRUE(link.isEmpty());
    EXPECT_EQ(TreeWalk::listSearched(h, h + "/Documents", "cache"), QByteArrayList{"pip"});
}

// A mount is never entered, listed or walked into: another file system, and
// a folder of the same disk bound elsewhere, which has the same device.
TEST(TreeWalk, MountsBelowARootAreLeftOut)
{
    TempHome home;
    const QByteArray h = native(home.path());
    home.write("pasta/a/arquivo");
    home.write("Documents/segredo.txt", 50'000);
    const ScopedMount disk(home.path() + "/pasta/disco");
    const ScopedMount bound(home.path() + "/Documents", home.path() + "/pasta/docs");
    if (!disk.ok() || !bound.ok())
        GTEST_SKIP() << "mounting needs the administrator";
    home.write("pasta/disco/dentro");

    EXPECT_EQ(TreeWalk::list(h + "/pasta"), QByteArrayList{"a"});
    for (const char *mount : {"disco", "docs"}) {
        errno = 0;
        EXPECT_EQ(TreeWalk::openBelow(h + "/pasta", mount), -1) << mount;
        EXPECT_EQ(errno, EXDEV) << mount;
    }
    Recorder recorder;
    ASSERT_TRUE(TreeWalk(recorder, {}).run(h + "/pasta"));
    EXPECT_EQ(recorder.events, (QByteArrayList{"visit a", "visit a/arquivo", "leave a"}));

    class Names final : public ParallelWalk::Visitor
    {
    public:
        void entry(ParallelWalk &walk, ParallelWalk::Dir &dir, const char *name, const struct statx &st) override
        {
            std::lock_guard lock(mutex);
            names << name;
            if (TreeWalk::isDirectory(st))
                walk.descend(dir, name, nullptr);
        }
        void finished(ParallelWalk::Dir &) override {}
        std::mutex mutex;
        QByteArrayList names;
    } walked;
    ParallelWalk walk(walked, 0, 2);
    walk.addRoot(h + "/pasta", nullptr);
    walk.run();
    std::sort(walked.names.begin(), walked.names.end());
    EXPECT_EQ(walked.names, (QByteArrayList{"a", "arquivo"}));
}

// Names are the file system's bytes: one that is not valid UTF-8 is listed,
// walked and handed over unchanged.
TEST(TreeWalk, NamesThatAreNotUtf8)
{
    TempHome home;
    const QByteArray folder = native(home.mkdir("nomes"));
    const QByteArray latin1("caf\xe9");
    const int fd = open((folder + '/' + latin1).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "x", 1), 1);
    close(fd);
    ASSERT_EQ(mkdir((folder + "/pasta-" + latin1).constData(), 0755), 0);

    QByteArrayList listed = TreeWalk::list(folder);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, QByteArrayList({latin1, "pasta-" + latin1}));

    Recorder recorder;
    ASSERT_TRUE(TreeWalk(recorder, {}).run(folder));
    EXPECT_TRUE(recorder.events.contains("visit " + latin1));
    EXPECT_TRUE(recorder.events.contains("leave pasta-" + latin1));

    class Names final : public ParallelWalk::Visitor
    {
    public:
        void entry(ParallelWalk &walk, ParallelWalk::Dir &dir, const char *name, const struct statx &st) override
        {
            std::lock_guard lock(mutex);
            paths << QByteArray::fromStdString(dir.path) + '/' + name;
            if (TreeWalk::isDirectory(st))
                walk.descend(dir, name, nullptr);
        }
        void finished(ParallelWalk::Dir &) override {}
        std::mutex mutex;
        QByteArrayList paths;
    } names;
    ParallelWalk walk(names, 0, 2);
    walk.addRoot(folder, nullptr);
    walk.run();
    std::sort(names.paths.begin(), names.paths.end());
    EXPECT_EQ(names.paths, QByteArrayList({folder + '/' + latin1, folder + "/pasta-" + latin1}));

    // The temporary folder's own clean-up goes through text and cannot.
    unlink((folder + '/' + latin1).constData());
    rmdir((folder + "/pasta-" + latin1).constData());
}

// The parallel walk's threads run nicer than their caller, so a window keeps
// drawing through a long walk, and the caller keeps its own priority.
TEST(TreeWalk, AParallelWalkGivesWayAndLeavesItsCallerAsItWas)
{
    TempHome home;
    for (int i = 0; i < 8; ++i)
        home.write(QStringLiteral("raiz/pasta%1/arquivo").arg(i));

    class Niceness final : public ParallelWalk::Visitor
    {
    public:
        void entry(ParallelWalk &walk, ParallelWalk::Dir &dir, const char *name, const struct statx &st) override
        {
            const int nice = getpriority(PRIO_PROCESS, 0);
            std::lock_guard lock(mutex);
            seen.push_back(nice);
            if (S_ISDIR(st.stx_mode))
                walk.descend(dir, name, nullptr);
        }
        void finished(ParallelWalk::Dir &) override {}
        std::mutex mutex;
        std::vector<int> seen;
    } niceness;

    const int before = getpriority(PRIO_PROCESS, 0);
    if (before > 19 - ParallelWalk::niceIncrement)
        GTEST_SKIP() << "already running at nice " << before << ": no room to be nicer";
    ParallelWalk walk(niceness, 0, 3);
    walk.addRoot(native(home.path()) + "/raiz", nullptr);
    walk.run();
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), before);
    ASSERT_EQ(niceness.seen.size(), 16u);
    for (int nice : niceness.seen)
        EXPECT_EQ(nice, before + ParallelWalk::niceIncrement);
}
