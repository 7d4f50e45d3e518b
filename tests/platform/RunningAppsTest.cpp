/*
 * Checks RunningApps::names() from inside a live process: desktop entries in a temporary data
 * folder name the test's own executable, and XDG_DATA_HOME points at that folder just for the one
 * call that collects the names.
 */
#include "RunningApps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// This process is running: it shows by its short name, and by the Name of a
// desktop entry that starts its executable, whether by path or by bare name.
TEST(RunningApps, NamesTheRunningProcessesAsTheDesktopKnowsThem)
{
    QTemporaryDir data;
    QDir().mkpath(data.path() + "/applications");
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const auto entry = [&](const char *file, const QByteArray &text) {
        QFile f(data.path() + "/applications/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    entry("path.desktop", "[Desktop Entry]\nName=Teste Pelo Caminho\nExec=\"" + QFile::encodeName(exe) + "\" %F\n");
    entry("bare.desktop", "[Desktop Entry]\nName=Teste Pelo Nome\nExec=" + QFile::encodeName(QFileInfo(exe).fileName())
                              + " --x\n[Desktop Action nova]\nName=Outra\n");
    entry("other.desktop", "[Desktop Entry]\nName=Nada Disso\nExec=/usr/bin/nao-roda\n");
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const QSet<QString> names = RunningApps::names();
    qputenv("XDG_DATA_HOME", before);

    // Linux keeps at most 15 bytes of a process's short name, so a longer file name is compared by
    // its start.
    EXPECT_TRUE(names.contains(QFileInfo(exe).fileName().left(15)));
    EXPECT_TRUE(names.contains("Teste Pelo Caminho"));
    EXPECT_TRUE(names.contains("Teste Pelo Nome"));
    // This Name belongs to the action group of bare.desktop, whose main group does match; only the
    // main group names the application.
    EXPECT_FALSE(names.contains("Outra"));
    EXPECT_FALSE(names.contains("Nada Disso"));

    // An override replaces the whole set, and nullopt brings back the names of the real processes.
    RunningApps::setOverride(QSet<QString>{"Cursor"});
    EXPECT_EQ(RunningApps::names(), QSet<QString>{"Cursor"});
    RunningApps::setOverride(std::nullopt);
    EXPECT_NE(RunningApps::names(), QSet<QString>{"Cursor"});
}
