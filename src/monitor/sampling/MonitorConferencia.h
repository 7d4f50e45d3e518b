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
struct Fontes {
    std::function<QList<ProcInfo>(bool rede, bool gpu)> ler;
    std::function<Snapshot()> sample;
    // A new sensor reader's first reading.
    std::function<Temperaturas()> sensores;
    std::function<SystemMemory()> memoria;
    std::function<int()> nucleos;
    std::function<void()> pausa;         // the 3 s between warm-up and reading
    std::function<double()> relogio;     // wall seconds
    std::function<double()> processador; // processor seconds of this process
    static Fontes real();
};

// Writes the report to `out` and returns; takes a little over 3 s.
void rodar(QTextStream &out);
void rodar(QTextStream &out, const Fontes &fontes);

} // namespace MonitorConferencia
