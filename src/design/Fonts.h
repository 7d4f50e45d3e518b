#pragma once

#include <QStringList>

// The seven faces of the two families the interface is set in, and their
// tabular-figure twins, embedded in the executable and registered with the
// font database at start-up.
namespace Fonts {

inline constexpr auto corpoFamily = "Plus Jakarta Sans";
inline constexpr auto tituloFamily = "Bricolage Grotesque";
// Each family's twin whose digits all share one advance (the faces' own
// tabular figures), for figures that must not shift as they change or that
// line up in columns.
inline constexpr auto tabularSuffix = " Tabular";

// Registers every face once; returns the families now available.
QStringList registerAll();

} // namespace Fonts
