#include "UninstallerChecks.h"

#include "AppScanner.h"
#include "BytesText.h"
#include "LeftoverFinder.h"
#include "NativePath.h"
#include "OrphanFinder.h"
#include "ReportText.h"

#include <algorithm>

namespace UninstallerChecks {

void checkOrphans(QIODevice &out)
{
    for (const OrphanGroup &group : OrphanFinder::find(AppScanner::installedApps())) {
        if (!group.bundleID.contains(QLatin1String("atualizador")))
            continue;
        out.write(ReportText::outside(NativePath::bytes(group.bundleID)) + ": " + bytesText(group.total()).toUtf8() + '\n');
        for (const Leftover &item : group.items)
            out.write("   " + ReportText::outside(item.nativePath()) + '\n');
    }
}

namespace {

// The installed application the arguments name, as the page lists it: the
// one of that very identifier; else one whose identifier matches ignoring
// case, unless that is a Flatpak's (Flatpak ids are case-sensitive: another
// case is another application); else, when no identifier is alike, the one
// of that name.
const InstalledApp *named(const QList<InstalledApp> &installed, const QByteArray &bundleID, const QByteArray &name)
{
    const QString id = NativePath::key(bundleID);
    const auto find = [&](auto matches) {
        const auto it = std::find_if(installed.cbegin(), installed.cend(), matches);
        return it == installed.cend() ? nullptr : &*it;
    };
    if (const InstalledApp *exact = find([&](const InstalledApp &a) { return a.bundleID == id; }))
        return exact;
    const auto alike = [&](const InstalledApp &a) { return NativePath::folded(a.bundleID) == NativePath::folded(id); };
    if (const InstalledApp *app = find([&](const InstalledApp &a) { return alike(a) && a.kind != InstalledApp::Kind::flatpak; }))
        return app;
    if (find(alike))
        return nullptr;
    const QString nameKey = NativePath::folded(name);
    return find([&](const InstalledApp &a) {
        return std::any_of(a.names.cbegin(), a.names.cend(),
                           [&](const QString &n) { return NativePath::folded(n) == nameKey; });
    });
}

} // namespace

void checkLeftovers(const QByteArray &bundleID, const QByteArray &name, QIODevice &out)
{
    // The installed application the arguments name, searched as the page
    // searches it; else one that need not exist, whose path stands for its
    // identity only.
    const QList<InstalledApp> installed = AppScanner::installedApps();
    InstalledApp app;
    if (const InstalledApp *found = named(installed, bundleID, name)) {
        app = *found;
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
        out.write((item.defaultOn ? "[x] " : "[ ] ") + bytesText(item.size).toUtf8() + '\t' + ReportText::outside(item.nativePath())
                  + "  — " + item.reason.toUtf8() + '\n');
    }
    out.write(QByteArray::number(leftovers.size()) + " itens\n");
}

} // namespace UninstallerChecks
