#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// Cumulative per-process counters. This system has no per-process energy
// counter, so energiaNJ stays 0 and no power is ever measured per process.
struct ContadoresProc {
    quint64 lidos = 0;
    quint64 gravados = 0;
    quint64 energiaNJ = 0;
    friend bool operator==(const ContadoresProc &, const ContadoresProc &) = default;
};

// Per-process rates between two readings (ColetorProcessos); 0 until measured.
struct UsoProc {
    double lendo = 0, gravando = 0, watts = 0, gpu = 0, baixando = 0, enviando = 0;
    friend bool operator==(const UsoProc &, const UsoProc &) = default;
};

struct ProcInfo {
    qint32 pid = 0;
    qint32 ppid = 0;
    quint32 uid = 0;
    QString path;
    qint64 memory = 0;
    double cpu = 0;
    double cpuSeconds = 0;
    double uptime = 0;
    // Its threads when read (at least 1): it can use no more CPU than they.
    int threads = 1;
    // When its counters were read, in steady seconds; 0 when unknown, and
    // then a reading counts as taken when its listing ended.
    double readAt = 0;
    std::optional<ContadoresProc> contadores;
    UsoProc uso;
    // Identity beyond the pid, for the stop guards: the kernel's start time
    // in clock ticks since boot (0 when unknown) and the program it ran when
    // listed, as the file system's bytes.
    quint64 startTicks = 0;
    QByteArray executable;
    // The application this process was launched as, from its systemd scope,
    // snap or flatpak ("org.gnome.Terminal", "snap.firefox"); empty when none.
    QString appId;
    bool kernelThread = false;
    friend bool operator==(const ProcInfo &, const ProcInfo &) = default;
};
