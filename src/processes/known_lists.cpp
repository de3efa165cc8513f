#include "processes/known.h"

namespace tarvolo {

// A new list is added here; the look-up walks whatever this returns.
std::vector<std::vector<Known>> knownLists()
{
    return {builtinKnown()};
}

} // namespace tarvolo
