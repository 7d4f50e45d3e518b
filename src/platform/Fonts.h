#pragma once

#include <QStringList>

// The seven faces of the two families the interface is set in, embedded in
// the executable and registered with the font database at start-up.
namespace Fonts {

inline constexpr auto corpoFamily = "Plus Jakarta Sans";
inline constexpr auto tituloFamily = "Bricolage Grotesque";

// Registers every face once; returns the families now available.
QStringList registerAll();

} // namespace Fonts
