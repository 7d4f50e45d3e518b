#pragma once

#include "ActivitySource.h"
#include "Categories.h"
#include "CategoryListModel.h"
#include "JunkItemListModel.h"
#include "JunkScanner.h"
#include "RunOutcome.h"
#include "TrashJob.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQmlIntegration>

#include <functional>
#include <optional>

// The junk cleaner: the phase of its work, what each category found and which
// entries the user unticked. Lives on the GUI thread; the file-system work
// runs in background tasks that hand plain values back.
class CleanupModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("O modelo da limpeza é criado pelo aplicativo.")
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    // The outcome of the last clean; meaningful while phase is Done.
    Q_PROPERTY(qint64 freed READ freed NOTIFY phaseChanged)
    Q_PROPERTY(int failed READ failed NOTIFY phaseChanged)
    // Entries the last clean moved, and which it left in place and why, in
    // words for the result ("" when none stayed).
    Q_PROPERTY(int moved READ moved NOTIFY phaseChanged)
    Q_PROPERTY(QString leftInPlace READ leftInPlace NOTIFY phaseChanged)
    // Bytes of the entries the last clean left in place.
    Q_PROPERTY(qint64 stayedSize READ stayedSize NOTIFY phaseChanged)
    // Every entry the last clean left in place with its reason ("“nome”:
    // motivo"): the words above name only the first few.
    Q_PROPERTY(QStringList stayedEach READ stayedEach NOTIFY phaseChanged)
    // The last clean's outcome as a map (RunOutcome::toMap); meaningful
    // while phase is Done.
    Q_PROPERTY(QVariantMap outcome READ outcomeForQml NOTIFY phaseChanged)
    // How many categories finished scanning in this pass.
    Q_PROPERTY(int scannedCount READ scannedCount NOTIFY resultsChanged)
    Q_PROPERTY(qint64 selectedSize READ selectedSize NOTIFY selectedSizeChanged)
    // The entries the rules refuse (never ticked) named with their reasons,
    // for the question; "" when none.
    Q_PROPERTY(QString stayingText READ stayingText NOTIFY resultsChanged)
    // Identifiers of the unticked entries.
    Q_PROPERTY(QStringList deselected READ deselectedIds NOTIFY deselectedChanged)
    Q_PROPERTY(CategoryListModel *categories READ categoryList CONSTANT)

