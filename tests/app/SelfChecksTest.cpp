/*
 * Exercises the self-checks at three depths: `choose` turning an argument list into a Choice,
 * `run` passing a Choice to a table of checks, and the whole start-up in a child process whose
 * checks print the Choice they received. The child runs confirm that the arguments are read the
 * same way through the real entry point and that a chosen check attempts no window. The last two
 * tests call the monitor and trace reports directly with made-up data and search the text for raw
 * control characters.
 */
#include "SelfChecks.h"

#include "MonitorConferencia.h"
#include "RastrosCheck.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <tuple>

using SelfChecks::Check;
using SelfChecks::Choice;

namespace {

// Builds the expected trace Choice in full. Passing std::nullopt as home means that no argument
// followed the check, which differs from a home given as some odd text.
Choice tracesCheck(std::optional<QByteArray> home, int days, bool withPaths)
{
    Choice c{Check::rastros};
    c.home = std::move(home);
    c.dias = days;
    c.caminhos = withPaths;
    return c;
}

Choice leftovers(const QByteArray &id, const QByteArray &name)
{
    Choice c{Check::leftovers};
    c.bundleID = id;
    c.name = name;
    return c;
}

} // namespace

// "First" is the order of the checks, not of the command line: monitor beats an earlier ponte,
// nuvem beats an earlier orphans, and rastros beats a complete leftovers that precedes it. The
// days must parse strictly as a whole number: "-3" is kept as -3, while "abc", " 5", "5.0" and ""
// all fall back to 30. An argument can count twice, as "--caminhos" right after "--check-rastros"
// is both the home and the request for paths.
TEST(SelfChecks, TheFirstApplicableArgumentWinsAndValuesFollowItsFirstOccurrence)
{
    const struct {
        QByteArrayList arguments;
        std::optional<Choice> choice;
    } cases[] = {
        {{}, std::nullopt},
        {{"--abrir", "monitor"}, std::nullopt},
        // Whole and exact.
        {{"--Check-monitor", "--check-monitor=1", "check-monitor"}, std::nullopt},
        {{"--check-ponte", "--check-monitor"}, Choice{Check::monitor}},
        {{"--check-leftovers", "a", "b", "--check-orphans", "--check-nuvem"}, Choice{Check::nuvem}},
        {{"--check-rastros", "--check-orphans"}, Choice{Check::orphans}},
        {{"--check-leftovers", "com.x", "X", "--check-rastros"}, tracesCheck(std::nullopt, 30, false)},
        // Home and days after the first occurrence; any text is a home.
        {{"--check-rastros"}, tracesCheck(std::nullopt, 30, false)},
        {{"--check-rastros", "/tmp/casa", "7", "--check-rastros", "/outra", "9"}, tracesCheck("/tmp/casa", 7, false)},
        {{"--check-rastros", "casa", "abc"}, tracesCheck("casa", 30, false)},
        {{"--check-rastros", "casa", "-3"}, tracesCheck("casa", -3, false)},
        {{"--check-rastros", "casa", " 5"}, tracesCheck("casa", 30, false)},
        {{"--check-rastros", "casa", "5.0"}, tracesCheck("casa", 30, false)},
        {{"--check-rastros", "casa", ""}, tracesCheck("casa", 30, false)},
        {{"--check-rastros", "--caminhos"}, tracesCheck("--caminhos", 30, true)},
        {{"--caminhos", "--check-rastros", "casa", "--caminhos"}, tracesCheck("casa", 30, true)},
        // Two arguments after the first "--check-leftovers", or no check.
        {{"--check-leftovers", "com.x"}, std::nullopt},
        {{"--check-leftovers"}, std::nullopt},
        {{"--check-leftovers", "com.x", "X"}, leftovers("com.x", "X")},
        {{"--check-leftovers", "com.x", "X", "--check-leftovers", "com.y", "Y"}, leftovers("com.x", "X")},
        // Names that are not text are kept as their bytes.
        {{"--check-leftovers", "Ma\xe7\xe3", "Ma\xe7\xe3"}, leftovers("Ma\xe7\xe3", "Ma\xe7\xe3")},
        {{"--check-rastros", "casa\xff", "7"}, tracesCheck("casa\xff", 7, false)},
    };
    for (const auto &c : cases) {
        // `choose` expects the program's own path in front, as in argv, so the table's arguments
        // start at index 1.
        const QByteArrayList arguments = QByteArrayList{"/usr/bin/varrelo"} + c.arguments;
        EXPECT_EQ(SelfChecks::choose(arguments), c.choice) << arguments.join(' ').toStdString();
    }
}

