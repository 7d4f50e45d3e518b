/*
 * Combines five models that run on their own into one state for a page. Their signals lead to
 * update(), which compares scanning() with the value last seen and so notices when the checks as a
 * whole start or stop. scanning(), safeTotal() and progresso() are worked out from the models on
 * each call, so stateChanged is what tells bindings to ask again. A cleaning starts in confirm()
 * and reports back through the phase and working signals; each half's outcome is kept until
 * settleFreed() can publish both as one. No model is listened to before all five are present.
 */
#include "SmartCare.h"

#include "CarePlan.h"
#include "Events.h"
#include "Haptics.h"
#include "Humor.h"
#include "Trash.h"

#include <utility>

SmartCare::SmartCare(QObject *parent) : QObject(parent), m_fullDiskAccess(Trash::hasFullDiskAccess()) {}

SmartCare::SmartCare(CleanupModel *cleanup, UninstallerModel *uninstaller, LargeFilesModel *largeFiles,
                     LaunchItemsModel *launchItems, TrashBinModel *trashBin, QObject *parent)
    : QObject(parent), m_cleanup(cleanup), m_uninstaller(uninstaller), m_largeFiles(largeFiles),
      m_launchItems(launchItems), m_trashBin(trashBin), m_fullDiskAccess(Trash::hasFullDiskAccess())
{
    watch();
}

// A null model is ignored, and so is another one while the first still lives, without a signal;
// the other setters keep the same rule. Nothing here disconnects from a model, so one swapped out
// would go on driving update().
void SmartCare::setCleanup(CleanupModel *model)
{
    if (m_cleanup || !model)
        return;
    m_cleanup = model;
    watch();
}

void SmartCare::setUninstaller(UninstallerModel *model)
{
    if (m_uninstaller || !model)
        return;
    m_uninstaller = model;
    watch();
}

void SmartCare::setLargeFiles(LargeFilesModel *model)
{
    if (m_largeFiles || !model)
        return;
    m_largeFiles = model;
    watch();
}

void SmartCare::setLaunchItems(LaunchItemsModel *model)
{
    if (m_launchItems || !model)
        return;
    m_launchItems = model;
    watch();
}

void SmartCare::setTrashBin(TrashBinModel *model)
{
    if (m_trashBin || !model)
        return;
    m_trashBin = model;
    watch();
}

bool SmartCare::complete() const
{
    // A QPointer turns null when its model is destroyed, so this can become false again;
    // scanning(), progresso(), analyse() and confirm() ask it before they use a model.
    return m_cleanup && m_uninstaller && m_largeFiles && m_launchItems && m_trashBin;
}

// Listens once every model is given; what they hold then is the starting
// point, not a change.
void SmartCare::watch()
{
    // Sent for each model given, even while others are missing, so that bindings on the model
    // properties follow.
    emit modelsChanged();
    if (!complete())
        return;
    const auto refresh = [this] { update(); };
    connect(m_cleanup, &CleanupModel::phaseChanged, this, &SmartCare::junkPhaseChanged);
    connect(m_cleanup, &CleanupModel::resultsChanged, this, refresh);
    connect(m_cleanup, &CleanupModel::selectedSizeChanged, this, refresh);
    connect(m_uninstaller, &UninstallerModel::findingOrphansChanged, this, refresh);
    connect(m_uninstaller, &UninstallerModel::selectedOrphanSizeChanged, this, refresh);
    connect(m_uninstaller, &UninstallerModel::orphansScannedChanged, this, refresh);
    connect(m_uninstaller, &UninstallerModel::workingChanged, this, [this] {
        m_trashBin->measure();
        if (m_awaitingOrphans && !m_uninstaller->working()) {
            // The removal this confirmation started has ended; its report
            // is set before the flag drops.
            m_awaitingOrphans = false;
            const auto &report = m_uninstaller->report();
            if (report && report->kind == UninstallerModel::Report::Kind::orphansRemoved)
                m_orphansOutcome = report->outcome;
            settleFreed();
        }
        update();
    });
    connect(m_largeFiles, &LargeFilesModel::scanningChanged, this, refresh);
    connect(m_launchItems, &LaunchItemsModel::scanningChanged, this, refresh);
    // Emptying is no check and leaves scanning() as it is, but it changes the mascot's mood.
    connect(m_trashBin, &TrashBinModel::emptyingChanged, this, refresh);
    // Recorded without acting on it: a check already running is not taken for a new start, yet
    // update() will still notice its end.
    m_wasScanning = scanning();
    emit stateChanged();
}

void SmartCare::update()
{
    const bool now = scanning();
    const bool was = m_wasScanning.value_or(now);
    // Stored before any signal goes out, so that a slot leading back here compares with the new
    // value and one start or end is not handled twice.
    m_wasScanning = now;
    emit stateChanged();
    // Checks that overlap count as one run: if the junk scan ends while large files are still
    // being scanned, both values are true and neither branch is taken.
    if (now && !was) {
        setOutcome(std::nullopt);
    } else if (was && !now) {
        // The last running check has finished.
        Haptics::perform(Haptics::Pattern::LevelChange);
        if (safeTotal() == 0)
            Events::post(Events::sad);
    }
}