public:
    enum class Phase { Idle, Scanning, Ready, Cleaning, Done };
    Q_ENUM(Phase)

    explicit CleanupModel(QObject *parent = nullptr);
    // What its moves to the Trash go through (a test's stand-in Trash).
    void setMovers(Trash::Movers movers) { m_trashJob->setMovers(std::move(movers)); }
    ~CleanupModel() override;
    Q_DISABLE_COPY_MOVE(CleanupModel)

    Phase phase() const { return m_phase; }
    qint64 freed() const { return m_outcome.freed; }
    int failed() const { return m_outcome.stayed; }
    int moved() const { return m_outcome.moved; }
    QString leftInPlace() const { return m_outcome.stayedText; }
    qint64 stayedSize() const { return m_stayedSize; }
    QStringList stayedEach() const { return m_stayedEach; }
    // How the last clean ended; meaningful while phase is Done.
    const RunOutcome &outcome() const { return m_outcome; }
    QVariantMap outcomeForQml() const { return m_outcome.toMap(); }
    int scannedCount() const { return int(m_results.size()); }
    qint64 selectedSize() const { return m_selectedSize; }
    QStringList deselectedIds() const;
    QString stayingText() const;
    // Why the pass left folders of a category out (a link on the way to
    // one), a line each; empty when it left none.
    QStringList leftOut(const QString &categoryId) const { return m_leftOut.value(categoryId); }
    CategoryListModel *categoryList() const { return m_categoryList; }

    const QList<CleanupCategory> &categories() const { return m_categories; }
    // Findings keyed by category id; a missing key is a category not yet
    // scanned in this pass.
    const QHash<QString, QList<JunkItem>> &results() const { return m_results; }
    const QSet<QUuid> &deselected() const { return m_deselected; }
    // Every ticked entry, category after category.
    QList<JunkItem> selectedItems() const;
    // Bytes of the ticked entries, a file with several names counted once.
    qint64 selectedTotal(const CleanupCategory &category) const;
    // The same as selectedSize, leaving out the entries `others` (ids).
    qint64 selectedSizeWithout(const QSet<QUuid> &others) const;
    bool isCategoryOn(const CleanupCategory &category) const;
    // A tick is refused for an entry the move would leave (JunkScanner::refusal).
    void setCategory(const CleanupCategory &category, bool on);
    void toggle(const JunkItem &item);

    // Starts a new pass over every category; returns at once. A pass already
    // running is abandoned and started over; ignored while a clean runs.
    Q_INVOKABLE void scan();
    // Moves every ticked entry to the Trash; returns at once. Ignored while a
    // clean runs; a scan pass still running is abandoned.
    Q_INVOKABLE void clean();
    // The same, leaving out the ticked entries `movedElsewhere` (ids), which
    // another removal moves: they count neither as freed nor as left in
    // place. `then` runs once the move has ended, just before the phase turns
    // done, so that a removal which must follow this one starts with no gap
    // in the work. False, and `then` not kept, when ignored.
    [[nodiscard]] bool clean(const QSet<QUuid> &movedElsewhere, std::function<void()> then);

    Q_INVOKABLE void toggle(const QString &itemId);
    Q_INVOKABLE bool isScanned(const QString &categoryId) const;
    Q_INVOKABLE bool isCategoryOn(const QString &categoryId) const;
    Q_INVOKABLE void setCategory(const QString &categoryId, bool on);
    Q_INVOKABLE qint64 selectedTotal(const QString &categoryId) const;
    // The rows of one category's findings (null for an unknown id).
    Q_INVOKABLE JunkItemListModel *items(const QString &categoryId) const;

    // What the activity feed reads of this model's work.
    ActivitySource *activitySource() { return &m_activitySource; }

signals:
    void phaseChanged();
    void resultsChanged();
    void deselectedChanged();
    void selectedSizeChanged();

private:
    // With a new outcome when the phase turns Done.
    void setPhase(Phase phase, std::optional<RunOutcome> outcome = std::nullopt);
    void finishCleaning(const TrashJob::Report &report);
    void clearFindings();
    void scanCategory(int index, quint64 generation);
    void storeResult(int index, const QList<JunkItem> &items, JunkScanner::Links links, const QStringList &leftOut);
    // The entry with this id in the current findings, and its category's index.
    const JunkItem *find(const QUuid &id, int *categoryIndex) const;
    void selectionChanged(int categoryIndex, const QUuid &id);
    void updateSelectedSize();
    int categoryIndex(const QString &categoryId) const;

    Phase m_phase = Phase::Idle;
    RunOutcome m_outcome;
    qint64 m_stayedSize = 0;
    QStringList m_stayedEach;
    QList<CleanupCategory> m_categories;
    QHash<QString, QList<JunkItem>> m_results;
    QHash<QString, QStringList> m_leftOut;
    // The files with several names each entry holds, so totals count them once.
    JunkScanner::Links m_links;
    QSet<QUuid> m_deselected;
    qint64 m_selectedSize = 0;
    // Bumped by every pass and clean, so the findings of an abandoned pass
    // are dropped.
    quint64 m_generation = 0;
    CategoryListModel *m_categoryList;
    QList<JunkItemListModel *> m_itemLists;
    TrashJob *m_trashJob;
    QList<JunkItem> m_cleaning; // what the running move was given, in order
    std::function<void()> m_afterCleaning;

    ActivityReport activityReport() const;
    ActivitySource m_activitySource{this, &CleanupModel::activityReport,
                                    {&CleanupModel::phaseChanged, &CleanupModel::resultsChanged,
                                     &CleanupModel::selectedSizeChanged}};
};