TEST(SelfChecks, RunAnswersTheCheckStatusAndAMissingCheckIsAFailure)
{
    QByteArray text;
    QBuffer out(&text);
    out.open(QIODevice::WriteOnly);
    const SelfChecks::Table table{{Check::orphans, [](QIODevice &o, const Choice &) {
                                       o.write("com.x.atualizador: 1 KB\n");
                                       return 1;
                                   }}};
    EXPECT_EQ(SelfChecks::run(Choice{Check::orphans}, table, out), 1);
    // Both calls to `run` answer 1, so this text is what proves that the held check really ran and
    // wrote to the given device.
    EXPECT_EQ(text, "com.x.atualizador: 1 KB\n");
    EXPECT_EQ(SelfChecks::run(Choice{Check::monitor}, table, out), 1);
}

namespace {

// The defaults describe a child that never ended normally; -1 lies outside the exit codes a
// process can return.
struct Outcome {
    bool finished = false;
    int status = -1;
    QByteArray out;
    QString err;
};

// The probe's start-up in a child process that no display is reachable
// from: a check prints and ends, the application start fails at the window.
// `program` may be a shell that starts the probe.
Outcome launch(const QStringList &arguments, const QString &program = QStringLiteral(SELF_CHECK_PROBE))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without both display variables, and with the xcb platform forced below, a start that reaches
    // the window must fail and complain about the display, even when the tests run inside a
    // desktop session.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(program, arguments);
    Outcome o;
    // False after 30 seconds. The status read next means nothing for a child still running, so
    // callers assert `finished` before they look at it.
    o.finished = child.waitForFinished(30000);
    // A crash becomes -1, so it cannot be mistaken for a check that answered 0 or 1.
    o.status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    o.out = child.readAllStandardOutput();
    o.err = QString::fromUtf8(child.readAllStandardError());
    return o;
}

} // namespace

// The leading number in each expected line is the Check's enum value, 1 for monitor, 4 for rastros
// and 5 for leftovers, so renumbering the enum breaks these rows. The rest of the line shows which
// fields kept their defaults.
TEST(SelfChecks, ACheckPrintsToStandardOutputAndEndsWithoutAWindow)
{
    const struct {
        QStringList arguments;
        int status;
        const char *out;
    } cases[] = {
        {{"--check-monitor", "--check-ponte"}, 0, "1 home=(home) dias=30 caminhos=0 id= name=\n"},
        {{"--check-leftovers", "com.x", "X", "--check-rastros"}, 0, "4 home=(home) dias=30 caminhos=0 id= name=\n"},
        {{"--check-rastros", "--caminhos"}, 0, "4 home=--caminhos dias=30 caminhos=1 id= name=\n"},
        {{"--check-rastros", "casa", "abc"}, 0, "4 home=casa dias=30 caminhos=0 id= name=\n"},
        {{"--check-leftovers", "com.x", "Código"}, 0, "5 home=(home) dias=30 caminhos=0 id=com.x name=Código\n"},
        // A report that shows a fault ends with status 1.
        {{"--check-leftovers", "com.x", "falha"}, 1, "5 home=(home) dias=30 caminhos=0 id=com.x name=falha\n"},
        // A check this build does not hold fails, and still opens nothing.
        {{"--check-nuvem"}, 1, ""},
    };
    for (const auto &c : cases) {
        const Outcome o = launch(c.arguments);
        const std::string args = c.arguments.join(' ').toStdString();
        ASSERT_TRUE(o.finished) << args;
        EXPECT_EQ(o.status, c.status) << args << "\n" << o.err.toStdString();
        EXPECT_EQ(o.out, QByteArray(c.out)) << args;
        // The error text would mention the display if the start had gone on to the window.
        EXPECT_FALSE(o.err.contains("display")) << args << "\n" << o.err.toStdString();
    }
}

TEST(SelfChecks, LeftoversWithOneArgumentStartsTheApplication)
{
    const Outcome o = launch({"--check-leftovers", "com.x"});
    ASSERT_TRUE(o.finished);
    // Only a failure is required, not a certain code: a start that aborts is reported as -1 and
    // passes too.
    EXPECT_NE(o.status, 0);
    EXPECT_TRUE(o.out.isEmpty());
    // It went for the window, which needs the display it was not given.
    EXPECT_TRUE(o.err.contains("display")) << o.err.toStdString();
}

