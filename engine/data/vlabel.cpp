// Value-label sets and variable labels (layout in vlabel.h). Lookup by value is a binary search
// over the ascending values; one lookup by text a linear scan, a run of them a hash index of the
// set (vltxtindex). Each change copies the whole set once into a new object of the exact new
// size; a run of new codes is added in one copy (vladdcodes).
#include "engine/base/reset.h"
#include "engine/data/vlabel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/base/version.h"
#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/objnames.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/output/spout.h"
#include "engine/output/textwidth.h"

namespace dorir {

// Keeps the texts attached to numeric values as packed blocks in the named-object store, with the
// descriptive texts of variables stored beside them. Lookups read a block through vlview;
// vlfindval finds a value, and its negative answer tells vladdlab where to insert. A change fills
// a second block from vlallocate under the same name and only then removes the old one, so earlier
// pointers are dead. Failure reasons travel in the shared vlrc, which later operations overwrite,
// so it has to be read at once. In bulk reading, newcode promises codes that addnew stores later
// through vladdcodes, so both must number alike.
int vlrc = 0;

static const resetter reset_here({vlrc});

namespace {

// A read-only view of a set's fields.
struct vlview {
    const char* p;  // the payload, or null
    i32 n = 0;      // entries
    i32 txtlen = 0; // bytes of the text area
    // A null set leaves n at 0, so loops over the entries do nothing, but off, val and text must
    // not be called on it. The view holds a bare pointer and dies with the set, so whatever is
    // needed must be read before dmrm. The integers are fetched by memcpy, which asks nothing of
    // their alignment.
    explicit vlview(const void* set) : p(static_cast<const char*>(set)) {
        if (!p) return;
        std::memcpy(&n, p, 4);
        std::memcpy(&txtlen, p + 4, 4);
    }
    i32 off(i32 i) const {
        i32 o;
        std::memcpy(&o, p + 8 + 4 * static_cast<size_t>(i), 4);
        return o;
    }
    // The values start right after the n offsets. With n = 3 the offsets take bytes 8-19, the
    // values 20-31, and the texts begin at byte 32.
    i32 val(i32 i) const {
        i32 v;
        std::memcpy(&v, p + 8 + 4 * (static_cast<size_t>(n) + static_cast<size_t>(i)), 4);
        return v;
    }
    const char* texts() const { return p + 8 + 8 * static_cast<size_t>(n); }
    const char* text(i32 i) const { return texts() + off(i); }
};

void put32(char* dst, i32 v) { std::memcpy(dst, &v, 4); }

// The set's name (from its object header).
std::string setname(const void* set) { return dmheader(const_cast<void*>(set))->name; }

}  // namespace

// ---- lookups ------------------------------------------------------------------------------

void* vlfind(const char* name) { return name && *name ? dmfind(name, DM_VLABEL, nullptr) : nullptr; }

// A stored count above VL_MAXN is answered with -1, just like a set that does not exist.
int vlgetcount(const char* name) {
    if (!name || !*name) return -1;
    void* set = vlfind(name);
    if (!set) return -1;
    int n = vlview(set).n;
    return n > VL_MAXN ? -1 : n;
}

int vlnmappings(const void* set) { return set ? vlview(set).n : 0; }

// Values 1, 3, 5 and x = 4: the search tries 3, moves right to 5, then stops with mid = 2 and
// returns ~2 = -3. The caller gets the insertion position back with ~. An empty set gives -1,
// which is ~0, so position 0 works for a first entry too.
int vlfindval(const void* set, char* buf, int len, double x) {
    vlview s(set);
    if (!set || s.n == 0) return -1;
    // The conversion cuts toward zero, so 3.7 would find the label of 3. Callers with values that
    // may have fractions must test them with vlable first, as vlfindzval does.
    const i32 v = stlong_of_stdouble(x);
    i32 lo = 0, hi = s.n - 1, mid = 0;
    while (hi >= lo) {
        mid = lo + (hi - lo) / 2;
        i32 here = s.val(mid);
        if (v == here) {
            if (buf && len > 0) copyz(buf, static_cast<size_t>(len), s.text(mid));
            return mid;
        }
        if (v < here) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
            // When the search ends on a step to the right, the insertion position is one past the
            // entry just tested. A step to the left needs no such move, because mid is then
            // already that position.
            mid = lo;
        }
    }
    return ~mid;
}

