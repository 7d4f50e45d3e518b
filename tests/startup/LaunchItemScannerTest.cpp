#include "LaunchItemScanner.h"
#include "Locations.h"
#include "Printers.h"
#include "TempHome.h"
#include "ToolAnswer.h"
#include "WriteFile.h"

#include <plist/plist.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Domain = LaunchItem::Domain;

QByteArray xmlPlist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body + "</dict>\n</plist>\n";
}

// The same dictionary in the binary encoding.
QByteArray binaryPlist(const QByteArray &xml)
{
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    char *bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    QByteArray bytes(bin, qsizetype(length));
    plist_to_bin_free(bin);
    plist_free(root);
    return bytes;
}

// Bundle identifiers that count as installed in these tests.
bool installed(const QString &id)
{
    return id == QLatin1String("com.example.present");
}

struct PlistCase {
    const char *name;
    QByteArray body; // the dictionary's keys; "" with raw set
    QByteArray raw;  // used as the whole file when not empty
    QString label;
    std::optional<QString> program;
    QString owner;
    bool broken;
    bool runAtLoad;
};

class PropertyLists : public ::testing::TestWithParam<PlistCase>
{
};

} // namespace

// Each case is read from an XML and from a binary file: both encodings give
// the same item.
TEST_P(PropertyLists, ReadTheDesignKeys)
{
    TempHome home;
    const PlistCase &c = GetParam();
    const QString existing = home.write("bin/tool");
    const auto fill = [&](QByteArray text) { return text.replace("$EXISTING", existing.toUtf8()); };
    const QByteArray xml = c.raw.isEmpty() ? xmlPlist(fill(c.body)) : c.raw;
    const QByteArray encodings[] = {xml, c.raw.isEmpty() ? binaryPlist(xml) : c.raw};
    for (const QByteArray &bytes : encodings) {
        const QString path = writeFile(home.path() + "/agents/" + c.name + ".plist", bytes);
        const LaunchItem item = LaunchItemScanner::readPropertyList(QFile::encodeName(path), Domain::user, {}, installed);
        SCOPED_TRACE(bytes.startsWith("bplist") ? "binary" : "xml");
        EXPECT_EQ(item.url, path);
        EXPECT_EQ(item.label, c.label);
        std::optional<QString> program = c.program;
        if (program)
            program->replace("$EXISTING", existing);
        EXPECT_EQ(item.program, program);
        EXPECT_EQ(item.owner, c.owner);
        EXPECT_EQ(item.broken, c.broken);
        EXPECT_EQ(item.runAtLoad, c.runAtLoad);
        EXPECT_FALSE(item.running);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PropertyLists,
    ::testing::Values(
        PlistCase{"unreadable", {}, "not a property list", "unreadable", std::nullopt, "unreadable", false, false},
        PlistCase{"empty", {}, "\n", "empty", std::nullopt, "empty", false, false},
        PlistCase{"arrayRoot", {}, "<plist version=\"1.0\"><array><string>x</string></array></plist>", "arrayRoot",
                  std::nullopt, "arrayRoot", false, false},
        PlistCase{"labelled",
                  "<key>Label</key><string>com.example.agent</string><key>Program</key><string>$EXISTING</string>"
                  "<key>RunAtLoad</key><true/>",
                  {}, "com.example.agent", "$EXISTING", "com.example.agent", false, true},
        PlistCase{"labelOfWrongType", "<key>Label</key><integer>3</integer><key>RunAtLoad</key><string>yes</string>",
                  {}, "labelOfWrongType", std::nullopt, "labelOfWrongType", false, false},
        PlistCase{"programNumber",
                  "<key>Program</key><integer>1</integer>"
                  "<key>ProgramArguments</key><array><string>/Applications/Foo Bar.app/Contents/MacOS/foo</string>"
                  "<string>--x</string></array>",
                  {}, "programNumber", "/Applications/Foo Bar.app/Contents/MacOS/foo", "Foo Bar", true, false},
        PlistCase{"emptyArguments", "<key>ProgramArguments</key><array/>", {}, "emptyArguments", std::nullopt,
                  "emptyArguments", false, false},
        PlistCase{"mixedArguments", "<key>ProgramArguments</key><array><string>/x</string><integer>1</integer></array>",
                  {}, "mixedArguments", std::nullopt, "mixedArguments", false, false},
        PlistCase{"relative", "<key>Program</key><string>bin/nowhere</string>", {}, "relative", "bin/nowhere",
                  "relative", false, false},
        PlistCase{"gone", "<key>Program</key><string>/Applications/Gone.app/Contents/MacOS/gone</string>", {}, "gone",
                  "/Applications/Gone.app/Contents/MacOS/gone", "Gone", true, false},
        PlistCase{"nested",
                  "<key>Program</key><string>/Applications/A.app/Contents/Library/LoginItems/B.app/Contents/MacOS/B"
                  "</string>",
                  {}, "nested", "/Applications/A.app/Contents/Library/LoginItems/B.app/Contents/MacOS/B", "A", true,
                  false},
        PlistCase{"bundleEmptyList",
                  "<key>Program</key><string>$EXISTING</string><key>BundleProgram</key><string>x</string>"
                  "<key>AssociatedBundleIdentifiers</key><array/>",
                  {}, "bundleEmptyList", "$EXISTING", "bundleEmptyList", true, false},
        PlistCase{"bundleInstalled",
                  "<key>Program</key><string>/missing/tool</string><key>BundleProgram</key><integer>0</integer>"
                  "<key>AssociatedBundleIdentifiers</key><array><string>com.example.gone</string>"
                  "<string>com.example.present</string></array>",
                  {}, "bundleInstalled", "/missing/tool", "bundleInstalled", false, false},
        PlistCase{"bundleNoneInstalled",
                  "<key>BundleProgram</key><string>x</string>"
                  "<key>AssociatedBundleIdentifiers</key><array><string>com.example.gone</string></array>",
                  {}, "bundleNoneInstalled", std::nullopt, "bundleNoneInstalled", true, false},
        PlistCase{"identifiersWithoutBundleProgram",
                  "<key>Program</key><string>/missing/tool</string>"
                  "<key>AssociatedBundleIdentifiers</key><array><string>com.example.present</string></array>",
                  {}, "identifiersWithoutBundleProgram", "/missing/tool", "identifiersWithoutBundleProgram", true,
                  false},
        PlistCase{"identifiersNotAList",
                  "<key>Program</key><string>/missing/tool</string><key>BundleProgram</key><string>x</string>"
                  "<key>AssociatedBundleIdentifiers</key><string>com.example.present</string>",
                  {}, "identifiersNotAList", "/missing/tool", "identifiersNotAList", true, false}),
    [](const ::testing::TestParamInfo<PlistCase> &info) { return std::string(info.param.name); });

TEST(LaunchItemScanner, ADanglingLinkIsAMissingProgram)
{
    TempHome home;
    const QString link = home.path() + "/dangling";
    ASSERT_EQ(symlink("/nonexistent/target", QFile::encodeName(link).constData()), 0);
    const QString path = writeFile(home.path() + "/a.plist",
                               xmlPlist("<key>Program</key><string>" + link.toUtf8() + "</string>"));
    EXPECT_TRUE(LaunchItemScanner::readPropertyList(QFile::encodeName(path), Domain::user, {}, installed).broken);
}

TEST(LaunchItemScanner, RunningLabelsFromLaunchctl)
{
    struct Case {
        const char *output;
        QSet<QString> labels;
    };
    const Case cases[] = {
        {"", {}},
        {"PID\tStatus\tLabel\n", {}},
        {"PID\tStatus\tLabel\n412\t0\tcom.a\n-\t0\tcom.b\n", {"com.a"}},
        {"PID\tStatus\tLabel\n12\tcom.two\n13\t0\tcom.four\textra\n", {}},
        {"PID\tStatus\tLabel\n\n7\t\t0\tcom.gaps\n", {"com.gaps"}},
        {"412\t0\tcom.headerless\n", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LaunchItemScanner::parseLaunchctlList(QString::fromUtf8(c.output)), c.labels) << c.output;
}

TEST(LaunchItemScanner, RunningUnitsFromSystemctl)
{
    const QString output = "dbus.service   loaded active running D-Bus User Message Bus\n"
                           "pipewire.service loaded active running PipeWire Multimedia Service\n\n";
    EXPECT_EQ(LaunchItemScanner::parseRunningUnits(output), (QSet<QString>{"dbus.service", "pipewire.service"}));
    EXPECT_TRUE(LaunchItemScanner::parseRunningUnits("").isEmpty());
}

TEST(LaunchItemScanner, AutostartEntries)
{
    TempHome home;
    const QString tool = home.write("bin/tool");
    const QString other = home.write("other/tool");
    // Programs, started themselves: they may run.
    for (const QString &program : {tool, other})
        ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    const QString script = home.write("bin/e.sh");
    // Some shell of the user's runs, and the tool, both started from the
    // login, where nothing tells who started them.
    const ProcessIdentity toolProcess{10, 100, 1000, QFile::encodeName(tool)};
    const ProcessIdentity shellProcess{11, 100, 1000, "/bin/sh"};
    const Autostart::Context context{
        {},
        {{QFileInfo(tool).canonicalFilePath(), {toolProcess}}, {*Autostart::resolve("sh"), {shellProcess}}},
        {{"session-2.scope", {toolProcess, shellProcess}}}};
    struct Case {
        const char *name;
        QByteArray text;
        std::optional<QString> program;
        bool broken;
        bool runAtLoad;
        bool runsIndistinct; // its program runs, but none of its processes is told apart as the entry's
    };
    const QByteArray entry = "[Desktop Entry]\nExec=";
    const Case cases[] = {
        {"plain", "[Desktop Entry]\nType=Application\nExec=" + tool.toUtf8() + " --start\n", tool, false, true, true},
        // An interpreter's script runs only when that script does, not
        // whenever the interpreter runs something else.
        {"script", entry + "sh " + script.toUtf8() + "\n", script, false, true, false},
        {"scriptRunning", entry + "sh -e " + tool.toUtf8() + "\n", tool, false, true, true},
        {"relativeScript", entry + "sh tool\nPath=" + QFileInfo(tool).path().toUtf8() + "\n", tool, false, true, true},
        {"goneScript", entry + "sh /gone/e.sh\n", "/gone/e.sh", true, true, false},
        {"shellCode", entry + "sh -c \"exec " + tool.toUtf8() + "\"\n", "sh", false, true, false},
        {"env", entry + "env FOO=1 " + tool.toUtf8() + "\n", tool, false, true, true},
        {"quoted", "[Desktop Entry]\nExec=\"/opt/My App/run\" %U\n", "/opt/My App/run", true, true, false},
        {"relative", "[Desktop Entry]\nExec=gone-tool\n", "gone-tool", false, true, false},
        // A process of another program of the same name does not run it.
        {"sameName", "[Desktop Entry]\nExec=" + other.toUtf8() + "\n", other, false, true, false},
        {"hidden", "[Desktop Entry]\nExec=/gone/x\nHidden=true\n", "/gone/x", true, false, false},
        {"gnomeOff", "[Desktop Entry]\nExec=/gone/x\nX-GNOME-Autostart-enabled=false\n", "/gone/x", true, false, false},
        // No desktop starts what it cannot read as an entry with a program:
        // an entry without one is broken, a file that is no entry is left.
        {"otherGroup", "[Desktop Action x]\nExec=/gone/x\n[Desktop Entry]\nComment=Y\n", std::nullopt, true, false, false},
        {"randomBytes", QByteArray("\x8f\x00\xff\x13[\x01\xfe\n\x7f", 10), std::nullopt, false, false, false},
        {"noGroup", "Exec=/bin/sh\n", std::nullopt, false, false, false},
        // An Exec no desktop can split never starts: broken, whether or
        // not its program is there.
        {"openQuote", entry + "~/bin/nada.sh x\"y\n", std::nullopt, true, false, false},
        {"openQuoteProgramThere", entry + script.toUtf8() + " 'a b\n", script, true, false, false},
        {"endingBackslash", entry + tool.toUtf8() + " a\\\n", std::nullopt, true, false, false},
    };
    for (const Case &c : cases) {
        const QString path = writeFile(home.path() + "/autostart/" + c.name + ".desktop", c.text);
        const LaunchItem item = LaunchItemScanner::readAutostartEntry(QFile::encodeName(path), Domain::agent, context);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(item.label, QString(c.name) + ".desktop");
        EXPECT_EQ(item.owner, QString(c.name));
        EXPECT_EQ(item.program, c.program);
        EXPECT_EQ(item.broken, c.broken);
        EXPECT_EQ(item.runAtLoad, c.runAtLoad);
        EXPECT_EQ(item.runsIndistinct, c.runsIndistinct);
        // Nothing the session started for it runs: nothing to stop.
        EXPECT_FALSE(item.running);
        EXPECT_TRUE(item.processes.isEmpty());
        EXPECT_EQ(item.domain, Domain::agent);
        EXPECT_EQ(item.source, LaunchItem::Source::autostart);
    }
    // A FIFO named like an entry is not waited on, and does not start.
    const QByteArray fifo = QFile::encodeName(home.path() + "/autostart/fila.desktop");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const LaunchItem item = LaunchItemScanner::readAutostartEntry(fifo, Domain::user, context);
    EXPECT_FALSE(item.runAtLoad);
    EXPECT_EQ(item.program, std::nullopt);
}

// Why a broken entry is broken, told apart: a program that is gone, a
// command that does not split, a folder, a field code no desktop knows.
// Its Name= names it, escapes decoded, as the desktop entry rules write
// them; the general escapes come before the Exec quoting.
TEST(LaunchItemScanner, AnEntrySaysWhyItIsBroken)
{
    using Fault = LaunchItem::Fault;
    TempHome home;
    const QByteArray folder = QFile::encodeName(home.mkdir("pasta"));
    const QByteArray plain = QFile::encodeName(home.write("bin/plain"));
    const QByteArray fifo = QFile::encodeName(home.path() + "/bin/fila");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    struct Case {
        QByteArray exec;
        Fault fault;
    };
    const Case cases[] = {
        {"/usr/bin/true a\"b", Fault::commandMalformed},
        {"/usr/bin/true a\\", Fault::commandMalformed},
        {folder, Fault::programFolder},
        {folder + " %U", Fault::programFolder},
        {"/usr/bin/true %Z", Fault::unknownFieldCode},
        {"/usr/bin/true 100%", Fault::unknownFieldCode},
        {"/gone/x %Z", Fault::unknownFieldCode},
        {"/gone/x", Fault::programGone},
        {"/usr/bin/true --x=%% %f %U %i %c %k", Fault::none},
        // What the entry names cannot run: nothing, a FIFO (looked at,
        // never opened), a file without the right to run.
        {"", Fault::noCommand},
        {"%U", Fault::noCommand},
        {"env FOO=1", Fault::noCommand},
        {fifo, Fault::notAProgram},
        {fifo + " --x", Fault::notAProgram},
        {plain, Fault::notExecutable},
        {"env X=1 " + plain, Fault::notExecutable},
        // A script an interpreter reads needs no right to run.
        {"sh " + plain, Fault::none},
        {"sh " + fifo, Fault::notAProgram},
        // "\\\\" is one backslash after the general escapes, which the
        // quoting then reads as an escaped one: a whole command.
        {"/usr/bin/true \"a\\\\\\\\b\"", Fault::none},
        {"\"/usr/bin/true\"\\s-x", Fault::none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exec.constData());
        const QString path = writeFile(home.path() + "/autostart/e.desktop", "[Desktop Entry]\nExec=" + c.exec + "\n");
        const LaunchItem item = LaunchItemScanner::readAutostartEntry(QFile::encodeName(path), Domain::user, {});
        EXPECT_EQ(item.fault, c.fault);
        EXPECT_EQ(item.broken, c.fault != Fault::none);
    }
    EXPECT_EQ(LaunchItemScanner::readAutostartEntry(QFile::encodeName(writeFile(home.path() + "/autostart/e.desktop",
                                                        "[Desktop Entry]\nExec=\"/usr/bin/true\"\\s-x\n")),
                                                    Domain::user, {})
                  .program,
              "/usr/bin/true");

    // An entry that does not start needs no command: one of the user's that
    // switches a shared one off is no broken one.
    for (const QByteArray &off : {QByteArray("Hidden=true"), QByteArray("X-GNOME-Autostart-enabled=false")}) {
        const QString path = writeFile(home.path() + "/autostart/e.desktop", "[Desktop Entry]\n" + off + "\n");
        EXPECT_FALSE(LaunchItemScanner::readAutostartEntry(QFile::encodeName(path), Domain::user, {}).broken)
            << off.constData();
    }

    const QString named = writeFile(home.path() + "/autostart/nome.desktop",
                                    "[Desktop Entry]\nName=Linha\\nDois\\tTres\\s\\\\\\r\\q\nExec=/usr/bin/true\n");
    const LaunchItem item = LaunchItemScanner::readAutostartEntry(QFile::encodeName(named), Domain::user, {});
    EXPECT_EQ(item.owner, "Linha\nDois\tTres \\\r\\q");
    EXPECT_EQ(item.label, "nome.desktop");
}

// An entry runs only in what the session started for it: the service
// the autostart generator makes for its file name, or a scope a desktop
// named for it. The same program run by hand elsewhere is not the entry's,
// and an entry that is switched off never runs, whatever runs in its name.
TEST(LaunchItemScanner, AnEntryRunsOnlyInWhatTheSessionStartedForIt)
{
    TempHome home;
    const QString tool = home.write("bin/tool");
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner));
    const QByteArray exec = "[Desktop Entry]\nExec=" + QFile::encodeName(tool) + "\n";
    const ProcessIdentity started{20, 200, 1000, "/usr/bin/sh"};
    const ProcessIdentity child{21, 210, 1000, QFile::encodeName(tool)};
    const ProcessIdentity byHand{30, 300, 1000, QFile::encodeName(tool)};
    struct Case {
        const char *name; // the entry's file name
        QByteArray extra;
        const char *unit; // where `started` and `child` run
        const char *byHandIn; // where the user's own copy of the tool runs
        bool running;
        bool runsIndistinct;
    };
    const Case cases[] = {
        {"folha.desktop", "", "app-folha@autostart.service", "vte-spawn-4f2a.scope", true, false},
        {"folha.desktop", "", "app-gnome-folha-4242.scope", "session-3.scope", true, false},
        {"folha.desktop", "", "app-folha-4242.scope", "", true, false},
        // The id escapes its dashes and every other byte systemd does not
        // keep in a unit's name.
        {"meu-app.desktop", "", "app-meu\\x2dapp@autostart.service", "", true, false},
        {"meu-app.desktop", "", "app-KDE-meu\\x2dapp-77.scope", "", true, false},
        {"meu-app.desktop", "", "app-meu-app@autostart.service", "vte-spawn-1.scope", false, false},
        {".oculto é.desktop", "", "app-\\x2eoculto\\x20\\xc3\\xa9@autostart.service", "", true, false},
        // Another entry's, or another app's.
        {"folha.desktop", "", "app-outra@autostart.service", "vte-spawn-1.scope", false, false},
        {"folha.desktop", "", "app-gnome-outra-folha-1.scope", "vte-spawn-1.scope", false, false},
        {"folha.desktop", "", "app-folha@autostart.service.d", "vte-spawn-1.scope", false, false},
        {"folha.desktop", "", "folha.service", "vte-spawn-1.scope", false, false},
        // Only the program, run from the login: maybe the entry's, maybe
        // the user's; nothing is taken for the entry's.
        {"folha.desktop", "", "vte-spawn-2.scope", "session-3.scope", false, true},
        {"folha.desktop", "", "vte-spawn-2.scope", "", false, true},
        // Switched off: never running, never a process to end.
        {"folha.desktop", "Hidden=true\n", "app-folha@autostart.service", "session-3.scope", false, false},
        {"folha.desktop", "X-GNOME-Autostart-enabled=false\n", "app-gnome-folha-1.scope", "session-3.scope", false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.unit + ", by hand in " + c.byHandIn);
        const QString path = writeFile(home.path() + "/autostart/" + QString::fromUtf8(c.name), exec + c.extra);
        QHash<QString, QList<ProcessIdentity>> units{{QString::fromUtf8(c.unit), {started, child}}};
        units[QString::fromUtf8(c.byHandIn)] << byHand;
        const Autostart::Context context{
            {}, {{QFileInfo(tool).canonicalFilePath(), {child, byHand}}, {"/usr/bin/sh", {started}}}, units};
        const LaunchItem item = LaunchItemScanner::readAutostartEntry(QFile::encodeName(path), Domain::user, context);
        EXPECT_EQ(item.running, c.running);
        // Everything in its own unit goes with it, never the user's copy.
        const QList<ProcessIdentity> its = c.running ? QList<ProcessIdentity>{started, child} : QList<ProcessIdentity>();
        EXPECT_EQ(item.processes, its);
        EXPECT_EQ(item.runsIndistinct, c.runsIndistinct);
        QFile::remove(path);
    }
}

