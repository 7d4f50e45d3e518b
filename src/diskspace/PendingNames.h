#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// The names a scan still waits for, in the order of the folder's listing,
// with the space outside the home last when it is measured. Taking a name
// out and reading the first few cost the same however many are pending, so
// a folder of many entries drains in linear time.
class PendingNames
{
public:
    // Starts over with the entries of a listing (the file system's bytes),
    // then `outside` last when it is not empty.
    void reset(const QByteArrayList &names, const QString &outside = {});
    // Takes an entry of the listing out; false when it was not pending.
    bool take(const QByteArray &name);
    // Takes the outside entry out; false when it was not pending.
    bool takeOutside();

    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // The first `n` pending names in order, as shown.
    QStringList first(int n) const;
    QStringList all() const { return first(m_count); }

private:
    void unlink(int at);

    QByteArrayList m_names;
    QString m_outside;
    int m_outsideAt = -1;
    QHash<QByteArray, int> m_index;
    // A list threaded through the entries still pending.
    std::vector<int> m_next;
    std::vector<int> m_previous;
    int m_head = -1;
    int m_count = 0;
};
