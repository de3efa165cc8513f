#include "processes/known.h"

namespace tarvolo {

// A new list is added here; the look-up walks whatever this returns. On Linux its own list
// comes first, so names both lists know are explained the Linux way.
std::vector<std::vector<Known>> knownLists(Platform p)
{
    if (p == Platform::macOS)
        return {builtinKnown()};
    return {linuxKnown(), builtinKnown()};
}

} // namespace tarvolo
