/*
 * Tests the reader that collects a phone's name, storage, media, apps and battery by running
 * command-line tools and parsing what they print. The first group feeds fixtures and handmade text
 * straight to the parsing functions. The second runs whole readings against fake shell scripts,
 * whose log shows which commands were sent and in what order. The last group tests the function
 * that starts a tool, with its limits on time and output and its handling of input. The scripts
 * need a Unix shell, and the last test also needs /proc.
 */
#include "IPhoneReader.h"

#include "WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

using namespace IPhoneReader;

namespace {

// Returns an empty text if the file cannot be opened, so a missing fixture shows up as failed
// expectations in the test that uses it.
QString fixture(const char *name)
{
    QFile f(QStringLiteral(IPHONE_FIXTURES "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A folder of fake tools: each is a shell script that appends its arguments
// and its standard input to a log and prints a canned answer.
class FakeTools
{
public:
    FakeTools() { QDir().mkpath(folder()); }

    QString folder() const { return m_dir.path() + QStringLiteral("/bin"); }
    QString log() const { return m_dir.path() + QStringLiteral("/log"); }

    // Opening for writing truncates, so adding a name again replaces its script. Tests use this to
    // take a complete phone and change one tool. The script logs its name and arguments as one
    // line before it does anything else, so a call is recorded even if the body fails or hangs.
    void add(const QString &name, const QString &body) const
    {
        QFile f(folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\necho \"" + name + " $*\" >> '" + log() + "'\n" + body + "\n").toUtf8());
        // Closed before use, since Linux refuses to run a file that is still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Writes a file the scripts can cat.
    QString data(const QString &name, const QString &content) const
    {
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content.toUtf8());
        return path;
    }
    // Gives the log one line per entry, with input lines sent to afcclient mixed in among the
    // calls. If no tool has run there is no log yet, and the list is empty.
    QStringList calls() const
    {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Searches the fake folder alone, with a limit of 5000 ms.
    IPhoneReader::Setup setup() const { return {{folder()}, 5000}; }

    // A phone that answers every tool the way the Part describes.
    void phone(const QString &listing = fixture("dcim.txt"), const QString &name = QStringLiteral("Fone da Ana"))
    {
        // Answers only to -l, so this phone appears as one on the cable.
        add("idevice_id", "[ \"$1\" = -l ] && echo 'abc123'");
        // Matches on the key that ends the argument list. The battery level is printed with spaces
        // around it, so the reader has to trim it.
        add("ideviceinfo", QStringLiteral(R"(case "$*" in
  *DeviceName) echo '%1' ;;
  *BatteryCurrentCapacity) echo ' 81 ' ;;
  *BatteryIsCharging) echo 'true' ;;
  *ProductType) echo 'iPhone17,5' ;;
  *ProductVersion) echo '18.2' ;;
esac)").arg(name));
        const QString devinfo = data("devinfo", fixture("devinfo.txt"));
        const QString dcim = data("dcim", listing);
        const QString media = data("media", fixture("media.txt"));
        // Reads all its input before answering, so it would hang if the reader left the input
        // open. Only the first command picks the answer: a session that lists several folders gets
        // the media fixture once, which is why a full reading counts 4 files and not 8.
        add("afcclient", QStringLiteral(R"sh(input=$(cat); printf '%s\n--\n' "$input" >> '%1'
case "$(printf '%s\n' "$input" | head -n 1)" in
  devinfo) cat '%2' ;;
  "ls -l /DCIM") cat '%3' ;;
  *) cat '%4' ;;
esac)sh").arg(log(), devinfo, dcim, media));
        const QString apps = data("apps", fixture("apps.plist"));
        add("ideviceinstaller", "cat '" + apps + "'");
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST(IPhoneReaderParse, AfcOutputWithoutColoursAndPrompts)
{
    const QString clean = stripAfc(fixture("devinfo.txt"));
    EXPECT_FALSE(clean.contains(QChar(0x1b)));
    EXPECT_FALSE(clean.contains(QStringLiteral("afc:")));
    EXPECT_EQ(firstNumber(QStringLiteral("FSTotalBytes"), clean), 127989493760.0);
    EXPECT_EQ(firstNumber(QStringLiteral("FSFreeBytes"), clean), 41254273024.0);
    // The key has to stand in double quotes, as it does in the tool's output. A bare key and a
    // missing one both give no value.
    EXPECT_FALSE(firstNumber(QStringLiteral("FSTotalBytes"), QStringLiteral("FSTotalBytes: 12")));
    EXPECT_FALSE(firstNumber(QStringLiteral("Missing"), clean));
}

