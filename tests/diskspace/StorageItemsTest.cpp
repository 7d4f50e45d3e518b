#include "PendingNames.h"
#include "StorageItems.h"
#include "StorageNode.h"
#include "Treemap.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

StorageNode *node(qint64 size)
{
    return new StorageNode(QStringLiteral("/h/%1").arg(size), QString::number(size), true, false, size);
}

QList<StorageNode *> rows(const StorageItems &items)
{
    QList<StorageNode *> out;
    for (int i = 0; i < items.count(); ++i)
        out.append(items.at(i));
    return out;
}

} // namespace

// Whatever happens to the folder's children (nodes arriving, leaving,
// changing places, the whole list replaced), the rows follow them, the first
// `limit` only when there is a limit, and the model's signals stay coherent.
TEST(StorageItems, RowsFollowTheFolderThroughRandomChanges)
{
    for (const int limit : {0, 5}) {
        SCOPED_TRACE(limit);
        StorageNode folder(QStringLiteral("/h"), QStringLiteral("h"), true, false, 0);
        StorageItems items(limit);
        QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::Fatal);
        items.setFolder(&folder);
        QRandomGenerator random(7 + limit);
        qint64 next = 1;
        for (int step = 0; step < 400; ++step) {
            QList<StorageNode *> children = folder.children();
            switch (random.bounded(4)) {
            case 0:
                folder.insertChild(random.bounded(int(children.size()) + 1), node(next++));
                break;
            case 1:
                if (!children.isEmpty())
                    folder.removeChild(children[random.bounded(int(children.size()))]);
                break;
            case 2:
                if (children.size() > 1)
                    folder.moveChild(random.bounded(int(children.size())), random.bounded(int(children.size())));
                break;
            default: {
                // A batch: a few new nodes merged in and the order shuffled.
                for (int i = 0; i < 3; ++i)
                    children.insert(random.bounded(int(children.size()) + 1), node(next++));
                for (qsizetype i = children.size() - 1; i > 0; --i)
                    children.swapItemsAt(i, random.bounded(int(i) + 1));
                folder.setChildren(children);
                break;
            }
            }
            QList<StorageNode *> expected = folder.children();
            if (limit > 0 && expected.size() > limit)
                expected.resize(limit);
            ASSERT_EQ(rows(items), expected) << "step " << step;
        }
    }
}

// A node arriving before a row moves the row without rebuilding the list, so
// a view keeps the delegates, and the place in the list, of the rows that stay.
TEST(StorageItems, AnArrivalKeepsTheRowsThatStay)
{
    StorageNode folder(QStringLiteral("/h"), QStringLiteral("h"), true, false, 0, {node(30), node(10)});
    StorageItems items;
    items.setFolder(&folder);
    const QPersistentModelIndex small = items.index(1);
    QSignalSpy resets(&items, &QAbstractItemModel::modelReset);
    QList<StorageNode *> children = folder.children();
    children.insert(1, node(20));
    folder.setChildren(children);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_TRUE(small.isValid());
    EXPECT_EQ(small.row(), 2);
    EXPECT_EQ(items.count(), 3);
}

// With a layout size each row carries its treemap block, laid out again
// when a node's size changes in place.
TEST(StorageItems, RowsCarryTheirBlocks)
{
    StorageNode folder(QStringLiteral("/h"), QStringLiteral("h"), true, false, 0, {node(300), node(100)});
    StorageItems items(60);
    items.setFolder(&folder);
    items.setLayoutSize(QSizeF(400, 100));
    const auto area = [&](int row) { return items.data(items.index(row), StorageItems::AreaRole).toRectF(); };
    EXPECT_EQ(area(0), Treemap::blocks({300, 100}, QSizeF(400, 100)).at(0));
    EXPECT_NEAR(area(1).width(), 98, 0.01);

    folder.children().at(1)->setSize(300);
    QSignalSpy changed(&items, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_NEAR(area(0).width(), 198, 0.01);
    EXPECT_NEAR(area(1).width(), 198, 0.01);
}

// Names leave in any order; the first ones shown are always the earliest
// still pending, with the outside entry last.
TEST(PendingNames, TakesNamesInAnyOrderAndKeepsTheListingOrder)
{
    PendingNames pending;
    pending.reset({"a", "b", "c", "d", "e", "f"}, QStringLiteral("Fora da sua pasta"));
    EXPECT_EQ(pending.count(), 7);
    EXPECT_EQ(pending.first(4), QStringList({"a", "b", "c", "d"}));
    EXPECT_TRUE(pending.take("b"));
    EXPECT_FALSE(pending.take("b"));
    EXPECT_FALSE(pending.take("x"));
    EXPECT_TRUE(pending.take("a"));
    EXPECT_TRUE(pending.take("e"));
    EXPECT_EQ(pending.first(4), QStringList({"c", "d", "f", "Fora da sua pasta"}));
    EXPECT_TRUE(pending.takeOutside());
    EXPECT_FALSE(pending.takeOutside());
    EXPECT_TRUE(pending.take("f"));
    EXPECT_TRUE(pending.take("c"));
    EXPECT_EQ(pending.all(), QStringList({"d"}));
    EXPECT_TRUE(pending.take("d"));
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_TRUE(pending.first(4).isEmpty());

    // A name that is not UTF-8 is its own entry, shown readably.
    pending.reset({QByteArray("caf\xe9"), QByteArray("caf\xe8")});
    EXPECT_TRUE(pending.take(QByteArray("caf\xe8")));
    EXPECT_EQ(pending.count(), 1);
}
