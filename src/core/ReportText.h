#pragma once

#include <QString>
#include <QStringList>

// How the self-check reports write values, so that every report reads the
// same whatever subsystem prints it.
namespace ReportText {

// A double in its shortest form that reads back as the same value. Whole
// numbers keep ".0" ("-1.0"); values below 1e-4 or above 2^53 in magnitude
// take the exponent form with at least two exponent digits ("1e-05",
// "1.8014398509481984e+16"). "nan", "inf" and "-inf" for the others.
QString number(double value);

// Names as a bracketed list of quoted texts: ["a", "b"], "[]" when empty.
// Quotes, backslashes and control characters inside a name are escaped, so a
// name holding a quote cannot make the line ambiguous.
QString quotedList(const QStringList &names);

// A path from outside as a report prints it: its text as the window shows
// it, each control character written out (outsideText); a byte that is not
// text stays itself, so the path can be looked for as printed, save one
// that a terminal could take for a control ("‹0x9B›"). It stays one line
// and never drives a terminal.
QByteArray outside(const QByteArray &path);

} // namespace ReportText
