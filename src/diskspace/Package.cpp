/*
 * Tells by its extension, in either letter case, whether a folder name is a package.
 */
#include "Package.h"

#include <algorithm>
#include <array>

namespace Package {

bool matches(std::string_view name)
{
    static constexpr std::array<std::string_view, 11> extensions = {
        ".app", ".bundle", ".framework", ".plugin", ".kext", ".photoslibrary",
        ".fcpbundle", ".logicx", ".band", ".rtfd", ".xcarchive"};
    for (std::string_view ext : extensions) {
        // The name must be longer than the extension, so ".app" alone does not match; this also
        // keeps the subtraction inside the name.
        if (name.size() > ext.size()
            && std::equal(ext.begin(), ext.end(), name.end() - ext.size(),
                          [](char a, char b) { return a == (b | 0x20) || a == b; }))
            return true;
    }
    return false;
}

} // namespace Package