TEST(LaunchItemScanner, SortPutsBrokenFirstThenOwnersByCodePoint)
{
    const auto item = [](const char *id, const char *owner, bool broken) {
        LaunchItem i;
        i.url = id;
        i.owner = QString::fromUtf8(owner);
        i.broken = broken;
        return i;
    };
    QList<LaunchItem> items = {item("1", "zeta", false),   item("2", "Alpha", false), item("3", "alpha", false),
                               item("4", "Zulu", true),    item("5", "Émile", false), item("6", "e\u0301cole", false),
                               item("7", "\U0001F600", false), item("8", "\uFFFD", false)};
    LaunchItemScanner::sortItems(items);
    QStringList order;
    for (const LaunchItem &i : items)
        order << i.url;
    // Broken first; same lower-cased owner keeps scan order; composed "é"
    // (U+00E9) sorts after "z"; the emoji's code point is above U+FFFD.
    EXPECT_EQ(order, (QStringList{"4", "2", "3", "1", "6", "5", "8", "7"}));
}

TEST(LaunchItemScanner, DomainRawValues)
{
    for (const auto d : {Domain::user, Domain::agent, Domain::daemon})
        EXPECT_EQ(domainFromRawValue(domainRawValue(d)), d);
    EXPECT_EQ(domainRawValue(Domain::user), "Só você");
    EXPECT_EQ(domainRawValue(Domain::agent), "Todos os usuários");
    EXPECT_EQ(domainRawValue(Domain::daemon), "Sistema (segundo plano)");
    EXPECT_EQ(domainFromRawValue("só você"), std::nullopt);
}

