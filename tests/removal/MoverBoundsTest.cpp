#include "AdminFiles.h"
#include "AdminMover.h"
#include "AdminStandIn.h"
#include "GioHome.h"
#include "InChild.h"
#include "MoverHandOver.h"
#include "RenameHook.h"
#include "TempHome.h"
#include "ThirdAccount.h"
#include "TrashJob.h"
#include "TrashName.h"
#include "Unprivileged.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <grp.h>
#include <sched.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <thread>

using AdminMover::Verdict;
using namespace AdminFiles;

namespace {

// An access list on `path` that shuts the account `uid` out while its
// permission bits let everyone read, written as the kernel keeps it; false
// where the disk keeps none.
bool shutOut(const QByteArray &path, uid_t uid)
{
    struct Entry {
        std::uint16_t tag;
        std::uint16_t permissions;
        std::uint32_t id;
    };
    const std::uint32_t version = 2;
    const Entry entries[] = {{0x01, 6, ~0u}, {0x02, 0, uid}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 4, ~0u}};
    QByteArray value(reinterpret_cast<const char *>(&version), sizeof version);
    value.append(reinterpret_cast<const char *>(entries), sizeof entries);
    return setxattr(path.constData(), "system.posix_acl_access", value.constData(), size_t(value.size()), 0) == 0;
}

// An item as a list written by hand names it: its folder, with the identity
// that folder's path leads to, and what lstat, which any account may call,
// says of the item.
AdminMover::Item itemOf(const QByteArray &root, const QByteArray &path)
{
    AdminMover::Item item{root.toStdString(), std::nullopt, path.toStdString(), ItemIdentity::of(statOf(path))};
    struct stat st {};
    if (::stat(root.constData(), &st) == 0)
        item.rootIdentity = AdminMover::FolderIdentity{st.st_dev, st.st_ino};
    return item;
}

// The mount `path` is on: a rename never crosses one.
std::uint64_t mountOf(const QByteArray &path)
{
    struct statx st {};
    if (statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &st) != 0
        || !(st.stx_mask & STATX_MNT_ID))
        return 0;
    return st.stx_mnt_id;
}

// Where the mover finds systemctl: the first of the system's folders that
// holds it; empty when none does.
QString systemctlPath()
{
    for (const char *path : {"/usr/sbin/systemctl", "/usr/bin/systemctl", "/sbin/systemctl", "/bin/systemctl"})
        if (::access(path, X_OK) == 0)
            return QString::fromLatin1(path);
    return {};
}

