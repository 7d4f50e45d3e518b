#pragma once

#include "ProcInfo.h"
#include "SystemStats.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

struct DevServer {
    ProcInfo process;
    QList<int> ports;
    QString project;
    std::optional<QString> folder;
    QString command;

    qint32 id() const { return process.pid; }
    std::optional<QString> brewFormula() const;
    // Running for over an hour at under 0.1 % of one core on average.
    bool idle() const;
    friend bool operator==(const DevServer &, const DevServer &) = default;
};

namespace ProcessScanner {

// Development servers: the user's own listening processes that are neither
// applications nor the system's.
QList<DevServer> devServers(const QList<ProcInfo> &procs, const SystemRoots &roots = {});
// "lsof -Fpn" records: each pid's listening ports.
QMap<qint32, QList<int>> parseLsofPorts(const QString &output);
// Listening TCP sockets of /proc/net/tcp or tcp6: socket inode to port.
QHash<quint64, int> parseListeningSockets(std::string_view text);

// Why Homebrew did not stop a service: no brew program, or one that could
// not start; it did not answer in time; it answered with a failure.
enum class BrewFailure { missing, timedOut, failed };
// "brew services stop <formula>" with the first brew program found; blocks.
// nullopt when brew says it stopped the service.
[[nodiscard]] std::optional<BrewFailure> stopBrewService(const QString &formula);
// Where brew programs are looked for, in order (a test seam).
void setBrewPrograms(const QStringList &programs);

} // namespace ProcessScanner
