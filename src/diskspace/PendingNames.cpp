/*
 * Keeps the names still waiting, in their given order, as a doubly linked list of positions held
 * in two arrays, with a hash from name to position. Taking a name therefore needs no search or
 * shifting, and the first few left can be read from the head.
 */
#include "PendingNames.h"

#include <QFile>

void PendingNames::reset(const QByteArrayList &names, const QString &outside)
{
    m_names = names;
    m_outside = outside;
    // The outside entry comes last, at the position just past the names, which is how first()
    // recognises it.
    m_outsideAt = outside.isEmpty() ? -1 : int(names.size());
    const int n = int(names.size()) + (outside.isEmpty() ? 0 : 1);
    m_index.clear();
    m_index.reserve(names.size());
    for (int i = 0; i < int(names.size()); ++i)
        m_index.insert(names[i], i);
    m_next.resize(size_t(n));
    m_previous.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        m_next[size_t(i)] = i + 1 < n ? i + 1 : -1;
        m_previous[size_t(i)] = i - 1;
    }
    m_head = n > 0 ? 0 : -1;
    m_count = n;
}

bool PendingNames::take(const QByteArray &name)
{
    const auto it = m_index.constFind(name);
    if (it == m_index.cend())
        return false;
    const int at = it.value();
    // Forgetting the name makes a second take return false, so its position is not unlinked and
    // counted twice.
    m_index.erase(it);
    unlink(at);
    return true;
}

bool PendingNames::takeOutside()
{
    if (m_outsideAt < 0)
        return false;
    unlink(m_outsideAt);
    m_outsideAt = -1;
    return true;
}

void PendingNames::unlink(int at)
{
    // With positions 0, 1, 2, taking 1 sets next of 0 to 2 and previous of 2 to 0.
    const int next = m_next[size_t(at)];
    const int previous = m_previous[size_t(at)];
    if (previous >= 0)
        m_next[size_t(previous)] = next;
    else
        m_head = next;
    if (next >= 0)
        m_previous[size_t(next)] = previous;
    --m_count;
}

QStringList PendingNames::first(int n) const
{
    QStringList out;
    out.reserve(std::min(n, m_count));
    for (int at = m_head; at >= 0 && out.size() < n; at = m_next[size_t(at)])
        out.append(at == int(m_names.size()) ? m_outside : QFile::decodeName(m_names[at]));
    return out;
}
