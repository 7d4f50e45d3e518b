/*
 * Appends each performed pattern to one process-wide list, which log() hands out by reference and
 * clearLog() empties.
 */
#include "Haptics.h"

namespace {
std::vector<Haptics::Pattern> &record()
{
    static std::vector<Haptics::Pattern> r;
    return r;
}
} // namespace

namespace Haptics {

void perform(Pattern pattern) { record().push_back(pattern); }
const std::vector<Pattern> &log() { return record(); }
void clearLog() { record().clear(); }

} // namespace Haptics
