#include "ActivityFeed.h"

#include "Clock.h"
#include "DuplicatesModel.h"
#include "IlhaController.h"
#include "LargeFilesModel.h"
#include "LaunchItemsModel.h"
#include "StorageModel.h"
#include "TrashBinModel.h"
#include "UninstallerModel.h"

#include <algorithm>

ActivityFeed::ActivityFeed(const ModelosDaAtividade &modelos, MostraAtividade &ilha, QObject *parent)
    : ActivityFeed([modelos] { return ler(modelos); }, ilha, parent)
{
    ligar(modelos);
}

ActivityFeed::ActivityFeed(Leitor ler, MostraAtividade &ilha, QObject *parent)
    : QObject(parent), m_ler(std::move(ler)), m_ilha(ilha)
{
    // The first look only sets the starting point; it tells the island nothing.
    m_atual = derivar(m_ler());
    m_anterior = m_atual;
}

std::optional<Atividade> ActivityFeed::derivar(const Ocupacao &o)
{
    using T = Atividade::Tipo;
    using Phase = CleanupModel::Phase;
    using Fase = RastrosModel::Fase;

    if (o.trashEmptying)
        return Atividade{T::lixeira, QStringLiteral("Esvaziando a Lixeira"), o.trashSize, std::nullopt};
    if (o.cleanupPhase == Phase::Cleaning || o.uninstallerWorking || o.rastrosFase == Fase::Limpando)
        return Atividade{T::limpeza, QStringLiteral("Movendo pra Lixeira"), std::nullopt, std::nullopt};
    if (o.rastrosFase == Fase::Procurando)
        return Atividade{T::procura, QStringLiteral("Seguindo os rastros"), std::nullopt, std::nullopt};
    if (o.cleanupPhase == Phase::Scanning) {
        const double feito = double(o.cleanupScanned) / double(std::max(1, o.cleanupCategories));
        return Atividade{T::procura, QStringLiteral("Procurando lixo"), o.cleanupSelectedSize, feito};
    }
    if (o.findingOrphans)
        return Atividade{T::procura, QStringLiteral("Procurando restos de apps"), o.selectedOrphanSize, std::nullopt};
    if (o.duplicatesScanning)
        return Atividade{T::procura, QStringLiteral("Procurando duplicados"), std::nullopt, std::nullopt};
    if (o.largeFilesScanning)
        return Atividade{T::procura, QStringLiteral("Procurando arquivos grandes"), std::nullopt, std::nullopt};
    if (o.launchItemsScanning)
        return Atividade{T::procura, QStringLiteral("Lendo os itens de início"), std::nullopt, std::nullopt};
    if (o.storageMeasuring)
        return Atividade{T::procura, QStringLiteral("Medindo o disco"), o.storageRootSize, std::nullopt};
    return std::nullopt;
}

Ocupacao ActivityFeed::ler(const ModelosDaAtividade &m)
{
    Ocupacao o;
    if (m.trashBin) {
        o.trashEmptying = m.trashBin->emptying();
        o.trashSize = m.trashBin->size();
        o.trashLastFreed = m.trashBin->lastFreed();
    }
    if (m.cleanup) {
        o.cleanupPhase = m.cleanup->phase();
        o.cleanupScanned = m.cleanup->scannedCount();
        o.cleanupCategories = int(m.cleanup->categories().size());
        o.cleanupSelectedSize = m.cleanup->selectedSize();
        o.cleanupFreed = m.cleanup->freed();
    }
    if (m.rastros) {
        o.rastrosFase = m.rastros->fase();
        o.rastrosLiberado = m.rastros->liberado();
    }
    if (m.uninstaller) {
        o.uninstallerWorking = m.uninstaller->working();
        o.findingOrphans = m.uninstaller->findingOrphans();
        o.selectedOrphanSize = m.uninstaller->selectedOrphanSize();
    }
    if (m.duplicates)
        o.duplicatesScanning = m.duplicates->scanning();
    if (m.largeFiles)
        o.largeFilesScanning = m.largeFiles->scanning();
    if (m.launchItems)
        o.launchItemsScanning = m.launchItems->scanning();
    if (m.storage) {
        o.storageMeasuring = !m.storage->pending().isEmpty();
        if (const StorageNode *raiz = m.storage->root())
            o.storageRootSize = raiz->size();
    }
    return o;
}