// The pointer returned lies inside the set and is valid only until the set changes.
const char* vlfindzval(const void* set, double z) {
    if (!set || vlable(0, z)) return nullptr;
    int i = vlfindval(set, nullptr, 0, z);
    return i >= 0 ? vlview(set).text(i) : nullptr;
}

// Entries are scanned by ascending value, so when a text occurs twice the smaller value wins. *x
// is left untouched when nothing matches.
int vlfindtxt(const void* set, const char* text, double* x) {
    vlview s(set);
    for (i32 i = 0; set && i < s.n; i++) {
        if (std::strcmp(s.text(i), text) == 0) {
            *x = stdouble_of_stlong(s.val(i));
            return 0;
        }
    }
    return 1;
}

double vlsearch(const void* set, const char* text) {
    double x;
    // x has a value only when vlfindtxt returns 0, so it is read in that branch alone.
    return vlfindtxt(set, text, &x) ? misval : x;
}

int vltxtindex::find(const void* set, std::string_view text, double* x) {
    if (!set) return 1;
    // The map entry is made before the set is read, so even an empty set is indexed once and not
    // scanned again on the next call.
    auto [at, isnew] = sets_.try_emplace(set);
    textmap& m = at->second;
    if (isnew) {
        vlview s(set);
        m.reserve(static_cast<size_t>(s.n));
        // try_emplace keeps the value already there, so a repeated text stays with its smallest
        // value, the same answer as vlfindtxt gives.
        for (i32 i = 0; i < s.n; i++) m.try_emplace(std::string(s.text(i)), stdouble_of_stlong(s.val(i)));
    }
    auto hit = m.find(text);
    if (hit == m.end()) return 1;
    *x = hit->second;
    return 0;
}

void vltxtindex::added(const void* old, const void* now, std::string_view text, double code) {
    auto at = sets_.find(old);
    // A set that was never asked has no index to carry over; the next find builds one from the
    // grown set.
    if (at == sets_.end()) return;
    // The map is taken out and the old key erased before the new one is stored, because at is
    // invalid after the erase and the new key must not inherit a stale entry.
    textmap m = std::move(at->second);
    sets_.erase(at);
    m.try_emplace(std::string(text), code);
    sets_[now] = std::move(m);
}

// Codes are worked out from a snapshot of the set taken at the first call for its name. The set
// must therefore not change in another way until addnew, or the codes handed out will differ from
// those stored.
int vltxtindex::newcode(const char* name, std::string_view text) {
    vlrc = 0;
    if (!name || !*name) return 0;
    auto [at, isnew] = new_.try_emplace(name);
    waiting& w = at->second;
    if (isnew) {
        // Without a set of that name the counters stay at 0, so the first text gets code 1.
        if (const void* set = vlfind(name)) {
            vlview s(set);
            w.n = s.n;
            w.top = s.n > 0 ? s.val(s.n - 1) : 0;
            w.txtlen = static_cast<u64>(s.txtlen);
        }
    }
    // A text given earlier in this run gets its old code back, and nothing is counted twice.
    if (auto hit = w.codes.find(text); hit != w.codes.end()) return static_cast<int>(hit->second);
    // the checks and the code of vladdcodes for one text
    if (w.n > 0 && w.top >= 2147483620) {
        vlrc = 912;
        return 0;
    }
    // The limit leaves out the closing NUL: a total of 2147483646 passes and becomes 2147483647
    // with it, the largest count an i32 can hold.
    if (w.n >= VL_MAXN || w.txtlen + text.size() > 2147483646u) {
        vlrc = 134;
        return 0;
    }
    // A largest value of 7 gives 8; a largest value of -5 gives 1, since new codes are always
    // positive.
    const i32 code = w.n == 0 || w.top + 1 <= 0 ? 1 : static_cast<i32>(w.top + 1);
    if (w.texts.empty()) w.first = code;
    w.n++;
    w.top = code;
    w.txtlen += text.size() + 1;
    w.texts.emplace_back(text);
    w.codes.try_emplace(std::string(text), code);
    return code;
}

