#pragma once

#include "Atividade.h"
#include "CleanupModel.h"
#include "RastrosModel.h"

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <optional>

class MostraAtividade;
class StorageModel;
class UninstallerModel;
class DuplicatesModel;
class LargeFilesModel;
class LaunchItemsModel;
class TrashBinModel;

// The busy states of the module models, copied out as plain values.
struct Ocupacao
{
    bool trashEmptying = false;
    std::optional<qint64> trashSize;
    std::optional<qint64> trashLastFreed;

    CleanupModel::Phase cleanupPhase = CleanupModel::Phase::Idle;
    int cleanupScanned = 0;     // categories whose findings are in
    int cleanupCategories = 0;
    qint64 cleanupSelectedSize = 0;
    qint64 cleanupFreed = 0;    // meaningful in Done

    RastrosModel::Fase rastrosFase = RastrosModel::Fase::Parado;
    qint64 rastrosLiberado = 0; // meaningful in Feito

    bool uninstallerWorking = false;
    bool findingOrphans = false;
    qint64 selectedOrphanSize = 0;
    // Bytes freed by the uninstaller's last report when it removed an
    // application or leftovers; absent when cancelled or without a report.
    std::optional<qint64> uninstallerFreed;

    bool duplicatesScanning = false;
    bool largeFilesScanning = false;
    bool launchItemsScanning = false;
    bool storageMeasuring = false; // something is still pending
    std::optional<qint64> storageRootSize;
};

// The models the feed watches.
struct ModelosDaAtividade
{
    CleanupModel *cleanup = nullptr;
    RastrosModel *rastros = nullptr;
    StorageModel *storage = nullptr;
    UninstallerModel *uninstaller = nullptr;
    DuplicatesModel *duplicates = nullptr;
    LargeFilesModel *largeFiles = nullptr;
    LaunchItemsModel *launchItems = nullptr;
    TrashBinModel *trashBin = nullptr;
};

// Turns the models' busy states into the one current activity, tells the
// island about every change, and asks it for a completion when no work of
// any kind remains.
class ActivityFeed : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivityFeed)

public:
    using Leitor = std::function<Ocupacao()>;

    // Watches the models' signals.
    ActivityFeed(const ModelosDaAtividade &modelos, MostraAtividade &ilha, QObject *parent = nullptr);
    // Reads through `ler`; the owner calls mudou() after each change.
    ActivityFeed(Leitor ler, MostraAtividade &ilha, QObject *parent = nullptr);

    // The first row of the priority table that holds, or none.
    [[nodiscard]] static std::optional<Atividade> derivar(const Ocupacao &o);
    [[nodiscard]] static Ocupacao ler(const ModelosDaAtividade &modelos);

    // The current activity, as of the last change.
    const std::optional<Atividade> &atividade() const { return m_atual; }

    // A model changed: the activity is derived at once, and the island hears
    // of it when the event loop comes back, so work handed from one model to
    // another in the same turn never shows a completion in between.
    void mudou();

    bool limpouLixo() const { return m_limpouLixo; }
    bool limpouRestos() const { return m_limpouRestos; }
    bool limpouRastros() const { return m_limpouRastros; }

signals:
    void atividadeChanged();

private:
    void ligar(const ModelosDaAtividade &modelos);
    void seguirRaiz(StorageModel *storage);
    void reduzir();
    void terminou(const Atividade &fim, const Ocupacao &agora);

    Leitor m_ler;
    MostraAtividade &m_ilha;
    std::optional<Atividade> m_atual;
    // What the island was last told about.
    std::optional<Atividade> m_anterior;
    bool m_agendado = false;
    bool m_limpouLixo = false;
    bool m_limpouRestos = false;
    bool m_limpouRastros = false;
    QMetaObject::Connection m_raiz;
};
