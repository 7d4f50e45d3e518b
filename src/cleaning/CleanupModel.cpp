/*
 * Runs a junk clean-up from search to move. scanCategory searches one category at a time in a
 * background task and storeResult files each answer, while clean hands the ticked entries to the
 * TrashJob, whose finished signal leads to finishCleaning. The selection is kept inverted, as a
 * set of unticked ids that the row lists read through a pointer, so code that changes the set must
 * also notify those lists and refresh the selected size. m_generation ties an answer to the pass
 * that asked for it: scan and clean raise it, which makes older answers void.
 */
#include "CleanupModel.h"

#include "CategoryListModel.h"
#include "CountText.h"
#include "JobOutcome.h"
#include "JunkItemListModel.h"
#include "JunkScanner.h"
#include "Later.h"
#include "PoolPriority.h"

#include <QFuture>
#include <QtConcurrent>

#include <utility>

CleanupModel::CleanupModel(QObject *parent)
    : QObject(parent), m_categories(Categories::all()), m_categoryList(new CategoryListModel(this)),
      m_trashJob(new TrashJob(this))
{
    connect(m_trashJob, &TrashJob::finished, this, &CleanupModel::finishCleaning);
    // One row list per category in the same order, so a category's index also addresses its row
    // list and its row in m_categoryList.
    for (qsizetype i = 0; i < m_categories.size(); ++i)
        m_itemLists.append(new JunkItemListModel(&m_deselected, this));
}

CleanupModel::~CleanupModel() = default;

QStringList CleanupModel::deselectedIds() const
{
    QStringList ids;
    ids.reserve(m_deselected.size());
    for (const QUuid &id : m_deselected)
        ids << id.toString(QUuid::WithoutBraces);
    return ids;
}

QString CleanupModel::stayingText() const
{
    // Goes through m_categories rather than the hash, whose order is unspecified, so the reasons
    // come out in a steady order.
    QList<JunkItem> all;
    for (const CleanupCategory &c : m_categories)
        all += m_results.value(c.id);
    return JunkScanner::stayingText(all);
}

// The pointer leads into m_results and holds only until the findings change; categoryIndex is
// written on a hit and left untouched otherwise.
const JunkItem *CleanupModel::find(const QUuid &id, int *categoryIndex) const
{
    for (int i = 0; i < m_categories.size(); ++i) {
        const auto it = m_results.constFind(m_categories[i].id);
        if (it == m_results.cend())
            continue;
        for (const JunkItem &item : *it)
            if (item.id == id) {
                *categoryIndex = i;
                return &item;
            }
    }
    return nullptr;
}

QList<JunkItem> CleanupModel::selectedItems() const
{
    QList<JunkItem> selected;
    for (const CleanupCategory &c : m_categories)
        for (const JunkItem &item : m_results.value(c.id))
            if (!m_deselected.contains(item.id))
                selected.append(item);
    return selected;
}

qint64 CleanupModel::selectedTotal(const CleanupCategory &category) const
{
    QList<JunkItem> selected;
    for (const JunkItem &item : m_results.value(category.id))
        if (!m_deselected.contains(item.id))
            selected.append(item);
    // Shared files are counted once within this category only. If two categories each hold a
    // ticked entry of 10 bytes and 4 of them are one shared file, each total is 10 while
    // m_selectedSize is 16.
    return JunkScanner::bytesOnce(selected, m_links);
}

qint64 CleanupModel::selectedSizeWithout(const QSet<QUuid> &others) const
{
    if (others.isEmpty())
        return m_selectedSize;
    // Subtracting the sizes of the others would be wrong: a file shared by a removed and a kept
    // entry still counts for the kept one.
    QList<JunkItem> items = selectedItems();
    items.removeIf([&](const JunkItem &item) { return others.contains(item.id); });
    return JunkScanner::bytesOnce(items, m_links);
}

// One ticked entry is enough for on; a category that found nothing or is not scanned yet reads as
// off.
bool CleanupModel::isCategoryOn(const CleanupCategory &category) const
{
    const QList<JunkItem> items = m_results.value(category.id);
    return std::any_of(items.begin(), items.end(),
                       [this](const JunkItem &item) { return !m_deselected.contains(item.id); });
}

void CleanupModel::setCategory(const CleanupCategory &category, bool on)
{
    bool changed = false;
    for (const JunkItem &item : m_results.value(category.id)) {
        // Refused entries are passed over when ticking, so a category made up of nothing else
        // stays off.
        if (on) {
            if (JunkScanner::refusal(item).isEmpty())
                changed |= m_deselected.remove(item.id);
        } else if (!m_deselected.contains(item.id)) {
            m_deselected.insert(item.id);
            changed = true;
        }
    }
    if (!changed)
        return;
    const int index = categoryIndex(category.id);
    if (index >= 0) {
        m_itemLists[index]->selectionChangedAll();
        m_categoryList->rowChanged(index);
    }
    emit deselectedChanged();
    updateSelectedSize();
}

