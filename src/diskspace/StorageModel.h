#pragma once

#include "DiskInfo.h"
#include "StorageNode.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The disk map: measures one folder (the home folder unless another was
// chosen), fills the tree as each top-level item finishes, and keeps the
// folder opened inside it.
class StorageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made once by the application")
    Q_PROPERTY(QString rootUrl READ rootUrl NOTIFY rootUrlChanged)
    Q_PROPERTY(StorageNode *root READ root NOTIFY rootChanged)
    Q_PROPERTY(QList<StorageNode *> path READ path NOTIFY pathChanged)
    Q_PROPERTY(QStringList pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(QVariant disk READ diskValue NOTIFY diskChanged)

public:
    explicit StorageModel(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(StorageModel)

    QString rootUrl() const { return m_rootUrl; }
    StorageNode *root() const { return m_root; }
    QList<StorageNode *> path() const;
    QStringList pending() const { return m_pending; }
    std::optional<DiskInfo> disk() const { return m_disk; }
    // A DiskInfo, or null when the volume gave no totals.
    QVariant diskValue() const;

    // Measures `folder` (a path or a file URL), or the folder measured last
    // when empty. A newer scan overtakes an older one.
    Q_INVOKABLE void scan(const QString &folder = {});

signals:
    void rootUrlChanged();
    void rootChanged();
    void pathChanged();
    void pendingChanged();
    void diskChanged();

private:
    QString m_rootUrl;
    QPointer<StorageNode> m_root;
    QList<QPointer<StorageNode>> m_path;
    QStringList m_pending;
    std::optional<DiskInfo> m_disk;
    int m_generation = 0;
};