int vltxtindex::addnew() {
    int failed = 0;
    for (auto& [name, w] : new_) {
        // A name whose first text was refused is in the map with nothing waiting.
        if (w.texts.empty()) continue;
        // The views point into w.texts, which stays unchanged until new_ is cleared below.
        const std::vector<std::string_view> texts(w.texts.begin(), w.texts.end());
        int added = 0;
        vladdcodes(name.c_str(), texts, &added);
        // The first failure is kept while the remaining sets are still processed, because each
        // vladdcodes call overwrites vlrc.
        if (vlrc && !failed) failed = vlrc;
    }
    new_.clear();
    sets_.clear();  // the sets grown are new sets
    vlrc = failed;
    return failed;
}

// With a null set neither output is written, and i is not checked against the range. Values of
// .a-.z come back as their raw codes from 2147483622 up.
void vlgetofi(const void* set, int i, const char** text, i32* ival) {
    if (!set) return;
    vlview s(set);
    *text = s.text(i);
    *ival = s.val(i);
}

void vlgetmapping(const void* set, int i, double* x, std::string* text) {
    vlview s(set);
    if (!set || i < 0 || i >= s.n) {
        *x = misval;
        text->clear();
        return;
    }
    *x = stdouble_of_stlong(s.val(i));
    *text = s.text(i);
}

int vlmaxlen(const void* set) {
    vlview s(set);
    int best = 0;
    for (i32 i = 0; set && i < s.n; i++) best = std::max(best, static_cast<int>(std::strlen(s.text(i))));
    return best;
}

// Differs from vlmaxlen, which counts bytes: a text can take fewer or more columns than it has
// bytes.
int vlmaxcols(const void* set) {
    vlview s(set);
    int best = 0;
    for (i32 i = 0; set && i < s.n; i++) {
        const char* t = s.text(i);
        best = std::max(best, tw_width(t, std::strlen(t)));
    }
    return best;
}

// Relies on the ascending order, in which .a-.z come after all ordinary values. For 1, 2, .a it
// gives min 1, max 2, hasemiss 1 and k 3.
void vlinfo(const void* set, double* min, double* max, int* hasemiss, int* k) {
    vlview s(set);
    *min = *max = misval;
    *hasemiss = 0;
    *k = 0;
    if (!set || s.n == 0) return;
    *k = s.n;
    *min = stdouble_of_stlong(s.val(0));
    // If even the smallest value is missing, all are, and there is no ordinary range to report.
    if (*min >= misval) {
        *min = *max = misval;
        *hasemiss = 1;
        return;
    }
    *max = stdouble_of_stlong(s.val(s.n - 1));
    if (*max < misval) return;
    *hasemiss = 1;
    // The largest entry is missing, so the walk goes back to the last ordinary value. It always
    // finds one, since the smallest was seen to be ordinary.
    for (i32 i = s.n - 1; i >= 0; i--) {
        double x = stdouble_of_stlong(s.val(i));
        if (x < misval) {
            *max = x;
            break;
        }
    }
}

// ---- changes -------------------------------------------------------------------------------

void* vlallocate(const char* name, int n, int txtlen) {
    // Only the two counts are filled in here; offsets, values and texts are left for the caller to
    // write. During a change the old set still exists under the same name, so the set should not
    // be looked up by name until the old one is removed.
    if (n > VL_MAXN || n < 0 || txtlen < 0) {
        vlrc = 134;
        return nullptr;
    }
    // The size is computed in 64 bits so that the sum cannot wrap. For n = 3 and 12 text bytes it
    // is 8 + 24 + 12 = 44.
    u64 size = 8 + 8 * static_cast<u64>(n) + static_cast<u64>(txtlen);
    char* p = static_cast<char*>(dmadd(name, DM_VLABEL, static_cast<int>(size), size));
    if (!p) {
        vlrc = 950;
        return nullptr;
    }
    put32(p, n);
    put32(p + 4, txtlen);
    vlrc = 0;
    return p;
}