// A unit's ExecStart is read as an autostart entry's Exec: an interpreter
// runs its script, which is what must be there, found from the unit's
// working folder; a user unit's "%h" is the home. What only systemd knows
// (another specifier, a variable) is never called missing.
TEST(LaunchItemScanner, AUnitsCommandIsReadAsAnEntrysIs)
{
    TempHome home;
    const QString root = home.mkdir("root");
    Locations::setSystemRoot(root);
    const QString h = home.path();
    const QString present = home.write("bin/present script.sh");
    home.write("w/rel.sh");
    const QString plain = home.write("bin/plain");
    const QString fifo = home.path() + "/bin/fila";
    EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        const char *name;
        QByteArray service;
        std::optional<QString> program;
        bool broken;
        bool personal = true;
    };
    const Case cases[] = {
        {"gone", "ExecStart=/bin/sh /abs/gone.sh", "/abs/gone.sh", true},
        {"there", "ExecStart=/bin/bash -e \"" + present.toUtf8() + "\" --now", present, false},
        {"home", "ExecStart=/bin/sh '%h/bin/present script.sh'", present, false},
        {"homeGone", "ExecStart=/bin/sh %h/gone.sh", h + "/gone.sh", true},
        {"relativeFromHome", "ExecStart=sh gone.sh", h + "/gone.sh", true},
        {"workingFolder", "WorkingDirectory=-%h/w\nExecStart=/bin/sh rel.sh", h + "/w/rel.sh", false},
        {"prefixes", "ExecStart=-!/usr/bin/env FOO=1 /bin/sh /abs/gone.sh", "/abs/gone.sh", true},
        // "@": the word after the program is only the name it is shown.
        {"shownName", "ExecStart=@/bin/sh meu-sh /abs/gone.sh", "/abs/gone.sh", true},
        {"escapedBlank", "ExecStart=/bin/sh " + QFileInfo(present).path().toUtf8() + "/present\\sscript.sh", present,
         false},
        {"code", "ExecStart=/bin/sh -c 'exec /abs/gone'", "/bin/sh", false},
        {"program", "ExecStart=/abs/gone --x", "/abs/gone", true},
        {"instance", "ExecStart=/bin/sh /opt/%i/run.sh", "/opt/%i/run.sh", false},
        {"variable", "ExecStart=/bin/sh ${STATE}/run.sh", h + "/${STATE}/run.sh", false},
        // A command line systemd cannot split does not start: broken. An
        // escape not read here leaves it unknown.
        {"openQuote", "ExecStart=/bin/sh '/abs/gone.sh", std::nullopt, true},
        {"openQuoteProgramThere", "ExecStart=/bin/sh \"" + present.toUtf8(), std::nullopt, true},
        {"openQuoteSecondCommand", "ExecStart=/bin/sh " + present.toUtf8().replace(' ', "\\s") + " ; /bin/true 'x",
         std::nullopt, true},
        {"endingBackslash", "ExecStart=/bin/sh /abs/run.sh \\", std::nullopt, true},
        {"escapeNotRead", "ExecStart=/bin/sh /abs/\\x41.sh", std::nullopt, false},
        // A program systemd cannot start: a file without the right to run,
        // a FIFO (never opened). A script an interpreter reads needs no such
        // right ("there" above).
        {"notExecutable", "ExecStart=" + plain.toUtf8() + " --x", plain, true},
        {"fifo", "ExecStart=" + fifo.toUtf8(), fifo, true},
        // The system's units: "%h" is another account's home, the working
        // folder the root.
        {"systemHome", "ExecStart=/bin/sh %h/gone.sh", "/%h/gone.sh", false, false},
        {"systemRelative", "ExecStart=/bin/sh gone-x.sh", "/gone-x.sh", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SystemdUnits::Folders folders = c.personal ? SystemdUnits::userFolders() : SystemdUnits::systemFolders();
        const QString file = writeFile(folders.own + '/' + c.name + ".service", "[Service]\n" + c.service + '\n');
        const SystemdUnits::Unit unit{QString(c.name) + ".service", QFile::encodeName(file), {}, {}, true, true};
        const LaunchItem item = LaunchItemScanner::readUnit(unit, folders, c.personal, {});
        EXPECT_EQ(item.program, c.program);
        EXPECT_EQ(item.broken, c.broken);
    }

    // A timer is broken when the script of the service it starts is gone.
    const SystemdUnits::Folders user = SystemdUnits::userFolders();
    writeFile(user.own + "/tick.service", "[Service]\nExecStart=/bin/sh %h/gone.sh\n");
    const QString timer = writeFile(user.own + "/tick.timer", "[Timer]\nOnCalendar=daily\n");
    const LaunchItem item =
        LaunchItemScanner::readUnit({"tick.timer", QFile::encodeName(timer), {}, {}, true, true}, user, true, {});
    EXPECT_EQ(item.program, h + "/gone.sh");
    EXPECT_TRUE(item.broken);
    // And when that service's command cannot be split.
    writeFile(user.own + "/torto.service", "[Service]\nExecStart=/bin/sh \"" + present.toUtf8() + "\n");
    const QString tortoTimer = writeFile(user.own + "/torto.timer", "[Timer]\nOnCalendar=daily\n");
    EXPECT_TRUE(LaunchItemScanner::readUnit({"torto.timer", QFile::encodeName(tortoTimer), {}, {}, true, true}, user,
                                            true, {})
                    .broken);
    Locations::setSystemRoot({});
}

