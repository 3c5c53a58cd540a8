#pragma once

#include "app/PatternPlayer.h"

namespace skyjoust {

// `skyjoust pattern NAME`: plays one pattern alone, headless or looping in a window, writing its trace and
// screenshot when asked. Returns the exit status (0, or 1 with a message on standard error).
int runPatternCommand(const PatternOptions& options);

}  // namespace skyjoust