// The new text goes to the end of the text area, so existing offsets stay as they are. Take 1 "no"
// and 5 "yes" with offsets 0, 3 and 7 text bytes: adding 3 "maybe" at p = 1 gives values 1, 3, 5,
// offsets 0, 7, 3 and 13 text bytes. A wrong p would break the order that vlfindval depends on.
void* vladdlab(void* set, int p, const char* text, double x) {
    if (!set) {
        vlrc = 9270;
        return nullptr;
    }
    vlview s(set);
    const size_t len = std::strlen(text);
    if (s.n >= VL_MAXN || static_cast<u64>(s.txtlen) + len > 2147483646u) {
        vlrc = 134;
        return nullptr;
    }
    std::string name = setname(set);
    char* q = static_cast<char*>(vlallocate(name.c_str(), s.n + 1, s.txtlen + static_cast<int>(len) + 1));
    if (!q) return nullptr;
    const i32 n1 = s.n + 1;
    // i counts the new entries and j the old ones; j stands still at the inserted entry, so
    // everything behind it moves up by one.
    for (i32 i = 0, j = 0; i < n1; i++) {
        bool isnew = i == p;
        put32(q + 8 + 4 * static_cast<size_t>(i), isnew ? s.txtlen : s.off(j));
        put32(q + 8 + 4 * (static_cast<size_t>(n1) + static_cast<size_t>(i)), isnew ? stlong_of_stdouble(x) : s.val(j));
        if (!isnew) j++;
    }
    char* t = q + 8 + 8 * static_cast<size_t>(n1);
    if (s.txtlen) std::memcpy(t, s.texts(), static_cast<size_t>(s.txtlen));
    std::memcpy(t + s.txtlen, text, len + 1);
    // The old set goes last, because its texts, and possibly text itself, are read from it until
    // here.
    dmrm(set);
    vlrc = 0;
    return q;
}

// Takes the entry out and closes the gap its text leaves. With "no", "yes", "maybe" at offsets 0,
// 3, 7, removing "yes" (t = 3, L = 4) moves "maybe" to offset 3 and shrinks the text area from 13
// to 9 bytes. p must be a valid position; it is not checked.
void* vlrmlab(void* set, int p) {
    if (!set) {
        vlrc = 9270;
        return nullptr;
    }
    vlview s(set);
    const i32 t = s.off(p);
    const i32 L = static_cast<i32>(std::strlen(s.text(p))) + 1;
    std::string name = setname(set);
    char* q = static_cast<char*>(vlallocate(name.c_str(), s.n - 1, s.txtlen - L));
    if (!q) return nullptr;
    const i32 n1 = s.n - 1;
    for (i32 i = 0, j = 0; i < s.n; i++) {
        if (i == p) continue;
        i32 o = s.off(i);
        // Texts lie in the order they were added, not by value, so the offset and not the entry's
        // position decides whether it shifts.
        put32(q + 8 + 4 * static_cast<size_t>(j), o > t ? o - L : o);
        put32(q + 8 + 4 * (static_cast<size_t>(n1) + static_cast<size_t>(j)), s.val(i));
        j++;
    }
    char* dst = q + 8 + 8 * static_cast<size_t>(n1);
    std::memcpy(dst, s.texts(), static_cast<size_t>(t));
    std::memcpy(dst + t, s.texts() + t + L, static_cast<size_t>(s.txtlen - t - L));
    dmrm(set);
    vlrc = 0;
    return q;
}

// Each pair works on the set the previous one returned. If a pair fails on a set that existed
// before, the changes of the earlier pairs stay.
int vldefine(const char* name, void* set, const std::vector<vlpairdf>& pairs) {
    const bool created = !set;
    if (!set && !(set = vlallocate(name, 0, 0))) return vlwhy();
    for (const vlpairdf& p : pairs) {
        int at = vlfindval(set, nullptr, 0, p.x);
        void* next = set;
        if (at >= 0) {
            // Replacing is a removal followed by an insertion at the same position, which is still
            // the right one because the neighbours did not change.
            next = vlrmlab(set, at);
            if (next && !p.text.empty()) next = vladdlab(next, at, p.text.c_str(), p.x);
        } else {
            next = vladdlab(set, ~at, p.text.c_str(), p.x);
        }
        if (!next) {
            int rc = vlwhy();
            if (created)
                if (void* s = vlfind(name)) dmrm(s);
            return rc;
        }
        set = next;
    }
    return 0;
}

int vladdcode(const char* name, const char* text) {
    int added;
    return vladdcodes(name, {std::string_view(text)}, &added);
}

