#pragma once

#include <optional>

// The desktop's "reduce motion" wish: GNOME's enable-animations turned off.
// VARRELO_REDUZIR_MOVIMENTO=1 or 0 in the environment overrides it.
namespace MotionPrefs {

bool reduceMotion();

// Tests set the answer directly; nullopt goes back to probing.
void setOverride(std::optional<bool> reduce);

} // namespace MotionPrefs
