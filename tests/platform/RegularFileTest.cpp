#include "DesktopEntry.h"
#include "HostileFiles.h"
#include "RegularFile.h"
#include "TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using RegularFile::Links;
using RegularFile::Status;

// Reading a file for ourselves leaves its access time as it was: the
// large-files page shows that time as when the user last opened the file.
TEST(RegularFile, ReadingLeavesTheAccessTimeAlone)
{
    TempHome home;
    const QString file = home.write("Documents/atalho.desktop", 1000);
    ASSERT_TRUE(HostileFiles::ageTimes(file, 400));
    const qint64 before = HostileFiles::accessTime(file);

    EXPECT_EQ(RegularFile::read(file, 4096, Links::Follow).status, Status::Usable);
    EXPECT_EQ(RegularFile::head(file, 10, Links::Refuse).bytes, QByteArray(10, 'x'));
    EXPECT_EQ(HostileFiles::accessTime(file), before);
}

// The start of a file, whatever its length; only a regular file is opened.
TEST(RegularFile, HeadReadsTheStartOfARegularFileAndNothingElse)
{
    TempHome home;
    home.write("a/regular", 100);
    const QString fifo = home.path() + "/a/fifo";
    ASSERT_TRUE(HostileFiles::makeFifo(fifo));
    ASSERT_TRUE(HostileFiles::makeLink("/dev/zero", home.path() + "/a/zero"));

    struct Case {
        const char *name;
        qint64 length;
        Status expected;
        qsizetype bytes;
    };
    const Case cases[] = {
        {"regular", 10, Status::Usable, 10},
        {"regular", 1000, Status::Usable, 100},
        {"regular", 0, Status::Usable, 0},
        {"fifo", 100, Status::NotRegular, 0},
        {"zero", 100, Status::NotRegular, 0},
        {"missing", 100, Status::Missing, 0},
    };
    for (const Case &c : cases) {
        RegularFile::Content content;
        ASSERT_TRUE(HostileFiles::returnsPromptly(
            fifo, [&] { content = RegularFile::head(home.path() + "/a/" + c.name, c.length, Links::Follow); }))
            << c.name;
        EXPECT_EQ(content.status, c.expected) << c.name << " " << c.length;
        EXPECT_EQ(content.bytes.size(), c.bytes) << c.name << " " << c.length;
    }

    // Kernel files give no size; their text is read all the same.
    const RegularFile::Content own = RegularFile::head(QStringLiteral("/proc/self/stat"), 1 << 20, Links::Follow);
    EXPECT_EQ(own.status, Status::Usable);
    EXPECT_TRUE(own.bytes.startsWith(QByteArray::number(::getpid()) + " ("));
}

// The monitor's kernel files, read by descriptor or kept open, under a root
// that tests (or anything else) may fill with what is not a kernel file.
TEST(RegularFile, KernelFilesAreReadOnlyWhenRegular)
{
    TempHome home;
    const QString folder = home.mkdir("proc/42");
    QFile stat(folder + "/stat");
    ASSERT_TRUE(stat.open(QIODevice::WriteOnly));
    stat.write("42 (ferramenta) S 1");
    stat.close();
    const QString fifo = folder + "/io";
    ASSERT_TRUE(HostileFiles::makeFifo(fifo));
    ASSERT_TRUE(HostileFiles::makeLink("/dev/zero", folder + "/statm"));

    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);
    char buffer[64];
    EXPECT_EQ(RegularFile::readAt(dirFd, "stat", buffer, sizeof buffer), 19);
    EXPECT_STREQ(buffer, "42 (ferramenta) S 1");
    EXPECT_EQ(RegularFile::readAt(dirFd, "stat", buffer, 5), 4);
    EXPECT_STREQ(buffer, "42 (");
    long fromFifo = 0;
    ASSERT_TRUE(HostileFiles::returnsPromptly(fifo, [&] { fromFifo = RegularFile::readAt(dirFd, "io", buffer, sizeof buffer); }));
    EXPECT_EQ(fromFifo, -1);
    EXPECT_EQ(RegularFile::readAt(dirFd, "statm", buffer, sizeof buffer), -1);
    EXPECT_EQ(RegularFile::readAt(dirFd, "missing", buffer, sizeof buffer), -1);
    ::close(dirFd);

    int kept = 0;
    ASSERT_TRUE(HostileFiles::returnsPromptly(fifo, [&] { kept = RegularFile::open(fifo, Links::Follow); }));
    EXPECT_EQ(kept, -1);
    EXPECT_EQ(RegularFile::open(folder + "/statm", Links::Follow), -1);
    kept = RegularFile::open(folder + "/stat", Links::Follow);
    ASSERT_GE(kept, 0);
    EXPECT_EQ(::pread(kept, buffer, 2, 0), 2);
    ::close(kept);

    // By path: a linked attribute is followed as sysfs needs, the rest reads as empty.
    ASSERT_TRUE(HostileFiles::makeLink(folder + "/stat", folder + "/linked"));
    EXPECT_EQ(RegularFile::kernelFile(folder + "/linked"), QByteArray("42 (ferramenta) S 1"));
    QByteArray fromPath = "unread";
    ASSERT_TRUE(HostileFiles::returnsPromptly(fifo, [&] { fromPath = RegularFile::kernelFile(fifo); }));
    EXPECT_TRUE(fromPath.isEmpty());
    EXPECT_TRUE(RegularFile::kernelFile(folder + "/statm").isEmpty());
    EXPECT_TRUE(RegularFile::kernelFile(folder + "/missing").isEmpty());
    EXPECT_TRUE(RegularFile::kernelFile(QStringLiteral("/proc/self/stat")).startsWith(QByteArray::number(::getpid()) + " ("));
}