// Works in two passes: the first counts how many texts fit and how many bytes they need, the
// second makes one new set and writes them. With a largest value of 2147483619 and two texts, the
// first gets 2147483620, the second is refused with 912, and *added is 1.
int vladdcodes(const char* name, const std::vector<std::string_view>& texts, int* added) {
    *added = 0;
    vlrc = 0;
    if (!name || !*name || texts.empty()) return 0;
    void* set = vlfind(name);
    const bool created = !set;
    if (created && !(set = vlallocate(name, 0, 0))) return 0;
    vlview s(set);
    // The codes vladdcode would give one after another, up to the first it would refuse.
    i64 top = s.n > 0 ? s.val(s.n - 1) : 0;
    const i32 first = s.n == 0 || top + 1 <= 0 || top >= 2147483620 ? 1 : static_cast<i32>(top + 1);
    u64 txtlen = static_cast<u64>(s.txtlen);
    size_t m = 0;
    int failed = 0;  // the code of the first text refused, which vlrc reports at the end
    for (; m < texts.size(); m++) {
        if (s.n > 0 || m > 0) {
            if (top >= 2147483620) {
                failed = 912;
                break;
            }
        }
        if (s.n + static_cast<i64>(m) >= VL_MAXN || txtlen + texts[m].size() > 2147483646u) {
            failed = 134;
            break;
        }
        txtlen += texts[m].size() + 1;
        top = first + static_cast<i64>(m);
    }
    if (m > 0) {
        const std::string setn = setname(set);
        const i32 n1 = s.n + static_cast<i32>(m);
        char* q = static_cast<char*>(vlallocate(setn.c_str(), n1, static_cast<int>(txtlen)));
        if (!q) {
            // A set made above is still empty here and must not be left behind under the name.
            if (created) dmrm(set);
            vlrc = 950;
            return 0;
        }
        // Offsets and values are copied as two blocks, because the values now start after n1
        // offsets instead of n. New codes exceed all old values, so appending keeps the order.
        std::memcpy(q + 8, s.p + 8, 4 * static_cast<size_t>(s.n));
        std::memcpy(q + 8 + 4 * static_cast<size_t>(n1), s.p + 8 + 4 * static_cast<size_t>(s.n), 4 * static_cast<size_t>(s.n));
        char* t = q + 8 + 8 * static_cast<size_t>(n1);
        if (s.txtlen) std::memcpy(t, s.texts(), static_cast<size_t>(s.txtlen));
        i32 at = s.txtlen;
        for (size_t k = 0; k < m; k++) {
            const i32 i = s.n + static_cast<i32>(k);
            put32(q + 8 + 4 * static_cast<size_t>(i), at);
            put32(q + 8 + 4 * (static_cast<size_t>(n1) + static_cast<size_t>(i)), first + static_cast<i32>(k));
            std::memcpy(t + at, texts[k].data(), texts[k].size());
            t[at + static_cast<i32>(texts[k].size())] = 0;
            at += static_cast<i32>(texts[k].size()) + 1;
        }
        dmrm(set);
    } else if (created) {
        dmrm(set);
    }
    // Set only now, since the successful vlallocate put vlrc back to 0.
    vlrc = failed;
    *added = static_cast<int>(m);
    return m > 0 ? first : 0;
}

// A value passes when it survives the trip to the long encoding and back. 2.5 becomes 2 and is
// refused; the plain "." is refused too, since it lies below .a and is not less than misval.
int vlable(int loud, double x) {
    if ((x >= extmisval(1) && x <= extmisval(26) && x == stdouble_of_stlong(stlong_of_stdouble(x))) ||
        (x < misval && stdouble_of_stlong(stlong_of_stdouble(x)) == x && stlong_of_stdouble(x) != 2147483621))
        return 0;
    if (loud & 1) {
        char b[600];
        safereforms(b, "%12.0g", x);
        std::string s = "may not label ";
        for (const char* c = b; *c; c++)
            if (*c != ' ') s += *c;
        errret((s + "\n").c_str(), RC_SYNTAX);
    }
    return RC_SYNTAX;
}

// 950 and 9270 are returned without a message from here.
int vlwhy() {
    if (vlrc == 134) errsay(RC_TOOMANYVALUES);
    if (vlrc == 912) errsay(RC_TOOLARGE);
    return vlrc;
}

