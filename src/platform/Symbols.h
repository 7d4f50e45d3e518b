#pragma once

#include "SymbolNames.h"

#include <QLatin1String>
#include <QString>

#include <string_view>

// The system symbols the interface names (SF Symbols) are drawn with the
// Phosphor icon set. One table, symbols.txt, maps each name; the build
// embeds exactly the icons it names.
namespace Symbols {

enum class Weight { Regular, Bold, Fill };

// The resource path of the SVG for an SF name, or "" for a name the table
// does not know. A name ending in ".fill" draws the filled variant.
QString resource(const QString &sfName, Weight weight = Weight::Regular);

// Weight of the icon that best matches a font weight (QFont::Weight scale).
Weight weightFor(int fontWeight);

namespace detail {

constexpr bool known(std::string_view name)
{
    if (name.ends_with(".fill"))
        name.remove_suffix(std::string_view(".fill").size());
    for (const std::string_view entry : kSymbolNames) {
        if (entry == name)
            return true;
    }
    return false;
}

// Never defined, and not constexpr: reaching it while a name is checked is
// what stops the build.
void unknownSymbolName();

} // namespace detail

// A symbol name that the table knows, checked while the program is built: a
// name it does not know does not compile (the call is then no constant
// expression). Every name written in C++ goes through it.
consteval QLatin1String name(const char *sfName)
{
    if (!detail::known(sfName))
        detail::unknownSymbolName();
    return QLatin1String(sfName);
}

} // namespace Symbols
