#include "DuplicatesModel.h"

#include "CandidateCheck.h"
#include "CountText.h"
#include "DuplicateFinder.h"
#include "Events.h"
#include "JobOutcome.h"
#include "Later.h"

#include <QHash>
#include <QtConcurrent>

#include <algorithm>
#include <memory>
#include <utility>

const QStringList DuplicatesModel::protectedFragments = {
    QStringLiteral("/User Data/"), QStringLiteral(".draft/"), QStringLiteral("/Application Support/"),
    QStringLiteral(".fcpbundle/"), QStringLiteral(".logicx/"), QStringLiteral(".band/"), QStringLiteral("/Caches/")};

DuplicatesModel::DuplicatesModel(QObject *parent)
    : QObject(parent)
    , m_roots(DuplicateFinder::defaultRoots())
{
    connect(m_trashJob, &TrashJob::finished, this, &DuplicatesModel::finishMove);
}

DuplicatesModel::~DuplicatesModel()
{
    for (QFuture<void> &f : m_running)
        f.waitForFinished();
}

void DuplicatesModel::setRoots(const QStringList &roots)
{
    if (roots == m_roots)
        return;
    m_roots = roots;
    emit rootsChanged();
}

QStringList DuplicatesModel::markedList() const
{
    return QStringList(m_marked.cbegin(), m_marked.cend());
}

qint64 DuplicatesModel::markedSize() const
{
    qint64 sum = 0;
    for (const DupGroup &g : groups())
        for (const DupFile &f : g.files)
            if (m_marked.contains(f.id()))
                sum += f.allocated;
    return sum;
}

QVariant DuplicatesModel::lastFreedValue() const
{
    return m_lastFreed ? QVariant(*m_lastFreed) : QVariant();
}

void DuplicatesModel::scan()
{
    if (!m_scanning) {
        m_scanning = true;
        emit scanningChanged();
    }
    if (m_lastFreed) {
        m_lastFreed.reset();
        emit lastFreedChanged();
    }
    setKeptBack(0);
    m_moved = false;
    const QStringList roots = m_roots;
    QFuture<QList<DupGroup>> search = QtConcurrent::run([this, roots] {
        return DuplicateFinder::find(roots, 1'000'000, [this](const QString &text) { report(text); });
    });
    whenDone(search, this, [this](QList<DupGroup> found) { apply(std::move(found)); });
    m_running.removeIf([](const QFuture<void> &f) { return f.isFinished(); });
    m_running.append(QFuture<void>(search));
}

void DuplicatesModel::report(const QString &text)
{
    bool first = false;
    {
        std::lock_guard lock(m_statusMutex);
        first = !m_nextStatus.has_value();
        m_nextStatus = text;
    }
    if (first)
        later(this, [this] { showStatus(); });
}

void DuplicatesModel::showStatus()
{
    QString text;
    {
        std::lock_guard lock(m_statusMutex);
        text = m_nextStatus.value_or(m_status);
        m_nextStatus.reset();
    }
    if (text == m_status)
        return;
    m_status = text;
    emit statusChanged();
}

// Each search applies its own result: the one that ends last decides.
void DuplicatesModel::apply(QList<DupGroup> found)
{
    QSet<QString> marks;
    for (const DupGroup &g : found) {
        const qsizetype kept = g.stays();
        for (qsizetype i = 0; i < g.files.size(); ++i) {
            const DupFile &f = g.files.at(i);
            if (i != kept && f.ownership == Ownership::Found::Nothing
                && std::none_of(protectedFragments.cbegin(), protectedFragments.cend(),
                                [&](const QString &fragment) { return f.url.contains(fragment); }))
                marks.insert(f.id());
        }
    }
    m_marked = std::move(marks);
    m_refused.clear();
    m_groups.reset(std::move(found), &m_marked, &m_refused);
    emit markedChanged();
    if (m_scanning) {
        m_scanning = false;
        emit scanningChanged();
    }
    if (!m_scanned) {
        m_scanned = true;
        emit scannedChanged();
    }
}