// ---- text forms ----------------------------------------------------------------------------

// Whether a text reads back exactly from `"text"' on a line of a do-file: the line reader drops
// control bytes and 255 and turns tabs into blanks, the macro expansion gives a backslash
// before $, ` or another backslash its own meaning, and compound quotes must nest.
static bool saveable(const char* t) {
    int depth = 0;
    for (const char* c = t; *c; c++) {
        unsigned char u = static_cast<unsigned char>(*c);
        if (u < 0x20 || u == 0xFF) return false;
        if (u == '\\' && (c[1] == '$' || c[1] == '`' || c[1] == '\\')) return false;
        if (c[0] == '`' && c[1] == '"') depth++;
        // depth drops only when a closing quote is met. A closer before its opener fails at once,
        // even if an opener follows later.
        if (c[0] == '"' && c[1] == '\'' && --depth < 0) return false;
    }
    return depth == 0;
}

int vlunsaveable(const void* set) {
    vlview s(set);
    for (i32 i = 0; set && i < s.n; i++)
        if (!saveable(s.text(i))) return i;
    return -1;
}

// The text with $ and ` escaped for the macro expansion.
static std::string escaped(const char* t, size_t n) {
    std::string out;
    for (size_t i = 0; i < n && t[i]; i++) {
        if (t[i] == '$' || t[i] == '`') out += '\\';
        out += t[i];
    }
    return out;
}

// From version 600 on, the text is written whole in compound quotes. Below that it is cut to 8
// bytes and put in plain quotes, so a double quote inside becomes | to keep it from ending the
// text early.
int vlwrite(int fd, const void* set) {
    vlview s(set);
    if (!set || s.n == 0) return 0;
    const std::string name = setname(set);
    for (i32 i = 0; i < s.n; i++) {
        char num[600];
        safereforms(num, "%12.0g", stdouble_of_stlong(s.val(i)));
        std::string line = "label define " + name + " ";
        for (const char* c = num; *c; c++)
            if (*c != ' ') line += *c;
        const char* t = s.text(i);
        if (vernum >= 600) {
            line += " `\"" + escaped(t, std::strlen(t)) + "\"', modify\n";
        } else {
            std::string eight(t, strnlen(t, 8));
            for (char& c : eight)
                if (c == '"') c = '|';
            line += " \"" + escaped(eight.c_str(), eight.size()) + "\", modify\n";
        }
        // A short write counts as a failure like an error does, as the line would be cut off.
        if (dorir_write(fd, line.data(), line.size()) != static_cast<long>(line.size())) return RC_WRITEERR;
        if (stopflag) return stopflag;
    }
    return 0;
}

int vlsave(const std::vector<std::string>& names, const std::string& file, bool replace) {
    // Every text must read back exactly from the file before anything is written.
    for (const std::string& n : names) {
        // A name without a set passes this check and writes no lines later.
        void* set = vlfind(n.c_str());
        int bad = vlunsaveable(set);
        if (bad < 0) continue;
        double x;
        std::string text;
        vlgetmapping(set, bad, &x, &text);
        char num[600];
        safereforms(num, "%12.0g", x);
        std::string v = trimblnk(num);
        return errret(("value label " + n + ": the label of " + v +
                       " has a line break, a control character, unmatched compound quotes or a backslash"
                       " before $, ` or \\ and cannot be saved\n").c_str(), 198);
    }
    // Written beside its name, which it takes only when whole: a failure keeps the old file.
    kvnewfiledf f;
    if (int rc = kv_create(&f, file.c_str(), replace ? KV_REPLACE : 0)) return rc;
    for (const std::string& n : names) {
        int rc = vlwrite(f.fd, vlfind(n.c_str()));
        if (rc == RC_WRITEERR) return fierr(RC_WRITEERR, file.c_str());
        if (rc) return rc;
    }
    if (int rc = kv_commit(&f)) return rc;
    return 0;
}

int vllist(const void* set) {
    vlview s(set);
    for (i32 i = 0; set && i < s.n; i++) {
        char num[600];
        safereforms(num, "%12.0g", stdouble_of_stlong(s.val(i)));
        spout21(num);
        spout21(" ");
        spout21(s.text(i));
        if (int rc = newline()) return rc;
    }
    return 0;
}

