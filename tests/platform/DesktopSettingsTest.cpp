/*
 * Compiles two small GSettings schemas into a temporary folder, points the desktop settings reader
 * at them, and checks which pairs of schema and key give a value and which give nullopt. The
 * schemas must be compiled before useSchemas() names the folder, and the reads stand between that
 * call and the closing one. The ASSERTs come before useSchemas() too, so an early return leaves no
 * folder set.
 */
#include "DesktopSettings.h"
#include "MotionPrefs.h"
#include "Process.h"
#include "WriteFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The desktop's settings through GIO, from schemas compiled for the test.
// GSettings aborts the process on a schema or a key it does not know, so
// the reader looks each up first.
TEST(DesktopSettings, ReadsKeysOfTheirOwnTypeAndNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.path() + "/teste.gschema.xml", R"(<schemalist>
  <schema id="org.gnome.desktop.interface" path="/org/varrelo/teste/interface/">
    <key name="enable-animations" type="b"><default>false</default></key>
    <key name="color-scheme" type="s"><default>'prefer-dark'</default></key>
  </schema>
  <schema id="org.gnome.desktop.background" path="/org/varrelo/teste/background/">
    <key name="picture-uri" type="s"><default>'file:///fundo%20azul.png'</default></key>
  </schema>
</schemalist>
)");
    const Process::Result compiled = Process::run(QStringLiteral("glib-compile-schemas"), {dir.path()});
    ASSERT_TRUE(compiled.started);
    ASSERT_EQ(compiled.exitCode, 0);
    DesktopSettings::useSchemas(dir.path());

    EXPECT_EQ(DesktopSettings::flag("org.gnome.desktop.interface", "enable-animations"), false);
    EXPECT_EQ(DesktopSettings::text("org.gnome.desktop.interface", "color-scheme"), QStringLiteral("prefer-dark"));
    EXPECT_EQ(DesktopSettings::text("org.gnome.desktop.background", "picture-uri"),
              QStringLiteral("file:///fundo%20azul.png"));
    // A key asked for as the wrong type gives nullopt, not a converted value; so do a missing key
    // and a missing schema.
    EXPECT_EQ(DesktopSettings::flag("org.gnome.desktop.background", "picture-uri"), std::nullopt);
    EXPECT_EQ(DesktopSettings::text("org.gnome.desktop.interface", "enable-animations"), std::nullopt);
    EXPECT_EQ(DesktopSettings::text("org.gnome.desktop.background", "picture-uri-dark"), std::nullopt);
    EXPECT_EQ(DesktopSettings::flag("org.varrelo.nenhum", "enable-animations"), std::nullopt);

    // The reduce-motion wish reads the same way.
    const QByteArray env = qgetenv("VARRELO_REDUZIR_MOVIMENTO");
    // With the variable out of the way the answer comes from the schema: enable-animations is
    // false, so motion is reduced.
    qunsetenv("VARRELO_REDUZIR_MOVIMENTO");
    EXPECT_TRUE(MotionPrefs::reduceMotion());
    if (!env.isEmpty())
        qputenv("VARRELO_REDUZIR_MOVIMENTO", env);
    // QTemporaryDir deletes the folder on return, so later tests must not be left reading from it.
    DesktopSettings::useSchemas(QString());
}
