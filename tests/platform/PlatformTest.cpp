/*
 * Checks the small services the application gets from its platform: standard folders, desktop
 * entries, the settings store, the reduced-motion wish, icon names, delayed steps and free space.
 * Several of them keep process-wide state (the system root, environment variables, the motion
 * override, the installed clock), so a test sets what it needs and clears what would reach the
 * next one. The settings tests check the store from two sides, by the exact bytes of its file and
 * by what QSettings makes of them. The check for icon names is run as a separate program, the way
 * the build runs it.
 */
#include "Clock.h"
#include "DesktopEntry.h"
#include "EnvironmentValue.h"
#include "Locations.h"
#include "MotionPrefs.h"
#include "Settings.h"
#include "Symbols.h"
#include "TempHome.h"
#include "VolumeSpace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Locations, FollowTheTestHome)
{
    TempHome home;
    EXPECT_EQ(Locations::home(), home.path());
    EXPECT_EQ(Locations::applicationSupport(), home.path() + "/.local/share");
    EXPECT_EQ(Locations::trashFiles(), home.path() + "/.local/share/Trash/files");
    EXPECT_EQ(Locations::trashInfo(), home.path() + "/.local/share/Trash/info");
    EXPECT_EQ(Locations::cache(), home.path() + "/.cache");
    // Until a system root is set, a system path comes back as given; afterwards it is put below
    // that root.
    EXPECT_EQ(Locations::system("/Library/LaunchAgents"), "/Library/LaunchAgents");
    Locations::setSystemRoot(home.path() + "/raiz");
    EXPECT_EQ(Locations::system("/Library/LaunchAgents"), home.path() + "/raiz/Library/LaunchAgents");
}

// Applications' entries are looked for in the user's data folder, then in
// each absolute folder of $XDG_DATA_DIRS once, all below the system root;
// the first entry of a name wins.
TEST(Locations, ApplicationEntriesComeFromTheDataFolders)
{
    TempHome home;
    const QString root = home.path() + "/raiz";
    Locations::setSystemRoot(root);
    const QString user = home.path() + "/.local/share/applications";
    {
        // The relative and the empty field are dropped, the slash after /usr/share is cut and the
        // second /opt/dados is ignored, which leaves two folders after the user's own. The braces
        // end one EnvironmentValue before the next is made.
        EnvironmentValue dirs("XDG_DATA_DIRS", "/opt/dados:relativo::/usr/share/:/opt/dados");
        EXPECT_EQ(Locations::applicationEntryFolders(),
                  (QStringList{user, root + "/opt/dados/applications", root + "/usr/share/applications"}));
    }
    {
        // An empty variable counts as unset and gives the XDG defaults, /usr/local/share before
        // /usr/share.
        EnvironmentValue dirs("XDG_DATA_DIRS", "");
        EXPECT_EQ(Locations::dataFolders(),
                  (QStringList{home.path() + "/.local/share", root + "/usr/local/share", root + "/usr/share"}));
    }
    EXPECT_EQ(Locations::flatpakEntryFolders(),
              (QStringList{home.path() + "/.local/share/flatpak/exports/share/applications",
                           root + "/var/lib/flatpak/exports/share/applications"}));

    EnvironmentValue dirs("XDG_DATA_DIRS", "/usr/share");
    // "editor" stands in both folders and must come from the user's; the next entry stands just in
    // the system's. The folder named pasta.desktop has the right name but is no file, so locate()
    // must pass over it.
    home.write("raiz/usr/share/applications/editor.desktop");
    home.write("raiz/usr/share/applications/so-do-sistema.desktop");
    home.write(".local/share/applications/editor.desktop");
    home.mkdir(".local/share/applications/pasta.desktop");
    EXPECT_EQ(DesktopEntry::locate("editor"), user + "/editor.desktop");
    EXPECT_EQ(DesktopEntry::locate("so-do-sistema"), root + "/usr/share/applications/so-do-sistema.desktop");
    EXPECT_EQ(DesktopEntry::locate("pasta"), "");
    EXPECT_EQ(DesktopEntry::locate("nenhum"), "");
}

