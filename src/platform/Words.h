#pragma once

#include <QList>
#include <QString>

#include <utility>

// The names of the system the texts were first written for, and the words
// that stand for them here. Every user-visible text that names that system,
// its file manager or its settings is passed through local(); the rest of
// each text stays as written.
namespace Words {

// The table, in the order it is applied: longer phrases before the names
// they contain.
[[nodiscard]] const QList<std::pair<QString, QString>> &table();

// The other system lists each app in its settings with a switch that grants
// it access; no such list or switch exists here, so none is drawn.
inline constexpr bool settingsSwitches = false;

// `text` with every name of the table replaced where it stands as a whole
// word; a replacement that opens a sentence starts with a capital.
[[nodiscard]] QString local(const QString &text);

} // namespace Words
