#pragma once

#include <QByteArray>
#include <QIODevice>

// The uninstaller's two self-checks: reports of the leftover searches over
// the real folders, written to `out` (standard output when run from the
// launch arguments), every path as its own bytes so that it can be used as
// printed. Neither opens a window or changes anything.
namespace UninstallerChecks {

// The vendor-updater groups of the orphan search: "<key>: <bytes>" and then
// "   <path>" per item, for each group whose key holds "atualizador".
void checkOrphans(QIODevice &out);

// The leftovers of an application given by identifier and name, both as
// their bytes, item for item as the page offers them: the installed
// application of that identifier (ignoring case when it is text, but never
// for a Flatpak's), else, when no identifier is alike, the one of that name,
// searched as the page searches it; else one made of the two that need not
// exist. "[x] " or "[ ] ", the bytes, a tab, the path, "  — " and the
// reason, one line each; then "<count> itens".
void checkLeftovers(const QByteArray &bundleID, const QByteArray &name, QIODevice &out);

} // namespace UninstallerChecks