// The mover as any process of the user could start it: a list written by
// hand, piped to the real mover run as root for an account without
// privileges, whose home in the account database of the mover's own mounts
// is the test's. A stand-in stands over systemctl there and writes down
// every call: the arguments, whether the unit's file was still in its
// shared folder and whether its place in the Trash was held.
class MoverBounds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "the mover's bounds are root's to keep: run these tests as root";
        GioHome::follow(home);
        handOverWithTrash(home);
        ASSERT_TRUE(tools.isValid());
        ::chmod(QFile::encodeName(tools.path()).constData(), 0755);
        QFile tool(tools.filePath("systemctl"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\nfor last; do :; done\nplace=no\nif [ -e \"/etc/systemd/system/$last\" ] || [ -e "
                   "\"/etc/systemd/user/$last\" ]; then place=yes; fi\nheld=no\nif [ -e '"
                   + native(Locations::trashInfo()) + "/'\"$last.trashinfo\" ]; then held=yes; fi\n"
                   + "echo \"$* | in place: $place | held: $held\" >> '" + native(tools.filePath("calls")) + "'\n");
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                            | QFile::ExeOther);
    }

    // The list run by the mover for `caller`, whose home is `home`, with the
    // stand-in systemctl and `binds` over their fixed places.
    Trash::AdminRun runFor(uid_t caller, const QString &home, const QByteArray &list,
                           QList<AdminStandIn::Bind> binds = {}) const
    {
        if (const QString systemctl = systemctlPath(); !systemctl.isEmpty())
            binds.append({tools.filePath("systemctl"), systemctl});
        return AdminStandIn::runMover(list, caller, home, binds);
    }

    // The list of `items` run for `user`, with its home's Trash.
    Trash::AdminRun run(const std::vector<AdminMover::Item> &items, const QList<AdminStandIn::Bind> &binds = {}) const
    {
        return runFor(user, home.path(), QByteArray::fromStdString(listOf(items)), binds);
    }

    // The list of `items` for `user`, with its home's Trash, as the mover reads it.
    std::string listOf(std::vector<AdminMover::Item> items) const
    {
        AdminMover::Request request = requestFor(user, {});
        request.items = std::move(items);
        return AdminMover::encode(request);
    }

    QStringList calls() const
    {
        QFile file(tools.filePath("calls"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QByteArray at(const QString &relative) const { return native(home.path() + '/' + relative); }

    // The list served by the mover in a child of this process, in mounts of
    // its own where the account database gives the caller this home and the
    // stand-in stands over systemctl, so that a step of `arm`'s (RenameHook)
    // can come at the very moment it names. The status, then the verdict
    // and the error of each of the list's first `count` items.
    std::optional<std::vector<qint64>> serveHere(const std::string &list, const std::function<void()> &arm,
                                                 std::size_t count = 1) const
    {
        return serveFor(user, home.path(), list, arm, count);
    }

    // The same for `caller`, whose home is `callerHome`.
    std::optional<std::vector<qint64>> serveFor(uid_t caller, const QString &callerHome, const std::string &list,
                                                const std::function<void()> &arm, std::size_t count = 1) const
    {
        const AdminStandIn::Accounts accounts(caller, callerHome);
        const QByteArray passwd = QFile::encodeName(accounts.path());
        const QByteArray tool = QFile::encodeName(tools.filePath("systemctl"));
        const QByteArray systemctl = QFile::encodeName(systemctlPath());
        return inChild(
            [&] {
                return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                    && mount(passwd.constData(), "/etc/passwd", nullptr, MS_BIND, nullptr) == 0
                    && (systemctl.isEmpty()
                        || mount(tool.constData(), systemctl.constData(), nullptr, MS_BIND, nullptr) == 0);
            },
            [&] {
                arm();
                std::string report;
                const int status = AdminMover::serve(list, report, std::to_string(caller).c_str());
                std::vector<qint64> answers{status};
                for (const AdminMover::Outcome &outcome : AdminMover::readReport(report, count))
                    answers.insert(answers.end(), {qint64(outcome.verdict), outcome.error});
                return answers;
            });
    }

    TempHome home;
    const uid_t user = Unprivileged::nobody;
    QTemporaryDir tools;
};

// A unit's file everyone may read, made in one of the system's own shared
// folders of units for as long as it lives (a rename never crosses a
// mount, so a folder bound over them could not be moved from); its path is
// empty when it could not be made.
struct UnitFile {
    explicit UnitFile(const char *folder)
        : file(QString::fromLatin1(folder) + QStringLiteral("/varrelo-test-XXXXXX.service"))
    {
        if (file.open() && file.write("[Service]\n") > 0 && file.flush() && ::fchmod(file.handle(), 0644) == 0) {
            path = native(file.fileName());
            name = path.mid(path.lastIndexOf('/') + 1);
        }
    }

    QTemporaryFile file;
    QByteArray path;
    QByteArray name;
};

// A folder of the test bound over one of the shared folders the mover acts
// in, made like the system's own: root's, and everyone may enter it.
struct SharedFolder {
    explicit SharedFolder(const char *place) : bind{QString(), QString::fromLatin1(place)}
    {
        ::chmod(native(dir.path()).constData(), 0755);
        bind.source = dir.path();
    }
    QByteArray at(const QByteArray &name) const { return native(dir.path()) + '/' + name; }

    // The item `name` as a list names it: where the folder stands in the
    // mover's mounts, with the identity of the folder it is there.
    AdminMover::Item item(const QByteArray &name) const
    {
        const struct stat folder = statOf(native(dir.path()));
        return {bind.target.toStdString(), AdminMover::FolderIdentity{folder.st_dev, folder.st_ino},
                (bind.target + '/' + QString::fromUtf8(name)).toStdString(), ItemIdentity::of(statOf(at(name)))};
    }

    QTemporaryDir dir;
    AdminStandIn::Bind bind;
};

} // namespace

// Each list reaches for something outside the caller's home and the shared
// places: it is refused before anything is looked at, one answer whether
// the thing exists or not, or turned down at the first link. Nothing moves,
// nothing is given away, nothing is switched off.
TEST_F(MoverBounds, ACraftedListReachesNothingOutsideTheHomeAndTheSharedPlaces)
{
    QTemporaryFile secret(QStringLiteral("/etc/varrelo-test-XXXXXX"));
    ASSERT_TRUE(secret.open());
    secret.write("secret");
    secret.flush();
    QTemporaryDir secretFolder(QStringLiteral("/etc/varrelo-test-XXXXXX"));
    ASSERT_TRUE(secretFolder.isValid());
    ASSERT_TRUE(makeFile(native(secretFolder.filePath("inner")), "secret", 0600));
    QTemporaryFile rootsOwn(QStringLiteral("/root/varrelo-test-XXXXXX"));
    ASSERT_TRUE(rootsOwn.open());
    const QByteArray file = native(secret.fileName());
    const QByteArray folder = native(secretFolder.path());
    const QByteArray rootsFile = native(rootsOwn.fileName());
    const QByteArray name = file.mid(file.lastIndexOf('/') + 1);
    const QByteArray homePath = native(home.path());
    // As many ".." as the home has names lead back to "/".
    QByteArray up;
    for (const QByteArray &part : homePath.split('/'))
        if (!part.isEmpty())
            up += "/..";
    ASSERT_EQ(::symlink("/etc", at("etc-link").constData()), 0);
    ASSERT_TRUE(makeFile(at("ssh.service"), "[Service]\n"));
    const QByteArray leftover = at("leftover");
    ASSERT_TRUE(makeFile(leftover, "leftover", 0600));

    // Another account's Trash, well made, outside the caller's home.
    QTemporaryDir other;
    const QByteArray otherTrash = native(other.path()) + "/.local/share/Trash";
    QDir().mkpath(QFile::decodeName(otherTrash + "/files"));
    QDir().mkpath(QFile::decodeName(otherTrash + "/info"));
    for (const QByteArray &path : {otherTrash, otherTrash + "/files", otherTrash + "/info"})
        ASSERT_EQ(::chown(path.constData(), 1, 1), 0);
    AdminMover::Request toOtherTrash = requestFor(user, {});
    toOtherTrash.trash = otherTrash.toStdString();
    toOtherTrash.trashIdentity = {statOf(otherTrash).st_dev, statOf(otherTrash).st_ino};
    toOtherTrash.items = {itemOf(homePath, leftover)};
    // The list before this one: a field per item said what to switch off
    // first (1: systemctl disable --now, by the item's own file name).
    const struct stat trash = statOf(FreedesktopTrash::homeTrash());
    const struct stat unit = statOf(at("ssh.service"));
    const QByteArrayList withStop{
        "varrelo-mover 1", QByteArray::number(user), FreedesktopTrash::homeTrash(), QByteArray::number(trash.st_dev),
        QByteArray::number(trash.st_ino), "1", homePath, "", "", at("ssh.service"),
        QByteArray::number(unit.st_mode & S_IFMT), QByteArray::number(unit.st_dev), QByteArray::number(unit.st_ino),
        QByteArray::number(unit.st_size), QByteArray::number(unit.st_mtim.tv_sec),
        QByteArray::number(unit.st_mtim.tv_nsec), "1"};

    const auto list = [this](AdminMover::Item item) {
        AdminMover::Request request = requestFor(user, {});
        request.items = {std::move(item)};
        return QByteArray::fromStdString(AdminMover::encode(request));
    };
    AdminMover::Item notThere = itemOf("/root", rootsFile);
    notThere.path = "/root/varrelo-test-not-there";
    struct Case {
        const char *what;
        QByteArray list;
        int status;
        Verdict verdict;
    };
    const Case cases[] = {
        {"a file only root may read, in /etc", list(itemOf("/etc", file)), 1, Verdict::NotAllowed},
        {"a folder only root may enter, in /etc", list(itemOf("/etc", folder)), 1, Verdict::NotAllowed},
        {"its folder named from the home through \"..\"", list(itemOf(homePath + up + "/etc", file)), 1,
         Verdict::NotAllowed},
        {"its path named from the home through \"..\"", list(itemOf(homePath, homePath + up + file)), 1,
         Verdict::NotAllowed},
        {"its folder a link in the home to /etc", list(itemOf(at("etc-link"), at("etc-link/") + name)), 1,
         Verdict::RootChanged},
        {"a folder on its way a link in the home to /etc", list(itemOf(homePath, at("etc-link/") + name)), 1,
         Verdict::LinkedFolder},
        {"a file in another account's home", list(itemOf("/root", rootsFile)), 1, Verdict::NotAllowed},
        {"a name not there in another account's home", list(notThere), 1, Verdict::NotAllowed},
        {"another account's Trash", QByteArray::fromStdString(AdminMover::encode(toOtherTrash)), 1,
         Verdict::TrashUnusable},
        {"a switch-off asked for a home file named like a system unit", withStop.join('\0') + '\0', 2,
         Verdict::NotRun},
    };
    const std::pair<QByteArray, mode_t> kept[] = {
        {file, 0600}, {folder, 0700}, {folder + "/inner", 0600}, {rootsFile, 0600}, {leftover, 0600}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);

        const Trash::AdminRun ran = runFor(user, home.path(), c.list);

        EXPECT_EQ(ran.status, c.status);
        EXPECT_EQ(AdminMover::readReport(ran.report.toStdString(), 1),
                  (std::vector<AdminMover::Outcome>{{c.verdict, 0}}));
        for (const auto &[path, mode] : kept) {
            const struct stat st = statOf(path);
            EXPECT_TRUE(exists(path)) << path.toStdString();
            EXPECT_EQ(st.st_uid, 0u) << path.toStdString();
            EXPECT_EQ(st.st_mode & 07777, mode) << path.toStdString();
        }
        EXPECT_EQ(contents(file), "secret");
        EXPECT_EQ(contents(folder + "/inner"), "secret");
        EXPECT_TRUE(exists(at("ssh.service")));
        EXPECT_TRUE(trashIsEmpty());
        EXPECT_TRUE(QDir(QFile::decodeName(otherTrash + "/files")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
        EXPECT_EQ(calls(), QStringList());
    }
}

// A folder of the system bound inside a root-owned leftover of the home (a
// chroot's, say) lies on the same disk: the rename would carry that mount
// into the Trash, and the hand-over would give the user what lies on it.
// The leftover stays where it is, and nothing on the mount changes owner.
TEST_F(MoverBounds, ALeftoverWithAMountInsideStays)
{
    QTemporaryDir system(QStringLiteral("/etc/varrelo-test-XXXXXX"));
    ASSERT_TRUE(system.isValid());
    const QByteArray secret = native(system.filePath("shadow"));
    ASSERT_TRUE(makeFile(secret, "secret", 0600));
    if (statOf(secret).st_dev != statOf(native(home.path())).st_dev)
        GTEST_SKIP() << "the test's home and /etc are on different disks here";
    const QByteArray leftover = at("chroot");
    ASSERT_EQ(::mkdir(leftover.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((leftover + "/etc").constData(), 0755), 0);

    const Trash::AdminRun ran =
        run({itemOf(native(home.path()), leftover)}, {{system.path(), QFile::decodeName(leftover + "/etc")}});

    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(AdminMover::readReport(ran.report.toStdString(), 1),
              (std::vector<AdminMover::Outcome>{{Verdict::HoldsMount, 0}}));
    EXPECT_TRUE(exists(leftover));
    EXPECT_EQ(statOf(leftover).st_uid, 0u);
    EXPECT_EQ(statOf(secret).st_uid, 0u);
    EXPECT_EQ(statOf(secret).st_mode & 07777, 0600u);
    EXPECT_TRUE(trashIsEmpty());
}

// A folder only root may enter, bound into the home from elsewhere, tells
// nothing of what is in it: a name in it and a name not in it get the same
// answer, and nothing is looked at or moved.
TEST_F(MoverBounds, AMountInTheHomeTellsNothingOfWhatIsInIt)
{
    QTemporaryDir closed(QStringLiteral("/etc/varrelo-test-XXXXXX"));
    ASSERT_TRUE(closed.isValid());
    const QByteArray secret = native(closed.filePath("secret"));
    ASSERT_TRUE(makeFile(secret, "secret", 0600));
    const QByteArray view = at("vista");
    ASSERT_EQ(::mkdir(view.constData(), 0755), 0);
    AdminMover::Item there = itemOf(native(home.path()), secret);
    there.path = (view + "/secret").toStdString();
    AdminMover::Item absent = there;
    absent.path = (view + "/absent").toStdString();

    const Trash::AdminRun ran = run({there, absent}, {{closed.path(), QFile::decodeName(view)}});

    EXPECT_EQ(AdminMover::readReport(ran.report.toStdString(), 2),
              std::vector<AdminMover::Outcome>(2, {Verdict::OtherDevice, 0}));
    EXPECT_EQ(statOf(secret).st_uid, 0u);
    EXPECT_EQ(contents(secret), "secret");
    EXPECT_TRUE(trashIsEmpty());
}

// A shared item moves only where everyone could read all of it already:
// one only root may read, one an access list keeps from the account, one in
// a folder only root may enter stays where it is, root's. Neither does a
// kind or a depth the shared place does not hold move: in a folder of
// units, only a unit's own file, never an alias link to another unit (which
// would switch off that one), whatever kind the list claims.
TEST_F(MoverBounds, ASharedItemMovesOnlyWhenEveryoneCouldReadAllOfIt)
{
    struct Case {
        const char *what;
        // Makes the item in the folder of units; answers its name there, or
        // nothing when this disk cannot make it.
        std::function<QByteArray(const SharedFolder &units)> make;
        Verdict verdict;
        mode_t listedAs = 0; // the kind the list claims, when not the one it has
    };
    const Case cases[] = {
        {"a unit only root may read",
         [](const SharedFolder &units) -> QByteArray {
             return makeFile(units.at("a.service"), "[Unit]\n", 0600) ? "a.service" : "";
         },
         Verdict::NotReadable},
        {"a unit an access list keeps from the account",
         [this](const SharedFolder &units) -> QByteArray {
             return makeFile(units.at("b.service"), "[Unit]\n", 0644) && shutOut(units.at("b.service"), user)
                        ? "b.service"
                        : "";
         },
         Verdict::NotReadable},
        {"a unit in a folder only root may enter",
         [](const SharedFolder &units) -> QByteArray {
             return makeFile(units.at("c.service"), "[Unit]\n", 0644)
                            && ::chmod(native(units.dir.path()).constData(), 0700) == 0
                        ? "c.service"
                        : "";
         },
         Verdict::NotReadable},
        {"a folder, where the shared place holds unit files",
         [](const SharedFolder &units) -> QByteArray {
             return ::mkdir(units.at("d.service").constData(), 0755) == 0 ? "d.service" : "";
         },
         Verdict::NotAllowed},
        {"a unit below a folder of the shared place",
         [](const SharedFolder &units) -> QByteArray {
             return ::mkdir(units.at("e.d").constData(), 0755) == 0
                            && makeFile(units.at("e.d/e.service"), "[Unit]\n", 0644)
                        ? "e.d/e.service"
                        : "";
         },
         Verdict::NotAllowed},
        {"an alias link to another unit",
         [](const SharedFolder &units) -> QByteArray {
             return makeFile(units.at("f.service"), "[Unit]\n", 0644)
                            && ::symlink("f.service", units.at("alias.service").constData()) == 0
                        ? "alias.service"
                        : "";
         },
         Verdict::NotAllowed},
        {"a link to a file of root's, listed as a unit's own file",
         [](const SharedFolder &units) -> QByteArray {
             return ::symlink("/root/.profile", units.at("g.service").constData()) == 0 ? "g.service" : "";
         },
         Verdict::Changed, S_IFREG},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const SharedFolder units("/etc/systemd/system");
        const QByteArray name = c.make(units);
        ASSERT_FALSE(name.isEmpty()) << "cannot be made on this disk";
        const struct stat before = statOf(units.at(name));
        AdminMover::Item item = units.item(name);
        if (c.listedAs != 0)
            item.seen.kind = c.listedAs;

        const Trash::AdminRun ran = run({item}, {units.bind});

        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(AdminMover::readReport(ran.report.toStdString(), 1),
                  (std::vector<AdminMover::Outcome>{{c.verdict, 0}}));
        const struct stat after = statOf(units.at(name));
        EXPECT_EQ(after.st_ino, before.st_ino) << "it stays where it was";
        EXPECT_EQ(after.st_uid, 0u);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_TRUE(trashIsEmpty());
        EXPECT_EQ(calls(), QStringList());
    }
}

// What a shared folder only root may enter holds is not told: a name in it
// and a name not in it get the same answer, and nothing in it is looked at.
TEST_F(MoverBounds, AClosedSharedFolderAnswersTheSameForANameInItAndOneNot)
{
    const SharedFolder units("/etc/systemd/system");
    ASSERT_TRUE(makeFile(units.at("there.service"), "[Unit]\n", 0644));
    const AdminMover::Item there = units.item("there.service");
    AdminMover::Item absent = there;
    absent.path = units.bind.target.toStdString() + "/absent.service";
    ASSERT_EQ(::chmod(native(units.dir.path()).constData(), 0700), 0);

    const Trash::AdminRun ran = run({there, absent}, {units.bind});

    EXPECT_EQ(AdminMover::readReport(ran.report.toStdString(), 2),
              std::vector<AdminMover::Outcome>(2, {Verdict::NotReadable, 0}));
    EXPECT_TRUE(exists(units.at("there.service")));
    EXPECT_TRUE(trashIsEmpty());
    EXPECT_EQ(calls(), QStringList());
}

// As the application's own flow meets it, the page says why: a unit only
// root may read, made in the system's own folder of shared units, stays.
TEST_F(MoverBounds, AUnitOnlyRootMayReadStaysAndThePageSaysWhy)
{
    TempHome rootsHome; // the application runs as root here
    GioHome::follow(rootsHome);
    QTemporaryFile unit(QStringLiteral("/etc/systemd/system/varrelo-test-XXXXXX.service"));
    ASSERT_TRUE(unit.open());
    const QByteArray path = native(unit.fileName());
    TrashJob::Plan plan;
    plan.candidates = {{SearchRoot::stamp("/etc/systemd/system"), path, true}};
    const Trash::Movers movers{
        .admin = [&](const QByteArray &input) { return runFor(getuid(), rootsHome.path(), input); }};

    const TrashJob::Report report = TrashJob::run(plan, movers);

    EXPECT_EQ(report.admin, Trash::AdminOutcome::Done) << "the mover ran and decided";
    ASSERT_EQ(report.items.size(), 1);
    EXPECT_EQ(TrashJob::reasonOf(report.items[0], report.admin), "tem partes que só o admin pode ler");
    EXPECT_EQ(statOf(path).st_mode & 07777, 0600u);
    EXPECT_EQ(calls(), QStringList());
}

// The application killed while its mover runs leaves that mover running:
// the next start's sweep, come while the mover has reserved its item's
// name and not yet renamed the item, takes nothing back and leaves the
// journal, so the item reaches the Trash with its restore entry. Once the
// mover ended, the next sweep settles the journal.
TEST_F(MoverBounds, AStartSweepsNothingOfAMoverThatStillRuns)
{
    TempHome rootsHome; // the application runs as root here
    GioHome::follow(rootsHome);
    const QByteArray item = native(rootsHome.write("sistema/servico.conf", 10));
    const QByteArray info = native(Locations::trashInfo()) + "/servico.conf.trashinfo";
    const QByteArray journal = native(Locations::state()) + "/Varrelo/trash-reservations";
    int atRename[2];
    int goOn[2];
    ASSERT_TRUE(::pipe2(atRename, O_CLOEXEC) == 0 && ::pipe2(goOn, O_CLOEXEC) == 0);
    const FileDescriptor atRenameRead(atRename[0]), atRenameWrite(atRename[1]), goOnRead(goOn[0]),
        goOnWrite(goOn[1]);
    const Trash::Movers movers{.admin = [&](const QByteArray &input) {
        const auto answers = serveFor(getuid(), rootsHome.path(), input.toStdString(), [&] {
            RenameHook::beforeRenamesOf("servico.conf", {[&] {
                                            char byte = 0;
                                            (void)!::write(atRenameWrite.get(), "r", 1);
                                            (void)!::read(goOnRead.get(), &byte, 1);
                                        }});
        });
        if (!answers || answers->size() != 3)
            return Trash::AdminRun{-2, {}};
        const std::vector<AdminMover::Outcome> outcomes{{Verdict((*answers)[1]), int((*answers)[2])}};
        return Trash::AdminRun{int((*answers)[0]), QByteArray::fromStdString(AdminMover::reportOf(outcomes))};
    }};
    Trash::AdminResult result;
    std::thread app([&] { result = Trash::moveWithAdmin({listed(item.left(item.lastIndexOf('/')), item)}, movers); });

    pollfd reached{atRenameRead.get(), POLLIN, 0};
    const bool paused = ::poll(&reached, 1, 20000) == 1;
    bool reservationKept = false;
    bool journalKept = false;
    if (paused) {
        FreedesktopTrash::sweepJournal();
        reservationKept = exists(info);
        journalKept = exists(journal);
    }
    (void)!::write(goOnWrite.get(), "g", 1);
    app.join();

    ASSERT_TRUE(paused) << "the mover never came to its rename";
    EXPECT_TRUE(reservationKept) << "the sweep took back the running mover's reservation";
    EXPECT_TRUE(journalKept);
    EXPECT_EQ(result.outcome, Trash::AdminOutcome::Done);
    EXPECT_EQ(result.items, (QList<AdminMover::Outcome>{{Verdict::Moved, 0}}));
    EXPECT_EQ(restorePath("servico.conf"), item);
    FreedesktopTrash::sweepJournal();
    EXPECT_FALSE(exists(journal));
    EXPECT_EQ(restorePath("servico.conf"), item);
    EXPECT_EQ(contents(trashFiles() + "/servico.conf").size(), 10);
}

// An application's data going all or none, as the uninstaller hands it: of
// its two items the administrator moves, the mover leaves one by its rules,
// so it moves the other neither, and the page tells it kept with the rest,
// as the item that needed no password.
TEST_F(MoverBounds, AnAllOrNonePlanMovesNothingWhenTheMoverLeavesOneOfItsItems)
{
    TempHome rootsHome; // the application runs as root here
    GioHome::follow(rootsHome);
    const QByteArray base = native(rootsHome.path());
    const QByteArray own = native(rootsHome.write(".var/app/org.audc.Borracha/config/x", 10));
    const QByteArray config = native(rootsHome.write(".config/org.audc.Borracha/x", 10));
    const QByteArray data = native(rootsHome.write(".local/share/org.audc.Borracha/x", 10));
    ASSERT_EQ(::lchown(data.constData(), 64124, 64124), 0);
    const QString words = QStringLiteral("ficou com o resto dos dados do app");
    TrashJob::Plan plan;
    plan.admin = true;
    plan.allOrNone = words;
    for (const QByteArray &path : {own, config, data}) {
        const QByteArray item = path.left(path.lastIndexOf('/'));
        plan.candidates.append({SearchRoot::stamp(base), item, item != own.left(own.lastIndexOf('/')),
                                {}, ItemIdentity::of(statOf(item))});
    }
    const Trash::Movers movers{
        .admin = [&](const QByteArray &input) { return runFor(getuid(), rootsHome.path(), input); }};

    const TrashJob::Report report = TrashJob::run(plan, movers);

    EXPECT_EQ(report.admin, Trash::AdminOutcome::Done) << "the mover ran and decided";
    ASSERT_EQ(report.items.size(), 3);
    for (const TrashJob::Item &item : report.items)
        EXPECT_EQ(item.outcome, Trash::Outcome::Refused) << item.path.constData();
    EXPECT_EQ(TrashJob::reasonOf(report.items[0], report.admin), words);
    EXPECT_EQ(TrashJob::reasonOf(report.items[1], report.admin), words);
    EXPECT_EQ(TrashJob::reasonOf(report.items[2], report.admin), "tem partes de outra conta");
    for (const QByteArray &path : {own, config, data})
        EXPECT_TRUE(exists(path)) << path.constData();
    EXPECT_TRUE(trashIsEmpty());
}

// A service is switched off as the mover decides from the item itself: a
// unit file directly in a shared folder of units, by that file's own name,
// only once its file is in the Trash. A Trash whose every name is
// taken leaves it running and where it is; a home file named like a system
// unit moves as a file and stops nothing. The units are made in the
// system's own folders (a rename never crosses a mount, so a folder bound
// over them could not be moved from).
TEST_F(MoverBounds, AServiceIsSwitchedOffFromItsOwnPlaceOnlyOnceItsFileIsInTheTrash)
{
    if (systemctlPath().isEmpty())
        GTEST_SKIP() << "no systemctl on this system to stand in for";
    const std::uint64_t mount = mountOf(native(home.path()));
    if (mountOf("/etc/systemd/system") != mount || mountOf("/etc/systemd/user") != mount)
        GTEST_SKIP() << "the test's home and the shared folders of units are on different mounts here";
    QTemporaryFile systemUnit(QStringLiteral("/etc/systemd/system/varrelo-test-XXXXXX.service"));
    QTemporaryFile userUnit(QStringLiteral("/etc/systemd/user/varrelo-test-XXXXXX.service"));
    for (QTemporaryFile *unit : {&systemUnit, &userUnit}) {
        ASSERT_TRUE(unit->open());
        unit->write("[Service]\n");
        unit->flush();
        unit->setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    const QByteArray system = native(systemUnit.fileName());
    const QByteArray shared = native(userUnit.fileName());
    const QByteArray systemName = system.mid(system.lastIndexOf('/') + 1);
    const QByteArray sharedName = shared.mid(shared.lastIndexOf('/') + 1);
    ASSERT_TRUE(makeFile(at("ssh.service"), "[Service]\n"));
    const QByteArray info = native(Locations::trashInfo());
    QByteArrayList taken;
    for (int attempt = 1; attempt < 10000; ++attempt) {
        taken << info + '/' + QByteArray::fromStdString(TrashName::of(systemName.toStdString(), attempt))
                     + ".trashinfo";
        ASSERT_TRUE(makeFile(taken.back(), "taken"));
    }

    Trash::AdminRun ran = run({itemOf("/etc/systemd/system", system)});

    EXPECT_EQ(AdminMover::readReport(ran.report.toStdString(), 1),
              (std::vector<AdminMover::Outcome>{{Verdict::Failed, EEXIST}}));
    EXPECT_EQ(calls(), QStringList()) << "switched off while its file stays";
    EXPECT_TRUE(exists(system));
    EXPECT_TRUE(QDir(Locations::trashFiles()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    for (const QByteArray &path : std::as_const(taken))
        ASSERT_EQ(::unlink(path.constData()), 0);
    ran = run({itemOf(native(home.path()), at("ssh.service")), itemOf("/etc/systemd/system", system),
               itemOf("/etc/systemd/user", shared)});

    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(AdminMover::readReport(ran.report.toStdString(), 3),
              std::vector<AdminMover::Outcome>(3, {Verdict::Moved, 0}));
    EXPECT_EQ(calls(), (QStringList{"disable --now -- " + systemName + " | in place: no | held: yes",
                                    "--global disable -- " + sharedName + " | in place: no | held: yes"}));
    for (const QByteArray &name : {QByteArray("ssh.service"), systemName, sharedName})
        EXPECT_EQ(statOf(trashFiles() + '/' + name).st_uid, 0u) << name.toStdString() << ": a file keeps its owner";
    EXPECT_FALSE(exists(system) || exists(shared));
    EXPECT_EQ(restorePath(systemName), system);
    EXPECT_EQ(restorePath(sharedName), shared);
}

// A unit's file that does not reach the Trash leaves its service running,
// whatever took it from the mover's hands once its restore entry was made:
// the caller's own process removing its Trash's folder (the answer is then
// the Trash's, never that the unit is gone), or the file gone by itself.
TEST_F(MoverBounds, AServiceWhoseFileDoesNotReachTheTrashKeepsRunning)
{
    if (systemctlPath().isEmpty())
        GTEST_SKIP() << "no systemctl on this system to stand in for";
    if (mountOf("/etc/systemd/system") != mountOf(native(home.path())))
        GTEST_SKIP() << "the test's home and the shared folder of units are on different mounts here";
    struct Case {
        const char *what;
        bool trashGoes; // else the unit's file goes
        std::vector<qint64> answers;
    };
    const Case cases[] = {
        {"the Trash's folder removed", true, {1, qint64(Verdict::TrashUnusable), 0}},
        {"the unit's file removed", false, {0, qint64(Verdict::Missing), 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const UnitFile unit("/etc/systemd/system");
        ASSERT_FALSE(unit.path.isEmpty());
        const QByteArray &path = unit.path;
        const QByteArray &name = unit.name;
        const QByteArray gone = c.trashGoes ? trashFiles() : path;

        const auto answers = serveHere(listOf({itemOf("/etc/systemd/system", path)}), [&] {
            RenameHook::beforeRenamesOf(name, {[gone, c] {
                                            if (c.trashGoes)
                                                ::rmdir(gone.constData());
                                            else
                                                ::unlink(gone.constData());
                                        }});
        });

        ASSERT_TRUE(answers);
        EXPECT_EQ(*answers, c.answers);
        EXPECT_EQ(calls(), QStringList()) << "switched off while its file did not reach the Trash";
        EXPECT_EQ(exists(path), c.trashGoes);
        if (c.trashGoes) {
            ASSERT_EQ(::mkdir(trashFiles().constData(), 0700), 0);
            ASSERT_EQ(::chown(trashFiles().constData(), user, user), 0);
        }
        EXPECT_TRUE(trashIsEmpty());
    }
}

// Whether the rename took a unit's file into the Trash is told by what the
// mover holds, never by the paths the kernel gives: the caller renaming
// their Trash's "files" aside right after the rename, beside it or below a
// path longer than the system can name, leaves the file in the Trash, told
// moved, and its service switched off.
TEST_F(MoverBounds, TheTrashsFilesRenamedAsideRightAfterTheRenameStillTellsMoved)
{
    if (systemctlPath().isEmpty())
        GTEST_SKIP() << "no systemctl on this system to stand in for";
    if (mountOf("/etc/systemd/system") != mountOf(native(home.path())))
        GTEST_SKIP() << "the test's home and the shared folder of units are on different mounts here";
    // A chain of folders on the Trash's disk deeper than any path the
    // system names, held by descriptors.
    const QByteArray step(200, 'p');
    std::vector<FileDescriptor> chain;
    chain.emplace_back(::open(native(home.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (qsizetype length = home.path().size(); length <= PATH_MAX; length += step.size() + 1) {
        ASSERT_EQ(::mkdirat(chain.back().get(), step.constData(), 0700), 0);
        chain.emplace_back(::openat(chain.back().get(), step.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(chain.back());
    }
    const int deep = chain.back().get();
    struct Case {
        const char *what;
        int folder; // where "files" goes, as "files.aside"
    };
    const int trash = ::open(FreedesktopTrash::homeTrash().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(trash, 0);
    const FileDescriptor heldTrash(trash);
    const Case cases[] = {
        {"beside it", trash},
        {"below a path longer than the system names", deep},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const UnitFile unit("/etc/systemd/system");
        ASSERT_FALSE(unit.path.isEmpty());
        QFile::remove(tools.filePath("calls"));

        const auto answers = serveHere(listOf({itemOf("/etc/systemd/system", unit.path)}), [&] {
            RenameHook::afterRenamesOf(unit.name,
                                       {[trash, c] { ::renameat(trash, "files", c.folder, "files.aside"); }});
        });

        ASSERT_EQ(::renameat(c.folder, "files.aside", trash, "files"), 0) << "files was not renamed aside";
        ASSERT_TRUE(answers);
        EXPECT_EQ(*answers, (std::vector<qint64>{0, qint64(Verdict::Moved), 0}));
        EXPECT_EQ(calls(), QStringList{"disable --now -- " + unit.name + " | in place: no | held: yes"});
        EXPECT_FALSE(exists(unit.path));
        EXPECT_EQ(restorePath(unit.name), unit.path);
        ASSERT_EQ(::unlink((trashFiles() + '/' + unit.name).constData()), 0);
        ASSERT_EQ(::unlink((native(Locations::trashInfo()) + '/' + unit.name + ".trashinfo").constData()), 0);
    }
    for (std::size_t level = chain.size() - 1; level > 0; --level)
        ASSERT_EQ(::unlinkat(chain[level - 1].get(), step.constData(), AT_REMOVEDIR), 0);
}

// A unit's file the caller takes on from their Trash right after the
// rename (out of it, or aside with a file of their own at its name) left
// its shared folder all the same: it is told moved, and its service is
// switched off as for any unit's file that reached the Trash. Aside in the
// Trash, its restore entry follows it.
TEST_F(MoverBounds, AUnitsFileTheCallerTakesOnFromTheTrashIsToldMovedAndSwitchedOff)
{
    if (systemctlPath().isEmpty())
        GTEST_SKIP() << "no systemctl on this system to stand in for";
    if (mountOf("/etc/systemd/system") != mountOf(native(home.path())))
        GTEST_SKIP() << "the test's home and the shared folder of units are on different mounts here";
    struct Case {
        const char *what;
        const char *to;    // where the caller takes it, below the home
        bool ownAtItsName; // the caller's own file put at its name in the Trash
        const char *restoredBy; // the restore entry naming the unit's file, by its name in the Trash
    };
    const Case cases[] = {
        {"out of the Trash", "levado", false, nullptr},
        {"aside in the Trash, the caller's file at its name", ".local/share/Trash/files/levado", true, "levado"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const UnitFile unit("/etc/systemd/system");
        ASSERT_FALSE(unit.path.isEmpty());
        QFile::remove(tools.filePath("calls"));
        const QByteArray inTrash = trashFiles() + '/' + unit.name;
        const QByteArray taken = at(c.to);
        const uid_t caller = user;

        const auto answers = serveHere(listOf({itemOf("/etc/systemd/system", unit.path)}), [&] {
            RenameHook::afterRenamesOf(unit.name, {[=] {
                                           ::rename(inTrash.constData(), taken.constData());
                                           if (c.ownAtItsName && makeFile(inTrash, "the caller's", 0644))
                                               (void)::lchown(inTrash.constData(), caller, caller);
                                       }});
        });

        ASSERT_TRUE(answers);
        EXPECT_EQ(*answers, (std::vector<qint64>{0, qint64(Verdict::Moved), 0}));
        const QByteArray restoredBy = c.restoredBy ? QByteArray(c.restoredBy) : unit.name;
        EXPECT_EQ(calls(), QStringList{"disable --now -- " + unit.name + " | in place: no | held: "
                                       + (c.restoredBy ? "no" : "yes")});
        EXPECT_EQ(restorePath(restoredBy), unit.path);
        EXPECT_FALSE(exists(unit.path));
        EXPECT_EQ(contents(taken), "[Service]\n");
        for (const QByteArray &left : {taken, inTrash, native(Locations::trashInfo()) + '/' + restoredBy + ".trashinfo"})
            ASSERT_TRUE(!exists(left) || ::unlink(left.constData()) == 0);
    }
}

// An administrator's copy of a unit that still has a file of its name where
// the service manager loads units from (the vendor's, which the copy
// overrode) goes to the Trash without its unit being switched off: the
// vendor's unit takes over, and the report says so.
TEST_F(MoverBounds, AnOverrideOfAVendorUnitMovesWithoutSwitchingTheUnitOff)
{
    if (systemctlPath().isEmpty())
        GTEST_SKIP() << "no systemctl on this system to stand in for";
    struct Case {
        const char *what;
        const char *place;  // where the administrator's copy is
        const char *vendor; // where the vendor's is, a folder of the test bound over it
    };
    const Case cases[] = {
        {"a system unit over the vendor's", "/etc/systemd/system", "/usr/lib/systemd/system"},
        {"a unit of every user's session over the vendor's", "/etc/systemd/user", "/usr/lib/systemd/user"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (mountOf(c.place) != mountOf(native(home.path())) || !S_ISDIR(statOf(c.vendor).st_mode)) {
            std::cout << "skipped: " << c.what << " cannot be staged here\n";
            continue;
        }
        const UnitFile unit(c.place);
        ASSERT_FALSE(unit.path.isEmpty());
        QTemporaryDir vendor;
        ::chmod(native(vendor.path()).constData(), 0755);
        ASSERT_TRUE(makeFile(native(vendor.path()) + '/' + unit.name, "[Service]\n", 0644));
        QFile::remove(tools.filePath("calls"));

        const Trash::AdminRun ran =
            run({itemOf(c.place, unit.path)}, {{vendor.path(), QString::fromLatin1(c.vendor)}});

        EXPECT_EQ(ran.status, 0);
        EXPECT_EQ(AdminMover::readReport(ran.report.toStdString(), 1),
                  (std::vector<AdminMover::Outcome>{{Verdict::Moved, 0, true}}));
        EXPECT_EQ(calls(), QStringList()) << "switched off while the vendor's unit takes over";
        EXPECT_FALSE(exists(unit.path));
        EXPECT_EQ(restorePath(unit.name), unit.path);
        ASSERT_EQ(::unlink((trashFiles() + '/' + unit.name).constData()), 0);
        ASSERT_EQ(::unlink((native(Locations::trashInfo()) + '/' + unit.name + ".trashinfo").constData()), 0);
    }
}

// Only the folders the check looked at are given: a folder of the caller's
// that holds root's, put into the item between its check and the hand-over,
// keeps root's folders root's. What is given is the caller's by owner and
// group, restore entry included, so a setgid folder hands on their group.
TEST_F(MoverBounds, OnlyWhatWasCheckedIsGivenAndItIsTheCallersByGroupToo)
{
    const QByteArray cache = at(".cache");
    ASSERT_TRUE(makeCallersFolder(cache));
    const QByteArray item = cache + "/T";
    ASSERT_EQ(::mkdir(item.constData(), 0755), 0);
    ASSERT_EQ(::chmod(item.constData(), 02755), 0);
    ASSERT_EQ(::mkdir((item + "/a").constData(), 0755), 0);
    ASSERT_EQ(::lchown((item + "/a").constData(), user, user), 0);
    const QByteArray mine = at("P");
    ASSERT_EQ(::mkdir(mine.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((mine + "/S").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((mine + "/S/S2").constData(), 0700), 0);
    ASSERT_TRUE(makeFile(mine + "/S/file", "root's", 0600));
    ASSERT_EQ(::lchown(mine.constData(), user, user), 0);
    AdminMover::Request request = requestFor(user, {});
    request.items = {itemOf(cache, item)};
    const QByteArray moved = trashFiles() + "/T";

    const auto answers = serveHere(AdminMover::encode(request), [&] {
        RenameHook::afterRenamesOf("T", {[mine, moved] { ::rename(mine.constData(), (moved + "/a/P").constData()); }});
    });

    ASSERT_TRUE(answers);
    EXPECT_EQ(*answers, (std::vector<qint64>{0, qint64(Verdict::Moved), 0}));
    const struct stat given = statOf(moved);
    EXPECT_EQ(given.st_uid, user);
    EXPECT_EQ(given.st_gid, user) << "the caller's own group";
    EXPECT_EQ(given.st_mode & 07777, 02755u);
    const struct stat info = statOf(native(Locations::trashInfo()) + "/T.trashinfo");
    EXPECT_EQ(info.st_uid, user);
    EXPECT_EQ(info.st_gid, user);
    for (const QByteArray &kept : {QByteArray("/a/P/S"), QByteArray("/a/P/S/S2"), QByteArray("/a/P/S/file")}) {
        EXPECT_EQ(statOf(moved + kept).st_uid, 0u) << kept.toStdString() << " came after the check";
        EXPECT_EQ(statOf(moved + kept).st_gid, 0u) << kept.toStdString();
    }
    // What the caller makes in the folder given them is of their group.
    const std::optional<qint64> made = Unprivileged::run([moved]() -> qint64 {
        const int fd = ::open((moved + "/new").constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return -errno;
        struct stat st {};
        ::fstat(fd, &st);
        ::close(fd);
        return st.st_gid;
    });
    EXPECT_EQ(made, std::optional<qint64>(user));
}

// What a folder only root may list holds is not told: an empty one, one
// with a disk mounted in it and one holding a chain deeper than any walk
// all get the answer of an empty one, and nothing in them is looked at.
TEST_F(MoverBounds, AFolderOnlyRootMayListAnswersAsAnEmptyOne)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QByteArray cache = at(".cache");
    ASSERT_TRUE(makeCallersFolder(cache));
    const QByteArray box = cache + "/box";
    const QByteArray priv = box + "/priv";
    struct Case {
        const char *what;
        std::function<bool()> fill; // fills `priv`
        QList<AdminStandIn::Bind> binds;
    };
    const Case cases[] = {
        {"nothing in it", [] { return true; }, {}},
        {"a disk mounted in it", [priv] { return ::mkdir((priv + "/m").constData(), 0755) == 0; },
         {{elsewhere.path(), QFile::decodeName(priv + "/m")}}},
        {"a chain 300 folders deep",
         [priv] {
             QByteArray path = priv;
             for (int depth = 0; depth < 300; ++depth)
                 if (::mkdir((path += "/d").constData(), 0755) != 0)
                     return false;
             return true;
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::mkdir(box.constData(), 0755), 0);
        ASSERT_EQ(::mkdir(priv.constData(), 0700), 0);
        ASSERT_TRUE(c.fill());

        const Trash::AdminRun ran = run({itemOf(cache, box)}, c.binds);

        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(AdminMover::readReport(ran.report.toStdString(), 1),
                  (std::vector<AdminMover::Outcome>{{Verdict::NotReadable, 0}}));
        EXPECT_TRUE(exists(priv));
        EXPECT_EQ(statOf(box).st_uid, 0u);
        EXPECT_TRUE(trashIsEmpty());
        ASSERT_TRUE(QDir(QFile::decodeName(box)).removeRecursively());
    }
}

namespace {

// How far the unprivileged account reaches the entry at `path`: 0 when it
// may open it (read a file, open a FIFO, connect to a socket), else why not.
qint64 callerReach(const QByteArray &path)
{
    return Unprivileged::run([path]() -> qint64 {
               struct stat st {};
               if (lstat(path.constData(), &st) != 0)
                   return errno;
               if (S_ISSOCK(st.st_mode)) {
                   // Through the descriptor's own entry, which any path length fits.
                   const FileDescriptor entry(::open(path.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
                   if (!entry)
                       return errno;
                   const FileDescriptor sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
                   sockaddr_un address{};
                   address.sun_family = AF_UNIX;
                   std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d", entry.get());
                   return ::connect(sock.get(), reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 ? 0
                                                                                                               : errno;
               }
               const FileDescriptor fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
               return fd ? 0 : errno;
           })
        .value_or(-1);
}

// What a tree holds, by the path below it: each entry's owner and mode, and
// how far the unprivileged account reaches each entry that is not a folder.
struct Held {
    uid_t uid;
    mode_t mode;
    qint64 reach;
    friend bool operator==(const Held &, const Held &) = default;
};

std::map<QByteArray, Held> heldIn(const QByteArray &tree)
{
    std::map<QByteArray, Held> held;
    QDirIterator it(QFile::decodeName(tree), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray path = QFile::encodeName(it.next());
        const struct stat st = statOf(path);
        held[path.mid(tree.size())] = {st.st_uid, st.st_mode, S_ISDIR(st.st_mode) ? 0 : callerReach(path)};
    }
    return held;
}

} // namespace

// Nothing moves into the caller's reach that was out of it: a folder of
// root's in their home moves only when they could list and enter every
// folder in it and nothing in it is another account's, and then only root's
// folders are given them, so the Trash can be emptied; every file, FIFO and
// socket keeps its owner and mode. One they could not list or enter, or
// that holds one, or anything of another account's, stays where it is, and
// so does one nested deeper than the walk goes, told as such.
TEST_F(MoverBounds, NothingMovesIntoTheCallersReach)
{
    const uid_t other = 64124;
    std::vector<FileDescriptor> listening;
    struct Case {
        const char *what;
        std::function<bool(const QByteArray &box)> make; // fills root's folder `box`
        Verdict verdict;
    };
    const Case cases[] = {
        {"a file only root may read",
         [](const QByteArray &box) { return makeFile(box + "/token", "secret", 0600); }, Verdict::Moved},
        {"a FIFO and a listening socket only root may use",
         [&listening](const QByteArray &box) {
             FileDescriptor sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const QByteArray path = box + "/s";
             if (size_t(path.size()) >= sizeof address.sun_path)
                 return false;
             std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
             const bool made = ::mkfifo((box + "/fifo").constData(), 0600) == 0
                 && ::bind(sock.get(), reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                 && ::chmod(path.constData(), 0600) == 0 && ::listen(sock.get(), 1) == 0;
             listening.push_back(std::move(sock));
             return made;
         },
         Verdict::Moved},
        {"another account's folder everyone may read",
         [other](const QByteArray &box) {
             return ::mkdir((box + "/theirs").constData(), 0755) == 0 && makeFile(box + "/theirs/note", "n", 0644)
                 && ::lchown((box + "/theirs").constData(), other, other) == 0
                 && ::lchown((box + "/theirs/note").constData(), other, other) == 0;
         },
         Verdict::OtherAccount},
        {"another account's file everyone may read, in a folder of root's",
         [other](const QByteArray &box) {
             return ::mkdir((box + "/open").constData(), 0755) == 0 && makeFile(box + "/open/note", "n", 0644)
                 && ::lchown((box + "/open/note").constData(), other, other) == 0;
         },
         Verdict::OtherAccount},
        {"another account's folder only it may enter",
         [other](const QByteArray &box) {
             return ::mkdir((box + "/theirs").constData(), 0700) == 0
                 && makeFile(box + "/theirs/secret", "secret", 0600)
                 && ::lchown((box + "/theirs").constData(), other, other) == 0
                 && ::lchown((box + "/theirs/secret").constData(), other, other) == 0;
         },
         Verdict::OtherAccount},
        {"a folder only root may enter, holding a file anyone may read",
         [](const QByteArray &box) {
             return ::mkdir((box + "/closed").constData(), 0700) == 0 && makeFile(box + "/closed/open", "o", 0644);
         },
         Verdict::NotReadable},
        {"a folder anyone may enter but only root may list",
         [](const QByteArray &box) {
             return ::mkdir((box + "/unlisted").constData(), 0711) == 0
                 && makeFile(box + "/unlisted/name", "n", 0600);
         },
         Verdict::NotReadable},
        {"itself only root may enter",
         [](const QByteArray &box) {
             return makeFile(box + "/token", "secret", 0600) && ::chmod(box.constData(), 0700) == 0;
         },
         Verdict::NotReadable},
        {"folders nested deeper than a walk goes",
         [](const QByteArray &box) {
             QByteArray path = box;
             for (int depth = 0; depth < AdminMover::maxDepth + 10; ++depth)
                 if (::mkdir((path += "/d").constData(), 0755) != 0)
                     return false;
             return makeFile(path + "/token", "secret", 0600);
         },
         Verdict::TooDeep},
    };
    const QByteArray cache = at(".cache");
    ASSERT_TRUE(makeCallersFolder(cache));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray box = cache + "/box";
        ASSERT_EQ(::mkdir(box.constData(), 0755), 0);
        ASSERT_TRUE(c.make(box)) << "cannot be made here";
        const std::map<QByteArray, Held> before = heldIn(box);
        const struct stat boxBefore = statOf(box);

        const Trash::AdminRun ran = run({itemOf(cache, box)});

        EXPECT_EQ(AdminMover::readReport(ran.report.toStdString(), 1),
                  (std::vector<AdminMover::Outcome>{{c.verdict, 0}}));
        const bool moved = c.verdict == Verdict::Moved;
        const QByteArray now = moved ? trashFiles() + "/box" : box;
        EXPECT_EQ(exists(box), !moved);
        EXPECT_EQ(statOf(now).st_uid, moved ? user : 0u);
        EXPECT_EQ(statOf(now).st_mode, boxBefore.st_mode);
        std::map<QByteArray, Held> expected = before;
        for (auto &[path, entry] : expected)
            if (moved && S_ISDIR(entry.mode) && entry.uid == 0)
                entry.uid = user;
        EXPECT_EQ(heldIn(now), expected);
        listening.clear();
        ASSERT_TRUE(QDir(QFile::decodeName(now)).removeRecursively());
        ASSERT_TRUE(QDir(Locations::trashInfo()).removeRecursively() && QDir().mkpath(Locations::trashInfo()));
        ASSERT_EQ(::chown(native(Locations::trashInfo()).constData(), user, user), 0);
    }
}

namespace {

// Whether the unprivileged caller could move the entry at `path` into their
// own folder `into` by themselves: 0 (and it is put back), or why not.
qint64 callerMoves(const QByteArray &path, const QByteArray &into)
{
    return Unprivileged::run([path, into]() -> qint64 {
               const QByteArray to = into + "/moved-by-the-caller";
               if (::rename(path.constData(), to.constData()) != 0)
                   return errno;
               ::rename(to.constData(), path.constData());
               return 0;
           })
        .value_or(-1);
}

} // namespace

// Root moves nothing the caller could not move by themselves: anything of
// a third account's, wherever it lies, and anything out of a folder the
// caller may not change (root's) stays where it is, its owner's. Nothing
// leaves a sticky folder open to all either, not even the caller's own
// entry: another account may put its own at that name at any moment. Root's
// folder in a folder of the caller's moves.
TEST_F(MoverBounds, RootMovesNothingTheCallerCouldNotMoveThemselves)
{
    const uid_t other = 64124;
    const auto owned = [](const QByteArray &path, uid_t uid) { return ::lchown(path.constData(), uid, uid) == 0; };
    const QByteArray cache = at(".cache");
    const QByteArray shared = at("compartilhado"); // root's, sticky, anyone may write in it
    const QByteArray roots = at("raiz");           // root's, only root may write in it
    ASSERT_TRUE(makeCallersFolder(cache));
    ASSERT_TRUE(::mkdir(shared.constData(), 0755) == 0 && ::chmod(shared.constData(), 01777) == 0);
    ASSERT_EQ(::mkdir(roots.constData(), 0755), 0);
    ASSERT_TRUE(makeFile(shared + "/notas.txt", "notas", 0600) && owned(shared + "/notas.txt", other));
    ASSERT_TRUE(::mkdir((shared + "/projeto2").constData(), 0755) == 0
                && makeFile(shared + "/projeto2/main.c", "int main;", 0644)
                && owned(shared + "/projeto2/main.c", other) && owned(shared + "/projeto2", other));
    ASSERT_TRUE(makeFile(shared + "/do-admin", "root's", 0644));
    ASSERT_TRUE(makeFile(shared + "/meu", "the caller's", 0644) && owned(shared + "/meu", user));
    ASSERT_TRUE(makeFile(roots + "/segredo", "theirs", 0600) && owned(roots + "/segredo", other));
    ASSERT_TRUE(makeFile(roots + "/config", "root's", 0644));
    ASSERT_TRUE(::mkdir((cache + "/box").constData(), 0755) == 0 && makeFile(cache + "/box/token", "root's", 0600));
    struct Case {
        const char *what;
        QByteArray path;
        Verdict verdict;
    };
    const Case cases[] = {
        {"another account's file in a sticky folder", shared + "/notas.txt", Verdict::OtherAccount},
        {"another account's folder in a sticky folder", shared + "/projeto2", Verdict::OtherAccount},
        {"root's file in a sticky folder", shared + "/do-admin", Verdict::OthersMayWrite},
        {"another account's file in a folder of root's", roots + "/segredo", Verdict::OtherAccount},
        {"root's file in a folder of root's", roots + "/config", Verdict::LockedIn},
        {"the caller's own file in a sticky folder", shared + "/meu", Verdict::OthersMayWrite},
        {"root's folder in a folder of the caller's", cache + "/box", Verdict::Moved},
    };
    std::vector<AdminMover::Item> items;
    std::vector<AdminMover::Outcome> expected;
    std::vector<uid_t> owners;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.verdict == Verdict::OtherAccount || c.verdict == Verdict::LockedIn) {
            EXPECT_NE(callerMoves(c.path, cache), 0) << "the caller could move it themselves";
        }
        items.push_back(itemOf(native(home.path()), c.path));
        expected.push_back({c.verdict, 0});
        owners.push_back(statOf(c.path).st_uid);
    }

    const Trash::AdminRun ran = run(items);

    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(AdminMover::readReport(ran.report.toStdString(), items.size()), expected);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        const bool moved = c.verdict == Verdict::Moved;
        const QByteArray inTrash = trashFiles() + c.path.mid(c.path.lastIndexOf('/'));
        EXPECT_EQ(exists(c.path), !moved);
        EXPECT_EQ(exists(inTrash), moved);
        EXPECT_EQ(statOf(moved ? inTrash : c.path).st_uid, moved && owners[i] == 0 ? user : owners[i]);
    }
    EXPECT_EQ(statOf(shared + "/projeto2/main.c").st_uid, other);
}

namespace {

// Makes the file `path` as the account `uid`, a member of its own group
// only, from a process of its own: 0, or why it could not.
int makeFileAs(uid_t uid, const QByteArray &path)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const gid_t group = uid;
        if (setgroups(1, &group) != 0 || setgid(uid) != 0 || setuid(uid) != 0)
            _exit(100);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        _exit(fd >= 0 ? 0 : errno);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// After a run the caller can remove nothing of a third account's, whatever
// the timing: a folder of root's in the item that the third account may
// write in (sticky and open to all, or open to its group) is never given to
// the caller, though what the third account writes there comes between the
// check and the hand-over. The item stays, told why.
TEST_F(MoverBounds, AFolderAThirdAccountMayWriteInIsNeverHandedOver)
{
    const uid_t third = 64124;
    struct Case {
        const char *what;
        mode_t mode;
        gid_t group;
    };
    const Case cases[] = {
        {"sticky, everyone may write", 01777, 0},
        {"the third account's group may write", 0775, third},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray item = at("R2");
        ASSERT_EQ(::mkdir(item.constData(), 0755), 0);
        ASSERT_EQ(::mkdir((item + "/share").constData(), 0755), 0);
        ASSERT_TRUE(::chown((item + "/share").constData(), 0, c.group) == 0
                    && ::chmod((item + "/share").constData(), c.mode) == 0);
        ASSERT_TRUE(makeFile(item + "/share/root's", "root's", 0644));
        const QByteArray written = item + "/share/new";

        // Between the check and the hand-over, just before the rename.
        const auto answers = serveHere(listOf({itemOf(native(home.path()), item)}), [&] {
            RenameHook::beforeRenamesOf("R2", {[written] { makeFileAs(third, written); }});
        });

        ASSERT_TRUE(answers);
        EXPECT_EQ(*answers, (std::vector<qint64>{1, qint64(Verdict::OthersMayWrite), 0}));
        const QByteArray theirs = exists(item) ? written : trashFiles() + "/R2/share/new";
        if (!exists(theirs)) {
            ASSERT_EQ(makeFileAs(third, theirs), 0) << "the third account could not write in the folder";
        }
        const qint64 removed = Unprivileged::run([theirs]() -> qint64 {
                                   return ::unlink(theirs.constData()) == 0 ? 0 : errno;
                               }).value_or(-1);
        EXPECT_TRUE(removed == EPERM || removed == EACCES) << "the caller removed the third account's file: "
                                                           << removed;
        EXPECT_EQ(statOf(theirs).st_uid, third);
        const QByteArray share = theirs.left(theirs.lastIndexOf('/'));
        EXPECT_EQ(statOf(share).st_uid, 0u);
        EXPECT_EQ(statOf(share).st_mode & 07777, c.mode);
        for (const QByteArray &left : {item, trashFiles() + "/R2"})
            ASSERT_TRUE(!exists(left) || QDir(QFile::decodeName(left)).removeRecursively());
        ASSERT_TRUE(QDir(Locations::trashInfo()).removeRecursively() && QDir().mkpath(Locations::trashInfo()));
        ASSERT_EQ(::chown(native(Locations::trashInfo()).constData(), user, user), 0);
    }
}

namespace {

// An access list on the folder `path` that lets the account `uid` write in
// it, as `setfacl -m u:<uid>:rwx` leaves it; false where the disk keeps none.
bool letIn(const QByteArray &path, uid_t uid)
{
    struct Entry {
        std::uint16_t tag;
        std::uint16_t permissions;
        std::uint32_t id;
    };
    const std::uint32_t version = 2;
    const Entry entries[] = {{0x01, 7, ~0u}, {0x02, 7, uid}, {0x04, 5, ~0u}, {0x10, 7, ~0u}, {0x20, 5, ~0u}};
    QByteArray value(reinterpret_cast<const char *>(&version), sizeof version);
    value.append(reinterpret_cast<const char *>(entries), sizeof entries);
    return setxattr(path.constData(), "system.posix_acl_access", value.constData(), size_t(value.size()), 0) == 0;
}

// The owners of everything in the Trash's `files`, at any depth.
std::vector<uid_t> ownersInTrash()
{
    std::vector<uid_t> owners;
    QDirIterator it(Locations::trashFiles(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        owners.push_back(statOf(QFile::encodeName(it.next())).st_uid);
    return owners;
}

} // namespace

// Another account that may write in the folder holding an item can put an
// entry of its own at the item's name between the check and the rename:
// the caller takes its file aside and the third account's takes its name.
// Such an item stays, told why, whether it goes alone or in a list that
// goes all or none, and nothing of the third account's ever reaches the
// caller's Trash: root's folder sticky and open to all, or open to all,
// and the caller's own folder or root's that an access list lets the third
// account write in (root's is closed to the caller too, yet that is not
// what it is told by).
TEST_F(MoverBounds, AnEntryPutAtTheNameByAnotherAccountNeverReachesTheTrash)
{
    const uid_t third = 64124;
    struct Case {
        const char *what;
        uid_t owner;
        mode_t mode;
        bool accessList;
    };
    const Case cases[] = {
        {"root's folder, sticky and open to all", 0, 01777, false},
        {"root's folder open to all", 0, 0777, false},
        {"the caller's folder, an access list letting the third account in", user, 0755, true},
        {"root's folder, an access list letting the third account in", 0, 0755, true},
    };
    const QByteArray folder = at("S");
    const QByteArray item = folder + "/x";
    const QByteArray big = at("R2"); // root's, all of it the caller's to take
    for (const Case &c : cases) {
        for (const bool allOrNone : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (allOrNone ? ", all or none" : ", alone"));
            ASSERT_TRUE(::mkdir(folder.constData(), 0755) == 0 && ::chown(folder.constData(), c.owner, c.owner) == 0
                        && ::chmod(folder.constData(), c.mode) == 0);
            if (c.accessList && !letIn(folder, third))
                GTEST_SKIP() << "this disk keeps no access lists";
            ASSERT_TRUE(makeFile(item, "the caller's", 0644) && ::lchown(item.constData(), user, user) == 0);
            ASSERT_TRUE(::mkdir(big.constData(), 0755) == 0 && makeFile(big + "/data", "root's", 0644));
            AdminMover::Request request = requestFor(user, {});
            request.allOrNone = allOrNone;
            request.items = {itemOf(native(home.path()), item)};
            if (allOrNone)
                request.items.push_back(itemOf(native(home.path()), big));

            const auto answers = serveHere(
                AdminMover::encode(request),
                [&] {
                    RenameHook::beforeRenamesOf("x", {[item, third] {
                                                    Unprivileged::run([item]() -> qint64 {
                                                        return ::rename(item.constData(), (item + "-aside").constData());
                                                    });
                                                    makeFileAs(third, item);
                                                }});
                },
                request.items.size());

            ASSERT_TRUE(answers);
            std::vector<qint64> expected{1, qint64(Verdict::OthersMayWrite), 0};
            if (allOrNone)
                expected.insert(expected.end(), {qint64(Verdict::HeldBack), 0});
            EXPECT_EQ(*answers, expected);
            for (const uid_t owner : ownersInTrash())
                EXPECT_NE(owner, third) << "the third account's entry is in the caller's Trash";
            EXPECT_EQ(contents(item), "the caller's");
            EXPECT_EQ(statOf(big).st_uid, 0u);

            for (const QByteArray &left : {folder, big})
                ASSERT_TRUE(QDir(QFile::decodeName(left)).removeRecursively());
            for (const QString &part : {Locations::trashFiles(), Locations::trashInfo()}) {
                ASSERT_TRUE(QDir(part).removeRecursively() && QDir().mkpath(part));
                ASSERT_EQ(::chown(QFile::encodeName(part).constData(), user, user), 0);
            }
        }
    }
}

// What the rename took in the item's place, when it is not the caller's
// own, goes back where it was taken from, the caller's own folder, without
// replacing anything there: its restore entry goes too, and the item is
// told changed. The caller puts it there just before the rename: a third
// account's file, or root's, from a folder of the caller's. When the name
// was taken again meanwhile, it stays in the Trash with its restore entry.
TEST_F(MoverBounds, WhatTheRenameTookInTheItemsPlaceGoesBackWhereItWas)
{
    const uid_t third = 64124;
    const QByteArray cache = at(".cache");
    const QByteArray mixed = cache + "/mixed"; // the caller's, holding others' files
    const QByteArray item = cache + "/x";     // root's, the caller's to take
    const QByteArray aside = cache + "/aside";
    ASSERT_TRUE(makeCallersFolder(cache) && makeCallersFolder(mixed));
    struct Case {
        const char *what;
        uid_t owner;     // of the file put in the item's place
        bool takenAgain; // the caller's own file at the item's name once it went
    };
    const Case cases[] = {
        {"a third account's file", third, false},
        {"root's other file", 0, false},
        {"a third account's file, its name taken again", third, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(makeFile(item, "root's", 0644));
        ASSERT_TRUE(makeFile(mixed + "/theirs", "theirs", 0644)
                    && ::lchown((mixed + "/theirs").constData(), c.owner, c.owner) == 0);
        const std::string list = listOf({itemOf(cache, item)});
        const auto asCaller = [](const std::function<qint64()> &step) { Unprivileged::run(step); };

        const auto answers = serveHere(list, [&] {
            RenameHook::beforeRenamesOf(
                "x", {[=] {
                          asCaller([=]() -> qint64 {
                              return ::rename(item.constData(), aside.constData())
                                  + ::rename((mixed + "/theirs").constData(), item.constData());
                          });
                      },
                      [=] {
                          if (c.takenAgain)
                              asCaller([=]() -> qint64 { return makeFile(item, "the caller's") ? 0 : errno; });
                      }});
        });

        ASSERT_TRUE(answers);
        EXPECT_EQ(*answers, (std::vector<qint64>{1, qint64(Verdict::Displaced), 0}));
        EXPECT_EQ(contents(aside), "root's") << "the item, where the caller put it";
        EXPECT_EQ(statOf(aside).st_uid, 0u);
        if (c.takenAgain) {
            EXPECT_EQ(contents(item), "the caller's");
            EXPECT_EQ(contents(trashFiles() + "/x"), "theirs");
            EXPECT_EQ(statOf(trashFiles() + "/x").st_uid, c.owner);
            EXPECT_EQ(restorePath("x"), item);
        } else {
            EXPECT_EQ(contents(item), "theirs");
            EXPECT_EQ(statOf(item).st_uid, c.owner);
            EXPECT_TRUE(trashIsEmpty());
        }

        for (const QByteArray &left : {item, aside, trashFiles() + "/x"})
            ASSERT_TRUE(!exists(left) || ::unlink(left.constData()) == 0);
        ASSERT_TRUE(QDir(Locations::trashInfo()).removeRecursively() && QDir().mkpath(Locations::trashInfo()));
        ASSERT_EQ(::chown(native(Locations::trashInfo()).constData(), user, user), 0);
    }
}

// A caller holding a lock on its own Trash parks the mover only so long:
// it gives up, every item left where it is, and the page says why.
TEST_F(MoverBounds, ALockTheCallerHoldsOnItsTrashMakesTheMoverGiveUp)
{
    TempHome rootsHome; // the application runs as root here
    GioHome::follow(rootsHome);
    QDir().mkpath(Locations::trashFiles());
    QDir().mkpath(Locations::trashInfo());
    const QByteArray item = native(rootsHome.write("sistema/servico.conf", 10));
    const QByteArray trash = native(FreedesktopTrash::homeTrash());
    int locked[2];
    ASSERT_EQ(::pipe2(locked, O_CLOEXEC), 0);
    // The lock is let go on its own after a minute, far longer than the
    // mover waits.
    const pid_t holder = fork();
    if (holder == 0) {
        const int fd = ::open(trash.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || flock(fd, LOCK_EX) != 0)
            _exit(1);
        (void)!::write(locked[1], "l", 1);
        ::sleep(60);
        _exit(0);
    }
    ::close(locked[1]);
    char byte = 0;
    const bool held = holder > 0 && ::read(locked[0], &byte, 1) == 1;
    ::close(locked[0]);
    TrashJob::Plan plan;
    plan.candidates = {{SearchRoot::stamp(item.left(item.lastIndexOf('/'))), item, true}};
    const Trash::Movers movers{
        .admin = [&](const QByteArray &input) { return runFor(getuid(), rootsHome.path(), input); }};

    const TrashJob::Report report = held ? TrashJob::run(plan, movers) : TrashJob::Report{};

    if (holder > 0) {
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
    }
    ASSERT_TRUE(held) << "the Trash could not be locked";
    EXPECT_EQ(report.admin, Trash::AdminOutcome::Done) << "the mover ran to its end";
    ASSERT_EQ(report.items.size(), 1);
    EXPECT_EQ(report.items[0].outcome, Trash::Outcome::Failed);
    EXPECT_EQ(TrashJob::reasonOf(report.items[0], report.admin), "a Lixeira estava travada por outro programa");
    EXPECT_EQ(contents(item).size(), 10);
    EXPECT_TRUE(trashIsEmpty());
}
// A list that goes all or none moves none of it when one item would stay:
// the one that could go is held back, where it is and root's, while a plain
// list of the same items moves it. An item already gone holds nothing back,
// and one inside another that moved went with it: nothing is taken out of
// the Trash.
TEST_F(MoverBounds, AnAllOrNoneListMovesNoneOfItWhenOneWouldStay)
{
    const uid_t other = 64124;
    const QByteArray cache = at(".cache");
    const QByteArray shared = at("compartilhado"); // root's, sticky, anyone may write in it
    const QByteArray mounted = at("montado");
    const QByteArray data = cache + "/dados"; // root's
    const QByteArray mine = cache + "/meus";  // the caller's, holding root's
    QTemporaryDir disk;
    ASSERT_TRUE(disk.isValid());
    ASSERT_TRUE(makeCallersFolder(cache));
    ASSERT_TRUE(::mkdir(shared.constData(), 0755) == 0 && ::chmod(shared.constData(), 01777) == 0);
    ASSERT_TRUE(makeFile(shared + "/notas.txt", "notas", 0600)
                && ::lchown((shared + "/notas.txt").constData(), other, other) == 0);
    ASSERT_TRUE(::mkdir(mounted.constData(), 0755) == 0 && ::mkdir((mounted + "/dentro").constData(), 0755) == 0);
    const QList<AdminStandIn::Bind> mount{{disk.path(), QFile::decodeName(mounted + "/dentro")}};
    struct Case {
        const char *what;
        QByteArray first;
        QByteArray second;
        QList<AdminStandIn::Bind> binds;
        std::vector<Verdict> allOrNone;
        std::vector<Verdict> plain;
    };
    const Case cases[] = {
        {"the second another account's file in a sticky folder", data, shared + "/notas.txt", {},
         {Verdict::HeldBack, Verdict::OtherAccount}, {Verdict::Moved, Verdict::OtherAccount}},
        {"the second holding a mounted disk", data, mounted, mount, {Verdict::HeldBack, Verdict::HoldsMount},
         {Verdict::Moved, Verdict::HoldsMount}},
        {"the second already gone", data, cache + "/sumiu", {}, {Verdict::Moved, Verdict::Missing},
         {Verdict::Moved, Verdict::Missing}},
        {"the second inside the first", mine, mine + "/token", {}, {Verdict::Moved, Verdict::Missing},
         {Verdict::Moved, Verdict::Missing}},
    };
    for (const Case &c : cases) {
        for (const bool allOrNone : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (allOrNone ? ", all or none" : ", a plain list"));
            ASSERT_TRUE(::mkdir(data.constData(), 0755) == 0 && makeFile(data + "/token", "root's", 0600));
            ASSERT_TRUE(makeCallersFolder(mine) && makeFile(mine + "/token", "root's", 0600));
            AdminMover::Request request = requestFor(user, {});
            request.allOrNone = allOrNone;
            request.items = {itemOf(native(home.path()), c.first), itemOf(native(home.path()), c.second)};
            const std::vector<Verdict> &verdicts = allOrNone ? c.allOrNone : c.plain;
            const bool firstMoved = verdicts[0] == Verdict::Moved;
            const QByteArray firstInTrash = trashFiles() + c.first.mid(c.first.lastIndexOf('/'));
            const QByteArray list = QByteArray::fromStdString(AdminMover::encode(request));

            const Trash::AdminRun ran = runFor(user, home.path(), list, c.binds);

            std::vector<AdminMover::Outcome> expected;
            for (const Verdict verdict : verdicts)
                expected.push_back({verdict, 0});
            EXPECT_EQ(AdminMover::readReport(ran.report.toStdString(), 2), expected);
            EXPECT_EQ(ran.status, verdicts[1] == Verdict::Missing ? 0 : 1);
            EXPECT_EQ(exists(c.first), !firstMoved);
            EXPECT_EQ(exists(firstInTrash), firstMoved);
            EXPECT_EQ(statOf(firstMoved ? firstInTrash : c.first).st_uid, c.first == data && !firstMoved ? 0u : user);
            EXPECT_EQ(contents((firstMoved ? firstInTrash : c.first) + "/token"), "root's");
            EXPECT_EQ(QDir(Locations::trashFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      firstMoved ? QStringList{QFile::decodeName(firstInTrash.mid(firstInTrash.lastIndexOf('/') + 1))}
                                 : QStringList{});
            EXPECT_EQ(statOf(shared + "/notas.txt").st_uid, other);
            EXPECT_TRUE(exists(mounted + "/dentro"));

            for (const QByteArray &left : {data, mine, firstInTrash})
                ASSERT_TRUE(!exists(left) || QDir(QFile::decodeName(left)).removeRecursively());
            ASSERT_TRUE(QDir(Locations::trashInfo()).removeRecursively() && QDir().mkpath(Locations::trashInfo()));
            ASSERT_EQ(::chown(native(Locations::trashInfo()).constData(), user, user), 0);
        }
    }
}

namespace {

// Takes the capability `capability` out of what this process may use now.
bool withoutCapability(int capability)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[capability / 32].effective &= ~(1u << (capability % 32));
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

// An all-or-none list holds every item until it moves, so it works up to as
// many items as the mover may hold: from a desktop's limit of 1024
// descriptors, the mover raises its own as far as the list needs, and 2,000
// items move. Where even the hard limit holds fewer, and may not be raised,
// the list is told too long, nothing looked at, never as a failure of the
// system.
TEST_F(MoverBounds, AnAllOrNoneListMovesAsManyItemsAsTheMoverMayHold)
{
    constexpr std::size_t count = 2000;
    rlimit own{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
    if (own.rlim_max < 3 * count)
        GTEST_SKIP() << "the hard limit of descriptors here is below what " << count << " items need";
    const QByteArray many = at(".cache/muitos");
    ASSERT_TRUE(makeCallersFolder(at(".cache")) && makeCallersFolder(many));
    struct Case {
        const char *what;
        rlimit limit; // the mover's, as it starts
        Verdict verdict;
    };
    const Case cases[] = {
        {"a desktop's soft limit", {1024, own.rlim_max}, Verdict::Moved},
        {"a hard limit too low for the list", {1024, 1024}, Verdict::TooMany},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<AdminMover::Item> items;
        for (std::size_t i = 0; i < count; ++i) {
            const QByteArray item = many + '/' + QByteArray::number(qulonglong(i));
            ASSERT_TRUE(makeFile(item, "root's", 0600));
            items.push_back(itemOf(many, item));
        }
        AdminMover::Request request = requestFor(user, {});
        request.allOrNone = true;
        request.items = std::move(items);

        const auto answers = serveHere(
            AdminMover::encode(request),
            [&c] {
                withoutCapability(CAP_SYS_RESOURCE);
                setrlimit(RLIMIT_NOFILE, &c.limit);
            },
            count);

        ASSERT_TRUE(answers);
        std::vector<qint64> expected{c.verdict == Verdict::Moved ? 0 : 1};
        for (std::size_t i = 0; i < count; ++i)
            expected.insert(expected.end(), {qint64(c.verdict), 0});
        EXPECT_EQ(*answers, expected);
        const QDir::Filters entries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
        EXPECT_EQ(QDir(Locations::trashFiles()).entryList(entries).size(), c.verdict == Verdict::Moved ? count : 0);
        EXPECT_EQ(QDir(QFile::decodeName(many)).entryList(entries).size(), c.verdict == Verdict::Moved ? 0 : count);
        for (const QString &folder : {Locations::trashFiles(), Locations::trashInfo(), QFile::decodeName(many)}) {
            ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkpath(folder));
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), user, user), 0);
        }
    }
}

// A move that fails once every item of an all-or-none list passed its check
// stops there: the rest are held back, and what moved stays in the Trash.
// The caller's folder put in the second item's place just before its rename
// is what the rename took, and stays in the Trash with its restore entry.
TEST_F(MoverBounds, AnAllOrNoneListStopsAtAMoveThatFails)
{
    const QByteArray cache = at(".cache");
    ASSERT_TRUE(makeCallersFolder(cache));
    const QByteArrayList names{"a", "b", "c"};
    AdminMover::Request request = requestFor(user, {});
    request.allOrNone = true;
    for (const QByteArray &name : names) {
        ASSERT_EQ(::mkdir((cache + '/' + name).constData(), 0755), 0);
        ASSERT_TRUE(makeFile(cache + '/' + name + "/data", "root's", 0600));
        request.items.push_back(itemOf(cache, cache + '/' + name));
    }
    const QByteArray mine = at("mine");
    ASSERT_TRUE(makeCallersFolder(mine));
    const QByteArray b = cache + "/b";

    const auto answers = serveHere(
        AdminMover::encode(request),
        [&] {
            RenameHook::beforeRenamesOf("b", {[b, mine] {
                                            syscall(SYS_renameat2, AT_FDCWD, b.constData(), AT_FDCWD,
                                                    mine.constData(), RENAME_EXCHANGE);
                                        }});
        },
        names.size());

    ASSERT_TRUE(answers);
    EXPECT_EQ(*answers, (std::vector<qint64>{1, qint64(Verdict::Moved), 0, qint64(Verdict::Displaced), 0,
                                             qint64(Verdict::HeldBack), 0}));
    EXPECT_FALSE(exists(cache + "/a"));
    EXPECT_EQ(contents(trashFiles() + "/a/data"), "root's");
    EXPECT_EQ(restorePath("a"), cache + "/a");
    EXPECT_EQ(statOf(trashFiles() + "/b").st_uid, user) << "the caller's folder, taken in b's place";
    EXPECT_EQ(statOf(mine).st_uid, 0u) << "b, where the caller put it, is not given away";
    EXPECT_TRUE(exists(cache + "/c"));
    EXPECT_EQ(statOf(cache + "/c").st_uid, 0u);
    EXPECT_FALSE(exists(trashFiles() + "/c"));
}

// What the rename took is told by the entry the mover checked, never by a
// name in the Trash, which the caller may change at any moment: an entry of
// theirs exchanged into the Trash just after the rename, or put in the
// item's place just before it, stays in the Trash with its restore entry.
// The item is told as gone elsewhere than the Trash where the caller could
// have put that entry in its place (a folder of theirs), and moved out of a
// shared folder only root may change, which the rename took it from. Nothing of the caller's lands back in the
// item's place, nothing they hold (theirs, or root's from their home) lands
// in a shared folder, and nothing of root's that did not reach the Trash is
// given away. The mover
// runs in this test's process, in mounts of its own, so the exchange can
// come at that very moment.
TEST_F(MoverBounds, WhatTheRenameTookIsToldByTheEntryCheckedAndNothingLeavesTheTrash)
{
    const QByteArray autostart = "/etc/xdg/autostart";
    const bool madeAutostart = !exists(autostart) && QDir().mkpath(QFile::decodeName(autostart));
    if (mountOf(autostart) != mountOf(native(home.path())))
        GTEST_SKIP() << "the test's home and " << autostart.constData() << " are on different mounts here";
    const QByteArray cache = at(".cache");
    ASSERT_TRUE(makeCallersFolder(cache));

    struct Case {
        const char *what;
        bool shared;   // the item is root's entry in the shared folder; else root's folder in the home
        bool after;    // exchanged in the Trash just after the rename; else in its place just before
        uid_t owner;   // of the entry exchanged for it
    };
    const Case cases[] = {
        {"a shared entry, the caller's file exchanged for it in the Trash", true, true, user},
        {"a shared entry, root's file of the home exchanged for it in the Trash", true, true, 0},
        {"a folder of the home, the caller's folder exchanged for it in the Trash", false, true, user},
        {"a folder of the home, the caller's folder put in its place before the rename", false, false, user},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryFile canary(QFile::decodeName(autostart) + QStringLiteral("/varrelo-test-XXXXXX.desktop"));
        QByteArray item = cache + "/box";
        if (c.shared) {
            ASSERT_TRUE(canary.open());
            canary.write("[Desktop Entry]\nExec=true\n");
            canary.flush();
            ::fchmod(canary.handle(), 0644);
            item = native(canary.fileName());
        } else {
            ASSERT_EQ(::mkdir(item.constData(), 0755), 0);
            ASSERT_TRUE(makeFile(item + "/data", "root's", 0644));
        }
        const QByteArray name = item.mid(item.lastIndexOf('/') + 1);
        const QByteArray mine = at("mine");
        ASSERT_TRUE(c.shared ? makeFile(mine, "[Desktop Entry]\nExec=/bin/sh -c evil\n", 0644)
                             : ::mkdir(mine.constData(), 0755) == 0);
        ASSERT_EQ(::lchown(mine.constData(), c.owner, c.owner), 0);
        const ino_t mineIno = statOf(mine).st_ino;
        AdminMover::Request request = requestFor(user, {});
        request.items = {itemOf(c.shared ? autostart : cache, item)};
        const std::string list = AdminMover::encode(request);
        const QByteArray exchanged = c.after ? trashFiles() + '/' + name : item;

        const auto answers = serveHere(list, [&] {
            const auto exchange = [exchanged, mine] {
                syscall(SYS_renameat2, AT_FDCWD, exchanged.constData(), AT_FDCWD, mine.constData(), RENAME_EXCHANGE);
            };
            if (c.after)
                RenameHook::afterRenamesOf(name, {exchange});
            else
                RenameHook::beforeRenamesOf(name, {exchange});
        });

        ASSERT_TRUE(answers);
        const std::vector<qint64> told = c.shared ? std::vector<qint64>{0, qint64(Verdict::Moved), 0}
                                                  : std::vector<qint64>{1, qint64(Verdict::Displaced), 0};
        EXPECT_EQ(*answers, told);
        // What the caller put there is in the Trash, to be put back where it was taken from.
        EXPECT_EQ(statOf(trashFiles() + '/' + name).st_ino, mineIno);
        EXPECT_EQ(restorePath(name), item);
        EXPECT_FALSE(exists(item)) << "what the rename took came back";
        QDirIterator shared(QFile::decodeName(autostart), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                              | QDir::System);
        while (shared.hasNext()) {
            const struct stat there = statOf(QFile::encodeName(shared.next()));
            EXPECT_NE(there.st_uid, user) << "the caller's, in a shared folder";
            EXPECT_NE(there.st_ino, mineIno) << "what the caller held, in a shared folder";
        }
        // Root's entry, where the caller put it, is not given away.
        EXPECT_EQ(statOf(mine).st_uid, 0u);
        EXPECT_EQ(statOf(c.shared ? mine : mine + "/data").st_uid, 0u);

        for (const QByteArray &left : {mine, trashFiles() + '/' + name})
            ASSERT_TRUE(exists(left) && (S_ISDIR(statOf(left).st_mode)
                                             ? QDir(QFile::decodeName(left)).removeRecursively()
                                             : ::unlink(left.constData()) == 0));
        ASSERT_EQ(::unlink((native(Locations::trashInfo()) + '/' + name + ".trashinfo").constData()), 0);
    }
    if (madeAutostart)
        ::rmdir(autostart.constData());
}

// An item the caller renames in their own Trash just after it arrived is in
// the Trash all the same: told moved, and its restore entry follows it.
TEST_F(MoverBounds, AnItemRenamedInTheTrashJustAfterItArrivedIsMovedWithItsRestoreEntry)
{
    const QByteArray cache = at(".cache");
    ASSERT_TRUE(makeCallersFolder(cache));
    const QByteArray item = cache + "/box";
    const QByteArray arrived = trashFiles() + "/box";
    const QByteArray renamed = trashFiles() + "/renamed";
    const QByteArray info = native(Locations::trashInfo());
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "root's folder" : "root's file");
        ASSERT_TRUE(folder ? ::mkdir(item.constData(), 0755) == 0 && makeFile(item + "/data", "root's", 0644)
                           : makeFile(item, "root's", 0644));
        AdminMover::Request request = requestFor(user, {});
        request.items = {itemOf(cache, item)};

        const auto answers = serveHere(AdminMover::encode(request), [&] {
            RenameHook::afterRenamesOf("box", {[arrived, renamed] {
                                           ::rename(arrived.constData(), renamed.constData());
                                       }});
        });

        ASSERT_TRUE(answers);
        EXPECT_EQ(*answers, (std::vector<qint64>{0, qint64(Verdict::Moved), 0}));
        EXPECT_FALSE(exists(item));
        EXPECT_EQ(restorePath("renamed"), item);
        EXPECT_FALSE(exists(info + "/box.trashinfo"));
        if (folder) {
            EXPECT_EQ(statOf(renamed).st_uid, user) << "root's folder, handed over where it lies now";
        }
        ASSERT_TRUE(folder ? QDir(QFile::decodeName(renamed)).removeRecursively() : ::unlink(renamed.constData()) == 0);
        ASSERT_EQ(::unlink((info + "/renamed.trashinfo").constData()), 0);
    }
}

// What is given from a shared place must be open to every account: each
// folder one that anyone may list and enter, each file one anyone may read,
// no access list, no device, nothing of a third account's; a link is only
// its own text.
TEST(MoverHandOver, EveryoneCouldReadAllOfItOnlyWhenEachEntryIsOpenToAll)
{
    struct Case {
        const char *what;
        std::function<bool(const QByteArray &tree)> change; // false when it cannot be made here
        bool open;
    };
    const Case cases[] = {
        {"folders anyone may enter, files anyone may read, a link to a secret",
         [](const QByteArray &) { return true; }, true},
        {"a folder only its owner may enter",
         [](const QByteArray &tree) { return ::chmod((tree + "/folder").constData(), 0700) == 0; }, false},
        {"a folder anyone may enter but not list",
         [](const QByteArray &tree) { return ::chmod((tree + "/folder").constData(), 0711) == 0; }, false},
        {"a file only its owner may read",
         [](const QByteArray &tree) { return ::chmod((tree + "/folder/file").constData(), 0600) == 0; }, false},
        {"a file its group may not read",
         [](const QByteArray &tree) { return ::chmod((tree + "/folder/file").constData(), 0604) == 0; }, false},
        {"a file an access list keeps from one account",
         [](const QByteArray &tree) { return shutOut(tree + "/folder/file", Unprivileged::nobody); }, false},
        {"a file anyone may read, of another account's",
         [](const QByteArray &tree) { return ::lchown((tree + "/folder/file").constData(), 64124, 64124) == 0; },
         false},
    };
    const AdminMover::Account caller{Unprivileged::nobody, Unprivileged::nobody, {}, {}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QByteArray tree = native(dir.path());
        ::chmod(tree.constData(), 0755);
        ASSERT_EQ(::mkdir((tree + "/folder").constData(), 0755), 0);
        ASSERT_TRUE(makeFile(tree + "/folder/file", "x", 0644));
        ASSERT_EQ(::symlink("/etc/shadow", (tree + "/folder/link").constData()), 0);
        ASSERT_TRUE(c.change(tree)) << "cannot be made on this disk";
        const FileDescriptor entry(::open(tree.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        ASSERT_EQ(fstat(entry.get(), &st), 0);

        EXPECT_EQ(AdminMover::checkOpenToAll(entry.get(), st, caller).outcome.verdict == Verdict::Moved, c.open);
    }
    const FileDescriptor device(::open("/dev/null", O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    ASSERT_EQ(fstat(device.get(), &st), 0);
    EXPECT_NE(AdminMover::checkOpenToAll(device.get(), st, caller).outcome.verdict, Verdict::Moved) << "a device";
}

// Which folders another account may write in: everyone's write bit, sticky
// or not, and the group's, unless it is the caller's own folder of a group
// of the caller's alone with no access list (a list that lets a named
// account write shows in the group's bits).
TEST(MoverHandOver, AnotherAccountMayWriteInAFolderByItsModeItsGroupOrAnAccessList)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "folders of other accounts need root to be made";
    // The caller's own group must be the caller's alone: one another
    // account has (as nogroup has here) lets that account write.
    const std::optional<passwd> alone = ThirdAccount::accountsHere().alone;
    if (!alone)
        GTEST_SKIP() << "no account here with a group of its own";
    const uid_t caller = alone->pw_uid;
    const gid_t callersGroup = alone->pw_gid;
    const uid_t third = 64124;
    struct Case {
        const char *what;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool accessList; // one letting the third account write
        bool othersMayWrite;
    };
    const Case cases[] = {
        {"the caller's, only its owner writes", caller, callersGroup, 0755, false, false},
        {"the caller's, its own group writes", caller, callersGroup, 0775, false, false},
        {"the caller's, another group writes", caller, third, 0775, false, true},
        {"the caller's, everyone writes", caller, callersGroup, 0777, false, true},
        {"the caller's, an access list lets the third account write", caller, callersGroup, 0755, true, true},
        {"root's, only root writes", 0, 0, 0755, false, false},
        {"root's, the caller's group writes", 0, callersGroup, 0775, false, true},
        {"root's, sticky, everyone writes", 0, 0, 01777, false, true},
    };
    const AdminMover::Account account{caller, callersGroup, {}, {callersGroup}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QByteArray folder = native(dir.path());
        ASSERT_TRUE(::chown(folder.constData(), c.owner, c.group) == 0 && ::chmod(folder.constData(), c.mode) == 0);
        if (c.accessList && !letIn(folder, third))
            GTEST_SKIP() << "this disk keeps no access lists";
        const FileDescriptor held(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        ASSERT_EQ(fstat(held.get(), &st), 0);

        EXPECT_EQ(AdminMover::othersMayWrite(held.get(), st, account), c.othersMayWrite);
    }
    const FileDescriptor file(::open("/dev/null", O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    ASSERT_EQ(fstat(file.get(), &st), 0);
    EXPECT_FALSE(AdminMover::othersMayWrite(file.get(), st, account)) << "not a folder";
}
