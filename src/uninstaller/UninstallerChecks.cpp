#include "UninstallerChecks.h"

#include "AppScanner.h"
#include "BytesText.h"
#include "LeftoverFinder.h"
#include "OrphanFinder.h"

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
    // The path stands for the application's identity only; it need not exist.
    InstalledApp app;
    app.url = QStringLiteral("/Applications/") + name + QStringLiteral(".app");
    app.name = name;
    app.bundleID = bundleID;
    app.names = {name};
    app.executable = name;
    const QList<Leftover> leftovers =
        LeftoverFinder::find(LeftoverFinder::identity(app, AppScanner::installedApps()));
    for (const Leftover &item : leftovers) {
        out << (item.defaultOn ? "[x] " : "[ ] ") << bytesText(item.size) << '\t' << item.url
            << QStringLiteral("  — ") << item.reason << '\n';
    }
    out << leftovers.size() << " itens\n";
    out.flush();
}

} // namespace UninstallerChecks
