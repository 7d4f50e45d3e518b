#include "UninstallerChecks.h"

#include "AppScanner.h"
#include "BytesText.h"
#include "LeftoverFinder.h"
#include "NativePath.h"
#include "OrphanFinder.h"

#include <algorithm>

namespace UninstallerChecks {

void checkOrphans(QIODevice &out)
{
    for (const OrphanGroup &group : OrphanFinder::find(AppScanner::installedApps())) {
        if (!group.bundleID.contains(QLatin1String("atualizador")))
            continue;
        out.write(NativePath::bytes(group.bundleID) + ": " + bytesText(group.total()).toUtf8() + '\n');
        for (const Leftover &item : group.items)
            out.write("   " + item.nativePath() + '\n');
    }
}

void checkLeftovers(const QByteArray &bundleID, const QByteArray &name, QIODevice &out)
{
    // The installed application of that identifier, as the page finds it;
    // else one that need not exist, whose path stands for its identity only.
    const QString id = NativePath::folded(bundleID);
    const QList<InstalledApp> installed = AppScanner::installedApps();
    const auto it = std::find_if(installed.cbegin(), installed.cend(),
                                 [&](const InstalledApp &a) { return NativePath::folded(a.bundleID) == id; });
    InstalledApp app;
    if (it != installed.cend()) {
        app = *it;
    } else {
        const QString nameKey = NativePath::key(name);
        app.path = "/Applications/" + name + ".app";
        app.url = QFile::decodeName(app.path);
        app.name = NativePath::shownKey(nameKey);
        app.bundleID = NativePath::key(bundleID);
        app.names = {nameKey};
        app.executable = nameKey;
    }
    const QList<Leftover> leftovers = LeftoverFinder::find(LeftoverFinder::identity(app, installed));
    for (const Leftover &item : leftovers) {
        out.write((item.defaultOn ? "[x] " : "[ ] ") + bytesText(item.size).toUtf8() + '\t' + item.nativePath()
                  + "  — " + item.reason.toUtf8() + '\n');
    }
    out.write(QByteArray::number(leftovers.size()) + " itens\n");
}

} // namespace UninstallerChecks
