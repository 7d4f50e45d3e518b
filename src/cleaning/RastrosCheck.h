#pragma once

#include <QString>
#include <QTextStream>

// The agent-trace self-check: scans `home` (a relative one is taken from the
// current folder) for traces older than `dias` and writes one line per
// trace, an error line for every protected path among them and, with
// `withPaths`, every path. Returns the process's exit status: 1 when a
// protected path was written, else 0.
[[nodiscard]] int checkRastros(const QString &home, int dias, bool withPaths, QTextStream &out);
