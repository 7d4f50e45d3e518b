#pragma once

#include <QDateTime>
#include <QString>

// A moment relative to `now` in Brazilian Portuguese, whatever the system
// language: "há 3 dias", "em 2 horas". The difference is taken in calendar
// units in the local time zone, largest first (years, months, weeks, days,
// hours, minutes, seconds), and the first unit that is not zero is written;
// equal moments read as zero seconds.
//
// Numeric style writes every amount with digits ("há 1 dia"); named style
// uses the words the language has for some of them ("ontem", "agora").
enum class RelativeStyle { Numeric, Named };

[[nodiscard]] QString relativeText(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime(),
                                   RelativeStyle style = RelativeStyle::Numeric);
