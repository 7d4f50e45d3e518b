#pragma once

#include "BigFile.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

// A list of large files for the page, with the mark of each row.
class BigFileList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists come from the large-files model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // "url" is the path as text, for display; "fileId" names the file for the
    // model's actions; "location" is its file URL with the path's own bytes.
    // ReasonRole: why the move would leave the file (BigFile::ownership), or
    // why the last move did; "" when neither. TickableRole: false for a file
    // the move would leave, which is never ticked.
    enum Role { UrlRole = Qt::UserRole + 1, NameRole, SizeRole, LastOpenedRole, MarkedRole, IdRole, LocationRole, ReasonRole,
                TickableRole };
    Q_ENUM(Role)

    explicit BigFileList(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(BigFileList)

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_files.size()); }
    const QList<BigFile> &files() const { return m_files; }
    // Replaces the whole list; `refused` (by file id) is read for the
    // reasons a move left files with.
    void reset(QList<BigFile> files, const QSet<QString> *marked, const QHash<QString, QString> *refused = nullptr);
    // Drops the rows whose file id is in `gone`, one removal per run of rows.
    void removePaths(const QSet<QString> &gone);
    // Tells the view that the marks of these file ids changed.
    void marksChanged(const QSet<QString> &paths);
    // The same for their marks and reasons.
    void reasonsChanged(const QSet<QString> &paths);

signals:
    void countChanged();

private:
    QList<BigFile> m_files;
    const QSet<QString> *m_marked = nullptr;
    const QHash<QString, QString> *m_refused = nullptr;
};