void DuplicatesModel::toggle(const DupFile &file, const DupGroup &group)
{
    // A copy the move would leave is never ticked: its row keeps its reason.
    if (file.ownership != Ownership::Found::Nothing && !m_marked.contains(file.id()))
        return;
    m_refused.remove(file.id());
    if (!m_marked.remove(file.id())) {
        // The user's last own copy never goes where the group has one.
        const bool anyOwn = group.ownCopies() > 0;
        const auto unmarked = std::count_if(group.files.cbegin(), group.files.cend(), [&](const DupFile &f) {
            return !m_marked.contains(f.id()) && (f.own || !anyOwn);
        });
        if (unmarked < 2 && (file.own || !anyOwn))
            return;
        m_marked.insert(file.id());
    }
    const auto &list = groups();
    for (qsizetype row = 0; row < list.size(); ++row)
        if (list.at(row).id == group.id)
            m_groups.marksChanged(int(row));
    emit markedChanged();
}

void DuplicatesModel::toggle(const QString &path, const QString &groupId)
{
    const QUuid id(groupId);
    for (const DupGroup &g : groups()) {
        if (g.id != id)
            continue;
        for (const DupFile &f : g.files)
            if (f.id() == path)
                return toggle(f, g);
    }
}

namespace {

// The copies of one group about to move and those that stay.
struct Group
{
    qint64 size = 0;
    QList<DupFile> kept;
    QList<DupFile> copies;
};

// Why a copy stays when no copy that stays still holds its content.
const QString notACopyAnyMore = QStringLiteral("já não é igual a nenhuma cópia que fica");

} // namespace

void DuplicatesModel::trashMarked()
{
    // Every mascot on screen starts eating before anything moves.
    Events::post(Events::eat);
    if (m_trashJob->running())
        return;
    auto groupsToMove = std::make_shared<QList<Group>>();
    QHash<QByteArray, qsizetype> groupOf; // each copy's index in groupsToMove
    TrashJob::Plan plan;
    m_moving.clear();
    for (const DupGroup &g : groups()) {
        Group group{g.size, {}, {}};
        // Only a copy of the user's own vouches for the copies that go, while
        // the group has one: any other owner may take theirs away later.
        const bool anyOwn = g.ownCopies() > 0;
        for (const DupFile &f : g.files) {
            if (m_marked.contains(f.id()))
                group.copies.append(f);
            else if (f.own || !anyOwn)
                group.kept.append(f);
        }
        if (group.copies.isEmpty())
            continue;
        for (const DupFile &f : std::as_const(group.copies)) {
            m_moving.insert(f.id(), f.allocated);
            plan.candidates.append({f.root, f.nativePath(), false, {}, f.seen});
            groupOf.insert(f.nativePath(), groupsToMove->size());
        }
        groupsToMove->append(std::move(group));
    }
    setKeptBack(0);
    m_foundGone = std::make_shared<QSet<QString>>();
    if (plan.candidates.isEmpty()) {
        finishMove({});
        return;
    }
    // Every other listed copy is looked at too: one that another program
    // deleted since the search (a copy that stays among them) leaves its
    // group with the copies that moved.
    QList<DupFile> staying;
    for (const DupGroup &g : groups())
        for (const DupFile &f : g.files)
            if (!m_moving.contains(f.id()))
                staying.append(f);
    plan.before.append([staying, gone = m_foundGone] {
        for (const DupFile &f : staying)
            if (!CandidateCheck::stillThere(f.root, f.nativePath()))
                gone->insert(f.id());
    });
    // On the job's thread, when a group's first copy comes up: each of its
    // copies is read again beside the copies that stay, and only a copy whose
    // content one of them still holds moves.
    auto confirmed = std::make_shared<QHash<QByteArray, bool>>();
    plan.check = [groupsToMove, groupOf, confirmed](const QByteArray &path) -> std::optional<QString> {
        if (!confirmed->contains(path)) {
            const Group &group = groupsToMove->at(groupOf.value(path));
            const QList<bool> same = DuplicateFinder::stillCopies(group.size, group.kept, group.copies);
            for (qsizetype i = 0; i < group.copies.size(); ++i)
                confirmed->insert(group.copies[i].nativePath(), same[i]);
        }
        return confirmed->value(path) ? std::nullopt : std::optional<QString>(notACopyAnyMore);
    };
    m_trashJob->start(std::move(plan));
    emit movingChanged();
}

