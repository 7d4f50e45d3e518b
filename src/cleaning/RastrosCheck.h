#pragma once

#include "Rastros.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

// The agent-trace self-check: scans `home` (the file system's bytes; a
// relative one is taken from the current folder) for traces older than
// `dias` and writes one line per trace, an error line for every protected
// path among them and, with `withPaths`, every path, each as the window
// shows it (ReportText::outside).
// A home whose name is not text is not scanned: an error line says so.
// Returns the process's exit status: 1 when a protected path or that error
// was written, else 0.
[[nodiscard]] int checkRastros(const QByteArray &home, int dias, bool withPaths, QIODevice &out);

// The same report of traces already found below `home` (an absolute path).
// A path is protected when its own name test answers true, or when it could
// not move now: a link on its way below its tool's folder, a mount, an
// unreadable folder or an untouchable name anywhere inside it.
[[nodiscard]] int reportRastros(const QList<RastroItem> &items, const QString &home, bool withPaths, QIODevice &out);
