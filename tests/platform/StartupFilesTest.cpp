/*
 * Checks that files read at startup neither hang nor flood the program when something else stands
 * at their path. A first test runs RegularFile over a table of paths, caps and link rules. The
 * settings test plants each Kind at the settings path, reads a value, changes it and looks at what
 * is left on disk. The last one puts a FIFO where the recently used record belongs. Reads of a
 * planted file run inside returnsPromptly, which must give true.
 */
#include "HostileFiles.h"
#include "LastUsed.h"
#include "Locations.h"
#include "RegularFile.h"
#include "Settings.h"
#include "TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

enum class Kind { Fifo, LinkToDevZero, Oversize, Folder };

const char *nameOf(Kind kind)
{
    switch (kind) {
    case Kind::Fifo:
        return "FIFO";
    case Kind::LinkToDevZero:
        return "link to /dev/zero";
    case Kind::Oversize:
        return "oversize file";
    case Kind::Folder:
        return "folder";
    }
    // The switch has no default, so a compiler can warn when a new kind is added without a name.
    return "";
}

// Puts the hostile kind at `path`; an oversize file holds valid settings
// text padded far beyond what a settings file ever needs.
void plant(Kind kind, const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    switch (kind) {
    case Kind::Fifo:
        ASSERT_TRUE(HostileFiles::makeFifo(path));
        break;
    case Kind::LinkToDevZero:
        ASSERT_TRUE(HostileFiles::makeLink("/dev/zero", path));
        break;
    case Kind::Oversize: {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The setting is true at the very top, so a reader that took only the start of the file
        // would show true where the test expects false. The 200,000 lines below it, 48 to 53 bytes
        // each, bring the file to about 10.5 MB.
        f.write("[General]\ntema.escuro=true\n");
        for (int i = 0; i < 200'000; ++i)
            f.write(QByteArray("chave") + QByteArray::number(i) + "=" + QByteArray(40, 'v') + "\n");
        break;
    }
    case Kind::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        break;
    }
}

// lstat looks at the entry itself, so a link counts whatever it points to, and a FIFO is never
// opened.
bool exists(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

TEST(RegularFile, ReadsOnlyARegularFileWithinTheCap)
{
    TempHome home;
    const QString regular = home.write("a/regular", 100);
    const QString fifo = home.path() + "/a/fifo";
    ASSERT_TRUE(HostileFiles::makeFifo(fifo));
    ASSERT_TRUE(HostileFiles::makeLink("/dev/zero", home.path() + "/a/zero"));
    ASSERT_TRUE(HostileFiles::makeLink(regular, home.path() + "/a/link"));

    using RegularFile::Links;
    using RegularFile::Status;
    struct Case {
        const char *name;
        Links links;
        qint64 cap;
        Status expected;
    };
    // The cap is inclusive: the 100-byte file is usable at 100 and too large at 99. A path that
    // goes on below a regular file counts as missing, like a name that is not there.
    const Case cases[] = {
        {"regular", Links::Refuse, 100, Status::Usable},
        {"regular", Links::Refuse, 99, Status::TooLarge},
        {"link", Links::Follow, 100, Status::Usable},
        {"link", Links::Refuse, 100, Status::NotRegular},
        {"zero", Links::Follow, 1 << 20, Status::NotRegular},
        {"fifo", Links::Follow, 100, Status::NotRegular},
        {"missing", Links::Follow, 100, Status::Missing},
        {"regular/below", Links::Follow, 100, Status::Missing},
        {"", Links::Follow, 100, Status::NotRegular}, // the folder itself
    };
    for (const Case &c : cases) {
        const QString path = home.path() + "/a/" + c.name;
        RegularFile::Content content;
        ASSERT_TRUE(HostileFiles::returnsPromptly(fifo, [&] { content = RegularFile::read(path, c.cap, c.links); }))
            << c.name;
        EXPECT_EQ(content.status, c.expected) << c.name << " cap " << c.cap;
        EXPECT_EQ(RegularFile::check(path, c.cap, c.links), c.expected) << c.name;
        // Any other status comes with no bytes at all: at cap 99 the result is empty, not the
        // first 99.
        EXPECT_EQ(content.bytes, c.expected == Status::Usable ? QByteArray(100, 'x') : QByteArray()) << c.name;
    }
}

// A settings file that cannot be read safely is left unread and the run
// starts from defaults; the next change sets it aside and writes a fresh
// file of our own.
TEST(Settings, AHostileFileIsLeftUnreadAndTheNextChangeSetsItAside)
{
    for (Kind kind : {Kind::Fifo, Kind::LinkToDevZero, Kind::Oversize, Kind::Folder}) {
        // A new home for each kind, so that a file set aside in one round cannot satisfy the next.
        TempHome home;
        const QString file = home.path() + "/.config/Varrelo/Varrelo.conf";
        plant(kind, file);
        // Starts as true, so the false expected below can only come from the call.
        bool value = true;
        ASSERT_TRUE(HostileFiles::returnsPromptly(file, [&] { value = Settings::boolValue(Settings::temaEscuro); }))
            << nameOf(kind);
        EXPECT_FALSE(value) << nameOf(kind);

        ASSERT_TRUE(HostileFiles::returnsPromptly(file, [] { Settings::setBool(Settings::temaEscuro, true); }));
        EXPECT_TRUE(Settings::boolValue(Settings::temaEscuro)) << nameOf(kind);
        EXPECT_TRUE(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink()) << nameOf(kind);
        // A small size shows that the oversize text was not carried over into the new file.
        EXPECT_LT(QFileInfo(file).size(), 1000) << nameOf(kind);
        EXPECT_TRUE(exists(file + ".unreadable")) << nameOf(kind);
    }
}

TEST(LastUsed, AFifoInPlaceOfTheRecordIsNotWaitedFor)
{
    TempHome home;
    const QString record = Locations::applicationSupport() + "/recently-used.xbel";
    ASSERT_TRUE(HostileFiles::makeFifo(record));
    // Starts with a date, so an empty result proves that the call returned and found none.
    std::optional<QDateTime> date = QDateTime::currentDateTime();
    ASSERT_TRUE(HostileFiles::returnsPromptly(record, [&] { date = LastUsed::date(home.path() + "/a"); }));
    EXPECT_FALSE(date);
}
