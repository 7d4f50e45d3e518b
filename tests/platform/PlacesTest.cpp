/*
 * Checks the code that works out where things lie: the user's folders, mounted volumes, the
 * application's own caches, and plain path arithmetic. The parsers and the cache list are fed
 * literal text or a filled-in struct, so their results do not depend on the machine. The tests
 * that read from disk make a TempHome first and then put a file in it or name a mount table to
 * read.
 */
#include "Locations.h"
#include "MountTable.h"
#include "NativePath.h"
#include "OwnCaches.h"
#include "TempHome.h"
#include "UserDirs.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/sysmacros.h>

#include <functional>

// The user's folders are read as xdg-user-dir reads its file: "$HOME/"
// relative or absolute values, blanks around "=", backslash escapes, the
// last line of a key winning; anything else is skipped.
TEST(UserDirs, ReadsTheFileAsTheDesktopDoes)
{
    // Three lines are dropped here: "Imagens" is neither absolute nor under "$HOME/", a bare
    // "$HOME" lacks the slash, and OTHER is no XDG folder key. "$HOME/" with the slash is kept and
    // means the home itself.
    const QByteArray text = "# comentário\n"
                            "XDG_DESKTOP_DIR=\"$HOME/Área de Trabalho\"\n"
                            "  XDG_DOCUMENTS_DIR = \"$HOME/Documentos\"\n"
                            "XDG_DOWNLOAD_DIR=\"/mnt/dados/Baixados\"\n"
                            "XDG_MUSIC_DIR=\"$HOME/M\\\"u\\\\sica\"\n"
                            "XDG_PICTURES_DIR=\"Imagens\"\n"
                            "XDG_VIDEOS_DIR=\"$HOME\"\n"
                            "XDG_TEMPLATES_DIR=\"$HOME/\"\n"
                            "XDG_PUBLICSHARE_DIR=\"$HOME/Público/../Publico//\"\n"
                            "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                            "OTHER=\"$HOME/x\"\n";
    // Both DOCUMENTS lines come out, in file order, so parse() does not choose between repeated
    // keys. Paths come out cleaned: "Público/../Publico//" ends as "Publico".
    const QList<UserDirs::Entry> expected = {
        {"DESKTOP", "/home/u/Área de Trabalho"},
        {"DOCUMENTS", "/home/u/Documentos"},
        {"DOWNLOAD", "/mnt/dados/Baixados"},
        {"MUSIC", "/home/u/M\"u\\sica"},
        {"TEMPLATES", "/home/u"},
        {"PUBLICSHARE", "/home/u/Publico"},
        {"DOCUMENTS", "/home/u/Docs"},
    };
    EXPECT_EQ(UserDirs::parse(text, "/home/u"), expected);
}

TEST(UserDirs, TheUsualFoldersAndTheDesktopsOwnAreKept)
{
    TempHome home;
    const QByteArray h = QFile::encodeName(home.path());
    // With no user-dirs.dirs in the home yet, the six usual English names stand.
    EXPECT_EQ(UserDirs::all(), (QByteArrayList{h + "/Desktop", h + "/Documents", h + "/Downloads", h + "/Music",
                                               h + "/Pictures", h + "/Videos"}));
    const QString file = home.write(".config/user-dirs.dirs");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\nXDG_VIDEOS_DIR=\"$HOME/\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    f.close();
    // The file adds to the usual folders and does not replace them: Documentos joins Documents,
    // Desktop is not listed twice, and the home that VIDEOS points at is left out.
    EXPECT_EQ(UserDirs::all(), (QByteArrayList{h + "/Desktop", h + "/Documents", h + "/Downloads", h + "/Music",
                                               h + "/Pictures", h + "/Videos", h + "/Documentos"}));
    EXPECT_EQ(UserDirs::folder("DOCUMENTS", "Documents"), home.path() + "/Documentos");
    // A folder turned off points at the home: the fallback stands.
    EXPECT_EQ(UserDirs::folder("VIDEOS", "Movies"), home.path() + "/Movies");
    // A key the file does not name takes the fallback as well.
    EXPECT_EQ(UserDirs::folder("MUSIC", "Music"), home.path() + "/Music");
}

