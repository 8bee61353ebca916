// The fast paths that a checking build can turn off, so that the same programs run both ways
// and must leave the same datasets, files and logs (tests/random/dataprog.py runs random
// data-management programs so, and docs/testing.md lists the names). Each fast path asks
// plainpath where it chooses itself; what it falls back to is the path the engine takes
// wherever the fast one does not apply. In a checking build the environment variable
// DORIR_PLAIN names the paths to turn off at start-up ("all", or names separated by commas);
// any other build keeps every fast path.
#pragma once
#include <string>
#include <string_view>

namespace dorir {

enum plainbit : unsigned {
    PLAIN_COLUMNS = 1u << 0,   // "columns": new variables in columns of their own (takecolumn)
    PLAIN_LIFT = 1u << 1,      // "lift": variables read by a pass lifted into columns (liftvar)
    PLAIN_BLOCKS = 1u << 2,    // "blocks": expressions evaluated a block at a time (vecplan), and the
                               // block stores of generate, replace, count and the likelihood sums
    PLAIN_PACK = 1u << 3,      // "pack": rows kept closer than the partition's width, and packed and
                               // given back after commands (rowroom, trimrows, givebackrows)
    PLAIN_ORDER = 1u << 4,     // "order": rows put in the observation map's order after a sort (orderrows)
    PLAIN_KEEPLIST = 1u << 5,  // "keeplist": keep and drop listing the few observations that stay, found
                               // by a byte search, and moving their cells instead of trading map entries
    PLAIN_RADIX = 1u << 6,     // "radix": sorts on packed keys (the radix sort of keys all different,
                               // records of one word, the settler, the wide quicksort)
    PLAIN_BYGROUPS = 1u << 7,  // "bygroups": a command under by going on with the following groups itself,
                               // and the end of a group found by a search (searchend)
    PLAIN_ROWIO = 1u << 8,     // "rowio": dataset files read into and written from the rows in place
};

extern unsigned plainpaths;  // the paths turned off (0 outside a checking build)

inline bool plainpath(plainbit b) { return (plainpaths & b) != 0; }

// The bits of a list of names ("all", or names separated by commas and blanks); an unknown name
// gives false with it in *bad.
bool plainbits(std::string_view spec, unsigned* bits, std::string* bad);

// The names of the bits, in order, for messages and the docs.
const char* const* plainnames();

}  // namespace dorir
