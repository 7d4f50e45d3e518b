#include "UninstallerPresenter.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>

namespace UninstallerPresenter {

QVariantMap app(const InstalledApp &app, const AppIcons::Source &icon)
{
    static const char *const kinds[] = {"bundle", "appImage", "flatpak"};
    QVariantMap map{
        {QStringLiteral("url"), app.url},
        {QStringLiteral("name"), app.name},
        {QStringLiteral("bundleID"), app.bundleID},
        {QStringLiteral("version"), app.version},
        {QStringLiteral("isAppStore"), app.isAppStore},
        {QStringLiteral("kind"), QString::fromLatin1(kinds[int(app.kind)])},
        {QStringLiteral("systemWide"), app.systemWide},
        {QStringLiteral("origin"), app.origin},
        {QStringLiteral("icon"), icon.path},
        {QStringLiteral("picture"), icon.picture},
    };
    if (app.size)
        map.insert(QStringLiteral("size"), *app.size);
    if (app.lastUsed)
        map.insert(QStringLiteral("lastUsed"), *app.lastUsed);
    return map;
}

QVariantMap leftover(const Leftover &item, bool needsAdmin)
{
    return {
        {QStringLiteral("id"), item.id()},
        {QStringLiteral("url"), item.url},
        {QStringLiteral("name"), QFileInfo(item.url).fileName()},
        {QStringLiteral("size"), item.size},
        {QStringLiteral("place"), item.place},
        {QStringLiteral("reason"), item.reason},
        {QStringLiteral("defaultOn"), item.defaultOn},
        {QStringLiteral("needsAdmin"), needsAdmin},
    };
}

QList<QVariantMap> groups(const QList<Leftover> &leftovers, const QSet<QString> &adminNeeded)
{
    QStringList places;
    QHash<QString, QVariantList> byPlace;
    for (const Leftover &item : leftovers) {
        if (!byPlace.contains(item.place))
            places.append(item.place);
        byPlace[item.place].append(leftover(item, adminNeeded.contains(item.id())));
    }
    // By code point, as the labels are written.
    std::sort(places.begin(), places.end(), [](const QString &a, const QString &b) {
        return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
    });
    QList<QVariantMap> rows;
    for (const QString &place : std::as_const(places))
        rows.append(QVariantMap{{QStringLiteral("place"), place}, {QStringLiteral("items"), byPlace.value(place)}});
    return rows;
}

QList<QVariantMap> orphans(const QList<OrphanGroup> &groups, const QSet<QString> &adminNeeded)
{
    QList<QVariantMap> rows;
    for (const OrphanGroup &group : groups) {
        QVariantList items;
        bool needsAdmin = false;
        for (const Leftover &item : group.items) {
            items.append(leftover(item, adminNeeded.contains(item.id())));
            needsAdmin = needsAdmin || adminNeeded.contains(item.id());
        }
        rows.append(QVariantMap{
            {QStringLiteral("bundleID"), group.bundleID},
            {QStringLiteral("total"), group.total()},
            {QStringLiteral("needsAdmin"), needsAdmin},
            {QStringLiteral("items"), items},
        });
    }
    return rows;
}

QVariantMap report(const UninstallerModel::Report &report)
{
    static const char *const kinds[] = {"uninstalled", "cancelled", "orphansRemoved"};
    return QVariantMap{
        {QStringLiteral("kind"), QString::fromLatin1(kinds[int(report.kind)])},
        {QStringLiteral("name"), report.name},
        {QStringLiteral("freed"), report.outcome.freed},
        {QStringLiteral("remaining"), report.outcome.stayed},
        {QStringLiteral("bundleGone"), report.bundleGone},
        {QStringLiteral("flatpak"), report.flatpak},
        {QStringLiteral("outcome"), report.outcome.toMap()},
    };
}

} // namespace UninstallerPresenter
