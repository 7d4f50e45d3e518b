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

// Turns two consecutive process listings into per-process rates. A process
// seen for the first time after the first listing started since the one
// before, so its CPU time is counted over the time since then (or over its
// age, when the earlier listing missed it): it is then measured over the same
// interval as the others. One owner, one thread at a time.
class ColetorProcessos
{
public:
    // Where the readings come from; tests feed their own.
    struct Sources {
        std::function<QList<ProcInfo>()> processes;
        // GPU engine time per pid of the listing just read.
        std::function<QHash<qint32, quint64>(const QList<ProcInfo> &)> gpu;
        std::function<QHash<qint32, Rede::Bytes>()> rede;
        MonotonicSeconds now;
        // The cores the shares of all processes together stay within.
        int cores = onlineCores();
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
        int threads = 1;
    };
    std::shared_ptr<ProcessTable> m_table;
    Sources m_sources;
    QHash<qint32, Anterior> m_anterior;
    std::optional<double> m_quando;
    std::optional<std::pair<QHash<qint32, quint64>, double>> m_gpuAntes;
    std::optional<std::pair<QHash<qint32, Rede::Bytes>, double>> m_redeAntes;
};