// ---- the dataset file and the readers -------------------------------------------------------

bool vlsetok(const char* set, long len) {
    // All sizes must agree exactly: n = 2 with 7 text bytes needs len = 31. The count is compared
    // by division before it is multiplied.
    if (len < 8) return false;
    i32 n, t;
    std::memcpy(&n, set, 4);
    std::memcpy(&t, set + 4, 4);
    if (n < 0 || t < 0 || (len - 8) / 8 < n || len != 8 + 8 * static_cast<long>(n) + t) return false;
    // With a NUL as the last byte and every offset inside the text area, no text can run past the
    // end of the set.
    if (n > 0 && (t == 0 || set[len - 1] != 0)) return false;
    for (i32 i = 0; i < n; i++) {
        i32 off;
        std::memcpy(&off, set + 8 + 4 * static_cast<size_t>(i), 4);
        if (off < 0 || off >= t) return false;
    }
    return true;
}

// The counts are turned first, because n must be readable to know how many integers follow. The
// texts are single bytes and stay as they are. When n does not fit, the counts have already been
// reversed.
bool vlrevbytes(char* set, long len) {
    if (len < 8) return false;
    revbytes(set, 4);
    revbytes(set + 4, 4);
    i32 n;
    std::memcpy(&n, set, 4);
    if (n < 0 || (len - 8) / 8 < n) return false;
    for (i32 i = 0; i < 2 * n; i++) revbytes(set + 8 + 4 * static_cast<size_t>(i), 4);
    return true;
}

void* vlbuild(const char* name, const std::vector<std::pair<double, std::string>>& entries) {
    std::vector<std::pair<i32, size_t>> order;  // (value in the long encoding, entry)
    order.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); i++) order.emplace_back(stlong_of_stdouble(entries[i].first), i);
    // The stable sort keeps equal values in the order given, so unique, which keeps the first of a
    // run, leaves the first text of each value.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    order.erase(std::unique(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                order.end());
    u64 txtlen = 0;
    for (const auto& o : order) txtlen += entries[o.second].second.size() + 1;
    if (order.size() > static_cast<size_t>(VL_MAXN) || txtlen > 2147483646u) {
        vlrc = 134;
        return nullptr;
    }
    const i32 n = static_cast<i32>(order.size());
    char* set = static_cast<char*>(vlallocate(name, n, static_cast<int>(txtlen)));
    if (!set) return nullptr;
    char* texts = set + 8 + 8 * static_cast<size_t>(n);
    i32 at = 0;
    for (i32 i = 0; i < n; i++) {
        const std::string& t = entries[order[static_cast<size_t>(i)].second].second;
        put32(set + 8 + 4 * static_cast<size_t>(i), at);
        put32(set + 8 + 4 * (static_cast<size_t>(n) + static_cast<size_t>(i)), order[static_cast<size_t>(i)].first);
        std::memcpy(texts + at, t.c_str(), t.size() + 1);
        at += static_cast<i32>(t.size() + 1);
    }
    return set;
}

int vloldvlab(const char* name, int n, const i16* values, const char* texts) {
    void* set = vlallocate(name, 0, 0);
    if (!set) return 1;
    for (int i = 0; i < n; i++) {
        int p = vlfindval(set, nullptr, 0, values[i]);
        // A repeated value is skipped, so its first label stays.
        if (p >= 0) continue;
        // A label that fills all 8 bytes has no NUL, so its length is bounded by strnlen.
        std::string text(texts + 8 * static_cast<size_t>(i), strnlen(texts + 8 * static_cast<size_t>(i), 8));
        void* grown = vladdlab(set, ~p, text.c_str(), values[i]);
        if (!grown) {
            // vlrc is held over the removal, since the caller reads the reason from it.
            keep rc(vlrc);
            dmrm(set);
            return 1;
        }
        set = grown;
    }
    vlrc = 0;
    return 0;
}

// After a return of 1 the set is gone and its pointer must not be used.
int chklabisshort(void* set, const char* name) {
    if (vlmaxlen(set) <= VL_MAXTEXT) return 0;
    keep lev(c_outlev, u8{LEV_TEXT});
    spoutkdm((std::string("{p 0 13}value label ") + name + " contains labels longer than 32000 characters{p_end}\n").c_str());
    dmrm(set);
    return 1;
}

