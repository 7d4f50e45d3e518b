#include "FakeMonitor.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

namespace {

// The listed groups' keys and the first process's memory of each, in order.
QStringList shown(const KeyedList &list)
{
    QStringList out;
    for (const QVariantMap &row : list.rows())
        out << row.value("id").toString() + '='
                   + QString::number(row.value("processes").toList().value(0).toMap().value("memory").toDouble());
    return out;
}

} // namespace

// A pass changes the listed rows in place: a group that stays keeps its row
// (its delegate in the page) as its figures change and it moves to its new
// place; only groups that come or go are inserted or removed.
TEST(MonitorModel, APassChangesTheListedGroupsInPlace)
{
    FakeMonitor f;
    KeyedList *groups = f.model->groupRows();
    QAbstractItemModelTester tester(groups, QAbstractItemModelTester::FailureReportingMode::Fatal);
    MonitorModel::Pass pass;
    pass.groups = {group("proc:a", {proc(1, 5, 300)}), group("proc:b", {proc(2, 5, 200)}), group("proc:c", {proc(3, 5, 100)})};
    f.model->aplicar(pass, true);
    ASSERT_EQ(shown(*groups), (QStringList{"proc:a=300", "proc:b=200", "proc:c=100"}));
    const QPersistentModelIndex a(groups->index(0));
    const QPersistentModelIndex b(groups->index(1));
    QSignalSpy inserted(groups, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(groups, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(groups, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(groups, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(groups, &QAbstractItemModel::modelReset);

    // b grows past a, c leaves and d comes in.
    pass.groups = {group("proc:b", {proc(2, 5, 900)}), group("proc:a", {proc(1, 5, 300)}), group("proc:d", {proc(4, 5, 50)})};
    f.model->aplicar(pass, true);
    EXPECT_EQ(shown(*groups), (QStringList{"proc:b=900", "proc:a=300", "proc:d=50"}));
    EXPECT_EQ(b.row(), 0);
    EXPECT_EQ(a.row(), 1);
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(reset.size(), 0);
    ASSERT_EQ(changed.size(), 1) << "only b's figures changed";
    EXPECT_EQ(changed.first().first().toModelIndex(), QModelIndex(b));

    // The same groups again: nothing to tell the page.
    f.model->aplicar(pass, true);
    EXPECT_EQ(moved.size() + removed.size() + inserted.size() + changed.size(), 4);
}

// The page lists the first 80 groups and every dev server, each server
// keyed by its pid.
TEST(MonitorModel, ListsTheFirstEightyGroupsAndTheServersByPid)
{
    FakeMonitor f;
    MonitorModel::Pass pass;
    for (int i = 0; i < 81; ++i)
        pass.groups.append(group(QStringLiteral("proc:%1").arg(i), {proc(100 + i, 0, 1000 - i)}));
    const auto server = [](qint32 pid, int port) {
        DevServer s;
        s.process = proc(pid, 0);
        s.ports = {port};
        return s;
    };
    pass.servers = QList<DevServer>{server(7, 3000), server(8, 4000)};
    f.model->aplicar(pass, true);
    EXPECT_EQ(f.model->groupRows()->count(), 80);
    EXPECT_EQ(f.model->groupRows()->rows().last().value("id"), "proc:79");
    KeyedList *servers = f.model->serverRows();
    ASSERT_EQ(servers->count(), 2);
    const QPersistentModelIndex seven(servers->index(0));
    QSignalSpy removed(servers, &QAbstractItemModel::rowsRemoved);

    pass.servers = QList<DevServer>{server(8, 4000), server(7, 3001)};
    f.model->aplicar(pass, true);
    EXPECT_EQ(seven.row(), 1);
    EXPECT_EQ(removed.size(), 0);
    EXPECT_EQ(seven.data(KeyedList::RowRole).toMap().value("ports").toList(), QVariantList{3001});
}
