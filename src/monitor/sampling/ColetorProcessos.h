#pragma once

#include "ProcInfo.h"
#include "ProcessScanner.h"
#include "Rede.h"
#include "SystemStats.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Turns two consecutive process listings into per-process rates. One owner,
// one thread at a time.
class ColetorProcessos
{
public:
    // Where the readings come from; tests feed their own.
    struct Sources {
        std::function<QList<ProcInfo>()> processes;
        std::function<QHash<qint32, quint64>()> gpu;
        std::function<QHash<qint32, Rede::Bytes>()> rede;
        MonotonicSeconds now;
    };
    explicit ColetorProcessos(SystemRoots roots = {});
    explicit ColetorProcessos(Sources sources);

    QList<ProcInfo> ler(bool rede, bool gpu);

private:
    struct Anterior {
        double cpu = 0;
        std::optional<ContadoresProc> contadores;
        quint64 startTicks = 0;
        double at = 0;
    };
    std::shared_ptr<ProcessTable> m_table;
    Sources m_sources;
    QHash<qint32, Anterior> m_anterior;
    std::optional<double> m_quando;
    std::optional<std::pair<QHash<qint32, quint64>, double>> m_gpuAntes;
    std::optional<std::pair<QHash<qint32, Rede::Bytes>, double>> m_redeAntes;
};