TEST(DesktopEntry, ValuesComeFromTheMainGroupOnly)
{
    const QByteArray entry = "# Icon=comentario\n"
                             "[Desktop Action nova-janela]\nIcon=acao\nExec=acao --nova\n"
                             "[Desktop Entry]\nIconName=outra\nName=Editor\n  Icon=editor  \nIcon=segundo\n"
                             "[X-Outro]\nExec=outro\n";
    EXPECT_EQ(DesktopEntry::value(entry, "Icon"), "editor");
    EXPECT_EQ(DesktopEntry::value(entry, "IconName"), "outra");
    EXPECT_EQ(DesktopEntry::value(entry, "Name"), "Editor");
    EXPECT_EQ(DesktopEntry::value(entry, "Exec"), "");
}

// One reading for desktop entries, Flatpak metadata and systemd units: the
// blanks around "=" are ignored, the first of a repeated key wins, comments
// and keyless lines are skipped, and only the named group counts.
TEST(DesktopEntry, GroupsReadAsTheDesktopsAndSystemdReadThem)
{
    const QByteArray unit = "[Unit]\nDescription=Sincroniza\n"
                            "[Service]\n# ExecStart=/comentado\nExecStart = -@/opt/sync/run --now\n"
                            "ExecStart=/outro\n=sem chave\nEnvironment=A=1\n  Type =simple \n"
                            "[Install]\nAlias=sync2.service sync3.service\n";
    const QHash<QString, QString> service = DesktopEntry::group(unit, "Service");
    const QHash<QString, QString> expected{
        {"ExecStart", "-@/opt/sync/run --now"}, {"Environment", "A=1"}, {"Type", "simple"}};
    EXPECT_EQ(service, expected);
    EXPECT_EQ(DesktopEntry::groupValue(unit, "Install", "Alias"), "sync2.service sync3.service");
    EXPECT_EQ(DesktopEntry::groupValue(unit, "Install", "Description"), "");
    EXPECT_TRUE(DesktopEntry::group(unit, "Servic").isEmpty());
    EXPECT_EQ(DesktopEntry::unitProgram(unit), "/opt/sync/run");
    EXPECT_EQ(DesktopEntry::unitProgram("[Service]\nExecStart=!!\"/opt/Meu App/run\" x\n"), "/opt/Meu App/run");
    EXPECT_EQ(DesktopEntry::unitProgram("[Service]\nType=oneshot\n"), "");
}

// The program an Exec line starts, as the desktop entry rules quote it; a
// hostile or broken line names none rather than a wrong one.
TEST(DesktopEntry, ProgramIsTheFirstWordAsQuoted)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/opt/Tool.AppImage %U", "/opt/Tool.AppImage"},
        {"  tool --flag", "tool"},
        {R"("/home/ana/Meus Apps/Tool.AppImage" %f)", "/home/ana/Meus Apps/Tool.AppImage"},
        {R"("/tmp/a\"b\\c\$d\`e" x)", R"(/tmp/a"b\c$d`e)"},
        {R"("/tmp/never closed)", ""},
        {R"(/tmp/a"b)", ""},
        {R"(/tmp/a\ b)", ""},
        {"%f", ""},
        {"", ""},
        {"/home/ana/../../etc/passwd", "/home/ana/../../etc/passwd"},
    };
    for (const auto &[exec, program] : cases)
        EXPECT_EQ(DesktopEntry::program(QString::fromUtf8(exec)), QString::fromUtf8(program)) << exec;
}

