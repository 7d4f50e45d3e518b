#pragma once

#include "AppGroup.h"
#include "DevServer.h"
#include "ItemUso.h"
#include "MonitorHistorico.h"
#include "MonitorLeitura.h"
#include "ProcessScanner.h"
#include "ProcessStopper.h"
#include "Sensores.h"
#include "SystemStats.h"

#include <QMap>
#include <QVariant>

// The monitor's values as QML reads them: objects with the page's field
// names (a group: id, name, appURL, processes, memory, canQuit, canStop; a
// process: pid, ppid, uid, path, memory, cpu, cpuSeconds, uptime, uso {...};
// ...), absent values left out (undefined in QML), resources named by their
// raw values. The *From functions read back what QML hands to an action.
namespace MonitorPresenter {

QVariantMap uso(const UsoProc &u);
QVariantMap process(const ProcInfo &p);
QVariantMap group(const AppGroup &g);
QVariantMap server(const DevServer &s);
// The rows of the groups' and the servers' keyed lists.
QList<QVariantMap> groups(const QList<AppGroup> &list);
QList<QVariantMap> servers(const QList<DevServer> &list);
QVariantList numbers(const QList<double> &values);
QVariantMap snapshot(const Snapshot &s);
QVariantMap leitura(const Leitura &l);
QVariantMap memory(const SystemMemory &m);
QVariantMap temperaturas(const Temperaturas &t);
QVariantMap vivo(const QMap<Recurso, QList<double>> &series);
// Each point's time in milliseconds since the Unix epoch.
QVariantList minutos(const QList<PontoMinuto> &pontos);
QVariantMap leituraGeral(Recurso recurso, const Leitura &l);
QVariantList itens(const QList<ItemUso> &rows);
// {name, reason}: why what was to end is still running ("changed",
// "refused" or "failed"; with `brew`, "brewMissing", "brewTimedOut" or
// "brewFailed").
QVariantMap refusal(const QString &name, ProcessStopper::Result reason,
                    std::optional<ProcessScanner::BrewFailure> brew = std::nullopt);

ProcInfo processFrom(const QVariantMap &m);
AppGroup groupFrom(const QVariantMap &m);
DevServer serverFrom(const QVariantMap &m);

} // namespace MonitorPresenter
