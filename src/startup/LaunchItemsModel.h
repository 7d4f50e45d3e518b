#pragma once

#include "ActivitySource.h"
#include "LaunchItem.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The startup items: what the last scan found, whether a scan runs and
// whether one has ever finished. Scans run off the GUI thread; removals stop
// each service, move its file to the Trash and drop from the list only what
// is really gone. Removals never scan again.
class LaunchItemsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_DISABLE_COPY_MOVE(LaunchItemsModel)

    // One map per item, in list order: id (the file's path), url (the file's
    // address), label, owner, domain (its raw value), broken, runAtLoad,
    // running.
    Q_PROPERTY(QVariantList items READ itemMaps NOTIFY itemsChanged)
    Q_PROPERTY(int brokenCount READ brokenCount NOTIFY itemsChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool scanned READ scanned NOTIFY scannedChanged)
    // The user's autostart folder: where the page's settings button leads,
    // this desktop having no single pane for startup items.
    Q_PROPERTY(QUrl autostartFolder READ autostartFolder CONSTANT)

public:
    explicit LaunchItemsModel(QObject *parent = nullptr) : QObject(parent) {}

    const QList<LaunchItem> &items() const { return m_items; }
    QVariantList itemMaps() const;
    int brokenCount() const;
    bool scanning() const { return m_scanning; }
    bool scanned() const { return m_scanned; }
    static QUrl autostartFolder();

    // Starts a scan and returns at once. Scans are not refused while one runs:
    // each applies its own result, so the last to end decides the list, and
    // scanning clears when the first ends.
    Q_INVOKABLE void scan();
    // Stops one item and moves its file to the Trash; synchronous.
    void remove(const LaunchItem &item);
    Q_INVOKABLE void remove(const QString &id);
    // The same for every broken item: the user's services are all stopped
    // before one move of their files, and the shared ones go in one
    // administrator move (one password prompt).
    Q_INVOKABLE void removeAllBroken();

    // What the activity feed reads of this model's work.
    ActivitySource *activitySource() { return &m_activitySource; }

signals:
    void itemsChanged();
    void scanningChanged();
    void scannedChanged();

private:
    void apply(const QList<LaunchItem> &items);
    // Drops the entries whose file is gone; keeps the order of the rest.
    void dropMissing(const std::function<bool(const LaunchItem &)> &consider);

    QList<LaunchItem> m_items;
    bool m_scanning = false;
    bool m_scanned = false;

    ActivityReport activityReport() const
    {
        return scanning() ? ActivityReport::searching(QStringLiteral("Lendo os itens de início")) : ActivityReport();
    }
    ActivitySource m_activitySource{this, &LaunchItemsModel::activityReport,
                                    {&LaunchItemsModel::scanningChanged}};
};