void SmartCare::junkPhaseChanged()
{
    m_trashBin->measure();
    // A cleaning that confirm() did not start reaches Done too; the flag keeps its outcome out of
    // this one.
    if (m_awaitingJunk && m_cleanup->phase() == CleanupModel::Phase::Done) {
        m_awaitingJunk = false;
        m_junkOutcome = m_cleanup->outcome();
        settleFreed();
    }
    update();
}

void SmartCare::settleFreed()
{
    // What one confirmation did shows once both of its moves have ended:
    // the junk's and the leftovers' as one outcome, never a report of an
    // earlier removal; a cleaning that moved nothing is told too.
    if (m_awaitingJunk || m_awaitingOrphans)
        return;
    // The exchange empties each stored half as it is read, so a later call cannot add it again. A
    // half without the other stands alone; with neither, the outcome shown before stays.
    std::optional<RunOutcome> total = std::exchange(m_junkOutcome, std::nullopt);
    if (const std::optional<RunOutcome> orphans = std::exchange(m_orphansOutcome, std::nullopt)) {
        if (total)
            *total += *orphans;
        else
            total = orphans;
    }
    if (total) {
        setOutcome(total);
        // What it moved may have been a startup entry's file.
        m_launchItems->reread();
    }
}

void SmartCare::setOutcome(const std::optional<RunOutcome> &outcome)
{
    if (outcome == m_outcome)
        return;
    m_outcome = outcome;
    // humorMascote() reads the outcome too but is notified by stateChanged, so both signals are
    // needed.
    emit liberadoChanged();
    emit stateChanged();
}

bool SmartCare::scanning() const
{
    if (!complete())
        return false;
    return m_cleanup->phase() == CleanupModel::Phase::Scanning || m_uninstaller->findingOrphans()
           || m_largeFiles->scanning() || m_launchItems->scanning();
}

qint64 SmartCare::safeTotal() const
{
    // confirm() builds the same plan to split the paths between junk and leftovers.
    return complete() ? CarePlan::of(*m_cleanup, *m_uninstaller).total() : 0;
}

bool SmartCare::analysed() const
{
    return complete() && (m_cleanup->phase() != CleanupModel::Phase::Idle || m_uninstaller->orphansScanned());
}

double SmartCare::progresso() const
{
    if (!complete())
        return 1;
    // Each of the four checks weighs a quarter, and one that is not running counts as finished.
    // With 3 of 12 categories scanned, the orphans done and the other two running, this gives
    // (0.25 + 1) * 0.25 = 0.3125. qMax keeps an empty category list from giving a zero divisor.
    double x = 1;
    if (m_cleanup->phase() == CleanupModel::Phase::Scanning)
        x = double(m_cleanup->scannedCount()) / double(qMax(qsizetype(1), m_cleanup->categories().size()));
    const int n = int(!m_uninstaller->findingOrphans()) + int(!m_largeFiles->scanning())
                  + int(!m_launchItems->scanning());
    return (x + n) * 0.25;
}

int SmartCare::humorMascote() const
{
    using Mascot::Humor;
    if (!complete())
        return int(Humor::Normal);
    // The order of these tests is the priority: moving files hides a running scan, and a scan
    // hides the mood of the last outcome.
    if (m_trashBin->emptying() || m_cleanup->phase() == CleanupModel::Phase::Cleaning || m_uninstaller->working())
        return int(Humor::Comendo);
    if (scanning())
        return int(Humor::Trabalhando);
    if (m_outcome && m_outcome->everything())
        return int(Humor::Feliz);
    return int(Humor::Normal);
}

void SmartCare::analyse()
{
    if (!complete())
        return;
    m_cleanup->scan();
    m_uninstaller->scanOrphans();
    m_largeFiles->scan();
    m_launchItems->scan();
}

void SmartCare::confirm()
{
    if (!complete())
        return;
    // Halves left from an earlier confirmation must not be added to this one. m_awaitingJunk needs
    // no reset, as it is assigned below in either case.
    m_junkOutcome.reset();
    m_orphansOutcome.reset();
    m_awaitingOrphans = false;
    // The leftovers go once the junk has moved, from the models, so that
    // leaving the page meanwhile still moves them. It starts nothing when no
    // leftover is ticked.
    const auto removeLeftovers = [care = QPointer<SmartCare>(this), uninstaller = m_uninstaller] {
        if (!uninstaller)
            return;
        // Awaited only if this very call turned working() on. If the uninstaller was busy already,
        // the end of that work is not this confirmation's, and settleFreed() must not wait for it.
        const bool wasWorking = uninstaller->working();
        uninstaller->removeSelectedOrphans();
        if (care)
            care->m_awaitingOrphans = !wasWorking && uninstaller->working();
    };
    // clean() is reached only in the Ready phase. When it is not reached or returns false, the
    // leftovers are started directly below instead of through the callback.
    m_awaitingJunk = m_cleanup->phase() == CleanupModel::Phase::Ready
                     && m_cleanup->clean(CarePlan::of(*m_cleanup, *m_uninstaller).junkLeftToLeftovers, removeLeftovers);
    if (!m_awaitingJunk)
        removeLeftovers();
}

// Leaves the models and the last outcome as they are.
void SmartCare::cancel()
{
    Events::post(Events::sad);
}
