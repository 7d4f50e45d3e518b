#pragma once

#include "ColetorProcessos.h"
#include "ProcessScanner.h"
#include "Sensores.h"
#include "SystemStats.h"

#include <QTextStream>

#include <functional>

// The "--check-monitor" self-check: one full reading outside the window,
// what each step costs, the figures, the heaviest processes and every verdict.
namespace MonitorConferencia {

// Where the check reads from; `real()` makes a fresh collector, sampler and
// sensor readers for the run.
struct Sources {
    std::function<QList<ProcInfo>(bool rede, bool gpu)> read;
    std::function<Snapshot()> sample;
    // A new sensor reader's first reading.
    std::function<Temperaturas()> sensors;
    std::function<SystemMemory()> memory;
    std::function<int()> cores;
    std::function<void()> pause;           // the 3 s between warm-up and reading
    std::function<double()> clock;         // wall seconds
    std::function<double()> processorTime; // processor seconds of this process
    static Sources real();
};

// Writes the report to `out` and returns; takes a little over 3 s.
void rodar(QTextStream &out);
void rodar(QTextStream &out, const Sources &sources);

} // namespace MonitorConferencia
