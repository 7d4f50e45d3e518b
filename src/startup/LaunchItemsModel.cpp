#include "LaunchItemsModel.h"

#include "CandidateCheck.h"
#include "Events.h"
#include "Later.h"
#include "LaunchItemScanner.h"
#include "Locations.h"
#include "NativePath.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <unistd.h>

namespace {

// Stops a service of the user's own, the way its kind is stopped. An
// autostart entry has nothing running to stop.
void stopUserService(const LaunchItem &item)
{
    switch (item.source) {
    case LaunchItem::Source::launchd:
        LaunchItemScanner::run(Locations::system(QStringLiteral("/bin/launchctl")),
                               {QStringLiteral("bootout"), QStringLiteral("gui/") + QString::number(getuid()), item.url});
        break;
    case LaunchItem::Source::systemd:
        LaunchItemScanner::run(Locations::system(QStringLiteral("/usr/bin/systemctl")),
                               {QStringLiteral("--user"), QStringLiteral("disable"), QStringLiteral("--now"),
                                QStringLiteral("--"), item.label});
        break;
    case LaunchItem::Source::autostart:
        break;
    }
}

QList<QVariantMap> rowsOf(const QList<LaunchItem> &items)
{
    QList<QVariantMap> maps;
    for (const LaunchItem &item : items) {
        maps << QVariantMap{{QStringLiteral("id"), item.id()},
                            {QStringLiteral("url"), NativePath::url(item.nativePath())},
                            {QStringLiteral("label"), item.label},
                            {QStringLiteral("owner"), item.owner},
                            {QStringLiteral("domain"), domainRawValue(item.domain)},
                            {QStringLiteral("broken"), item.broken},
                            {QStringLiteral("runAtLoad"), item.runAtLoad},
                            {QStringLiteral("running"), item.running}};
    }
    return maps;
}

} // namespace

QUrl LaunchItemsModel::autostartFolder()
{
    return QUrl::fromLocalFile(Locations::config() + QStringLiteral("/autostart"));
}

int LaunchItemsModel::brokenCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [](const LaunchItem &i) { return i.broken; }));
}

LaunchItemsModel::LaunchItemsModel(QObject *parent) : QObject(parent)
{
    connect(this, &LaunchItemsModel::itemsChanged, this, [this] { m_itemList.setRows(rowsOf(m_items)); });
    connect(m_trashJob, &TrashJob::finished, this, [this](const TrashJob::Report &report) {
        QList<std::pair<QString, QByteArray>> considered; // id and path
        for (const LaunchItem &entry : std::as_const(m_items))
            if (m_considering.contains(entry.id()))
                considered.append({entry.id(), entry.nativePath()});
        // What is gone is looked up off the GUI thread too.
        QtConcurrent::run([considered] {
            QSet<QString> missing;
            for (const auto &[id, path] : considered)
                if (!CandidateCheck::stillThere(path))
                    missing.insert(id);
            return missing;
        }).then(this, [this, report](const QSet<QString> &missing) { finishRemoval(report, missing); });
    });
}

void LaunchItemsModel::scan()
{
    if (!m_scanning) {
        m_scanning = true;
        emit scanningChanged();
    }
    whenDone(QtConcurrent::run(&LaunchItemScanner::scan), this, [this](const QList<LaunchItem> &items) { apply(items); });
}

void LaunchItemsModel::apply(const QList<LaunchItem> &items)
{
    if (items != m_items) {
        m_items = items;
        emit itemsChanged();
    }
    if (m_scanning) {
        m_scanning = false;
        emit scanningChanged();
    }
    if (!m_scanned) {
        m_scanned = true;
        emit scannedChanged();
    }
}

void LaunchItemsModel::remove(const LaunchItem &item)
{
    Events::post(Events::eat);
    removeItems({item}, {item.id()});
}

void LaunchItemsModel::remove(const QString &id)
{
    for (const LaunchItem &item : std::as_const(m_items)) {
        if (item.id() == id) {
            remove(LaunchItem(item));
            return;
        }
    }
}

void LaunchItemsModel::removeAllBroken()
{
    Events::post(Events::eat);
    QList<LaunchItem> broken;
    QStringList every;
    for (const LaunchItem &item : std::as_const(m_items)) {
        if (item.broken)
            broken << item;
        every << item.id();
    }
    // Entries deleted elsewhere since the scan leave with the broken ones.
    removeItems(broken, every);
}

void LaunchItemsModel::removeItems(const QList<LaunchItem> &items, const QStringList &consider)
{
    if (m_removing)
        return;
    // The user's services all stop before any file moves; the shared ones
    // go in one administrator move, whose script stops them itself.
    TrashJob::Plan plan;
    const auto folderOf = [](const QByteArray &path) { return path.left(path.lastIndexOf('/')); };
    for (const LaunchItem &item : items) {
        const QByteArray path = item.nativePath();
        const bool shared = item.domain != LaunchItem::Domain::user;
        if (!shared)
            plan.before.append([item] { stopUserService(item); });
        // The shared entries of its name that it overrides go with it, by
        // the administrator; a user's entry leaves only once they are gone,
        // or the shared ones would start again at the next log-in.
        for (const QByteArray &other : item.shadowed)
            plan.candidates.append({folderOf(other), other, true, {}});
        plan.candidates.append({folderOf(path), path, shared, shared ? QByteArrayList{} : item.shadowed});
    }
    m_considering = consider;
    m_removing = true;
    emit removingChanged();
    m_trashJob->start(std::move(plan));
}

void LaunchItemsModel::finishRemoval(const TrashJob::Report &report, const QSet<QString> &gone)
{
    QList<TrashJob::Item> stayed;
    for (const TrashJob::Item &item : report.items)
        if (item.outcome != Trash::Outcome::Moved && item.outcome != Trash::Outcome::Missing)
            stayed.append(item);
    m_leftInPlace = TrashJob::leftInPlaceText(stayed, report.admin);
    m_items.removeIf([&gone](const LaunchItem &entry) { return gone.contains(entry.id()); });
    m_considering.clear();
    m_removing = false;
    // A removal always tells its readers, whatever left the list.
    emit itemsChanged();
    emit removingChanged();
}
