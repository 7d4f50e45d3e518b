#pragma once

#include "CleanupModel.h"
#include "LargeFilesModel.h"
#include "LaunchItemsModel.h"
#include "TrashBinModel.h"
#include "UninstallerModel.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the Smart Care page shows and does, from the models of the checks it
// runs: whether any check runs, the combined progress, the bytes that can be
// freed safely, the mascot's mood and how the last cleaning ended.
// It has no model of its own and reacts only to changes that happen while
// it lives, never to the state it finds when made.
class SmartCare : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(SmartCare)

    Q_PROPERTY(CleanupModel *cleanup READ cleanup WRITE setCleanup NOTIFY modelsChanged)
    Q_PROPERTY(UninstallerModel *uninstaller READ uninstaller WRITE setUninstaller NOTIFY modelsChanged)
    Q_PROPERTY(LargeFilesModel *largeFiles READ largeFiles WRITE setLargeFiles NOTIFY modelsChanged)
    Q_PROPERTY(LaunchItemsModel *launchItems READ launchItems WRITE setLaunchItems NOTIFY modelsChanged)
    Q_PROPERTY(TrashBinModel *trashBin READ trashBin WRITE setTrashBin NOTIFY modelsChanged)

    Q_PROPERTY(bool scanning READ scanning NOTIFY stateChanged)
    Q_PROPERTY(qint64 safeTotal READ safeTotal NOTIFY stateChanged)
    Q_PROPERTY(bool analysed READ analysed NOTIFY stateChanged)
    Q_PROPERTY(double progresso READ progresso NOTIFY stateChanged)
    Q_PROPERTY(int humorMascote READ humorMascote NOTIFY stateChanged)
    // Whether the checks may read other applications' data, probed when the
    // page is made; without it the page asks for it first.
    Q_PROPERTY(bool fullDiskAccess READ fullDiskAccess CONSTANT)
    // Bytes the last cleaning seen here moved to the Trash; undefined when none.
    Q_PROPERTY(QVariant liberado READ liberadoValue NOTIFY liberadoChanged)
    // How that cleaning ended, as a map (RunOutcome::toMap): the junk's and
    // the leftovers' outcomes as one; undefined when none.
    Q_PROPERTY(QVariant outcome READ outcomeValue NOTIFY liberadoChanged)

public:
    explicit SmartCare(QObject *parent = nullptr);
    SmartCare(CleanupModel *cleanup, UninstallerModel *uninstaller, LargeFilesModel *largeFiles,
              LaunchItemsModel *launchItems, TrashBinModel *trashBin, QObject *parent = nullptr);

    CleanupModel *cleanup() const { return m_cleanup; }
    UninstallerModel *uninstaller() const { return m_uninstaller; }
    LargeFilesModel *largeFiles() const { return m_largeFiles; }
    LaunchItemsModel *launchItems() const { return m_launchItems; }
    TrashBinModel *trashBin() const { return m_trashBin; }
    void setCleanup(CleanupModel *model);
    void setUninstaller(UninstallerModel *model);
    void setLargeFiles(LargeFilesModel *model);
    void setLaunchItems(LaunchItemsModel *model);
    void setTrashBin(TrashBinModel *model);

    bool scanning() const;
    // What the cleaning moves, each path once: the ticked junk while it is
    // ready, and the ticked leftovers of deleted applications.
    qint64 safeTotal() const;
    bool analysed() const;
    double progresso() const;
    int humorMascote() const;
    bool fullDiskAccess() const { return m_fullDiskAccess; }
    std::optional<qint64> liberado() const { return m_outcome ? std::optional<qint64>(m_outcome->freed) : std::nullopt; }
    QVariant liberadoValue() const { return m_outcome ? QVariant(m_outcome->freed) : QVariant(); }
    const std::optional<RunOutcome> &outcome() const { return m_outcome; }
    QVariant outcomeValue() const { return m_outcome ? QVariant(m_outcome->toMap()) : QVariant(); }

    // Starts the checks at once; each runs in the background.
    Q_INVOKABLE void analyse();
    // The confirmed cleaning of the safe part: the junk selection when it is
    // ready, then, once the junk has moved, the ticked leftovers of deleted
    // applications; a path both hold moves once. Large files and startup
    // items are never touched here.
    Q_INVOKABLE void confirm();
    // The confirmation was dismissed.
    Q_INVOKABLE void cancel();

signals:
    void modelsChanged();
    void stateChanged();
    void liberadoChanged();

private:
    bool complete() const;
    void watch();
    void update();
    void junkPhaseChanged();
    void settleFreed();
    void setOutcome(const std::optional<RunOutcome> &outcome);

    QPointer<CleanupModel> m_cleanup;
    QPointer<UninstallerModel> m_uninstaller;
    QPointer<LargeFilesModel> m_largeFiles;
    QPointer<LaunchItemsModel> m_launchItems;
    QPointer<TrashBinModel> m_trashBin;
    // The scanning state last seen; unknown until every model is given.
    std::optional<bool> m_wasScanning;
    std::optional<RunOutcome> m_outcome;
    // Set by a confirmation while the junk's and the leftovers' moves it
    // started run, and the outcome of each once it ended.
    bool m_awaitingJunk = false;
    bool m_awaitingOrphans = false;
    std::optional<RunOutcome> m_junkOutcome;
    std::optional<RunOutcome> m_orphansOutcome;
    bool m_fullDiskAccess;
};
