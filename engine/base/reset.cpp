// The registry of resetters and engine_reset(): releases from the top floor down, then the
// loaded values of every registered variable.
#include "engine/base/reset.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace dorir {

namespace {

// The floors from the bottom up, as scripts/check-layers.sh and docs/layout.md name them.
constexpr std::string_view floors[] = {"base",          "output",        "files",
                                       "files/zip",     "data",          "parse",
                                       "expr",          "matrix",        "files/dta",
                                       "files/text",    "files/xml",     "files/odbc",
                                       "files/xpt",     "dist",          "estimation",
                                       "graphics",      "oldgraph",      "classes",
                                       "net",           "vuro/compiler", "vuro/ops",
                                       "vuro/builtins-numeric",          "vuro/builtins-engine",
                                       "kernel",        "dialog"};
constexpr int nfloors = static_cast<int>(std::size(floors));

struct entrydf {
    std::string_view file;       // the source file that registered
    int rank;                    // where its release runs: higher first
    void (*release)();           // gives back what the file's state holds; may be null
    std::vector<resetslot> vars; // the variables and their loaded values
};

std::vector<entrydf>& registry() {
    static std::vector<entrydf> r;
    return r;
}

// A file's rank: its floor (engine/<floor>/... or vuro/<floor>/...; the longest that fits,
// files/dta before files); command handlers (<name>cmd.cpp, <name>cmds.cpp) rank just above the kernel, the console
// above them and anything else (the tests' harness) above all.
int rankof(std::string_view file) {
    std::string_view name = file.substr(file.rfind('/') + 1);
    if (name.ends_with("cmd.cpp") || name.ends_with("cmds.cpp")) return nfloors;
    std::string_view rest;
    if (size_t e = file.rfind("/engine/"); e != std::string_view::npos)
        rest = file.substr(e + 8);
    else if (size_t v = file.rfind("/vuro/"); v != std::string_view::npos)
        rest = file.substr(v + 1);
    if (!rest.empty()) {
        int best = -1;
        for (int i = 0; i < nfloors; i++)
            if (rest.starts_with(floors[i]) && rest.substr(floors[i].size()).starts_with('/') &&
                (best < 0 || floors[i].size() > floors[best].size()))
                best = i;
        if (best >= 0) return best;
    }
    if (file.find("/console/") != std::string_view::npos) return nfloors + 1;
    return nfloors + 2;
}

}  // namespace

resetter::resetter(std::initializer_list<resetslot> vars, void (*release)(), std::source_location here) {
    std::string_view file = here.file_name();
    registry().push_back({file, rankof(file), release, std::vector<resetslot>(vars)});
}

void engine_reset() {
    std::vector<entrydf>& r = registry();
    std::stable_sort(r.begin(), r.end(), [](const entrydf& a, const entrydf& b) {
        return a.rank != b.rank ? a.rank > b.rank : a.file < b.file;
    });
    for (const entrydf& e : r)
        if (e.release) e.release();
    for (const entrydf& e : r)
        for (const resetslot& v : e.vars) v.restore();
}

}  // namespace dorir
