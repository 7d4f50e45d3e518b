#pragma once

#include "DupGroup.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

// The groups of identical files for the page, each with its copies and marks.
class DupGroupList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists come from the duplicates model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Each entry of "files" holds "url" (the path as text, for display),
    // "fileId" (names the copy for the model's actions) and "location" (its
    // file URL with the path's own bytes).
    // "note" says why a group moves none of the user's copies ("" otherwise).
    enum Role { IdRole = Qt::UserRole + 1, SizeRole, WastedRole, FilesRole, NoteRole };
    Q_ENUM(Role)

    explicit DupGroupList(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(DupGroupList)

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_groups.size()); }
    const QList<DupGroup> &groups() const { return m_groups; }
    // Replaces every group; `marked` is read for the rows' marks, and
    // `refused` (by file id) for why the last move left a copy.
    void reset(QList<DupGroup> groups, const QSet<QString> *marked, const QHash<QString, QString> *refused = nullptr);
    // Tells the view that the marks inside one group changed.
    void marksChanged(int row);

signals:
    void countChanged();

private:
    QList<DupGroup> m_groups;
    const QSet<QString> *m_marked = nullptr;
    const QHash<QString, QString> *m_refused = nullptr;
};
