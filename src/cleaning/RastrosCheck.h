#pragma once

#include "Rastros.h"

#include <QList>
#include <QString>
#include <QTextStream>

// The agent-trace self-check: scans `home` (a relative one is taken from the
// current folder) for traces older than `dias` and writes one line per
// trace, an error line for every protected path among them and, with
// `withPaths`, every path. Returns the process's exit status: 1 when a
// protected path was written, else 0.
[[nodiscard]] int checkRastros(const QString &home, int dias, bool withPaths, QTextStream &out);

// The same report of traces already found below `home` (an absolute path).
// A path is protected when its own name test answers true, or when it could
// not move now: a link on its way below its tool's folder, a mount, an
// unreadable folder or an untouchable name anywhere inside it.
[[nodiscard]] int reportRastros(const QList<RastroItem> &items, const QString &home, bool withPaths, QTextStream &out);
