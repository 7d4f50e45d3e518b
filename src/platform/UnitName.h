#pragma once

#include <algorithm>
#include <array>
#include <string_view>

// Whether a name is one systemd unit as systemd itself reads a unit's name:
// the one check before a name is handed to systemctl, here and in the
// administrator step's mover, so this needs nothing but the C++ library.
// systemctl reads a name with "*", "?" or "[" as a pattern over every
// loaded unit, and one with no known suffix as another unit's (it adds
// ".service"); neither is ever handed over. A name may start with "-"
// ("-.mount" is the root's), so it still goes after "--".
namespace UnitName {

// At most 255 bytes; before the last "." only ASCII letters, digits and
// ":-_.\@" (an "@" first is no unit: "@x.service"), and after it a kind
// of unit.
[[nodiscard]] constexpr bool valid(std::string_view name)
{
    constexpr std::array<std::string_view, 11> kinds{"service", "socket", "target", "device",   "mount", "automount",
                                                     "swap",    "timer",  "path",   "slice",    "scope"};
    const std::size_t dot = name.rfind('.');
    if (name.size() > 255 || dot == std::string_view::npos || dot == 0 || name.front() == '@')
        return false;
    if (std::find(kinds.begin(), kinds.end(), name.substr(dot + 1)) == kinds.end())
        return false;
    return std::all_of(name.begin(), name.begin() + dot, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '-'
               || c == '_' || c == '.' || c == '\\' || c == '@';
    });
}

} // namespace UnitName
