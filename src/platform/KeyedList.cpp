/*
 * Turns the list into a new one by the smallest kinds of model change: setRows() first removes
 * rows whose key is gone, then walks the new order, moving, inserting or updating in place. Each
 * change to the rows sits between its begin and end call, so attached views stay in step. From A B
 * C D to C A E, D and B go, C moves before A, and E is inserted.
 */
#include "KeyedList.h"

#include <QSet>

#include <algorithm>

KeyedList::KeyedList(QString key, QObject *parent)
    : QAbstractListModel(parent)
    , m_key(std::move(key))
{
}

int KeyedList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedList::data(const QModelIndex &index, int role) const
{
    if (role != RowRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return m_rows.at(index.row());
}

QHash<int, QByteArray> KeyedList::roleNames() const
{
    return {{RowRole, "row"}};
}

QVariantList KeyedList::first(int n) const
{
    QVariantList out;
    const qsizetype taken = std::clamp<qsizetype>(n, 0, m_rows.size());
    out.reserve(taken);
    for (qsizetype i = 0; i < taken; ++i)
        out.append(m_rows.at(i));
    return out;
}

void KeyedList::setRows(const QList<QVariantMap> &rows)
{
    const qsizetype before = m_rows.size();
    bool changed = false;
    QSet<QString> kept;
    for (const QVariantMap &row : rows)
        kept.insert(keyOf(row));

    // Rows whose key is gone leave first, from the end and a run at a time.
    for (int last = int(m_rows.size()) - 1; last >= 0;) {
        if (kept.contains(keyOf(m_rows.at(last)))) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !kept.contains(keyOf(m_rows.at(first - 1))))
            --first;
        // Working from the end keeps the lower indexes valid after each removal.
        beginRemoveRows({}, first, last);
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        changed = true;
        last = first - 1;
    }

    // Then each place takes its row: the staying row moved up to it, or a
    // new one inserted; rows before `i` are final.
    for (int i = 0; i < rows.size(); ++i) {
        const QString key = keyOf(rows.at(i));
        int at = i;
        while (at < m_rows.size() && keyOf(m_rows.at(at)) != key)
            ++at;
        // No remaining row has this key, so it is new.
        if (at == m_rows.size()) {
            beginInsertRows({}, i, i);
            m_rows.insert(i, rows.at(i));
            endInsertRows();
            changed = true;
            continue;
        }
        if (at != i) {
            // The row only ever moves up (`at` > `i`), so `i` is the destination as it stands; a
            // move down would need one more.
            beginMoveRows({}, at, at, {}, i);
            m_rows.move(at, i);
            endMoveRows();
            changed = true;
        }
        if (m_rows.at(i) != rows.at(i)) {
            m_rows[i] = rows.at(i);
            emit dataChanged(index(i), index(i), {RowRole});
            changed = true;
        }
    }
    // Swapping one row for another leaves the count as it was, yet still bumps the revision below.
    if (m_rows.size() != before)
        emit countChanged();
    if (changed) {
        ++m_revision;
        emit revisionChanged();
    }
}
