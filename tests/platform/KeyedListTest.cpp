/*
 * Drives a list model from one set of keyed rows to another and checks both the end state and the
 * signals sent on the way. Rows are written as "key=value" strings, turned into maps for setRows()
 * and read back through the model's role into the same strings, so input and outcome compare
 * directly. Spies and persistent indexes are set up between the first setRows() and the second, so
 * they see the second change alone.
 */
#include "KeyedList.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Rows named by "k" with one value each, written "key=value".
QList<QVariantMap> rows(const QStringList &entries)
{
    QList<QVariantMap> out;
    for (const QString &entry : entries) {
        const QStringList kv = entry.split('=');
        // An entry without "=" gets an empty value: split() gives at least one part, and value(1)
        // gives an empty string past the end.
        out.append({{"k", kv.at(0)}, {"v", kv.value(1)}});
    }
    return out;
}

QStringList shown(const KeyedList &list)
{
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r) {
        const QVariantMap row = list.data(list.index(r), KeyedList::RowRole).toMap();
        out << row.value("k").toString() + '=' + row.value("v").toString();
    }
    return out;
}

} // namespace

// Whatever the change, the list ends as asked; a row whose key stays is never
// removed and inserted again (its index follows it), and only rows that come
// or go are inserted or removed. The revision moves once for any change.
TEST(KeyedList, StayingRowsKeepTheirIdentity)
{
    // The two numbers count rows, not signals, so the model is free to group neighbours into one
    // range.
    struct Case {
        const char *name;
        QStringList before;
        QStringList after;
        int inserted;
        int removed;
    };
    // In "mixed", b goes (1 removed), d and e come (2 inserted), and c and a swap places while c
    // also takes a new value; neither of those two may count as inserted or removed.
    const Case cases[] = {
        {"from empty", {}, {"a=1", "b=2"}, 2, 0},
        {"to empty", {"a=1", "b=2"}, {}, 0, 2},
        {"same", {"a=1", "b=2"}, {"a=1", "b=2"}, 0, 0},
        {"values change", {"a=1", "b=2"}, {"a=9", "b=2"}, 0, 0},
        {"reversed", {"a=1", "b=2", "c=3"}, {"c=3", "b=2", "a=1"}, 0, 0},
        {"filtered", {"a=1", "b=2", "c=3", "d=4"}, {"b=2", "d=4"}, 0, 2},
        {"filter widened", {"b=2", "d=4"}, {"a=1", "b=2", "c=3", "d=4"}, 2, 0},
        {"mixed", {"a=1", "b=2", "c=3"}, {"d=4", "c=7", "a=1", "e=5"}, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyedList list(QStringLiteral("k"));
        // Fatal mode stops the run at the first breach of the item model's rules, such as a row
        // count that does not match the announced change.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
        list.setRows(rows(c.before));
        // A persistent index is moved along by the model itself, so where each one points after
        // the change tells whether its row was kept or replaced.
        QHash<QString, QPersistentModelIndex> held;
        for (int r = 0; r < list.rowCount(); ++r)
            held.insert(c.before.at(r).section('=', 0, 0), QPersistentModelIndex(list.index(r)));

        QSignalSpy counted(&list, &KeyedList::countChanged);
        QSignalSpy revised(&list, &KeyedList::revisionChanged);
        int insertedRows = 0;
        int removedRows = 0;
        // The ranges in these signals include both ends: first 1 and last 2 are two rows.
        QObject::connect(&list, &QAbstractItemModel::rowsInserted, &list,
                         [&](const QModelIndex &, int first, int last) { insertedRows += last - first + 1; });
        QObject::connect(&list, &QAbstractItemModel::rowsRemoved, &list,
                         [&](const QModelIndex &, int first, int last) { removedRows += last - first + 1; });
        list.setRows(rows(c.after));

        EXPECT_EQ(shown(list), c.after);
        EXPECT_EQ(list.count(), c.after.size());
        // The count is told once, and just when the size differs: "mixed" goes from 3 to 4 rows
        // and gives one signal despite three rows coming or going, and "reversed" gives none.
        EXPECT_EQ(counted.size(), c.before.size() == c.after.size() ? 0 : 1);
        EXPECT_EQ(revised.size(), c.before == c.after ? 0 : 1);
        EXPECT_EQ(insertedRows, c.inserted);
        EXPECT_EQ(removedRows, c.removed);
        for (auto it = held.cbegin(); it != held.cend(); ++it) {
            // The key's place in the new list is the row its old index must now have; a key that
            // is gone must leave its index invalid.
            const auto at = std::find_if(c.after.cbegin(), c.after.cend(),
                                         [&](const QString &e) { return e.section('=', 0, 0) == it.key(); });
            const int now = at == c.after.cend() ? -1 : int(at - c.after.cbegin());
            if (now < 0)
                EXPECT_FALSE(it.value().isValid()) << it.key().toStdString();
            else
                EXPECT_EQ(it.value().row(), now) << it.key().toStdString();
        }
    }
}

// A row whose map changes is told to the view in place.
TEST(KeyedList, AChangedRowIsReportedInPlace)
{
    KeyedList list(QStringLiteral("k"));
    list.setRows(rows({"a=1", "b=2", "c=3"}));
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    list.setRows(rows({"a=1", "b=5", "c=3"}));
    ASSERT_EQ(changed.size(), 1);
    // The signal's first argument is the top left index, here row 1, the one holding b.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(list.roleNames().value(KeyedList::RowRole), "row");
}

// A binding reads the first rows whole; asking past either end clamps.
TEST(KeyedList, FirstRowsAsMaps)
{
    KeyedList list(QStringLiteral("k"));
    list.setRows(rows({"a=1", "b=2", "c=3"}));
    const QVariantList two = list.first(2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two.at(1).toMap().value("k"), "b");
    EXPECT_EQ(list.first(9).size(), 3);
    EXPECT_TRUE(list.first(-1).isEmpty());
}
