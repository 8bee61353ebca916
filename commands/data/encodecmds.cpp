// encode and decode: a string variable into a new labelled long variable and back. Grammar:
//   encode varname [if exp] [in range], generate(newvar) [label(name) noextend]
//   decode varname [if exp] [in range], generate(newvar) [maxlength(#)]
// The new variable becomes visible only when the command succeeds; elsewhere than the selected
// observations it is missing (encode) or empty (decode).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/exprhooks.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

// The distinct strings of a string variable: an open-addressing table of views into the rows
// (which do not move while the command runs), each string numbered in the order first seen.
struct distinctdf {
    struct slot {
        const char* p = nullptr;  // the string's first byte in its row; null for an empty slot
        u32 len = 0;              // its length
        u32 id = 0;               // its number
    };
    std::vector<slot> table = std::vector<slot>(1024);  // a power of two, at most half full
    std::vector<std::string_view> strings;              // by number

    static u64 hash(const char* p, u32 len) {
        u64 h = 1469598103934665603ull;
        for (u32 i = 0; i < len; i++) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
        return h;
    }
    // The number of the string at p (len bytes), numbering it when new.
    u32 id(const char* p, u32 len) {
        const size_t mask = table.size() - 1;
        for (size_t i = hash(p, len) & mask;; i = (i + 1) & mask) {
            slot& s = table[i];
            if (!s.p) {
                s = {p, len, static_cast<u32>(strings.size())};
                strings.emplace_back(p, len);
                if (strings.size() * 2 > table.size()) grow();
                return static_cast<u32>(strings.size() - 1);
            }
            if (s.len == len && std::memcmp(s.p, p, len) == 0) return s.id;
        }
    }
    void grow() {
        std::vector<slot> old(table.size() * 2);
        old.swap(table);
        const size_t mask = table.size() - 1;
        for (const slot& s : old) {
            if (!s.p) continue;
            size_t i = hash(s.p, s.len) & mask;
            while (table[i].p) i = (i + 1) & mask;
            table[i] = s;
        }
    }
};

// Fills target from the strings of source and codes new strings into the set name; 0 or a code.
// line gives the observation range.
// The distinct strings of the selected observations are gathered first and visited in ascending
// byte order, so a new set gets the codes 1, 2, ... in that order and an existing set keeps its
// codes, new strings following its largest one.
int doit(const cmdline& line, int source, int target, const char* name, bool extend) {
    if (!vlfind(name) && !vlallocate(name, 0, 0)) return vlwhy();
    const size_t width = typlist[source - 1];
    distinctdf d;
    constexpr u32 NONE = 0xffffffffu;
    std::vector<u32> ids(static_cast<size_t>(std::max(0, line.last - line.first + 1)), NONE);
    const bool hasif = !exprhooks.empty(exprhooks.ifpgm);
    for (int j = 1; j <= nobs; j++) {
        if (j >= line.first && j <= line.last) {
            if (int rc = pollbreak()) return rc;
            const char* cell = dtaptr(source, j);
            if (*cell && (!hasif || selobs(j))) {
                ids[static_cast<size_t>(j - line.first)] = d.id(cell, static_cast<u32>(strnlen(cell, width)));
                continue;
            }
        }
        store(target, j, misval);
    }
    if (d.strings.empty()) return 0;
    std::vector<u32> order(d.strings.size());
    for (u32 i = 0; i < order.size(); i++) order[i] = i;
    std::sort(order.begin(), order.end(), [&d](u32 a, u32 b) { return d.strings[a] < d.strings[b]; });
    std::vector<double> codes(d.strings.size(), 0);  // every code is an integer of the long range
    int longest = 8;
    bool unexpected = false;
    vltxtindex bytext;
    const void* set = vlfind(name);
    std::vector<u32> fresh;  // the strings the set does not hold yet, ascending
    for (u32 k : order) {
        if (int rc = pollbreak()) return rc;
        const std::string_view text = d.strings[k];
        longest = std::max(longest, static_cast<int>(text.size()));
        if (!bytext.find(set, text, &codes[k])) continue;
        if (extend) {
            fresh.push_back(k);
        } else {
            keep lev(c_outlev, u8{LEV_ERROR});
            if (!unexpected) spout21("Unexpected values encountered:\n");
            spout21((std::string(text) + "\n").c_str());
            unexpected = true;
        }
    }
    if (!fresh.empty()) {
        std::vector<std::string_view> texts;
        for (u32 k : fresh) texts.push_back(d.strings[k]);
        int added = 0;
        const int first = vladdcodes(name, texts, &added);
        if (added < static_cast<int>(fresh.size())) return vlwhy();
        for (int i = 0; i < added; i++) codes[fresh[static_cast<size_t>(i)]] = first + i;
    }
    if (unexpected) return RC_DATANOTTRUE;
    for (int j = line.first; j <= line.last; j++) {
        const u32 k = ids[static_cast<size_t>(j - line.first)];
        if (k != NONE) istore(target, j, static_cast<i32>(codes[k]));
    }
    std::snprintf(fmtlist[target - 1], sizeof(fmt_t), "%%%d.0g", longest);
    return 0;
}

