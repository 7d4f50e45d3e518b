#pragma once

#include <QStringView>

// A Flatpak application id as Flatpak allows one: the one check before an
// id is handed to flatpak, and of what a Flatpak's own data folder may be
// named. An id that breaks it ("--all", "a b") is no application Flatpak
// installed, and flatpak would read it as an option or as several refs.
namespace FlatpakId {

// Three elements or more, split by "."; each starts with an ASCII letter
// or "_" and holds only ASCII letters, digits and "_", "-" too in the last
// one; 255 bytes at most.
[[nodiscard]] inline bool valid(QStringView id)
{
    if (id.isEmpty() || id.size() > 255)
        return false;
    const qsizetype last = id.lastIndexOf(u'.');
    int elements = 1;
    bool atStart = true;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const char16_t c = id[i].unicode();
        if (c == u'.') {
            if (atStart)
                return false;
            ++elements;
            atStart = true;
            continue;
        }
        const bool initial = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool later = (c >= u'0' && c <= u'9') || (c == u'-' && i > last);
        if (!initial && (atStart || !later))
            return false;
        atStart = false;
    }
    return !atStart && elements >= 3;
}

} // namespace FlatpakId
