/*
 * Builds a throwaway home under /tmp during static initialisation and points the environment at
 * it. follow() later swaps the link XDG_DATA_HOME names, so a path read only once still leads to
 * the current test's folder.
 */
#include "GioHome.h"

#include "TempHome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray &processFolder()
{
    // Built on first call, so it is ready for the initializer below.
    static QByteArray folder;
    return folder;
}

QByteArray dataLink()
{
    return processFolder() + "/data";
}

// Runs before main(), before anything can ask GLib for these folders.
[[maybe_unused]] const bool installed = [] {
    char name[] = "/tmp/varrelo-gio-XXXXXX";
    if (!mkdtemp(name))
        std::abort();
    chmod(name, 0755); // tests that drop privileges still reach it
    processFolder() = name;
    const QByteArray home = processFolder() + "/home";
    mkdir(home.constData(), 0755);
    mkdir((home + "/.local").constData(), 0755);
    mkdir((home + "/.local/share").constData(), 0755);
    if (symlink((home + "/.local/share").constData(), dataLink().constData()) != 0)
        std::abort();
    setenv("HOME", home.constData(), 1);
    setenv("XDG_DATA_HOME", dataLink().constData(), 1);
    setenv("GIO_USE_VFS", "local", 1);
    // Registered after processFolder()'s string was built, so it runs before that string is
    // destroyed.
    std::atexit([] { QDir(QFile::decodeName(processFolder())).removeRecursively(); });
    return true;
}();

} // namespace

namespace GioHome {

void follow(const TempHome &home)
{
    const QString share = home.mkdir(QStringLiteral(".local/share"));
    const QByteArray next = processFolder() + "/data.next";
    // symlink() fails on an existing name, so a leftover goes first; rename() then replaces the
    // live link in one step.
    unlink(next.constData());
    if (symlink(QFile::encodeName(share).constData(), next.constData()) != 0
        || rename(next.constData(), dataLink().constData()) != 0)
        std::abort();
}

} // namespace GioHome