void chklabisshortend(int removed) {
    if (!removed) return;
    keep lev(c_outlev, u8{LEV_TEXT});
    std::string s = "{p 4 4}The maximum length of labels in this version of Dorir is 32000. The value label";
    s += removed > 1 ? "s mentioned were" : " mentioned was";
    s += " not loaded.{p_end}\n";
    spoutkdm(s.c_str());
}

// ---- coding while reading typed values -------------------------------------------------------

const char* vlsetname_for_var(const cmdline& line, int i) {
    if (i < 0 || i >= line.nvars) return nullptr;
    int v = line.var(i);
    if (v < 1 || v > nvar || is_strtype(typlist[v - 1])) return nullptr;
    return lbllist[v - 1];
}

int vladdcode_for_var(const cmdline& line, int i, const char* text) {
    const char* name = vlsetname_for_var(line, i);
    return name ? vladdcode(name, text) : 0;
}

void refresh_labelsets(const cmdline& line, void** sets) {
    if (!sets) return;
    for (int i = 0; i < line.nvars; i++) {
        // Slots of string variables are left as they were.
        int v = line.var(i);
        // every numeric variable's set, also one that the coding has just made
        if (v >= 1 && v <= nvar && is_numtype(typlist[v - 1])) sets[i] = vlfind(lbllist[v - 1]);
    }
}

int deflaba(const cmdline& line, int labels, std::vector<void*>* table) {
    table->clear();
    if (line.nvars == 0) return 0;
    if (line.nvars > maxmaxvar) return error(RC_TOOMANYVARS);
    table->assign(static_cast<size_t>(line.nvars), nullptr);
    if (!labels) return 0;
    for (int i = 0; i < line.nvars; i++) {
        // A list element with a recipe takes the set of the variable the recipe is built on.
        int v = varlist_rcp && varlist_rcp[i].recipe ? varlist_rcp[i].var : line.var(i);
        if (v >= 1 && v <= nvar && is_numtype(typlist[v - 1])) (*table)[static_cast<size_t>(i)] = vlfind(lbllist[v - 1]);
    }
    return 0;
}

// Checks the labels now attached first, then those stored for other languages in characteristics
// whose names begin with _lang_l_.
bool vallabinuse(const char* name) {
    if (!*name) return false;
    for (int v = 0; v < nvar; v++)
        if (std::strcmp(lbllist[v], name) == 0) return true;
    std::string list(CHARLEN, '\0');
    charload("_dta", "_lang_list", list);
    int words = 0;
    for (const char* c = list.c_str(); *c;) {
        while (*c == ' ') c++;
        if (!*c) break;
        words++;
        while (*c && *c != ' ') c++;
    }
    // With fewer than two languages there are no other attachments to search.
    if (words < 2) return false;
    char owner[33], cname[33];
    std::string text(CHARLEN, '\0');
    for (void* c = charnext(nullptr, nullptr, owner, cname, text); c;
         c = charnext(c, nullptr, owner, cname, text)) {
        if (std::strncmp(cname, "_lang_l_", 8) != 0) continue;
        const char* w = text.c_str();
        while (*w == ' ') w++;
        size_t len = std::strcspn(w, " ");
        // The first word must match in full length, so "sex" is not found in "sexes".
        if (len <= 32 && len == std::strlen(name) && std::strncmp(w, name, len) == 0) return true;
    }
    return false;
}

// ---- variable labels -----------------------------------------------------------------------

int putvarlab(const char* varname, const char* label) {
    while (void* p = dmfind0(varname, DM_VARLABEL)) dmrm(p);
    newdata = 1;
    size_t n = strnlen(label, VARLAB_MAX);
    if (n == 0) return 0;
    char* p = static_cast<char*>(dmadd(varname, DM_VARLABEL, static_cast<int>(n + 1), n + 1));
    if (!p) return RC_STOREMEM;
    std::memcpy(p, label, n);
    p[n] = 0;
    return 0;
}

// The pointer leads into the store and holds only until the label is changed or removed.
const char* getvarlab(const char* varname) {
    const char* p = static_cast<const char*>(dmfind(varname, DM_VARLABEL, nullptr));
    return p ? p : "";
}

}  // namespace dorir