void CleanupModel::toggle(const JunkItem &item)
{
    int index = -1;
    // Uses only the id of the argument and judges the refusal on the stored entry, because the
    // overload taking text passes an item that has nothing but an id.
    const JunkItem *found = find(item.id, &index);
    // What the move would leave stays unticked, whoever asks.
    if (!found || !JunkScanner::refusal(*found).isEmpty())
        return;
    // remove gives false when the id was not in the set, that is, when the entry was ticked; it is
    // then unticked by inserting it.
    if (!m_deselected.remove(item.id))
        m_deselected.insert(item.id);
    selectionChanged(index, item.id);
    emit deselectedChanged();
    updateSelectedSize();
}

void CleanupModel::scan()
{
    // Findings made while entries are being moved would be cleared by the
    // end of the move and leave a pass with categories missing.
    if (m_phase == Phase::Cleaning)
        return;
    // Raised before the first search starts, so an answer still on its way from an earlier pass no
    // longer matches.
    const quint64 generation = ++m_generation;
    setPhase(Phase::Scanning);
    clearFindings();
    scanCategory(0, generation);
}

void CleanupModel::clean()
{
    (void)clean({}, {});
}

bool CleanupModel::clean(const QSet<QUuid> &movedElsewhere, std::function<void()> then)
{
    if (m_phase == Phase::Cleaning)
        return false;
    // A snapshot: ticks changed during the move do not alter it, and finishCleaning matches the
    // job's report to it by position.
    m_cleaning = selectedItems();
    m_cleaning.removeIf([&](const JunkItem &item) { return movedElsewhere.contains(item.id); });
    m_afterCleaning = std::move(then);
    // Voids a pass still running, so its answers cannot change m_results or m_links while the move
    // is under way.
    ++m_generation;
    setPhase(Phase::Cleaning);
    m_trashJob->start(
        TrashJob::Plan{JunkScanner::candidates(m_cleaning), {}, false, JunkScanner::lastLook(m_cleaning), false});
    return true;
}

void CleanupModel::finishCleaning(const TrashJob::Report &report)
{
    const QList<TrashJob::Item> &moves = report.items;
    // Needs m_links, as does the size of what stayed below, so both are worked out before
    // clearFindings empties them.
    const JunkScanner::MoveOutcome outcome = JunkScanner::outcomeOf(m_cleaning, moves, m_links);
    QList<TrashJob::Item> stayed;
    m_stayedEach.clear();
    for (const TrashJob::Item &move : moves) {
        if (!TrashJob::stayed(move))
            continue;
        stayed.append(move);
        m_stayedEach << TrashJob::quotedName(move.path) + QStringLiteral(": ") + TrashJob::reasonOf(move, report.admin);
    }
    const RunOutcome result = JobOutcome::of(outcome.moved, outcome.freed, stayed, report.admin);
    // Set ahead of setPhase because phaseChanged is the only notice QML gets for this size and for
    // m_stayedEach.
    m_stayedSize = JunkScanner::bytesOnce(outcome.failed, m_links);
    m_cleaning.clear();
    // The member is emptied before the call, so the callback cannot run twice. The phase is still
    // Cleaning here, so a scan or clean it asks of this model is turned away.
    if (const std::function<void()> then = std::exchange(m_afterCleaning, {}))
        then();
    // Passing an outcome keeps setPhase from resetting m_stayedSize to 0.
    setPhase(Phase::Done, result);
    // Drops all findings, including the entries that stayed; another scan is needed to offer those
    // again.
    clearFindings();
}

void CleanupModel::toggle(const QString &itemId)
{
    const QUuid id = QUuid::fromString(itemId);
    // Text that is not a valid identifier parses to a null id and ends here.
    if (id.isNull())
        return;
    toggle(JunkItem{id, {}, 0, {}, {}});
}

bool CleanupModel::isScanned(const QString &categoryId) const
{
    // True also for a category that found nothing, since storeResult keeps its empty list under
    // the key.
    return m_results.contains(categoryId);
}

bool CleanupModel::isCategoryOn(const QString &categoryId) const
{
    const int index = categoryIndex(categoryId);
    return index >= 0 && isCategoryOn(m_categories[index]);
}

void CleanupModel::setCategory(const QString &categoryId, bool on)
{
    const int index = categoryIndex(categoryId);
    if (index >= 0)
        setCategory(m_categories[index], on);
}

qint64 CleanupModel::selectedTotal(const QString &categoryId) const
{
    const int index = categoryIndex(categoryId);
    return index >= 0 ? selectedTotal(m_categories[index]) : 0;
}

JunkItemListModel *CleanupModel::items(const QString &categoryId) const
{
    const int index = categoryIndex(categoryId);
    return index >= 0 ? m_itemLists[index] : nullptr;
}

