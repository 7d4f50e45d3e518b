/*
 * Turns running totals into rates by keeping the previous pass's totals and dividing the growth by
 * the time between. ler() takes a listing, works out CPU, disk and power per pid, holds the shares
 * to the machine, stores the new baseline and then does the same for GPU and network when asked. A
 * baseline is replaced only after it has been compared, so the order of these steps matters. The
 * sources are plain functions set by the constructors; a first pass has nothing to compare with
 * and derives no rates.
 */
#include "ColetorProcessos.h"

#include "GPU.h"

#include <algorithm>

ColetorProcessos::ColetorProcessos(SystemRoots roots) : m_table(std::make_shared<ProcessTable>(roots.proc))
{
    // The table is held by shared pointer so that the closure stays copyable, as std::function
    // requires, and uses the same table for each listing.
    m_sources.processes = [table = m_table] {
        QList<ProcInfo> out;
        const QList<ProcessEntry> entries = table->list();
        out.reserve(entries.size());
        for (const ProcessEntry &e : entries)
            out.append(ProcessScanner::fromEntry(e));
        return out;
    };
    m_sources.gpu = [roots](const QList<ProcInfo> &procs) { return GPU::tempoPorProcesso(procs, roots); };
    m_sources.rede = [] { return Rede::bytesPorProcesso(); };
    m_sources.now = steadySeconds;
}

ColetorProcessos::ColetorProcessos(Sources sources) : m_sources(std::move(sources)) {}

QList<ProcInfo> ColetorProcessos::ler(bool rede, bool gpu)
{
    QList<ProcInfo> list = m_sources.processes();
    const double now = m_sources.now();

    if (m_quando) {
        for (ProcInfo &p : list) {
            const double seenAt = p.readAt > 0 ? p.readAt : now;
            const auto it = m_anterior.constFind(p.pid);
            // CPU time that went down or a different start time means another process under this
            // pid; a stored start time of 0 isn't compared.
            const bool same = it != m_anterior.constEnd() && it->cpu <= p.cpuSeconds
                              && (it->startTicks == 0 || it->startTicks == p.startTicks);
            if (!same) {
                // New since the last listing, or a newer process under a
                // reused pid: all its CPU time fell after that listing.
                const double span = std::max(p.uptime, seenAt - *m_quando);
                // With 1 s of CPU, an uptime of 0.5 s and the last listing 2 s ago, the span is 2
                // s and the share 50 %.
                if (span > 0)
                    p.cpu = std::min(p.cpuSeconds / span, double(p.threads)) * 100;
                continue;
            }
            const Anterior &a = it.value();
            // Each process over the interval between its own two readings: a
            // listing takes a while, longer on a loaded machine, and a process
            // read late in one pass and early in the next grew over more time
            // than the passes' interval, which would read as more than it used.
            const double dt = p.readAt > 0 && a.at > 0 ? p.readAt - a.at : now - *m_quando;
            if (dt <= 0)
                continue;
            // Threads that ended meanwhile count with the more of the two.
            const double threads = std::max(p.threads, a.threads);
            // 3 s of CPU over 2 s on one thread would be 150 % and is held to 100 %.
            p.cpu = std::min((p.cpuSeconds - a.cpu) / dt, threads) * 100;
            // The counters are unsigned, so one that fell would wrap to a huge rate; all three
            // rates are then left alone.
            if (p.contadores && a.contadores && p.contadores->lidos >= a.contadores->lidos
                && p.contadores->gravados >= a.contadores->gravados
                && p.contadores->energiaNJ >= a.contadores->energiaNJ) {
                p.uso.lendo = double(p.contadores->lidos - a.contadores->lidos) / dt;
                p.uso.gravando = double(p.contadores->gravados - a.contadores->gravados) / dt;
                p.uso.watts = double(p.contadores->energiaNJ - a.contadores->energiaNJ) / 1e9 / dt;
            }
        }
    }
    ProcessScanner::holdToMachine(list, m_sources.cores);
    QHash<qint32, Anterior> next;
    next.reserve(list.size());
    for (const ProcInfo &p : list) {
        if (!next.contains(p.pid))
            next.insert(p.pid, Anterior{p.cpuSeconds, p.contadores, p.startTicks, p.readAt, p.threads});
    }
    m_anterior = std::move(next);
    m_quando = now;

    if (gpu) {
        QHash<qint32, quint64> table = m_sources.gpu(list);
        if (m_gpuAntes && now - m_gpuAntes->second > 0) {
            const double dt = now - m_gpuAntes->second;
            for (ProcInfo &p : list) {
                const auto neu = table.constFind(p.pid);
                const auto old = m_gpuAntes->first.constFind(p.pid);
                // 1,000,000,000 ns of engine time over 2 s gives 50 %.
                if (neu != table.constEnd() && old != m_gpuAntes->first.constEnd() && neu.value() >= old.value())
                    p.uso.gpu = double(neu.value() - old.value()) / 1e9 / dt * 100;
            }
        }
        m_gpuAntes = std::make_pair(std::move(table), now);
    } else {
        // Dropping the baseline when GPU wasn't asked for makes the next request start afresh
        // instead of averaging over the pause.
        m_gpuAntes.reset();
    }

    if (rede) {
        QHash<qint32, Rede::Bytes> table = m_sources.rede();
        if (m_redeAntes && now - m_redeAntes->second > 0 && !table.isEmpty()) {
            const double dt = now - m_redeAntes->second;
            for (ProcInfo &p : list) {
                const auto neu = table.constFind(p.pid);
                const auto old = m_redeAntes->first.constFind(p.pid);
                if (neu == table.constEnd() || old == m_redeAntes->first.constEnd())
                    continue;
                // A total that fell counts as no traffic, where the unsigned difference would
                // wrap.
                const quint64 in = neu->first > old->first ? neu->first - old->first : 0;
                const quint64 out = neu->second > old->second ? neu->second - old->second : 0;
                p.uso.baixando = double(in) / dt;
                p.uso.enviando = double(out) / dt;
            }
        }
        m_redeAntes = std::make_pair(std::move(table), now);
    } else {
        m_redeAntes.reset();
    }
    return list;
}