// A whole scan over a home and a system root of fixture files, with the
// tools answered by recorded output.
TEST(LaunchItemScanner, ScanReadsEveryFolderAndAsksEachToolOnce)
{
    TempHome home;
    const QString root = home.mkdir("root");
    Locations::setSystemRoot(root);
    QStringList calls;
    LaunchItemScanner::setRunner([&](const QString &program, const QStringList &arguments) {
        calls << program + ' ' + arguments.join(' ');
        const QByteArray output = program.endsWith("launchctl") ? "PID\tStatus\tLabel\n99\t0\tcom.user.running\n"
                                  : arguments.contains("--user") ? "mine.service loaded active running Mine\n"
                                                                 : "sys.service loaded active running Sys\n";
        return toolAnswer(output);
    });
    writeFile(home.path() + "/Library/LaunchAgents/r.plist",
          xmlPlist("<key>Label</key><string>com.user.running</string>"));
    writeFile(home.path() + "/Library/LaunchAgents/notes.txt", "ignored");
    writeFile(home.path() + "/Library/LaunchAgents/upper.PLIST", "ignored");
    writeFile(home.path() + "/.config/autostart/a.desktop", "[Desktop Entry]\nExec=/gone/a\n");
    writeFile(home.path() + "/.config/systemd/user/mine.service", "[Service]\nExecStart=/bin/sh\n");
    QDir().mkpath(home.path() + "/.config/systemd/user/default.target.wants");
    symlink("../mine.service",
            QFile::encodeName(home.path() + "/.config/systemd/user/default.target.wants/mine.service").constData());
    writeFile(root + "/Library/LaunchDaemons/d.plist", xmlPlist(""));
    writeFile(root + "/etc/xdg/autostart/shared.desktop", "[Desktop Entry]\nExec=/bin/sh\n");
    writeFile(root + "/etc/systemd/system/sys.service", "[Service]\nExecStart=/bin/sh\n");
    QDir().mkpath(root + "/etc/systemd/system/multi-user.target.wants");
    symlink("/etc/systemd/system/sys.service",
            QFile::encodeName(root + "/etc/systemd/system/multi-user.target.wants/sys.service").constData());

    const QList<LaunchItem> items = LaunchItemScanner::scan();
    LaunchItemScanner::setRunner({});

    QStringList seen;
    for (const LaunchItem &i : items)
        seen << domainRawValue(i.domain) + ':' + i.label + (i.running ? "*" : "") + (i.broken ? "!" : "");
    EXPECT_EQ(seen, (QStringList{"Só você:a.desktop!", "Só você:com.user.running*", "Sistema (segundo plano):d",
                                 "Só você:mine.service*", "Todos os usuários:shared.desktop",
                                 "Sistema (segundo plano):sys.service*"}));
    EXPECT_EQ(calls.size(), 3);
    EXPECT_EQ(calls.value(0), root + "/bin/launchctl list");
}
