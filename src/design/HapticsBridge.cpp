/*
 * Forwards each call to the haptic performer with one fixed pattern.
 */
#include "HapticsBridge.h"

#include "Haptics.h"

void HapticsBridge::alignment() { Haptics::perform(Haptics::Pattern::Alignment); }
void HapticsBridge::levelChange() { Haptics::perform(Haptics::Pattern::LevelChange); }
