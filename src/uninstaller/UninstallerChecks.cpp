#include "UninstallerChecks.h"

#include "AppScanner.h"
#include "BytesText.h"
#include "LeftoverFinder.h"
#include "OrphanFinder.h"

#include <algorithm>

namespace UninstallerChecks {

void checkOrphans(QTextStream &out)
{
    for (const OrphanGroup &group : OrphanFinder::find(AppScanner::installedApps())) {
        if (!group.bundleID.contains(QLatin1String("atualizador")))
            continue;
        out << group.bundleID << ": " << bytesText(group.total()) << '\n';
        for (const Leftover &item : group.items)
            out << "   " << item.url << '\n';
    }
    out.flush();
}

void checkLeftovers(const QString &bundleID, const QString &name, QTextStream &out)
{
    // The installed application of that identifier, as the page finds it;
    // else one that need not exist, whose path stands for its identity only.
    const QList<InstalledApp> installed = AppScanner::installedApps();
    const auto it = std::find_if(installed.cbegin(), installed.cend(), [&](const InstalledApp &a) {
        return a.bundleID.compare(bundleID, Qt::CaseInsensitive) == 0;
    });
    InstalledApp app;
    if (it != installed.cend()) {
        app = *it;
    } else {
        app.url = QStringLiteral("/Applications/") + name + QStringLiteral(".app");
        app.name = name;
        app.bundleID = bundleID;
        app.names = {name};
        app.executable = name;
    }
    const QList<Leftover> leftovers = LeftoverFinder::find(LeftoverFinder::identity(app, installed));
    for (const Leftover &item : leftovers) {
        out << (item.defaultOn ? "[x] " : "[ ] ") << bytesText(item.size) << '\t' << item.url
            << QStringLiteral("  — ") << item.reason << '\n';
    }
    out << leftovers.size() << " itens\n";
    out.flush();
}

} // namespace UninstallerChecks
