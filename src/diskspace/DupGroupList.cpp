/*
 * Serves the duplicate groups to a view as a flat list, working out each row's values from the
 * stored groups whenever they are asked for. Marks and refusal reasons are not copied: reset()
 * keeps pointers to the caller's containers, which must stay alive while rows are read. A changed
 * mark therefore reaches the view only once marksChanged() is called for its row.
 */
#include "DupGroupList.h"

#include "TrashJob.h"

#include <QFileInfo>

#include <algorithm>
#include <QVariantMap>

DupGroupList::DupGroupList(QObject *parent)
    : QAbstractListModel(parent)
{
}

int DupGroupList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_groups.size());
}

QVariant DupGroupList::data(const QModelIndex &index, int role) const
{
    // Rejects rows outside the list, so the at() below stays within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DupGroup &g = m_groups.at(index.row());
    switch (role) {
    case IdRole:
        return g.id.toString(QUuid::WithoutBraces);
    case SizeRole:
        return g.size;
    case WastedRole:
        return g.wasted();
    case NoteRole:
        // A group whose other copies are all another account's keeps the
        // user's copy and moves nothing.
        if (g.ownCopies() == 1
            && std::all_of(g.files.cbegin(), g.files.cend(),
                           [](const DupFile &f) { return f.own || f.ownership == Ownership::Found::OtherAccount; }))
            return QStringLiteral("A cópia que é sua fica: as outras são de outra conta.");
        return QString();
    case Qt::DisplayRole:
    case FilesRole: {
        QVariantList files;
        files.reserve(g.files.size());
        for (const DupFile &f : g.files) {
            // A reason in m_refused takes precedence over the ownership text; with a null m_marked
            // no copy shows as marked.
            files.append(QVariantMap{
                {QStringLiteral("url"), f.url},
                {QStringLiteral("name"), QFileInfo(f.url).fileName()},
                {QStringLiteral("created"), f.created ? QVariant(*f.created) : QVariant()},
                {QStringLiteral("marked"), m_marked && m_marked->contains(f.id())},
                {QStringLiteral("fileId"), f.id()},
                {QStringLiteral("location"), NativePath::url(f.nativePath())},
                {QStringLiteral("tickable"), f.ownership == Ownership::Found::Nothing},
                {QStringLiteral("reason"), m_refused && m_refused->contains(f.id())
                                               ? m_refused->value(f.id())
                                               : TrashJob::ownershipText(f.ownership)},
            });
        }
        return files;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> DupGroupList::roleNames() const
{
    return {{IdRole, "groupId"}, {SizeRole, "size"}, {WastedRole, "wasted"}, {FilesRole, "files"}, {NoteRole, "note"}};
}

void DupGroupList::reset(QList<DupGroup> groups, const QSet<QString> *marked, const QHash<QString, QString> *refused)
{
    // Compared before m_groups is replaced; the signal waits for endResetModel(), so listeners
    // read the new rows. Replacing 3 groups with 3 others emits no countChanged().
    const bool countMoved = groups.size() != m_groups.size();
    beginResetModel();
    m_groups = std::move(groups);
    m_marked = marked;
    m_refused = refused;
    endResetModel();
    if (countMoved)
        emit countChanged();
}

void DupGroupList::marksChanged(int row)
{
    const QModelIndex i = index(row);
    // Size, wasted bytes and note do not depend on marks, so views need not fetch them again.
    emit dataChanged(i, i, {FilesRole});
}