// Parses the line into line: the one variable of the list and the generate() name; 0 or a code.
int onevar(cmdline* line, int* v, std::string* gen) {
    if (int rc = parse({.vable = ABLE_REQUIRED, .opable = ABLE_OPTIONAL}, line)) return rc;
    if (line->nvars > 1) return error(RC_TOOMANYVARS);
    *v = line->var(0);
    name_t buf;
    findargname("generate", 1, buf);
    *gen = buf;
    return 0;
}

}  // namespace

int encode() {
    cmdline line;
    int source = 0;
    std::string gen;
    if (int rc = onevar(&line, &source, &gen)) return rc;
    if (is_numtype(typlist[source - 1])) return error(RC_NUMERICVAR);
    name_t lab;
    findargname("label", 1, lab);
    const bool extend = findopt("extend", 3, 1);
    if (!extend && !lab[0]) return errret("noextend option not allowed without label() option\n", RC_SYNTAX);
    if (int rc = chkopt()) return rc;
    if (gen.empty()) return error(RC_SYNTAX);
    if (int rc = addvar(gen.c_str(), ST_LONG)) return rc;
    const int target = nvar;
    const std::string name = lab[0] ? lab : gen;
    const bool existed = vlfind(name.c_str()) != nullptr;
    if (int rc = doit(line, source, target, name.c_str(), extend)) {
        if (!existed)
            if (void* set = vlfind(name.c_str())) dmrm(set);
        return rc;
    }
    i_nvar = target;
    copyz(lbllist[target - 1], sizeof(varname_t), name);
    putvarlab(varlist[target - 1], getvarlab(varlist[source - 1]));
    s_updata(target);
    return 0;
}

int decode() {
    cmdline line;
    int source = 0;
    std::string gen;
    if (int rc = onevar(&line, &source, &gen)) return rc;
    if (is_strtype(typlist[source - 1])) return error(RC_STRINGVAR);
    const char* setname = lbllist[source - 1];
    if (!setname[0]) return error2(NAME_NOTLABELED, varlist[source - 1]);
    void* set = vlfind(setname);
    if (!set) return errret(("value label " + std::string(setname) + " not found\n").c_str(), RC_NOTFOUND);
    int maxl = findopta("maxlength", 4, 244);
    if (int rc = chkopt()) return rc;
    if (int rc = chkrange("maxlength", maxl, 1, 244)) return rc;
    if (gen.empty()) return error(RC_SYNTAX);
    const int n = std::clamp(std::min(maxl, vlmaxlen(set)), 1, 244);
    if (int rc = addvar(gen.c_str(), n)) return rc;
    const int target = nvar;
    for (int j = 1; j <= nobs; j++) {
        const char* text = "";
        if (j >= line.first && j <= line.last) {
            if (pollbreak()) return 1;
            double x = dorir_data(source, j);
            if (selobs(j) && x != misval)
                if (const char* l = vlfindzval(set, x)) text = l;
        }
        std::memset(dtaptr(target, j), 0, static_cast<size_t>(n));
        safe_sstore(target, j, text);
    }
    putvarlab(varlist[target - 1], getvarlab(varlist[source - 1]));
    s_updata(target);
    i_nvar = target;
    return 0;
}

}  // namespace dorir