void ActivityFeed::ligar(const ModelosDaAtividade &m)
{
    const auto mudar = [this] { mudou(); };
    if (m.trashBin) {
        connect(m.trashBin, &TrashBinModel::emptyingChanged, this, mudar);
        connect(m.trashBin, &TrashBinModel::sizeChanged, this, mudar);
        connect(m.trashBin, &TrashBinModel::lastFreedChanged, this, mudar);
    }
    if (m.cleanup) {
        connect(m.cleanup, &CleanupModel::phaseChanged, this, mudar);
        connect(m.cleanup, &CleanupModel::resultsChanged, this, mudar);
        connect(m.cleanup, &CleanupModel::selectedSizeChanged, this, mudar);
    }
    if (m.rastros)
        connect(m.rastros, &RastrosModel::faseChanged, this, mudar);
    if (m.uninstaller) {
        connect(m.uninstaller, &UninstallerModel::workingChanged, this, mudar);
        connect(m.uninstaller, &UninstallerModel::findingOrphansChanged, this, mudar);
        connect(m.uninstaller, &UninstallerModel::selectedOrphanSizeChanged, this, mudar);
    }
    if (m.duplicates)
        connect(m.duplicates, &DuplicatesModel::scanningChanged, this, mudar);
    if (m.largeFiles)
        connect(m.largeFiles, &LargeFilesModel::scanningChanged, this, mudar);
    if (m.launchItems)
        connect(m.launchItems, &LaunchItemsModel::scanningChanged, this, mudar);
    if (m.storage) {
        StorageModel *storage = m.storage;
        connect(storage, &StorageModel::pendingChanged, this, mudar);
        connect(storage, &StorageModel::rootChanged, this, [this, storage] {
            seguirRaiz(storage);
            mudou();
        });
        seguirRaiz(storage);
    }
}

void ActivityFeed::seguirRaiz(StorageModel *storage)
{
    // The root's size grows while the map is measured.
    disconnect(m_raiz);
    if (StorageNode *raiz = storage->root())
        m_raiz = connect(raiz, &StorageNode::sizeChanged, this, &ActivityFeed::mudou);
}

void ActivityFeed::mudou()
{
    const auto agora = derivar(m_ler());
    if (agora != m_atual) {
        m_atual = agora;
        emit atividadeChanged();
    }
    if (m_agendado)
        return;
    m_agendado = true;
    Clock::current().after(0, this, [this] {
        m_agendado = false;
        reduzir();
    });
}

void ActivityFeed::reduzir()
{
    const Ocupacao agora = m_ler();
    const std::optional<Atividade> nova = derivar(agora);
    if (nova == m_anterior)
        return;
    const std::optional<Atividade> velha = m_anterior;
    m_anterior = nova;

    if (nova) {
        if (agora.cleanupPhase == CleanupModel::Phase::Cleaning)
            m_limpouLixo = true;
        if (agora.uninstallerWorking)
            m_limpouRestos = true;
        if (agora.rastrosFase == RastrosModel::Fase::Limpando)
            m_limpouRastros = true;
        m_ilha.trabalhando(*nova);
    } else if (velha) {
        terminou(*velha, agora);
    }
}

void ActivityFeed::terminou(const Atividade &fim, const Ocupacao &agora)
{
    switch (fim.tipo) {
    case Atividade::Tipo::procura: {
        std::optional<qint64> valor = fim.valor;
        if (agora.cleanupPhase == CleanupModel::Phase::Ready)
            valor = agora.cleanupSelectedSize + agora.selectedOrphanSize;
        m_ilha.concluir(QStringLiteral("Análise pronta"), valor);
        break;
    }
    case Atividade::Tipo::limpeza: {
        // Only what was seen being removed in this stretch of work counts:
        // a result left from an earlier removal must not be added again.
        qint64 soma = 0;
        if (m_limpouLixo && agora.cleanupPhase == CleanupModel::Phase::Done)
            soma += agora.cleanupFreed;
        if (m_limpouRastros && agora.rastrosFase == RastrosModel::Fase::Feito)
            soma += agora.rastrosLiberado;
        if (m_limpouRestos && agora.uninstallerFreed)
            soma += *agora.uninstallerFreed;
        m_limpouLixo = false;
        m_limpouRestos = false;
        m_limpouRastros = false;
        m_ilha.concluir(QStringLiteral("Foram pra Lixeira"), soma);
        break;
    }
    case Atividade::Tipo::lixeira:
        m_ilha.concluir(QStringLiteral("Apagado de vez"), agora.trashLastFreed);
        break;
    }
}
