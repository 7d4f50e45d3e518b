#include "FileDescriptor.h"
#include "FolderKinds.h"
#include "Ownership.h"
#include "ThirdAccount.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>


using ThirdAccount::Accounts;
using ThirdAccount::accountsHere;
using ThirdAccount::native;

// Which folders of the user's another account may write in: everyone's
// write bit, sticky or not; the group's, when another account has the
// group (never for a group of the user's alone); an access list's named
// account or group, within its mask. Root is no other account.
TEST(Ownership, AFolderAnotherAccountMayWriteInIsToldByModeGroupAndAccessList)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving folders to other accounts needs root";
    const Accounts accounts = accountsHere();
    if (!accounts.alone || !accounts.shared)
        GTEST_SKIP() << "no account here with a group of its own, or none sharing one";
    const uid_t user = accounts.alone->pw_uid;
    const gid_t own = accounts.alone->pw_gid;
    const gid_t shared = *accounts.shared;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    using Entry = ThirdAccount::AccessEntry;
    const struct Row {
        const char *name;
        mode_t mode;
        gid_t group;
        std::vector<Entry> access; // none when empty
        bool othersMayWrite;
    } rows[] = {
        {"closed", 0755, own, {}, false},
        {"sticky-open", 01777, own, {}, true},
        {"open", 0777, own, {}, true},
        {"own-group", 0775, own, {}, false},
        {"shared-group", 0775, shared, {}, true},
        {"shared-group-read-only", 0755, shared, {}, false},
        {"acl-account", 0755, own, {{0x01, 7, ~0u}, {0x02, 7, ThirdAccount::second}, {0x04, 5, ~0u}, {0x10, 7, ~0u}, {0x20, 5, ~0u}}, true},
        {"acl-account-masked", 0755, own, {{0x01, 7, ~0u}, {0x02, 7, ThirdAccount::second}, {0x04, 5, ~0u}, {0x10, 5, ~0u}, {0x20, 5, ~0u}}, false},
        {"acl-account-reads", 0755, own, {{0x01, 7, ~0u}, {0x02, 5, ThirdAccount::second}, {0x04, 5, ~0u}, {0x10, 7, ~0u}, {0x20, 5, ~0u}}, false},
        {"acl-root", 0755, own, {{0x01, 7, ~0u}, {0x02, 7, 0}, {0x04, 5, ~0u}, {0x10, 7, ~0u}, {0x20, 5, ~0u}}, false},
        {"acl-own-group", 0755, own, {{0x01, 7, ~0u}, {0x04, 5, ~0u}, {0x08, 7, own}, {0x10, 7, ~0u}, {0x20, 5, ~0u}}, false},
        {"acl-shared-group", 0755, own, {{0x01, 7, ~0u}, {0x04, 5, ~0u}, {0x08, 7, shared}, {0x10, 7, ~0u}, {0x20, 5, ~0u}}, true},
        {"acl-owning-group-shared", 0755, shared, {{0x01, 7, ~0u}, {0x04, 7, ~0u}, {0x08, 5, own}, {0x10, 7, ~0u}, {0x20, 5, ~0u}}, true},
    };
    const FileDescriptor folder(::open(native(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.path() + "/" + row.name;
        ASSERT_EQ(::mkdir(native(path).constData(), 0700), 0);
        ASSERT_EQ(::chown(native(path).constData(), user, row.group), 0);
        ASSERT_EQ(::chmod(native(path).constData(), row.mode), 0);
        if (!row.access.empty() && !ThirdAccount::accessList(path, row.access))
            GTEST_SKIP() << "this disk keeps no access lists";
        struct stat st {};
        ASSERT_EQ(::lstat(native(path).constData(), &st), 0);
        EXPECT_EQ(Ownership::othersMayWriteAt(folder.get(), row.name, st.st_mode, st.st_uid, st.st_gid, user),
                  row.othersMayWrite);
    }
}

// A look through an item tells a folder another account may write in
// anywhere in it, a third account's entry before it; and notes a folder of
// root's in it, which only the administrator step may carry.
TEST(Ownership, ALookTellsWhatLiesDeepInside)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving folders to other accounts needs root";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const uid_t user = Unprivileged::uid();
    const QString d = dir.path();
    const struct Row {
        const char *name;
        Ownership::Found found;
        bool rootsFolder;
    } rows[] = {
        {"own", Ownership::Found::Nothing, false},
        {"deep-open", Ownership::Found::OthersMayWrite, false},
        {"open-with-theirs", Ownership::Found::OtherAccount, false},
        {"holds-roots", Ownership::Found::Nothing, true},
        {"holds-roots-open", Ownership::Found::OthersMayWrite, true},
    };
    ASSERT_TRUE(ThirdAccount::folder(d + "/own/a/b", user, 0755) && ThirdAccount::folder(d + "/own/a", user, 0755)
                && ThirdAccount::folder(d + "/own", user, 0700));
    ASSERT_TRUE(ThirdAccount::folder(d + "/deep-open/a/b", user, 01777) && ThirdAccount::folder(d + "/deep-open/a", user, 0755)
                && ThirdAccount::folder(d + "/deep-open", user, 0755));
    ASSERT_TRUE(ThirdAccount::folder(d + "/open-with-theirs/pub", user, 01777)
                && ThirdAccount::file(d + "/open-with-theirs/pub/b2file", ThirdAccount::second)
                && ThirdAccount::folder(d + "/open-with-theirs", user, 0755));
    ASSERT_TRUE(ThirdAccount::folder(d + "/holds-roots/data", 0, 0755) && ThirdAccount::file(d + "/holds-roots/data/root.bin", 0)
                && ThirdAccount::folder(d + "/holds-roots", user, 0755));
    ASSERT_TRUE(ThirdAccount::folder(d + "/holds-roots-open/data/tmp", 0, 01777)
                && ThirdAccount::folder(d + "/holds-roots-open/data", 0, 0755)
                && ThirdAccount::folder(d + "/holds-roots-open", user, 0755));
    const FileDescriptor folder(::open(native(d).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        bool rootsFolder = !row.rootsFolder;
        EXPECT_EQ(Ownership::look(folder.get(), row.name, user, &rootsFolder), row.found);
        EXPECT_EQ(rootsFolder, row.rootsFolder);
    }
}

// The folder that holds an item is looked at with the item: in a folder
// another account may write in, the name the move renames by can come to
// name another account's entry after any look, whatever the item is.
TEST(Ownership, ALookTellsTheFolderThatHoldsTheItem)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving folders to other groups and accounts needs root";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const uid_t user = Unprivileged::uid();
    for (const FolderKinds::Kind &kind : FolderKinds::kinds) {
        SCOPED_TRACE(kind.name);
        const QString folder = dir.path() + "/" + kind.name;
        ASSERT_TRUE(ThirdAccount::folder(folder + "/pasta", user, 0755) && ThirdAccount::file(folder + "/arquivo", user));
        QString why;
        if (!FolderKinds::make(folder, kind, user, &why))
            GTEST_SKIP() << why.toStdString();
        const FileDescriptor fd(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(fd);
        const Ownership::Found expected = kind.othersMayWrite ? Ownership::Found::OthersMayWrite : Ownership::Found::Nothing;
        EXPECT_EQ(Ownership::holderOthersMayWrite(fd.get(), user), kind.othersMayWrite);
        for (const char *item : {"arquivo", "pasta"})
            EXPECT_EQ(Ownership::look(fd.get(), item, user), expected) << item;
    }
}
