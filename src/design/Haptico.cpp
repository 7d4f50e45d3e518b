/*
 * Forwards two fixed patterns to the haptic performer and reports the size of its log.
 */
#include "Haptico.h"

#include "Haptics.h"

void Haptico::alinhamento() { Haptics::perform(Haptics::Pattern::Alignment); }
void Haptico::mudancaDeNivel() { Haptics::perform(Haptics::Pattern::LevelChange); }
int Haptico::contagem() { return int(Haptics::log().size()); }