// Every word of an Exec line, each quoted as the first is; one broken word
// makes the line name nothing rather than a wrong command.
TEST(DesktopEntry, WordsAreQuotedAsTheFirstIs)
{
    const std::pair<const char *, QStringList> cases[] = {
        {"  sh   -e /opt/x.sh %U ", {"sh", "-e", "/opt/x.sh", "%U"}},
        {R"(bash -c "sleep 5; exec \"/opt/Meu App/run\"" x)", {"bash", "-c", R"(sleep 5; exec "/opt/Meu App/run")", "x"}},
        {R"("/opt/Meu App/run" "")", {"/opt/Meu App/run", ""}},
        {R"(sh "/never closed)", {}},
        {R"(sh /tmp/a\ b)", {}},
        {"", {}},
    };
    for (const auto &[exec, words] : cases)
        EXPECT_EQ(DesktopEntry::words(QString::fromUtf8(exec)), words) << exec;
}

// A unit's command line, split as systemd splits it: its quotes and
// escapes, its prefixes, "@" giving the shown name; a line systemd would
// refuse, or one with an escape not read here, names nothing.
TEST(DesktopEntry, AUnitsCommandIsSplitAsSystemdSplitsIt)
{
    const std::pair<const char *, QStringList> cases[] = {
        {"/bin/sh /abs/gone.sh", {"/bin/sh", "/abs/gone.sh"}},
        {R"(-/bin/sh "/opt/Meu App/run.sh" 'a b')", {"/bin/sh", "/opt/Meu App/run.sh", "a b"}},
        {R"(!!"/opt/Meu App/run" x)", {"/opt/Meu App/run", "x"}},
        {R"(/bin/sh /opt/x" "y/run.sh)", {"/bin/sh", "/opt/x y/run.sh"}},
        {R"(/bin/sh /opt/a\sb\\c\"d)", {"/bin/sh", R"(/opt/a b\c"d)"}},
        {"@/bin/sh meu-sh /abs/run.sh", {"/bin/sh", "/abs/run.sh"}},
        {"+:@/bin/true", {"/bin/true"}},
        {"/bin/a x ; /bin/b y", {"/bin/a", "x"}},
        {R"(/bin/a \; x)", {"/bin/a", ";", "x"}},
        {"/bin/sh %h/run.sh $X", {"/bin/sh", "%h/run.sh", "$X"}},
        {"/bin/sh '/never closed", {}},
        {R"(/bin/sh /opt/\x41)", {}},
        {"-", {}},
        {"", {}},
    };
    for (const auto &[line, words] : cases)
        EXPECT_EQ(DesktopEntry::unitCommand("[Service]\nExecStart=" + QByteArray(line) + '\n'), words) << line;
}

// A FIFO named like an application's entry hung the first launch; a 2 GB
// file named like one froze the window while it was read whole.
TEST(DesktopEntry, OnlyASmallRegularEntryGivesItsIcon)
{
    TempHome home;
    const QString fifo = home.path() + "/apps/fifo.desktop";
    ASSERT_TRUE(HostileFiles::makeFifo(fifo));
    ASSERT_TRUE(HostileFiles::makeLink("/dev/zero", home.path() + "/apps/zero.desktop"));
    const QString good = home.path() + "/apps/bom.desktop";
    QFile entry(good);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nIcon=editor\n");
    entry.close();
    ASSERT_TRUE(QFile::copy(good, home.path() + "/apps/enorme.desktop"));
    ASSERT_TRUE(HostileFiles::makeOversize(home.path() + "/apps/enorme.desktop", qint64(2) << 30));

    for (const char *name : {"fifo", "zero", "enorme", "bom"}) {
        QString icon = "-";
        ASSERT_TRUE(HostileFiles::returnsPromptly(
            fifo, [&] { icon = DesktopEntry::icon(home.path() + "/apps/" + name + ".desktop"); }))
            << name;
        EXPECT_EQ(icon, QString(name) == "bom" ? "editor" : "") << name;
    }
}
