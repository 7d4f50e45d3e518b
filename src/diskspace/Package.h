#pragma once

#include <string_view>

namespace Package {

// Whether a folder named `name` is one the desktop treats as one document
// (an application bundle, a photo library...): measured whole, never entered
// for its files.
bool matches(std::string_view name);

} // namespace Package
