#pragma once
#include "processes/description.h"
#include "processes/kind.h"
#include "processes/platform_profile.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvolo {

// One catalogue answer: what a process or app is, why it gets busy and what to do about it.
struct Known {
    std::vector<std::string> names;    // exact lower-case names that select this entry
    std::vector<std::string> contains; // lower-case fragments that select it
    std::string title;
    Kind kind = Kind::other;
    std::string why;
    std::string fix;
    std::vector<std::string> restartable; // executable names as spelled on disk

    // Every entry of every catalogue list of the selected platform profile, in look-up order.
    // Built once per platform, never changed.
    static const std::vector<Known>& table();

    // The first entry whose exact name or fragment matches `name` (any case); otherwise an
    // answer titled with `name` as passed, chosen by how it was started (`about`: a command in a
    // terminal, a service) and else by where `path` lives, that tells what the system says of
    // it where it says anything. `mine`: every process of it belongs to the user running us.
    static Known lookup(std::string_view name, std::string_view path, const Description& about = {},
                        bool mine = false);
    // Only the catalogue's entries: nothing when none matches.
    static const Known* find(std::string_view name);
};

// The catalogue lists that make up Known::table() on a platform, in look-up order (known_lists.cpp).
std::vector<std::vector<Known>> knownLists(Platform p);

// The built-in list of well-known services and applications (known_table.cpp).
std::vector<Known> builtinKnown();

// What runs on a Linux desktop (linux_known.cpp).
std::vector<Known> linuxKnown();

} // namespace tarvolo