TEST(IPhoneReaderParse, CameraRollFoldersAndFiles)
{
    EXPECT_EQ(dcimFolders(stripAfc(fixture("dcim.txt"))),
              (QStringList{QStringLiteral("100APPLE"), QStringLiteral("101APPLE")}));
    // HEIC and JPG are photos; MOV in capitals and m4v are videos; the
    // folder line and the line without a size are not files.
    EXPECT_EQ(mediaIn(stripAfc(fixture("media.txt"))), (Media{2'300'000, 35'000'000, 4}));
    EXPECT_EQ(mediaIn(QString()), Media{});
    // A name without a dot is its own extension.
    EXPECT_EQ(mediaIn(QStringLiteral("-rw-r--r-- 1 m m 7 Mar 12 09:41 mov")), (Media{0, 7, 1}));
}

TEST(IPhoneReaderParse, DeviceFolderNamesThatCouldBreakTheCommands)
{
    struct Case {
        QString name;
        bool safe;
    };
    // Folder names come from the phone and are put into commands sent one per line. A slash would
    // lead out of the folder, and a carriage return or line separator could start a second
    // command. Only the exact names "." and ".." are special, so "..." and ".MISC" are accepted.
    const Case cases[] = {
        {QStringLiteral("100APPLE"), true},
        {QStringLiteral("Câmera"), true},
        {QStringLiteral("../Books"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("100APPLE\rrm x"), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("."), false},
        {QStringLiteral("..."), true},
        {QStringLiteral(".MISC"), true},
        {QStringLiteral("x\x1b[2J"), false},
        {QStringLiteral("x") + QChar(0x2028) + QStringLiteral("rm"), false},
        {QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(safeFolderName(c.name), c.safe) << c.name.toStdString();
}

TEST(IPhoneReaderParse, AppsFromThePropertyList)
{
    const auto apps = appsFrom(fixture("apps.plist").toUtf8());
    ASSERT_EQ(apps.size(), 4);
    // Apps are sorted by the sum of both sizes, here 4,300,000,000, the largest of the four.
    EXPECT_EQ(apps[0], (IPhoneSnapshot::App{"net.whatsapp.WhatsApp", "WhatsApp", 300000000, 4000000000}));
    // Equal totals keep the tool's order; no sizes sort last; no display
    // name shows the identifier.
    EXPECT_EQ(apps[1].name, "Pequeno");
    EXPECT_EQ(apps[2].name, "Pequeno 2");
    EXPECT_EQ(apps[3], (IPhoneSnapshot::App{"com.nosize.app", "com.nosize.app", 0, 0}));

    EXPECT_TRUE(appsFrom("usage: ideviceinstaller OPTIONS").isEmpty());
    EXPECT_TRUE(appsFrom(QByteArray()).isEmpty());
    // One element that is not a dictionary makes the whole list invalid, even though the app
    // before it is well formed.
    EXPECT_TRUE(appsFrom("<plist version=\"1.0\"><array><dict><key>CFBundleIdentifier</key><string>a</string></dict>"
                         "<string>b</string></array></plist>")
                    .isEmpty());
    EXPECT_TRUE(appsFrom("<plist version=\"1.0\"><dict/></plist>").isEmpty());
}

// Whatever number a tool prints, none wraps or is converted out of range:
// sizes that are negative or do not fit are not sizes, and sums stop at the
// largest count.
TEST(IPhoneReaderParse, NumbersOutOfRange)
{
    const QString most = QStringLiteral("9223372036854775807");
    const auto file = [](const QString &size, const QString &name) {
        return QStringLiteral("-rw-r--r-- 1 m m %1 Mar 12 09:41 %2\n").arg(size, name);
    };
    // Two photos of the largest size would wrap to a negative sum. The total stays at the maximum
    // instead, while all four files are still counted.
    EXPECT_EQ(mediaIn(file(most, "a.heic") + file(most, "b.heic") + file(most, "c.mov") + file(most, "d.mov")),
              (Media{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), 4}));
    // The second size is 2^63, one more than fits. Both bad lines are dropped entirely, count
    // included, which leaves the one photo of 7.
    EXPECT_EQ(mediaIn(file("-5", "a.heic") + file("9223372036854775808", "b.mov") + file("7", "c.heic")),
              (Media{7, 0, 1}));

    const auto app = [](const char *id, const char *sizes) {
        return QByteArray("<dict><key>CFBundleIdentifier</key><string>") + id + "</string>" + sizes + "</dict>";
    };
    // The sizes here are too large, not a number, negative or beyond the signed range. In contrast
    // to the file listing, an app with such a size stays in the list and the size reads 0.
    const QByteArray list =
        "<plist version=\"1.0\"><array>"
        + app("real", "<key>StaticDiskUsage</key><real>1e300</real><key>DynamicDiskUsage</key><real>nan</real>")
        + app("negative", "<key>StaticDiskUsage</key><integer>-5</integer><key>DynamicDiskUsage</key><real>-1</real>")
        + app("unsigned", "<key>StaticDiskUsage</key><integer>18446744073709551615</integer>")
        + app("small", "<key>StaticDiskUsage</key><integer>10</integer><key>DynamicDiskUsage</key><real>2.5e9</real>")
        + app("huge", "<key>StaticDiskUsage</key><integer>9223372036854775807</integer>"
                      "<key>DynamicDiskUsage</key><integer>9223372036854775807</integer>")
        + "</array></plist>";
    const auto apps = appsFrom(list);
    ASSERT_EQ(apps.size(), 5);
    // The largest first, though its sum passes the largest count; sizes that
    // are not sizes read 0, in the tool's order.
    EXPECT_EQ(apps[0], (IPhoneSnapshot::App{"huge", "huge", std::numeric_limits<qint64>::max(),
                                            std::numeric_limits<qint64>::max()}));
    EXPECT_EQ(apps[1], (IPhoneSnapshot::App{"small", "small", 10, 2'500'000'000}));
    // The three apps tie at 0, so they must keep the order in which they were listed.
    for (qsizetype i = 2; i < 5; ++i)
        EXPECT_EQ(apps[i].appSize + apps[i].dataSize, 0) << apps[i].bundleID.toStdString();
    EXPECT_EQ(apps[2].bundleID, "real");
}

// The property-list parser recurses: a list nested far deeper than any
// real one is refused before it is parsed, whatever hides its depth.
TEST(IPhoneReaderParse, DeeplyNestedListsAreRefusedBeforeParsing)
{
    // Builds balanced arrays, one inside the other, to the given depth.
    const auto nested = [](qsizetype depth) {
        return QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth);
    };
    const QByteArray head = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">";
    EXPECT_TRUE(appsFrom(head + nested(400'000) + "</plist>").isEmpty());
    // A depth count that also read comments would go down by 400,000 and then back up to 0, and
    // never notice the nesting.
    EXPECT_TRUE(appsFrom(head + "<!-- " + QByteArray("</array>").repeated(400'000) + " -->" + nested(400'000)
                         + "</plist>")
                    .isEmpty());
    // Stray closing tags must not take the count below zero, or they would cancel the same number
    // of opening tags after them.
    EXPECT_TRUE(appsFrom(head + QByteArray("</dict>").repeated(400'000) + nested(400'000) + "</plist>").isEmpty());
    // "/>" and ">" inside a quoted value end no tag.
    for (const QByteArray open : {"<array x=\"/>\">", "<array x=\">\" y=\"/>\">", "<array\nx=\"a/>b\">"})
        EXPECT_TRUE(appsFrom(head + open.repeated(400'000) + QByteArray("</array>").repeated(400'000) + "</plist>")
                        .isEmpty())
            << open.constData();

    // A real list whose apps carry nested values, empty ones among them.
    const QByteArray list = head
                            + "<array><dict><key>CFBundleIdentifier</key><string>a</string>"
                              "<key>Extra</key><array><array/><dict><key>x</key>"
                            + nested(8) + "</dict></array></dict></array></plist>";
    // The counterpart to the refusals above: a dozen or so levels and an empty array, which adds
    // no lasting depth, still parse.
    EXPECT_EQ(appsFrom(list).size(), 1);
}

// A tool may print texts of any length: each field keeps its start, never
// half a character, and the list keeps the largest apps.
TEST(IPhoneReaderParse, LongTextsAndListsAreCut)
{
    constexpr qsizetype cap = IPhoneSnapshot::maxText;
    // The cut falls inside the emoji's pair of units.
    const QString longName = QString(cap - 1, QLatin1Char('n')) + QStringLiteral("\U0001F600") + "resto";
    const QByteArray longest = "<dict><key>CFBundleIdentifier</key><string>" + QByteArray(100'000, 'i')
                               + "</string><key>CFBundleDisplayName</key><string>" + longName.toUtf8()
                               + "</string><key>StaticDiskUsage</key><integer>1</integer></dict>";
    const QByteArray head = "<plist version=\"1.0\"><array>";
    const auto small = appsFrom(head + longest + "</array></plist>");
    ASSERT_EQ(small.size(), 1);
    EXPECT_EQ(small[0].bundleID, QString(cap, QLatin1Char('i')));
    EXPECT_EQ(small[0].name, QString(cap - 1, QLatin1Char('n')));

    QByteArray list = head + longest;
    // With the long entry of size 1 this makes maxApps + 51 apps. The 51 smallest must go: the
    // long one, although it is listed first, and app0 to app49. That leaves app50 as the last.
    for (qsizetype i = 0; i < IPhoneSnapshot::maxApps + 50; ++i)
        list += "<dict><key>CFBundleIdentifier</key><string>app" + QByteArray::number(i)
                + "</string><key>StaticDiskUsage</key><integer>" + QByteArray::number(1000 + i) + "</integer></dict>";
    const auto apps = appsFrom(list + "</array></plist>");
    ASSERT_EQ(apps.size(), IPhoneSnapshot::maxApps);
    EXPECT_EQ(apps.first().bundleID, QStringLiteral("app%1").arg(IPhoneSnapshot::maxApps + 49));
    EXPECT_EQ(apps.last().bundleID, "app50");
}

TEST(IPhoneReaderParse, BatteryModelAndLines)
{
    EXPECT_EQ(batteryFrom("81"), 81);
    EXPECT_EQ(batteryFrom("-3"), -3);
    EXPECT_EQ(batteryFrom("+7"), 7);
    // The whole text has to be a decimal number. A leading number followed by something else is no
    // reading.
    for (const char *bad : {"", "8 1", "81%", "0x51", "ERROR: no device"})
        EXPECT_FALSE(batteryFrom(QLatin1String(bad))) << bad;
    EXPECT_EQ(modelName("iPhone17,5"), "iPhone 16e");
    EXPECT_EQ(modelName("iPhone14,7"), "iPhone 14");
    // An identifier not in the table is shown as it is.
    EXPECT_EQ(modelName("iPhone99,1"), "iPhone99,1");
    EXPECT_EQ(lines(" \tabc \n\n  \ndef\t\n"), (QStringList{"abc", "def"}));
}

TEST(IPhoneReaderTools, LookupOrderAndMissingTools)
{
    FakeTools first;
    FakeTools second;
    second.phone();
    first.add("ideviceinfo", "true");
    // Folders are searched in order. ideviceinfo exists in both and is taken from the first, while
    // the others are found only in the second.
    const IPhoneReader::Setup both{{first.folder(), second.folder()}, 5000};
    EXPECT_EQ(tool("ideviceinfo", both), first.folder() + "/ideviceinfo");
    EXPECT_EQ(tool("afcclient", both), second.folder() + "/afcclient");
    EXPECT_TRUE(temFerramentas(both));

    FakeTools partial;
    partial.add("idevice_id", "echo abc");
    partial.add("ideviceinfo", "echo x");
    EXPECT_FALSE(temFerramentas(partial.setup()));
    EXPECT_EQ(read(partial.setup()), Outcome(Problema{Problema::SemFerramentas, {}}));
    // The tools are checked before the first one is started, so the log stays empty.
    EXPECT_TRUE(partial.calls().isEmpty()) << "no tool runs when one is missing";
}

TEST(IPhoneReaderTools, AFullReadingByCable)
{
    FakeTools tools;
    tools.phone();
    const Outcome outcome = read(tools.setup());
    ASSERT_TRUE(std::holds_alternative<IPhoneSnapshot>(outcome));
    const auto &s = std::get<IPhoneSnapshot>(outcome);
    EXPECT_EQ(s.name, "Fone da Ana");
    // The identifier the tool prints, iPhone17,5, has been turned into its name.
    EXPECT_EQ(s.model, "iPhone 16e");
    EXPECT_EQ(s.iosVersion, "18.2");
    EXPECT_EQ(s.total, 127989493760);
    EXPECT_EQ(s.free, 41254273024);
    EXPECT_EQ(s.photos, 2'300'000);
    EXPECT_EQ(s.videos, 35'000'000);
    EXPECT_EQ(s.mediaCount, 4);
    EXPECT_EQ(s.battery, 81);
    EXPECT_TRUE(s.charging);
    EXPECT_EQ(s.apps.size(), 4);
    EXPECT_EQ(s.via, "cabo");

    const QStringList calls = tools.calls();
    EXPECT_EQ(calls.first(), "idevice_id -l");
    EXPECT_TRUE(calls.contains("ideviceinfo -u abc123 -k DeviceName"));
    EXPECT_TRUE(calls.contains("ideviceinfo -u abc123 -q com.apple.mobile.battery -k BatteryIsCharging"));
    EXPECT_TRUE(calls.contains("ideviceinstaller -u abc123 list --user -a CFBundleIdentifier -a CFBundleDisplayName "
                               "-a StaticDiskUsage -a DynamicDiskUsage --xml"));
    // The afcclient runs with their standard input, each ending in "exit".
    EXPECT_TRUE(calls.contains("ls -l /DCIM/100APPLE"));
    // Both folders are listed in one session, so their commands follow each other directly and
    // share a single "exit".
    const int second = calls.indexOf("ls -l /DCIM/100APPLE");
    EXPECT_EQ(calls.mid(second, 3), (QStringList{"ls -l /DCIM/100APPLE", "ls -l /DCIM/101APPLE", "exit"}));
    // One session for the storage figures, one for the folder names and one for the files.
    EXPECT_EQ(calls.count("afcclient -u abc123"), 3);
}

TEST(IPhoneReaderTools, NetworkDeviceAndFailures)
{
    {
        FakeTools tools;
        tools.phone();
        // Replaces the cable answer with one that only -n gets, so the reader has to go on to the
        // network. The spaces around the identifier must be gone by the time it is passed on.
        tools.add("idevice_id", "[ \"$1\" = -n ] && echo '  net999  '");
        const Outcome outcome = read(tools.setup());
        ASSERT_TRUE(std::holds_alternative<IPhoneSnapshot>(outcome));
        EXPECT_EQ(std::get<IPhoneSnapshot>(outcome).via, "Wi-Fi");
        // The -n flag has to go with the later calls too, or the tools would look for the phone on
        // the cable.
        EXPECT_TRUE(tools.calls().contains("ideviceinfo -n -u net999 -k DeviceName"));
    }
    {
        FakeTools tools;
        tools.phone();
        tools.add("idevice_id", "true");
        EXPECT_EQ(read(tools.setup()), Outcome(Problema{Problema::SemIPhone, {}}));
    }
    {
        // A locked phone answers nothing.
        FakeTools tools;
        // The script prints an empty line for the device name, and that alone ends the reading
        // with advice to unlock the phone.
        tools.phone(fixture("dcim.txt"), QString());
        EXPECT_EQ(read(tools.setup()),
                  Outcome(Problema{Problema::Falhou, "O iPhone não respondeu. Desbloqueia ele e tenta de novo."}));
    }
    {
        FakeTools tools;
        tools.phone();
        // Free space without a total is not enough: a reading needs the capacity.
        tools.add("afcclient", "echo '\"FSFreeBytes\": 5'");
        EXPECT_EQ(read(tools.setup()),
                  Outcome(Problema{Problema::Falhou, "Não deu pra ler o armazenamento do iPhone."}));
    }
}

// Storage figures that do not fit a byte count are not read: a capacity
// fails the reading, a free space counts as absent.
TEST(IPhoneReaderTools, StorageFiguresOutOfRange)
{
    const auto readWith = [](const QString &devinfo) {
        FakeTools tools;
        tools.phone();
        // Answers only the storage query, and prints nothing in the other sessions. The successful
        // case below therefore also shows that a reading goes through without any media.
        tools.add("afcclient", "[ \"$(head -n 1)\" = devinfo ] && printf '%s\\n' '" + devinfo + "'");
        return read(tools.setup());
    };
    // 10^20 is beyond the largest qint64, about 9.2 * 10^18.
    EXPECT_EQ(readWith("\"FSTotalBytes\": 100000000000000000000, \"FSFreeBytes\": 5"),
              Outcome(Problema{Problema::Falhou, "Não deu pra ler o armazenamento do iPhone."}));
    const Outcome outcome = readWith("\"FSTotalBytes\": 9000, \"FSFreeBytes\": 100000000000000000000");
    ASSERT_TRUE(std::holds_alternative<IPhoneSnapshot>(outcome));
    EXPECT_EQ(std::get<IPhoneSnapshot>(outcome).total, 9000);
    EXPECT_EQ(std::get<IPhoneSnapshot>(outcome).free, 0);
}

// Answers of any length: a device name of megabytes is cut to a field's
// length, and reading it costs no more than a small answer's cap.
TEST(IPhoneReaderTools, LongAnswersAreCut)
{
    FakeTools tools;
    tools.phone();
    // Prints three million letters for every key, so the name, model and version are all cut to
    // the same text.
    tools.add("ideviceinfo", "head -c 3000000 /dev/zero | tr '\\0' x");
    const Outcome outcome = read(tools.setup());
    ASSERT_TRUE(std::holds_alternative<IPhoneSnapshot>(outcome));
    const auto &s = std::get<IPhoneSnapshot>(outcome);
    const QString cut(IPhoneSnapshot::maxText, QLatin1Char('x'));
    EXPECT_EQ(s.name, cut);
    EXPECT_EQ(s.model, cut);
    EXPECT_EQ(s.iosVersion, cut);
    // The letters are no number, so the battery stays without a value and the reading still
    // succeeds.
    EXPECT_FALSE(s.battery);
    EXPECT_LE(s.toJson().size(), IPhoneSnapshot::maxJsonBytes);
}

TEST(IPhoneReaderTools, HostileFolderNamesNeverReachTheCommands)
{
    FakeTools tools;
    tools.phone(QStringLiteral("drwxr-xr-x 2 m m 99 Mar 12 09:41 .\n"
                               "drwxr-xr-x 2 m m 99 Mar 12 09:41 ..\n"
                               "drwxr-xr-x 2 m m 99 Mar 12 09:41 ../../private\n"
                               "drwxr-xr-x 2 m m 99 Mar 12 09:41 x\rrm\n"));
    const Outcome outcome = read(tools.setup());
    ASSERT_TRUE(std::holds_alternative<IPhoneSnapshot>(outcome));
    EXPECT_EQ(std::get<IPhoneSnapshot>(outcome).mediaCount, 0);
    // Two sessions, for the storage figures and the folder names. With no acceptable folder left
    // the third is not started. Had it run, the fake would have answered with four files, so the
    // count of 0 confirms it.
    EXPECT_EQ(tools.calls().count("afcclient -u abc123"), 2) << "no listing run for unsafe names";
}

TEST(IPhoneReaderRun, BoundsAndInputs)
{
    FakeTools tools;
    tools.add("sleeper", "echo early; sleep 30; echo late");
    tools.add("flood", "yes");
    tools.add("reader", "cat; echo done");
    QElapsedTimer clock;
    clock.start();
    // Stopped after 300 ms, the tool still hands over what it had printed by then. The wide bound
    // on the next line allows for a busy machine but stays well under the 30 seconds of sleep.
    EXPECT_EQ(run(tools.folder() + "/sleeper", {}, std::nullopt, 300), "early\n");
    EXPECT_LT(clock.elapsed(), 10'000);

    // The last argument caps the bytes kept. The tool would print for ever, so reaching the cap
    // must end the run.
    EXPECT_EQ(run(tools.folder() + "/flood", {}, std::nullopt, 5000, 4096).size(), 4096);
    // Without input the tool reads the null device and goes on at once.
    EXPECT_EQ(run(tools.folder() + "/reader", {}, std::nullopt, 5000), "done\n");
    // The input must be closed after it is written, or cat would wait for more until the time
    // limit and "done" would never be printed.
    EXPECT_EQ(run(tools.folder() + "/reader", {}, QStringLiteral("ls\nexit\n"), 5000), "ls\nexit\ndone\n");
    // A program that cannot be started gives an empty text, the same as one that prints nothing.
    EXPECT_EQ(run(tools.folder() + "/missing", {}, std::nullopt, 5000), "");
}

// A wrapper whose real tool hangs: the time-out ends the tool it started too.
TEST(IPhoneReaderRun, TheTimeOutEndsWhatTheToolStarted)
{
    FakeTools tools;
    // Starts a sleep in the background, prints its process number and waits. The wrapper is thus
    // still running when the time is up, and its child would outlive it if only the wrapper were
    // ended.
    tools.add("wrapper", "sleep 300 & echo $!; wait");
    const QString grandchild = run(tools.folder() + "/wrapper", {}, std::nullopt, 2000).trimmed();
    // Without a number the path below would become /proc//stat, which is the system's own file and
    // says nothing about the child.
    ASSERT_FALSE(grandchild.isEmpty());
    EXPECT_TRUE(waitUntil([&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(grandchild));
        // The child counts as ended when its entry is gone or its state is Z, a dead process not
        // yet collected by its parent. The state follows the command name, which stands in
        // parentheses. Polling is needed because neither happens at a fixed moment after the
        // time-out.
        return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
    })) << "the tool's child " << grandchild.toStdString() << " still runs";
}
