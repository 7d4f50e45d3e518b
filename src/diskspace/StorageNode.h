#pragma once

#include "StorageScanner.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <vector>

// One node of a measured folder tree, made on the GUI thread from the
// scanner's plain tree; after that only the storage model changes its size
// and children. A node made from a measured item makes its own children's
// nodes the first time they are read, so a large tree costs the GUI thread
// only the folders the views open.
class StorageNode : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Nodes come from the storage model")
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)
    Q_PROPERTY(QUrl location READ location CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool isDirectory READ isDirectory CONSTANT)
    Q_PROPERTY(bool isOther READ isOther CONSTANT)
    Q_PROPERTY(qint64 size READ size NOTIFY sizeChanged)
    // Views read the children through StorageItems; a long list never
    // crosses into QML whole.
    Q_PROPERTY(int childCount READ childCount NOTIFY childrenChanged)
    // Locked by its maker: the space outside the home, its parts and the
    // hidden space. A locked item that is no folder has no place to show.
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    // Whether it may go to the Trash: never a locked or folded node, nor
    // anything measured outside the home, which is the system's or another
    // user's whoever runs the map, nor one the move would leave (refusal).
    Q_PROPERTY(bool movable READ movable NOTIFY lockedChanged)
    // Why the move would leave it, as the move words it ("" when it would not).
    Q_PROPERTY(QString refusal READ refusal CONSTANT)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)

public:
    StorageNode(QString url, QString name, bool isDirectory, bool isOther, qint64 size,
                QList<StorageNode *> children = {}, QByteArray path = {});
    // The node of a measured item at `path` (its folded files' node at its
    // folder's), its children made when first read, outside the home when
    // it is.
    [[nodiscard]] static StorageNode *fromMeasured(StorageScanner::Measured measured, QByteArray path,
                                                   bool outsideHome = false, QString name = {});
    ~StorageNode() override;
    Q_DISABLE_COPY_MOVE(StorageNode)

    QUuid id() const { return m_id; }
    QString idText() const { return m_id.toString(QUuid::WithoutBraces); }
    // The measured item as an absolute path; a folded node carries its folder's.
    QString url() const { return m_url.isNull() ? QFile::decodeName(m_path) : m_url; }
    // The same location as the file system's bytes, for actions.
    QByteArray path() const { return m_path.isEmpty() ? QFile::encodeName(m_url) : m_path; }
    // The file URL of `path()`, for the views' actions.
    QUrl location() const;
    QString name() const;
    bool isDirectory() const { return m_isDirectory; }
    bool isOther() const { return m_isOther; }
    qint64 size() const { return m_size; }
    const QList<StorageNode *> &children() const;
    int childCount() const;
    bool locked() const { return m_locked; }
    bool outsideHome() const { return m_outsideHome; }
    // The measured item as the scan found it (ItemIdentity::digest); 0 for a
    // node no scan found.
    quint32 seen() const { return m_seen; }
    bool movable() const { return !m_isOther && !m_locked && !m_outsideHome && m_held == StorageScanner::Held::No; }
    QString refusal() const;
    // Empty means no note.
    QString note() const { return m_note; }

    void setSize(qint64 size);
    // Children are owned by their node; a node taken out is deleted later.
    void setChildren(QList<StorageNode *> children);
    void insertChild(qsizetype index, StorageNode *child);
    // Puts the child at `from` at `to`, the others keeping their order.
    void moveChild(qsizetype from, qsizetype to);
    void removeChild(StorageNode *child);
    void setLocked(bool locked);
    void setNote(const QString &note);

signals:
    void sizeChanged();
    void childrenChanged();
    void lockedChanged();
    void noteChanged();

private:
    // Makes the nodes of the measured children still waiting.
    void makeChildren();

    const QUuid m_id = QUuid::createUuid();
    const QString m_url;
    const QByteArray m_path;
    const QString m_name;
    const bool m_isDirectory;
    const bool m_isOther;
    // In what would be padding after the two flags.
    StorageScanner::Held m_held = StorageScanner::Held::No;
    quint32 m_seen = 0;
    qint64 m_size;
    QList<StorageNode *> m_children;
    // Measured children whose nodes are not made yet; while any wait, the
    // node has no others.
    std::vector<StorageScanner::Measured> m_unmade;
    bool m_locked = false;
    bool m_outsideHome = false;
    QString m_note;
};
