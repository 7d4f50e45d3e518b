#include "LaunchItemsModel.h"

#include "Events.h"
#include "Later.h"
#include "LaunchItemScanner.h"
#include "Locations.h"
#include "NativePath.h"
#include "Trash.h"

#include <QFile>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool gone(const QByteArray &path)
{
    struct stat st;
    return lstat(path.constData(), &st) != 0;
}

bool gone(const LaunchItem &item)
{
    return gone(item.nativePath());
}

bool allGone(const QByteArrayList &paths)
{
    return std::all_of(paths.begin(), paths.end(), [](const QByteArray &path) { return gone(path); });
}

// The administrator's move takes paths as text: a name that is not valid
// text would reach it as another file's name, so such an item stays.
bool survivesAsText(const LaunchItem &item)
{
    return QFile::encodeName(item.url) == item.nativePath();
}

// The paths among `paths` that survive as text, as text.
QStringList asText(const QByteArrayList &paths)
{
    QStringList texts;
    for (const QByteArray &path : paths) {
        const QString text = QFile::decodeName(path);
        if (QFile::encodeName(text) == path)
            texts << text;
    }
    return texts;
}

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

} // namespace

QVariantList LaunchItemsModel::itemMaps() const
{
    QVariantList maps;
    for (const LaunchItem &item : m_items) {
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

QUrl LaunchItemsModel::autostartFolder()
{
    return QUrl::fromLocalFile(Locations::config() + QStringLiteral("/autostart"));
}

int LaunchItemsModel::brokenCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [](const LaunchItem &i) { return i.broken; }));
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
    if (item.domain == LaunchItem::Domain::user) {
        // The shared entries it overrides go first: while one stays, the
        // user's file is what decides it and stays too.
        if (!item.shadowed.isEmpty()) {
            Trash::moveWithAdmin(asText(item.shadowed));
            if (!allGone(item.shadowed))
                return;
        }
        stopUserService(item);
        (void)Trash::moveOne(item.nativePath());
    } else if (survivesAsText(item)) {
        Trash::moveWithAdmin(QStringList{item.url} + asText(item.shadowed));
    }
    if (!gone(item))
        return;
    dropMissing([&item](const LaunchItem &entry) { return entry.id() == item.id(); });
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
    for (const LaunchItem &item : std::as_const(m_items)) {
        if (item.broken)
            broken << item;
    }
    QByteArrayList userFiles;
    QStringList sharedFiles;
    QList<LaunchItem> overriding;
    for (const LaunchItem &item : std::as_const(broken)) {
        if (item.domain == LaunchItem::Domain::user && !item.shadowed.isEmpty()) {
            sharedFiles << asText(item.shadowed);
            overriding << item;
        } else if (item.domain == LaunchItem::Domain::user) {
            stopUserService(item);
            userFiles << item.nativePath();
        } else if (survivesAsText(item)) {
            sharedFiles << item.url << asText(item.shadowed);
        }
    }
    for (const QByteArray &path : std::as_const(userFiles))
        (void)Trash::moveOne(path);
    if (!sharedFiles.isEmpty())
        Trash::moveWithAdmin(sharedFiles);
    // A user's entry that overrides shared ones goes only once they are gone.
    for (const LaunchItem &item : std::as_const(overriding)) {
        if (allGone(item.shadowed))
            (void)Trash::moveOne(item.nativePath());
    }
    dropMissing([](const LaunchItem &) { return true; });
}

void LaunchItemsModel::dropMissing(const std::function<bool(const LaunchItem &)> &consider)
{
    m_items.removeIf([&consider](const LaunchItem &entry) { return consider(entry) && gone(entry); });
    // A removal always tells its readers, whatever left the list.
    emit itemsChanged();
}
