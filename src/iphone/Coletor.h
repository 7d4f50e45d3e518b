#pragma once

#include "Sinais.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Collects this machine's live signals. Keeps the CPU baseline and a
// process list refreshed at most every 6 s; one owner calls it at a time.
class Coletor
{
public:
    // Summed tick counters of all CPUs.
    struct Ticks {
        quint64 user = 0, system = 0, idle = 0, nice = 0;
    };
    struct Battery {
        int percent = 0;
        bool charging = false;
    };
    // One process group as the grouping gives it, before sorting.
    struct Group {
        QString nome;
        double cpu = 0;
        qint64 memoria = 0;
    };
    // Where each signal comes from; tests hand in their own.
    struct Sources {
        std::function<std::optional<Ticks>()> ticks;
        // Used and total memory in bytes.
        std::function<std::pair<qint64, qint64>()> memory;
        // Free and total bytes of the home volume.
        std::function<std::pair<qint64, qint64>()> disk;
        std::function<std::optional<Battery>()> battery;
        std::function<std::optional<double>()> temperature;
        std::function<QList<Group>()> groups;
        std::function<bool()> lowPower;
        std::function<int()> thermal;
        std::function<double()> uptime;
        std::function<QDateTime()> now;
    };
    // This machine, read by the monitor's samplers and process grouping.
    static Sources machine();

    explicit Coletor(QString papel, Sources sources = machine());

    Sinais coletar();

    // The hardware model code, its name in the phone table (the code itself
    // when absent) and the system's name and version.
    static QString codigo();
    static QString modelo();
    static QString sistema();

private:
    std::optional<double> cpu();

    QString m_papel;
    Sources m_sources;
    std::optional<std::pair<quint64, quint64>> m_ultimaCPU;
    QList<Processo> m_processos;
    QDateTime m_ultimaLeituraProcessos;
};
