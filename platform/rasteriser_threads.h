// The thread count the software rasteriser reads from its environment (LP_NUM_THREADS), as the
// program sets it: portable, for the backends that set the environment each their own way.
#pragma once

#include <string>

namespace platform {

// The count to set for `threads` wanted, at most one a processor; empty when the count the
// environment holds now (current, null for none) is the user's, not one this function gave
// last, and is to stay.
std::string rasteriserThreadsToSet(unsigned threads, const char* current);

}  // namespace platform