void DuplicatesModel::setKeptBack(int count)
{
    if (count == m_keptBack)
        return;
    m_keptBack = count;
    emit keptBackChanged();
}

void DuplicatesModel::finishMove(const TrashJob::Report &report)
{
    // A copy no longer the same as one that stays has a message of its own;
    // the rest that stayed are named with their reason.
    // Every copy that stayed is unticked, its row saying why.
    QList<TrashJob::Item> stayed;
    QList<TrashJob::Item> everyStayed;
    int keptBack = 0;
    for (const TrashJob::Item &item : report.items) {
        if (!TrashJob::stayed(item))
            continue;
        const QString key = NativePath::key(item.path);
        m_refused.insert(key, TrashJob::reasonOf(item, report.admin));
        m_marked.remove(key);
        everyStayed.append(item);
        if (item.outcome == Trash::Outcome::Refused && item.refusal == notACopyAnyMore)
            ++keptBack;
        else
            stayed.append(item);
    }
    setKeptBack(keptBack);
    m_leftInPlace = TrashJob::leftInPlaceText(stayed, report.admin);
    const QSet<QString> moved = TrashJob::movedKeys(report.items);

    // Only what really went to the Trash counts as freed.
    qint64 freed = 0;
    for (const QString &path : std::as_const(moved))
        freed += m_moving.value(path);
    m_moving.clear();
    m_moved = true;
    m_lastFreed = freed;
    // The outcome counts every copy that stayed, the page's own message for
    // those kept back included.
    m_outcome = JobOutcome::of(int(moved.size()), freed, everyStayed, report.admin);

    // A copy already gone leaves its group as one moved does.
    const QSet<QString> gone =
        TrashJob::goneKeys(report.items) + *std::exchange(m_foundGone, std::make_shared<QSet<QString>>());
    m_marked.subtract(gone);
    QList<DupGroup> kept;
    QSet<QString> listed;
    for (const DupGroup &g : groups()) {
        DupGroup rest;
        rest.size = g.size;
        for (const DupFile &f : g.files)
            if (!gone.contains(f.id()))
                rest.files.append(f);
        if (rest.files.size() < 2)
            continue;
        // The copy that stayed is gone and every copy left is marked: the
        // oldest of them stays, as a search would have it.
        if (std::all_of(rest.files.cbegin(), rest.files.cend(),
                        [this](const DupFile &f) { return m_marked.contains(f.id()); }))
            m_marked.remove(rest.files.at(rest.stays()).id());
        for (const DupFile &f : std::as_const(rest.files))
            listed.insert(f.id());
        kept.append(std::move(rest));
    }
    // A copy whose group is gone is marked no more.
    m_marked.intersect(listed);
    m_groups.reset(std::move(kept), &m_marked, &m_refused);
    emit markedChanged();
    emit lastFreedChanged();
    emit trashFinished();
    emit movingChanged();
}

ActivityReport DuplicatesModel::activityReport() const
{
    if (m_scanning)
        return ActivityReport::searching(QStringLiteral("Procurando duplicados"));
    if (m_trashJob->running())
        return ActivityReport::removing();
    ActivityReport r;
    if (m_moved)
        r.outcome = m_outcome;
    // The ticked copies, as the page's bar counts them; with none ticked
    // (every group keeps its copies) the groups are counted, never "Tudo
    // certo" over a page that lists them.
    if (m_scanned) {
        r.found = markedSize();
        if (*r.found < 1 && !groups().isEmpty())
            r.foundText = countText(groups().size(), QStringLiteral("grupo de cópias"), QStringLiteral("grupos de cópias"));
    }
    return r;
}
