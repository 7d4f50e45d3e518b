#pragma once

#include <vector>

// Haptic feedback. There is no force-feedback hardware on this platform, so
// performing a pattern only records it; tests read the record.
namespace Haptics {

enum class Pattern { Alignment, LevelChange };

void perform(Pattern pattern);

const std::vector<Pattern> &log();
void clearLog();

} // namespace Haptics
