/*
 * Turns a text into list rows aligned from the right, so a view can animate just the characters
 * that differ. setText() first clears the rows left over from the last change, then inserts,
 * rewrites or retires rows until the live ones spell the new text. Retired rows stay in the model
 * until discardLeaving() or the next differing text removes them, so the row count can exceed the
 * length of the text.
 */
#include "RollingCells.h"

#include <QTextBoundaryFinder>

RollingCells::RollingCells(QObject *parent) : QAbstractListModel(parent) {}

QStringList RollingCells::graphemes(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // toNextBoundary() gives -1 once past the last boundary, so an empty text yields an empty
    // list.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

QStringList RollingCells::keys(const QString &text)
{
    const QStringList g = graphemes(text);
    QStringList out;
    // The number is the distance from the end, so growth at the front leaves the old keys alone:
    // "5" gives "15", and "25" gives "22" and "15".
    for (qsizetype i = 0; i < g.size(); ++i)
        out.append(QString::number(g.size() - i) + g[i]);
    return out;
}

bool RollingCells::rolls(const QString &character)
{
    // The first code point decides; going through UCS-4 keeps a digit stored as a surrogate pair
    // whole.
    return !character.isEmpty() && QChar::isNumber(character.toUcs4().value(0));
}

void RollingCells::purgeLeaving()
{
    // Runs backwards so that a removal does not shift the rows still to be visited.
    for (qsizetype i = m_cells.size() - 1; i >= 0; --i) {
        if (m_cells[i].leaving) {
            beginRemoveRows({}, int(i), int(i));
            m_cells.removeAt(i);
            endRemoveRows();
        }
    }
}

void RollingCells::setText(const QString &text)
{
    if (text == m_text && !m_cells.isEmpty())
        return;
    // With the leaving rows gone, the row count equals the old text's length, which the
    // end-aligned arithmetic below depends on.
    purgeLeaving();
    const QStringList incoming = graphemes(text);
    const qsizetype n = incoming.size();
    const qsizetype current = m_cells.size();

    if (n > current) {
        beginInsertRows({}, 0, int(n - current - 1));
        // Prepending from the last added character down to the first keeps reading order. From
        // "99" to "100", n is 3 and current is 2, so "1" is inserted and both nines then become
        // zeros in place.
        for (qsizetype i = n - current - 1; i >= 0; --i)
            m_cells.prepend(Cell{m_next++, incoming[i], QString(), 0, false});
        endInsertRows();
    }
    // Positions from the end that both texts have keep their rows; only a
    // changed character is recorded.
    const qsizetype total = m_cells.size();
    for (qsizetype k = 0; k < std::min(n, current); ++k) {
        const qsizetype row = total - 1 - k;
        Cell &c = m_cells[row];
        const QString &incomingChar = incoming[n - 1 - k];
        if (c.character != incomingChar) {
            c.previous = c.character;
            c.character = incomingChar;
            ++c.version;
            emit dataChanged(index(int(row)), index(int(row)));
        }
    }
    if (n < current) {
        // The surplus is at the front: from "100" to "99", row 0 leaves and keeps "1" in previous
        // for its exit.
        for (qsizetype row = 0; row < current - n; ++row) {
            Cell &c = m_cells[row];
            c.previous = c.character;
            c.character.clear();
            c.leaving = true;
            ++c.version;
        }
        emit dataChanged(index(0), index(int(current - n - 1)));
    }
    const bool changed = text != m_text;
    m_text = text;
    if (changed)
        emit textChanged();
}

void RollingCells::discardLeaving(int ident)
{
    // The call carries the ident because row numbers may shift before it runs.
    QMetaObject::invokeMethod(this, [this, ident] { removeLeaving(ident); }, Qt::QueuedConnection);
}

void RollingCells::removeLeaving(int ident)
{
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i].ident == ident && m_cells[i].leaving) {
            beginRemoveRows({}, int(i), int(i));
            m_cells.removeAt(i);
            endRemoveRows();
            return;
        }
    }
}

int RollingCells::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cells.size());
}

QVariant RollingCells::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Cell &c = m_cells[index.row()];
    switch (role) {
    case Ident: return c.ident;
    case Character: return c.character;
    case Previous: return c.previous;
    case Version: return c.version;
    case Leaving: return c.leaving;
    case RollsIn: return rolls(c.character);
    case RollsOut: return rolls(c.previous);
    default: return {};
    }
}

QHash<int, QByteArray> RollingCells::roleNames() const
{
    return {{Ident, "ident"},     {Character, "character"}, {Previous, "previous"}, {Version, "version"},
            {Leaving, "leaving"}, {RollsIn, "rollsIn"},     {RollsOut, "rollsOut"}};
}
