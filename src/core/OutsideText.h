#pragma once

#include <QString>

// Text that comes from outside (a file's name, a path, a launcher's or a
// Flatpak's field, a unit's description, a process's name or command line)
// as a page shows it, plain, in a sentence of ours or on its own.
//
// Each control character (C0 with the line feed and the tab, DEL, C1, the
// line and paragraph separators U+2028 and U+2029), each bidirectional
// control (U+202A to U+202E, U+2066 to U+2069) and mark (U+200E, U+200F,
// U+061C) and every other format character that draws nothing (U+200B to
// U+200D, U+2060 to U+2064, U+FEFF, U+00AD, the tags...) is written out
// where it stands, "‹U+000A›", "‹U+202E›", "‹U+200B›": a name is one line,
// and none can hide the rest of it, turn the text around it or make it read
// as another ("firefox" LF "minerador" never reads "firefox"; "rtl" U+202E
// "exe.txt" never reads "rtltxt.exe"; "fire" U+200B "fox" never reads
// "firefox"). A text that still holds
// right-to-left letters is then set between U+2068 and U+2069 (an isolate):
// it is laid out on its own and leaves the words beside it in their order.
// Any other text comes back as it was.
//
// Apply it once, to the outside text itself, where it is set into the
// words: on a sentence that holds an isolated name it would write out the
// isolate's own marks.
[[nodiscard]] QString outsideText(const QString &text);
