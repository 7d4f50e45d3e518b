// The uninstaller's finders over a generated home: the installed-application
// scan, one application's leftover search (identity and find) for every
// application, and the orphan search. Warm cache: every step runs once
// before it is timed.
//
//   uninstallbench [FOLDER] [APPS] [ENTRIES]
//
// FOLDER (a new temporary folder by default) receives home/ and root/; the
// tree is made once and kept when FOLDER is given. Defaults: 300
// applications, 50,000 entries in the Library folders.
#include "AppScanner.h"
#include "LeftoverFinder.h"
#include "Locations.h"
#include "OrphanFinder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

void write(const QString &path, const QByteArray &bytes = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray infoPlist(const QString &id, const QString &name)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                          "<key>CFBundleIdentifier</key><string>%1</string>"
                          "<key>CFBundleName</key><string>%2</string>"
                          "<key>CFBundleExecutable</key><string>%2</string>"
                          "<key>CFBundleShortVersionString</key><string>1.0</string></dict></plist>\n")
        .arg(id, name)
        .toUtf8();
}

// Applications of 60 vendors, each with a nested helper and a plug-in; the
// Library folders filled with their traces and with unrelated names.
void generate(const QString &home, const QString &root, int apps, int entries)
{
    QRandomGenerator random(2026);
    // Shares of the entries per folder, as in a Library in use: a few dozen
    // launch agents and crash reports, thousands of caches and preferences.
    const QList<QPair<QString, int>> homeFolders = {
        {QStringLiteral("Application Support"), 15}, {QStringLiteral("Caches"), 20},
        {QStringLiteral("Containers"), 15},          {QStringLiteral("Group Containers"), 5},
        {QStringLiteral("Preferences"), 15},         {QStringLiteral("Saved Application State"), 8},
        {QStringLiteral("Logs"), 7},                 {QStringLiteral("HTTPStorages"), 6},
        {QStringLiteral("WebKit"), 5},               {QStringLiteral("Cookies"), 2},
        {QStringLiteral("LaunchAgents"), 1},         {QStringLiteral("Logs/DiagnosticReports"), 1}};
    QStringList byShare;
    for (const auto &[folder, share] : homeFolders) {
        for (int i = 0; i < share; ++i)
            byShare.append(folder);
    }
    for (int i = 0; i < apps; ++i) {
        const QString vendor = QStringLiteral("vendor%1").arg(i % 60);
        const QString name = QStringLiteral("App%1").arg(i);
        const QString id = QStringLiteral("com.%1.app%2").arg(vendor).arg(i);
        const QString bundle = (i % 5 == 0 ? home + QStringLiteral("/Applications/") : root + QStringLiteral("/Applications/"))
                               + (i % 7 == 0 ? QStringLiteral("Suite/") : QString()) + name + QStringLiteral(".app");
        write(bundle + QStringLiteral("/Contents/Info.plist"), infoPlist(id, name));
        write(bundle + QStringLiteral("/Contents/MacOS/") + name, QByteArray(4096, 'x'));
        write(bundle + QStringLiteral("/Contents/Library/LoginItems/Helper.app/Contents/Info.plist"),
              infoPlist(id + QStringLiteral(".helper"), name + QStringLiteral("Helper")));
        write(bundle + QStringLiteral("/Contents/PlugIns/Share.appex/Contents/Info.plist"),
              infoPlist(id + QStringLiteral(".share"), QStringLiteral("Share")));
        for (int r = 0; r < 20; ++r)
            write(bundle + QStringLiteral("/Contents/Resources/r%1.png").arg(r));
    }
    for (int e = 0; e < entries; ++e) {
        const QString folder = home + QStringLiteral("/Library/") + byShare.at(e % byShare.size());
        const int app = int(random.bounded(apps * 3));
        // A third of the names belong to installed applications, the rest to
        // applications long gone or to nobody.
        const QString name = app < apps ? QStringLiteral("com.vendor%1.app%2.item%3.plist").arg(app % 60).arg(app).arg(e)
                                        : QStringLiteral("org.other%1.thing%2").arg(app).arg(e);
        write(folder + QLatin1Char('/') + name, QByteArray(64, 'x'));
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTemporaryDir temporary;
    const QString folder = args.value(0, temporary.path());
    const int apps = args.value(1, QStringLiteral("300")).toInt();
    const int entries = args.value(2, QStringLiteral("50000")).toInt();
    const QString home = folder + QStringLiteral("/home");
    const QString root = folder + QStringLiteral("/root");
    if (!QFileInfo::exists(folder + QStringLiteral("/.made"))) {
        std::printf("making %d applications and %d Library entries in %s...\n", apps, entries, qPrintable(folder));
        generate(home, root, apps, entries);
        write(folder + QStringLiteral("/.made"));
    }
    Locations::setHome(home);
    Locations::setSystemRoot(root);

    QElapsedTimer timer;
    QList<InstalledApp> installed = AppScanner::installedApps();
    timer.start();
    installed = AppScanner::installedApps();
    std::printf("installedApps: %d applications in %.1f ms\n", int(installed.size()), timer.nsecsElapsed() / 1e6);

    std::vector<double> identities, finds, totals;
    qsizetype found = 0;
    for (const InstalledApp &one : std::as_const(installed)) {
        (void)LeftoverFinder::find(LeftoverFinder::identity(one, installed));
        timer.restart();
        const AppIdentity identity = LeftoverFinder::identity(one, installed);
        const double identityMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        found += LeftoverFinder::find(identity).size();
        const double findMs = timer.nsecsElapsed() / 1e6;
        identities.push_back(identityMs);
        finds.push_back(findMs);
        totals.push_back(identityMs + findMs);
    }
    std::printf("one application's leftovers (identity + find), over %d applications: median %.2f ms, "
                "max %.2f ms (identity median %.2f ms, find median %.2f ms); %lld leftovers in all\n",
                int(installed.size()), median(totals), totals.empty() ? 0 : *std::max_element(totals.begin(), totals.end()),
                median(identities), median(finds), static_cast<long long>(found));

    (void)OrphanFinder::find(installed);
    timer.restart();
    const QList<OrphanGroup> orphans = OrphanFinder::find(installed);
    std::printf("orphan search: %d groups in %.1f ms\n", int(orphans.size()), timer.nsecsElapsed() / 1e6);
    return 0;
}
