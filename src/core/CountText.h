#pragma once

#include <QString>
#include <QtGlobal>

// Counts as the interface writes them, the same for every locale: the
// Brazilian way, digits grouped by thousands with a dot ("50.002").
[[nodiscard]] QString countText(qint64 count);

// The count and the words that agree with it: `one` after 1, `many` after
// any other count ("1 item", "0 itens", "50.002 itens").
[[nodiscard]] QString countText(qint64 count, const QString &one, const QString &many);
