#pragma once

#include <QStringList>
#include <QTextStream>

// The agent-trace self-check: `arguments` are the process's launch arguments
// (the program first) holding "--check-rastros" [home] [days]; "--caminhos"
// anywhere adds every path. Scans that home (the user's own when none
// follows; a relative one taken from the current folder) for traces older
// than `days` (30 when none or not a number) and writes one line per trace,
// an error line for every protected path among them and, with
// "--caminhos", every path. Returns the process's exit status: 1 when a
// protected path was written, else 0.
[[nodiscard]] int checkRastros(const QStringList &arguments, QTextStream &out);