TEST(MountTable, ReadsMountPointsTypesSourcesAndDevices)
{
    // The "shared:N" field may be there or not, so type and source have to be found from the lone
    // "-" and not by counting fields from the start. A space in a mount point is written as the
    // octal escape \040, and a line that does not parse is skipped.
    const QByteArray text = "22 1 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
                            "29 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                            "31 29 8:17 / /media/u/Meu\\040Disco rw - vfat /dev/sdb1 rw\n"
                            "40 29 0:40 / /run/user/1000 rw,nosuid - tmpfs tmpfs rw\n"
                            "broken line\n";
    // The device number comes from the third field: "8:17" becomes makedev(8, 17).
    EXPECT_EQ(MountTable::parse(text), (QList<MountTable::Mount>{{"/proc", "proc", "proc", makedev(0, 21)},
                                                                 {"/", "ext4", "/dev/sda1", makedev(8, 1)},
                                                                 {"/media/u/Meu Disco", "vfat", "/dev/sdb1", makedev(8, 17)},
                                                                 {"/run/user/1000", "tmpfs", "tmpfs", makedev(0, 40)}}));
    TempHome home;
    // Under a TempHome no mounts are seen until a table is named, so the real machine's volumes do
    // not leak into a test.
    EXPECT_TRUE(MountTable::read().isEmpty());
    Locations::setMountTable(QStringLiteral("/proc/self/mountinfo"));
    EXPECT_FALSE(MountTable::read().isEmpty());
}

// The running application's caches where the toolkit and the driver put
// them, for each way their places can be set.
TEST(OwnCaches, WhereTheToolkitAndTheDriverKeepThem)
{
    // The two homes differ on purpose, so a result shows which of them a path was built from.
    OwnCaches::Places base;
    base.genericCache = "/home/u/.cache";
    base.appCache = "/home/u/.cache/Varrelo/Varrelo";
    base.abi = "x86_64-little_endian-lp64";
    base.home = "/home/u";
    base.passwordHome = "/home/conta";
    const QByteArray shader = "qtshadercache-x86_64-little_endian-lp64";
    // The first entry is the parent of appCache. In the case without an organization that parent
    // would be the whole ~/.cache, so appCache itself is expected there instead.
    const QByteArrayList toolkit{"/home/u/.cache/Varrelo", "/home/u/.cache/" + shader,
                                 "/home/u/.cache/Varrelo/Varrelo/" + shader};
    // With neither a Mesa folder nor a cache folder set, these three names are expected under both
    // homes, the one in "home" and the one in "passwordHome".
    const auto mesaIn = [](const QByteArray &base) {
        return QByteArrayList{base + "/mesa_shader_cache", base + "/mesa_shader_cache_sf",
                              base + "/mesa_shader_cache_db"};
    };

    const struct {
        const char *name;
        std::function<void(OwnCaches::Places &)> change;
        QByteArrayList expected;
    } cases[] = {
        {"without Mesa", [](OwnCaches::Places &) {}, toolkit},
        {"Mesa with its own folder", [](OwnCaches::Places &p) {
             // Mesa's own folder wins: nothing is expected under xdgCacheHome although it is set
             // too.
             p.mesa = true;
             p.mesaCacheDir = "/var/tmp/shaders";
             p.xdgCacheHome = "/home/u/.cache";
         }, toolkit + mesaIn("/var/tmp/shaders")},
        {"Mesa in the cache folder", [](OwnCaches::Places &p) {
             // The trailing slash must not show up as a double one in the results.
             p.mesa = true;
             p.xdgCacheHome = "/home/u/.cache/";
         }, toolkit + mesaIn("/home/u/.cache")},
        {"Mesa with no cache folder set", [](OwnCaches::Places &p) { p.mesa = true; },
         toolkit + mesaIn("/home/u/.cache") + mesaIn("/home/conta/.cache")},
        {"an application without an organization", [](OwnCaches::Places &p) {
             p.appCache = "/home/u/.cache/Varrelo";
         }, {"/home/u/.cache/Varrelo", "/home/u/.cache/" + shader, "/home/u/.cache/Varrelo/" + shader}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so one case's change does not reach the next.
        OwnCaches::Places places = base;
        c.change(places);
        EXPECT_EQ(OwnCaches::folders(places), c.expected);
    }
}

TEST(NativePath, CleansWithoutLookingAtTheDisk)
{
    // ".." removes the name before it by text alone, whatever links the disk holds, and at the
    // root it has nothing to remove. Paths are bytes: \xff is not valid UTF-8 and must still pass
    // through.
    const struct {
        QByteArray in, out;
    } cases[] = {{"/", "/"}, {"//a//b/", "/a/b"}, {"/a/./b/..", "/a"}, {"/../a", "/a"}, {"/a/\xff/../b", "/a/b"}};
    for (const auto &c : cases)
        EXPECT_EQ(NativePath::clean(c.in), c.out) << c.in.toStdString();
    EXPECT_TRUE(NativePath::isWithin("/a/b", "/a"));
    EXPECT_TRUE(NativePath::isWithin("/a", "/a"));
    // Whole names are compared, so "/ab" is not inside "/a" though it begins with the same
    // letters. The root already ends in a slash and still has to hold "/a".
    EXPECT_FALSE(NativePath::isWithin("/ab", "/a"));
    EXPECT_TRUE(NativePath::isWithin("/a", "/"));
}