// On a real run the cache folder is $XDG_CACHE_HOME when that is an absolute
// path, else ~/.cache.
TEST(Locations, CacheFollowsXdgCacheHome)
{
    // No TempHome is made here, so cache() answers from the environment, which has to be put back
    // by hand.
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    // qgetenv() gives the same empty array for an unset variable and an empty one; this flag tells
    // them apart when restoring.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    const QString ownCache = QDir::tempPath() + "/elsewhere-cache";
    qputenv("XDG_CACHE_HOME", QFile::encodeName(ownCache));
    EXPECT_EQ(Locations::cache(), ownCache);
    // A relative value is ignored and not resolved against the working directory.
    qputenv("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(Locations::cache(), QDir::homePath() + "/.cache");
    qunsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(Locations::cache(), QDir::homePath() + "/.cache");
    if (wasSet)
        qputenv("XDG_CACHE_HOME", saved);
}

namespace {

// Worked out on each call, since the config folder moves with the TempHome in force.
QString settingsFile()
{
    return Locations::config() + "/Varrelo/Varrelo.conf";
}

// A file that cannot be opened reads as empty, so a comparison with expected text fails instead of
// crashing.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and its failure leaves this helper, not the test
// that called it.
void writeSettings(const QByteArray &text)
{
    QDir().mkpath(QFileInfo(settingsFile()).path());
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

// The store keeps the INI text an earlier version wrote through QSettings:
// it reads each key as QSettings did, and a change touches only its own
// line, every other line (another section, a comment) kept byte for byte.
TEST(Settings, ReadsAndKeepsTheFileAnEarlierVersionWrote)
{
    TempHome home;
    // The key tema.escuro stands in two sections with opposite values, and a comment and a blank
    // line lie between them: a store that matched lines by key alone, or wrote the file anew from
    // its values, would be caught.
    const QByteArray before = "[General]\n"
                              "onboarding.visto=true\n"
                              "pediuAcessoEm=1700000000.123456\n"
                              "ponte.ultimoComando=\"limpar, j\xc3\xa1; \\\"x\\\" =y \\\\ @at\\n  \"\n"
                              "tema.escuro=true\n"
                              "\n"
                              "; de outro programa\n"
                              "[Outra]\n"
                              "tema.escuro=false\n";
    writeSettings(before);
    EXPECT_TRUE(Settings::boolValue(Settings::temaEscuro));
    EXPECT_TRUE(Settings::boolValue(Settings::onboardingVisto));
    EXPECT_FALSE(Settings::boolValue(Settings::primeiroUsoDiscoVisto));
    EXPECT_TRUE(Settings::boolValue(Settings::primeiroUsoDiscoVisto, true)) << "absent gives the fallback";
    EXPECT_EQ(Settings::value(Settings::pediuAcessoEm).toDouble(), 1700000000.123456);
    EXPECT_EQ(Settings::value(Settings::ponteUltimoComando).toString(), QString::fromUtf8("limpar, já; \"x\" =y \\ @at\n  "));

    Settings::setBool(Settings::temaEscuro, false);
    QByteArray after = before;
    after.replace("tema.escuro=true\n", "tema.escuro=false\n");
    // Compared as std::string so that a failure prints the text.
    EXPECT_EQ(contents(settingsFile()).toStdString(), after.toStdString());
    Settings::remove(Settings::pediuAcessoEm);
    after.replace("pediuAcessoEm=1700000000.123456\n", "");
    EXPECT_EQ(contents(settingsFile()).toStdString(), after.toStdString());
    Settings::setBool(Settings::primeiroUsoDiscoVisto, true);
    // A new key goes at the end of [General], before the blank line. The pattern includes that
    // blank line because "tema.escuro=false" now stands in both sections, and
    // QByteArray::replace() changes each match.
    after.replace("tema.escuro=false\n\n", "tema.escuro=false\nprimeiroUso.discoVisto=true\n\n");
    EXPECT_EQ(contents(settingsFile()).toStdString(), after.toStdString());

    // With no file at all, the first change must create one, section header included.
    QFile::remove(settingsFile());
    Settings::setBool(Settings::temaEscuro, true);
    EXPECT_EQ(contents(settingsFile()), "[General]\ntema.escuro=true\n");
}

// Every kind of value the store writes reads back the same through
// QSettings, and every value QSettings writes reads back the same here: an
// earlier or later version shares the file.
TEST(Settings, ValuesReadTheSameThroughQSettings)
{
    // The strings hold characters with a meaning in the INI format: "," parts a list, ";" and "#"
    // can open a comment, and a leading "@" marks an encoded value. The literal with control
    // characters is cut in pieces because a hex escape takes in the hex digits after it: "\x01a"
    // would be the one character 0x1a.
    const QVariant values[] = {
        true, false, 1700000000.123456, 0.1, 1e300, -2.5, 900,
        QString("limpar"), QString(""), QString(" espaço "), QString("a,b"), QString("a;b"), QString("x=y"),
        QString("\"aspas\""), QString("barra\\invertida"), QString("@arroba"), QString("@@"), QString("linha\nnova\r\tfim"),
        QString("\x01" "a\x1f" "9"), QString::fromUtf8("já ☃"), QString("#cerquilha"), QString("@Variant(x)"),
    };
    for (const QVariant &value : values) {
        TempHome home;
        Settings::setValue(Settings::ponteUltimoComando, value);
        {
            const QSettings theirs(settingsFile(), QSettings::IniFormat);
            // Compared as text, because the INI file does not keep the type: true comes back as
            // the string "true".
            EXPECT_EQ(theirs.value(Settings::ponteUltimoComando).toString(), value.toString())
                << contents(settingsFile()).constData();
        }
        // Removed so that the second half reads what QSettings wrote and not what the store left.
        QFile::remove(settingsFile());
        {
            // The inner block matters: QSettings writes its pending changes when it is destroyed,
            // and the store reads the file right after.
            QSettings theirs(settingsFile(), QSettings::IniFormat);
            theirs.setValue(Settings::ponteUltimoComando, value);
        }
        EXPECT_EQ(Settings::value(Settings::ponteUltimoComando).toString(), value.toString())
            << contents(settingsFile()).constData();
        // The expected flag is taken from the value's text, as a reader of the file has nothing
        // else: "" and "false" give false, "limpar" and "900" give true.
        EXPECT_EQ(Settings::boolValue(Settings::ponteUltimoComando), QVariant(value.toString()).toBool())
            << value.toString().toStdString() << ": as QSettings gives it from a file";
    }
}

TEST(MotionPrefs, OverrideWins)
{
    MotionPrefs::setOverride(true);
    EXPECT_TRUE(MotionPrefs::reduceMotion());
    MotionPrefs::setOverride(false);
    EXPECT_FALSE(MotionPrefs::reduceMotion());
    // The override outlives the test, and another test reads reduceMotion() expecting the
    // desktop's own answer, so it is taken off again.
    MotionPrefs::setOverride(std::nullopt);
}

TEST(Symbols, EveryTableEntryHasItsIcons)
{
    for (const char *name : {"wind", "circle.dotted.circle", "sun.max", "moon", "magnifyingglass", "iphone"}) {
        for (auto w : {Symbols::Weight::Regular, Symbols::Weight::Bold, Symbols::Weight::Fill}) {
            const QString path = Symbols::resource(name, w);
            EXPECT_TRUE(QFile::exists(path)) << name << " " << path.toStdString();
        }
    }
    // The ".fill" ending picks the filled drawing without a weight being passed, and the dot
    // becomes a hyphen in the file name.
    EXPECT_TRUE(Symbols::resource("wind.fill").endsWith("/fill/wind-fill.svg"));
    // A name known only at run time escapes the build's check, so an unknown one gives an empty
    // path.
    EXPECT_EQ(Symbols::resource("no.such.symbol"), QString());
}

// A name the table does not know stops the build: in C++ through the
// compiler, in the views through the build's own check.
static_assert(Symbols::detail::known("square.on.square") && Symbols::detail::known("heart.fill"));
// The beginning of a known name is not enough, and ".fill" does not make an unknown name known.
static_assert(!Symbols::detail::known("square.on") && !Symbols::detail::known("no.such.symbol.fill"));

TEST(Symbols, TheBuildRefusesUnknownNamesInTheViews)
{
    struct Case {
        const char *qml;
        QStringList unknown; // as "line: name"
    };
    const Case cases[] = {
        {"Symbol { name: \"square.on.square\" }", {}},
        {"Symbol { name: \"no.such\" }", {"1: no.such"}},
        {"Item { name: \"not.a.symbol\" }", {}},
        {"IconTile { symbol: on ? \"trash.fill\" : \"tras\"; color: \"red\" }", {"1: tras"}},
        {"Symbol {\n    name: a ? \"doc\"\n        : b ? \"folder\"\n        : \"fodler\"\n}", {"4: fodler"}},
        {"Symbol { name: g.id === \"system\" ? \"gearshape.2\" : \"terminal\" }", {}},
        {"Column { model: [{ simbolo: \"lock.fill\", texto: \"Nada\" }, { simbolo: \"lok\", texto: \"x\" }] }",
         {"1: lok"}},
        {"Item { symbol: \"\"; Symbol { name: \"battery.\" + level } }", {}},
        {"Symbol { name: Words.local(\"Mac\") } // symbol: \"nope\"", {}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString file = dir.filePath(QStringLiteral("View.qml"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.qml);
        // Closed first, so the buffered text is on disk when the checker opens it.
        f.close();
        const QString stamp = dir.filePath(QStringLiteral("stamp"));
        // The folder is shared by the cases, so a stamp from an earlier success would pass for one
        // from this run.
        QFile::remove(stamp);
        QProcess check;
        check.start(QStringLiteral(VARRELO_CHECK_SYMBOLS), {QStringLiteral(VARRELO_SYMBOL_TABLE), stamp, file});
        ASSERT_TRUE(check.waitForFinished(60000));
        QStringList reported;
        // Takes just the line number and the name from each message, so the path before them may
        // be whatever the temporary folder gives.
        static const QRegularExpression line(QStringLiteral(":(\\d+): unknown symbol \"([^\"]*)\""));
        for (auto m = line.globalMatch(QString::fromUtf8(check.readAllStandardError())); m.hasNext();) {
            const QRegularExpressionMatch one = m.next();
            reported << one.captured(1) + QStringLiteral(": ") + one.captured(2);
        }
        EXPECT_EQ(reported, c.unknown) << c.qml;
        // The messages, the exit code and the stamp must agree: a name reported means a failing
        // exit and no stamp, which is how a build knows to stop.
        EXPECT_EQ(check.exitCode() == 0, c.unknown.isEmpty()) << c.qml;
        EXPECT_EQ(QFile::exists(stamp), c.unknown.isEmpty()) << c.qml;
    }
}

TEST(DelayedStep, NewerRequestCancelsThePendingOne)
{
    ManualClock clock;
    // The manual clock moves on advance() alone, and a step that falls due runs inside that call,
    // so the counts can be checked at once without an event loop.
    Clock::install(&clock);
    QObject owner;
    DelayedStep step(&owner);
    int first = 0, second = 0;
    step.start(1000, [&] { ++first; });
    clock.advance(500);
    step.start(1000, [&] { ++second; });
    // The first step was due at 1000 and the second, asked for at 500, is due at 1500. At 1100 the
    // first would have run had it not been replaced; 400 more brings the second to its time.
    clock.advance(600);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(step.pending());
    clock.advance(400);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(step.pending());

    step.start(10, [&] { ++first; });
    step.cancel();
    clock.advance(100);
    EXPECT_EQ(first, 0);
    // The clock is a local object, so the shared pointer to it must be cleared before it goes out
    // of scope.
    Clock::install(nullptr);
}

// The home's volume as Qt's own reader sees it (the free space may move a
// little between the two looks on a busy machine); a path that is not there
// has no volume to ask.
TEST(VolumeSpace, MatchesTheStorageInfoOfTheVolume)
{
    TempHome home;
    const std::optional<VolumeSpace> space = VolumeSpace::of(home.path());
    const QStorageInfo info(home.path());
    ASSERT_TRUE(space.has_value());
    ASSERT_TRUE(info.isValid());
    EXPECT_EQ(space->total, info.bytesTotal());
    // Compared with bytesAvailable(), the space an ordinary user can fill, which can be less than
    // what is free on the volume. The margin is 256 MiB either way.
    EXPECT_NEAR(double(space->free), double(info.bytesAvailable()), 256.0 * 1024 * 1024);
    EXPECT_LE(space->free, space->total);
    // Neither part of the path exists, and the answer is no value, not the volume of the nearest
    // folder that does.
    EXPECT_FALSE(VolumeSpace::of(home.path() + "/missing/folder").has_value());
}