void CleanupModel::setPhase(Phase phase, std::optional<RunOutcome> outcome)
{
    // Without an outcome the previous one is replaced by a default, so the figures of the last
    // clean go away when the next phase begins.
    const RunOutcome next = outcome.value_or(RunOutcome{});
    // Restarting a pass during Scanning changes neither value, so no phaseChanged is sent.
    if (phase == m_phase && next == m_outcome)
        return;
    m_phase = phase;
    m_outcome = next;
    if (!outcome)
        m_stayedSize = 0;
    emit phaseChanged();
}

void CleanupModel::clearFindings()
{
    m_links.clear();
    if (!m_results.isEmpty() || !m_leftOut.isEmpty()) {
        m_results.clear();
        m_leftOut.clear();
        for (JunkItemListModel *list : std::as_const(m_itemLists))
            list->setItems({});
        m_categoryList->allRowsChanged();
        emit resultsChanged();
    }
    if (!m_deselected.isEmpty()) {
        m_deselected.clear();
        emit deselectedChanged();
    }
    // Comes last because the total is computed from the links, results and unticked ids cleared
    // above.
    updateSelectedSize();
}

// Chains itself: each answer is stored and then starts the next index, so categories fill in
// order, and running past the last one ends the pass as Ready.
void CleanupModel::scanCategory(int index, quint64 generation)
{
    if (index >= m_categories.size()) {
        setPhase(Phase::Ready);
        return;
    }
    const CleanupCategory category = m_categories[index];
    // The roots of the other categories are passed over, so a root lying directly inside this
    // category's folder is not offered twice. With roots /h/.cache and /h/.cache/thumbs, the first
    // search skips the entry thumbs.
    QSet<QString> skip;
    for (const CleanupCategory &other : std::as_const(m_categories))
        if (other.id != category.id)
            for (const QString &root : other.roots)
                skip.insert(root);
    struct Found {
        QList<JunkItem> items;
        JunkScanner::Links links;
        QStringList leftOut;
    };
    // The task captures copies of category and skip and touches no member of the model from its
    // own thread.
    const QFuture<Found> scan = QtConcurrent::task([category, skip] {
        Found found;
        found.items = JunkScanner::scan(category, skip, found.links, &found.leftOut);
        return found;
    })
        .withPriority(PoolPriority::userInitiated)
        .spawn();
    whenDone(scan, this, [this, index, generation](Found found) {
        // A later scan or clean has raised m_generation: the answer is dropped and this chain
        // stops without announcing Ready.
        if (generation != m_generation)
            return;
        storeResult(index, found.items, std::move(found.links), found.leftOut);
        scanCategory(index + 1, generation);
    });
}

void CleanupModel::storeResult(int index, const QList<JunkItem> &items, JunkScanner::Links links,
                               const QStringList &leftOut)
{
    const QString &id = m_categories[index].id;
    const auto it = m_results.constFind(id);
    // A first answer goes through even when empty, because the new key is what marks the category
    // as scanned.
    if (it != m_results.constEnd() && *it == items && m_leftOut.value(id) == leftOut)
        return;
    m_links.insert(links);
    if (leftOut.isEmpty())
        m_leftOut.remove(id);
    else
        m_leftOut.insert(id, leftOut);
    m_results.insert(id, items);
    // What the move would leave starts unticked.
    bool unticked = false;
    for (const JunkItem &item : items)
        if (!JunkScanner::refusal(item).isEmpty()) {
            m_deselected.insert(item.id);
            unticked = true;
        }
    // Follows the unticking above, since views reading the reset rows look up each tick in
    // m_deselected at once.
    m_itemLists[index]->setItems(items);
    m_categoryList->rowChanged(index);
    emit resultsChanged();
    if (unticked)
        emit deselectedChanged();
    updateSelectedSize();
}

void CleanupModel::selectionChanged(int categoryIndex, const QUuid &id)
{
    m_itemLists[categoryIndex]->selectionChanged(id);
    m_categoryList->rowChanged(categoryIndex);
}

void CleanupModel::updateSelectedSize()
{
    const qint64 total = JunkScanner::bytesOnce(selectedItems(), m_links);
    if (total == m_selectedSize)
        return;
    m_selectedSize = total;
    emit selectedSizeChanged();
}

int CleanupModel::categoryIndex(const QString &categoryId) const
{
    for (int i = 0; i < m_categories.size(); ++i)
        if (m_categories[i].id == categoryId)
            return i;
    return -1;
}

ActivityReport CleanupModel::activityReport() const
{
    ActivityReport r;
    if (m_phase == Phase::Cleaning)
        r = ActivityReport::removing();
    else if (m_phase == Phase::Scanning)
        // Its progress is the share of categories whose findings are in.
        r = ActivityReport::searching(QStringLiteral("Procurando lixo"), m_selectedSize,
                                      ActivityReport::share(scannedCount(), m_categories.size()));
    if (m_phase == Phase::Done)
        r.outcome = m_outcome;
    r.selected = m_selectedSize;
    // The figure given as found is the ticked bytes, so unticking an entry after the search lowers
    // it.
    if (m_phase == Phase::Ready)
        r.found = m_selectedSize;
    r.analysisReady = m_phase == Phase::Ready;
    r.inAnalysis = true;
    return r;
}
