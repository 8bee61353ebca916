// Table machinery of the tabulate family (tabmach.h). Value lists keep the values in the order
// first met, as the tables number them; a hash of the values replaces the linear search, and
// the orders are sorts of the distinct values, so a table of many categories costs one lookup
// an observation.
#include "engine/estimation/tables/tabmach.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numeric>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/exprhooks.h"
#include "engine/data/labfmt.h"
#include "engine/data/vlabel.h"
#include "engine/estimation/tables/stringpiece.h"
#include "engine/estimation/tables/tabout.h"
#include "engine/output/textwidth.h"
#include "engine/parse/parse.h"

namespace dorir {

// Returns 0 when the observation counts, -1 when it is to be skipped, and otherwise the code of an
// error or a break. On 0 *w holds its weight, 1 without weights; a skipped observation leaves *w
// at 0.
int tbuse(const cmdline& line, int missing, int obs, double* w) {
    *w = 0;
    if (line.ifgiven && !selobs(obs)) return -1;
    if (!missing) {
        for (int i = 0; i < line.nvars; i++) {
            const int v = line.var(i);
            if (is_strtype(typlist[v - 1])) {
                // A string is missing when it is empty, so looking at its first byte is enough.
                if (*dtaptr(v, obs) == 0) return -1;
            } else if (colread(v)(obs) >= misval) {
                return -1;
            }
        }
    }
    if (line.weighted) {
        const double v = exprhooks.eval(exprhooks.wepgm, obs);
        // Missing weights lie at or above misval, so they are dropped here before the sign and
        // whole-number checks; a zero weight skips the observation without an error.
        if (v >= misval) return -1;
        if (v < 0) return error(RC_NEGWEIGHT);
        if (v == 0) return -1;
        if (line.wgttype == FWEIGHT && v != std::floor(v)) return error(RC_NONINTFWEIGHT);
        *w = v;
    } else {
        *w = 1;
    }
    return pollbreak();
}

// ---- value lists -----------------------------------------------------------------------------

tbvals::tbvals(int var, int limit) : var_(var), limit_(limit), str_(is_strtype(typlist[var - 1])) {
    // Only numeric values use the slot table; strings are looked up in stridx_. The size must stay
    // a power of two, because probing wraps with a mask of size - 1.
    if (!str_) slots_.resize(64);
}

// Enters a value known to be absent; slot must be the empty slot where its probe ended. Returns
// the new value's number, or -134 with the list unchanged when the limit is reached.
int tbvals::addnew(double x, u64 b, int obs, size_t slot) {
    const int k = size();
    if (k >= limit_) {
        errsay(RC_TOOMANYVALUES);
        return -134;
    }
    // Filled before the table may grow, so that the rehash carries the new value along; after
    // growth the index slot no longer holds.
    slots_[slot] = {b, k};
    first_.push_back(obs);
    // Negative zero compares equal to 0 and is stored as plain 0, so no sign shows up in the
    // table.
    nums_.push_back(x == 0 ? 0 : x);
    // Keeps the table less than half full, so a probe always meets an empty slot and ends. With 64
    // slots the 32nd value triggers growth, as 2 * 33 > 64.
    if (2 * (first_.size() + 1) > slots_.size()) {
        // twice the room: every value again into the larger table
        std::vector<numslot> old(slots_.size() * 2);
        old.swap(slots_);
        // Goes with the doubling and must come before the loop, since the values are rehashed for
        // the new size.
        shift_--;
        for (const numslot& sl : old) {
            if (sl.entry < 0) continue;
            size_t i = hashof(sl.bits);
            while (slots_[i].entry >= 0) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = sl;
        }
    }
    lastx_ = x;
    return lastk_ = k;
}

double tbvals::num(int k) const { return nums_[static_cast<size_t>(k)]; }

// The text is read again from the observation where the value was first met, so that observation
// must still hold it.
std::string tbvals::str(int k) const { return tbstrval(var_, obs(k)); }

// Gives the number of the observation's value, or -1 when the list lacks it; nothing is added.
int tbvals::find(int obs) const {
    if (str_) {
        auto it = stridx_.find(tbstrval(var_, obs));
        return it == stridx_.end() ? -1 : it->second;
    }
    const u64 b = bitsof(colread(var_)(obs));
    for (size_t i = hashof(b);; i = (i + 1) & (slots_.size() - 1)) {
        const numslot& sl = slots_[i];
        if (sl.entry < 0) return -1;
        if (sl.bits == b) return sl.entry;
    }
}

int tbvals::add(int obs) {
    const int k = size();
    if (str_) {
        // Inserts and looks up in one step. A known value returns its number even when the list is
        // full; a new one over the limit is erased again, so that stridx_ and first_ stay in step.
        auto [it, isnew] = stridx_.try_emplace(tbstrval(var_, obs), k);
        if (!isnew) return it->second;
        if (k >= limit_) {
            stridx_.erase(it);
            errsay(RC_TOOMANYVALUES);
            return -134;
        }
        first_.push_back(obs);
        return k;
    }
    return addnum(colread(var_)(obs), obs);
}

int tbcmp(const tbvals& v, int a, int b) {
    if (v.isstr()) {
        const int c = std::strcmp(v.str(a).c_str(), v.str(b).c_str());
        return c;
    }
    const double x = v.num(a), y = v.num(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// Returns value numbers in ascending order of value, plus a last entry n that the sorts leave in
// place. Values met as 3, 1, 2 give 1, 2, 0, 3.
std::vector<int> tbsrt(const tbvals& v) {
    const int n = v.size();
    std::vector<int> order(static_cast<size_t>(n) + 1);
    std::iota(order.begin(), order.end(), 0);
    if (v.isstr()) {
        // The texts are fetched once up front, so comparisons need not build them again.
        std::vector<std::string> s(static_cast<size_t>(n));
        for (int k = 0; k < n; k++) s[static_cast<size_t>(k)] = v.str(k);
        std::sort(order.begin(), order.begin() + n, [&](int a, int b) {
            return std::strcmp(s[static_cast<size_t>(a)].c_str(), s[static_cast<size_t>(b)].c_str()) < 0;
        });
    } else {
        std::sort(order.begin(), order.begin() + n, [&](int a, int b) { return v.num(a) < v.num(b); });
    }
    return order;
}

std::vector<int> tbsrtbycnt(const tbvals& v, const std::vector<double>& counts) {
    std::vector<int> order = tbsrt(v);
    const int n = v.size();
    // Largest count first; stability keeps equal counts in ascending order of value. Values 3, 1,
    // 2 with counts 5, 2, 5 give 2, 0, 1.
    std::stable_sort(order.begin(), order.begin() + n,
                     [&](int a, int b) { return counts[static_cast<size_t>(a)] > counts[static_cast<size_t>(b)]; });
    return order;
}

// ---- writers ---------------------------------------------------------------------------------

// Values and labels are cut and padded in the columns they take, a cut falling between
// characters (textwidth.h).
void tbreformstr(int var, int obs, int width) { spout21(tw_fit(tbstrval(var, obs), width, 1).c_str()); }

void tbvalue(const tbvals& vals, int k, const char* fmt, void* set, int width) {
    c_outlev = LEV_TEXT;
    if (vals.isstr()) {
        tbreformstr(vals.var(), vals.obs(k), width);
        return;
    }
    // Unlabelled whole numbers take the quick path; an empty result from tbwholeg means it does
    // not apply, and reformld does the work.
    if (!set) {
        std::string t = tbwholeg(fmt, vals.num(k));
        if (!t.empty()) {
            rjust(t, width);
            spout21(t.c_str());
            return;
        }
    }
    reformld(fmt, set, width, vals.num(k));
}

// The digits of v, in groups of three apart by commas when commas is set.
static std::string wholedigits(u32 v, bool commas) {
    char digits[16];
    int n = 0;
    for (;; v /= 10) {
        // Digits are built last first, and a comma takes a place too, so one is due at n = 3, 7,
        // 11: 1234567 becomes 1,234,567. The longest u32 needs 13 of the 16 places.
        if (commas && n > 0 && n % 4 == 3) digits[n++] = ',';
        digits[n++] = static_cast<char>('0' + v % 10);
        if (v < 10) break;
    }
    return std::string(std::make_reverse_iterator(digits + n), std::make_reverse_iterator(digits));
}

std::string tbwholecommas(int width, double x) {
    // The bounds are what fits with commas: 999,999,999 fills 11 columns and 99,999,999 fills 10.
    // An empty result tells the caller to format x itself; the negated test also turns away NaN.
    if (!(x >= 0 && x < (width == 11 ? 1e9 : 1e8)) || x != std::trunc(x) || dorir_dpc) return {};
    return wholedigits(static_cast<u32>(x), true);
}

std::string tbwholeg(const char* fmt, double x) {
    // Below 1e7 a sign and seven digits fit the nine columns, and the cast to u32 cannot overflow.
    if (std::strcmp(fmt, "%9.0g") != 0 || !(std::fabs(x) < 1e7) || x != std::trunc(x)) return {};
    std::string t = (x < 0 ? "-" : "") + wholedigits(static_cast<u32>(std::fabs(x)), false);
    rjust(t, 9);
    return t;
}

void tabcomma(int width, double x) {
    std::string s = tbwholecommas(width, x);
    if (s.empty()) {
        s = sreforms(width == 11 ? "%13.0gc" : "%12.0gc", x);
        s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
    }
    // Too wide even without its leading blanks, so the number is written in a narrower format
    // instead.
    if (static_cast<int>(s.size()) > width) {
        reforms(width == 11 ? "%11.0gc" : "%10.0gc", x);
        return;
    }
    spout21(tw_pad(s, width, 1).c_str());
}

std::string tblabel(int var) {
    std::string s = getvarlab(var_name(var));
    return s.empty() ? var_name(var) : s;
}

void* tblabset(int var) { return lbllist[var - 1][0] ? vlfind(lbllist[var - 1]) : nullptr; }

int tblabmax(void* set) { return set ? vlmaxcols(set) : 0; }

// Writes the label of var broken into lines of w - 1 columns, each followed by a blank and the
// bar. The last line is left open for the caller to continue.
void tabstub(int var, int w, const std::string& title, int tw) {
    const std::string text = tblabel(var);
    auto right = [](const std::string& s, int width) { return tw_pad(s, width, 1); };
    if (title.empty()) {
        for (int k = 1;; k++) {
            std::string piece = stringpiece(k, w - 1, text, 1);
            // An empty first piece still gets its line, so the bar is drawn at least once.
            if (piece.empty() && k > 1) break;
            if (k > 1) tbendl();
            tbtext(LEV_TEXT, right(piece, w - 1) + " ");
            tbkdm(LEV_TEXT, "{c |}");
        }
        return;
    }
    const int nL = nooflines(text, w - 1), nT = nooflines(title, tw - 1);
    const int lines = std::max(nT + 1, nL);
    for (int k = 1; k <= lines; k++) {
        const int piece = k - (lines - nL);
        if (piece >= 1)
            tbtext(LEV_TEXT, right(stringpiece(piece, w - 1, text, 1), w - 1) + " ");
        else
            tbblanks(LEV_TEXT, w);
        tbkdm(LEV_TEXT, "{c |}");
        const int j = k - (lines - nT - 1);
        if (j >= 1 && j <= nT) {
            const std::string t = stringpiece(j, tw - 1, title, 1);
            tbblanks(LEV_TEXT, ((tw - 1) - tw_width(t)) / 2 + 1);
            tbtext(LEV_TEXT, t);
        }
        if (k < lines) tbendl();
    }
}

}  // namespace dorir
