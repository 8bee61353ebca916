// The switch that turns fast paths off in a checking build (engine/base/plainpaths.h).
#include "engine/base/plainpaths.h"

#include <algorithm>

#include "engine/base/reset.h"

namespace dorir {

unsigned plainpaths = 0;

static const resetter reset_here({plainpaths});

namespace {
// A name's position is its bit number in plainbit, so "blocks" at 2 stands for 1u << 2; a new path
// takes the same place in both. The nullptr ends the search in plainbits.
const char* const names[] = {"columns", "lift", "blocks", "pack", "order", "keeplist", "radix", "bygroups", "rowio", nullptr};
}  // namespace

const char* const* plainnames() { return names; }

// Names read before an unknown one stay set: "lift,foo" returns false with 2 in *bits and "foo" in
// *bad.
bool plainbits(std::string_view spec, unsigned* bits, std::string* bad) {
    *bits = 0;
    for (size_t at = 0; at < spec.size();) {
        const size_t b = spec.find_first_not_of(", ", at);
        if (b == std::string_view::npos) break;
        const size_t e = std::min(spec.find_first_of(", ", b), spec.size());
        const std::string_view word = spec.substr(b, e - b);
        bool found = word == "all";
        if (found) *bits = ~0u;
        for (unsigned k = 0; names[k] && !found; k++)
            if (word == names[k]) {
                *bits |= 1u << k;
                found = true;
            }
        if (!found) {
            *bad = word;
            return false;
        }
        at = e;
    }
    return true;
}

}  // namespace dorir
