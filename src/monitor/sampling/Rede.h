#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <tuple>
#include <utility>

// Per-process network bytes from the system's per-process traffic tool.
namespace Rede {
using Bytes = std::pair<quint64, quint64>; // in, out
inline constexpr int kToolTimeoutMs = 10000;
// Runs a tool through Process::run; "" when it cannot start or is still
// running after `timeoutMs` (then it is ended with its children).
QString runWithTimeout(const QString &program, const QStringList &arguments, int timeoutMs);
// Bytes per process: nettop's per-process counters where that tool is
// installed, else the socket statistics ("ss -tinpH": TCP only, own
// processes, open sockets).
QHash<qint32, Bytes> bytesPorProcesso();
// "ss -tinpH" output: bytes received and acknowledged as sent per pid, over
// the sockets that are not loopback; a socket counts for its first process.
QHash<qint32, Bytes> parseSs(const QString &output);
// One line of the tool's comma-separated log: pid, bytes in, bytes out.
std::optional<std::tuple<qint32, quint64, quint64>> parse(const QString &line);
} // namespace Rede