// Arguments that are not text reach the check as their bytes, as a shell
// hands them on, and come back out as the same bytes.
TEST(SelfChecks, ArgumentsThatAreNotTextReachTheCheckAsTheirBytes)
{
    // A QStringList holds text, so the shell makes the raw bytes: printf turns octal 347 343 into
    // E7 E3 and 361 363 into F1 F3. The argument after the script becomes $0, the probe's path,
    // and exec puts the probe in the shell's place, so the status and output are its own.
    const Outcome o = launch({"-c", "exec \"$0\" --check-leftovers \"$(printf 'Ma\\347\\343')\" \"$(printf 'Ma\\361\\363')\"",
                              SELF_CHECK_PROBE},
                             "/bin/sh");
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, QByteArray("5 home=(home) dias=30 caminhos=0 id=Ma\xe7\xe3 name=Ma\xf1\xf3\n"));
}

namespace {

// Whatever a report holds, only its own line feeds and tabs are control
// characters in it: no outside name splits a line or reaches the terminal.
void expectNoControlBut(const QString &report, const QString &allowed, const std::string &name)
{
    for (const QChar c : report) {
        const int code = c.unicode();
        if (!allowed.contains(c)) {
            // Covers the control codes below the space, DEL, and the 0x80 to 0x9F range that some
            // terminals also obey.
            EXPECT_FALSE(code < 0x20 || (code >= 0x7F && code <= 0x9F)) << name << ": U+" << std::hex << code;
        }
    }
}

ProcInfo busy(qint32 pid, const QString &path, double cpu)
{
    ProcInfo p;
    p.pid = pid;
    p.path = path;
    p.cpu = cpu;
    p.memory = 1048576;
    p.uid = 1000;
    return p;
}

} // namespace

TEST(SelfChecks, TheMonitorCheckWritesOutTheControlCharactersOfAProcessName)
{
    // Escape sequences that would set a terminal's title, clear its screen and turn its text red
    // if they were printed raw.
    const QString hostile = QStringLiteral("\x1b]0;TITULO\x07\x1b[2J\x1b[31m HOG");
    MonitorConferencia::Sources f;
    // The name printed is the part of the path after the last slash, so the control characters sit
    // there. The lambda holds `hostile` by reference, which must outlive the call to rodar.
    f.read = [&](bool, bool) { return QList<ProcInfo>{busy(10, "/tmp/" + hostile, 95), busy(11, "/tmp/linha\nDois", 40)}; };
    f.sample = [] { return Snapshot{}; };
    f.sensors = [] { return Temperaturas{}; };
    f.memory = [] { return SystemMemory{}; };
    f.cores = [] { return 2; };
    // An empty pause lets the report run through without waiting between readings.
    f.pause = [] {};
    f.clock = [] { return 0.0; };
    f.processorTime = [] { return 0.0; };
    QString text;
    QTextStream out(&text);
    MonitorConferencia::rodar(out, f);

    expectNoControlBut(text, QStringLiteral("\n"), "monitor");
    // The share is printed as given, 95 as "95,00", not divided by the two cores.
    EXPECT_TRUE(text.contains(QStringLiteral("  10 ‹U+001B›]0;TITULO‹U+0007›‹U+001B›[2J‹U+001B›[31m HOG: 95,00\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("  11 linha‹U+000A›Dois: 40,00\n"))) << text.toStdString();
}

TEST(SelfChecks, TheTraceCheckKeepsEachPathOnOneLine)
{
    const QString home = QStringLiteral("/nao/existe");
    RastroItem item{QStringLiteral("x"), QStringLiteral("Claude Code"), QStringLiteral("pro\x1b[2Jjeto"), QString(), {}, 1,
                    RastroItem::Grupo::lixo, QStringLiteral("Ed\ritor"), {}};
    // The paths are raw bytes: the second ends in FF and 9B, which are not valid UTF-8 and so
    // could not pass through a QString intact.
    item.urls = {QFile::encodeName(home + "/.claude/linha\nDois"), QByteArray("/nao/existe/.claude/\x1b]0;T\x07\xff\x9b")};
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    std::ignore = reportRastros({item}, home, true, out);
    // Decoding replaces the invalid FF byte, so that path is checked against `bytes` further down,
    // not against this text.
    const QString text = QString::fromUtf8(bytes);

    // Tabs are allowed here because they separate the columns of an item's line.
    expectNoControlBut(text, QStringLiteral("\n\t"), "rastros");
    const QStringList lines = text.split('\n');
    EXPECT_TRUE(lines.first().contains(QStringLiteral("\tpro‹U+001B›[2Jjeto\t")));
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("\tEd‹U+000D›itor")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  /nao/existe/.claude/linha‹U+000A›Dois"))) << text.toStdString();
    // A byte that is not text stays itself, save one a terminal takes for a control.
    EXPECT_TRUE(bytes.contains("\n  /nao/existe/.claude/‹U+001B›]0;T‹U+0007›\xff‹0x9B›\n")) << text.toStdString();
}
