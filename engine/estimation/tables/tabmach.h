// The machinery the tabulate family shares: whether an observation enters a table and with
// which weight (tbuse), the distinct values of a variable in the order first met (tbvals, the
// value list of tbadd), their display orders (tbsrt, tbsrtbycnt), and the writers of values,
// counts and the stub block of a table.
#pragma once
#include <cstring>
#include <algorithm>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/base/base.h"
#include "engine/base/platform.h"
#include "engine/data/vartype.h"
#include "engine/estimation/tables/tabout.h"

namespace dorir {

struct cmdline;

// Whether observation obs enters a table of the variables of line: -1 no (its if condition, a
// missing value of a listed variable unless missing is set, a missing or zero weight), 0 yes
// with *w its weight (1 without a weight), or a positive code after its message (402 a
// negative weight of any kind, 401 a non-integer fweight, the Break code).
int tbuse(const cmdline& line, int missing, int obs, double* w);

// The distinct values of one variable in the order first met: entry k holds the first
// observation with the k-th value (values are read back from it). A hash of the values finds
// an entry in constant time; numbers compare as doubles (each missing code its own value),
// strings byte by byte. Numbers are found in a table of their bits with open addressing, small
// enough for a handful of values to stay in the nearest cache.
class tbvals {
public:
    tbvals(int var, int limit);
    // The entry of obs's value, appending it when new; -134 after the message of 134 when a
    // value beyond limit entries is met.
    int add(int obs);
    // The same for the number x of observation obs (a numeric variable).
    int addnum(double x, int obs) {
        if (lastk_ >= 0 && x == lastx_) return lastk_;
        const u64 b = bitsof(x);
        for (size_t i = hashof(b);; i = (i + 1) & (slots_.size() - 1)) {
            const numslot& sl = slots_[i];
            if (sl.entry < 0) return addnew(x, b, obs, i);
            if (sl.bits == b) {
                lastx_ = x;
                return lastk_ = sl.entry;
            }
        }
    }
    // The entry of obs's value, or -1 when it has none.
    int find(int obs) const;
    int size() const { return static_cast<int>(first_.size()); }
    int room() const { return limit_ - size(); }  // entries that may still be added
    int obs(int k) const { return first_[static_cast<size_t>(k)]; }  // first observation of entry k
    int var() const { return var_; }
    bool isstr() const { return str_; }
    double num(int k) const;         // the numeric value of entry k
    std::string str(int k) const;    // the string value of entry k

    // The bits a number is found by (-0 and 0 are one value).
    static u64 bitsof(double x) {
        if (x == 0) x = 0;
        u64 b;
        std::memcpy(&b, &x, 8);
        return b;
    }

private:
    struct numslot {
        u64 bits = 0;    // the value's bits
        int entry = -1;  // its entry; -1 for an empty slot
    };
    size_t hashof(u64 b) const { return static_cast<size_t>((b * 0x9E3779B97F4A7C15ull) >> shift_); }
    int addnew(double x, u64 b, int obs, size_t slot);
    int var_;                  // the variable
    int limit_;                // entries allowed
    bool str_;                 // a string variable
    std::vector<int> first_;   // first observation of each entry
    std::vector<double> nums_;  // numeric values of the entries
    std::vector<numslot> slots_;  // the numbers' table: a power of two, at most half full
    int shift_ = 64 - 6;          // 64 less the log2 of its size
    std::unordered_map<std::string, int> stridx_;  // string value -> entry
    double lastx_ = 0;         // the value of the last lookup and its entry (-1 none)
    int lastk_ = -1;
};

// The counting passes of the tables over numeric variables without an if condition or weights:
// each cell read once through a reader of its storage type (withcol, tabout.h), Break looked at
// every 4,096 observations. add receives each entry (or pair of entries) with its count, which
// may come in several parts; observations with a missing value are passed over unless missing
// is set. 0, 134 after its message, or the Break code.
//
// Byte and int cells (and pairs of bytes) are counted by their stored integers in a table of
// all of them, and the value lists then learn the values met in the order first met, which a
// second look at the first observations finds. Long, float and double cells of one variable are
// counted by their whole number when they hold one of a window of them (tbwhole), else by their
// bytes in a hash table, each count keeping its first observation (tbbytes), and the value
// list then learns the value of each in the order first met: cells of the same number or bytes
// hold the same value, and cells of different bytes that hold one value (0 and -0, a missing
// value written several ways) come together in the list's entry, first met where the first of
// them was. More distinct counts than the list may hold, and other cells, are looked up in the
// value list one by one.
template <class Col>
constexpr int tbrawkind() {
    if constexpr (std::is_same_v<Col, typedcol<ST_BYTE>>) return 1;
    else if constexpr (std::is_same_v<Col, typedcol<ST_INT>>) return 2;
    else return 0;
}

// The stored integer of a byte or int cell, raised to an index from 0, and the number of them.
template <class Col>
struct tbraw {
    static constexpr size_t size = tbrawkind<Col>() == 1 ? 256 : 65536;
    const Col col;  // the reader, held here so that the loops keep its fields in registers
    explicit tbraw(const Col& c) : col(c) {}
    size_t operator()(int j) const {
        const char* cell = col.cell(j);
        if constexpr (tbrawkind<Col>() == 1) {
            return static_cast<size_t>(static_cast<int>(static_cast<signed char>(*cell)) + 128);
        } else {
            i16 c;
            std::memcpy(&c, cell, 2);
            return static_cast<size_t>(static_cast<int>(c) + 32768);
        }
    }
};

// Runs body(lo', hi') over lo..hi in pieces of at most 4,096 observations, looking at Break
// between them; 0 or the Break code.
template <class Body>
int tbpieces(int lo, int hi, Body&& body) {
    for (int a = lo; a <= hi; a += 4096) {
        if (int rc = pollbreak()) return rc;
        body(a, std::min(hi, a + 4095));
    }
    return 0;
}

// The distinct cell bytes of one variable of 4 or 8 bytes a cell, counted with the first
// observation of each (tbcount1).
template <class K>
class tbbytes {
public:
    struct slot {
        K key = 0;        // the cell's bytes
        u32 count = 0;    // observations holding them; 0 for an empty slot
        i32 first = 0;    // the first of them
    };
    // Counts the cell of observation j; false when the table would hold more than limit keys.
    bool add(K key, int j, size_t limit) {
        for (size_t i = hashof(key);; i = (i + 1) & (slots_.size() - 1)) {
            slot& sl = slots_[i];
            if (sl.count == 0) {
                if (used_ >= limit) return false;
                sl = {key, 1, j};
                if (2 * ++used_ > slots_.size()) grow();
                return true;
            }
            if (sl.key == key) {
                sl.count++;
                return true;
            }
        }
    }
    // The keys met, with more, in the order first met.
    std::vector<slot> met(std::vector<slot> out = {}) const {
        for (const slot& sl : slots_)
            if (sl.count) out.push_back(sl);
        std::sort(out.begin(), out.end(), [](const slot& a, const slot& b) { return a.first < b.first; });
        return out;
    }
    size_t used() const { return used_; }

private:
    size_t hashof(K key) const { return static_cast<size_t>((static_cast<u64>(key) * 0x9E3779B97F4A7C15ull) >> shift_); }
    void grow() {
        std::vector<slot> old(slots_.size() * 2);
        old.swap(slots_);
        shift_--;
        for (const slot& sl : old) {
            if (!sl.count) continue;
            size_t i = hashof(sl.key);
            while (slots_[i].count) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = sl;
        }
    }
    std::vector<slot> slots_ = std::vector<slot>(64);  // a power of two, at most half full
    int shift_ = 64 - 6;                               // 64 less the log2 of its size
    size_t used_ = 0;                                  // keys held
};

// The bytes of the cells tbbytes counts for a reader, 0 for a reader it does not count.
template <class Col>
constexpr size_t tbbyteskind() {
    if constexpr (std::is_same_v<Col, typedcol<ST_LONG>> || std::is_same_v<Col, typedcol<ST_FLOAT>>) return sizeof(u32);
    else if constexpr (std::is_same_v<Col, typedcol<ST_DOUBLE>>) return sizeof(u64);
    else return 0;
}

// The whole numbers of a window of tbwindow values from the first one met (less half the
// window), which most variables of few values hold: counted at their place in an array, and
// their first observations, instead of by their bytes (tbcount1). The number of a long cell
// that is no missing code, or of a float or double cell that holds a whole number.
constexpr int tbwindow = 4096;
template <int T>
inline bool tbwhole(const char* cell, i64* n) {
    if constexpr (T == ST_LONG) {
        i32 v;
        std::memcpy(&v, cell, sizeof v);
        *n = v;
        return v < 2147483621;
    } else {
        const double x = cell_get(T, cell);
        if (!(x >= -1e9 && x <= 1e9)) return false;  // NaN, missing values and the far ones
        *n = static_cast<i64>(x);
        return static_cast<double>(*n) == x;
    }
}

template <class Col, class Add>
int tbcount1(int lo, int hi, int missing, tbvals& vals, const Col& col, Add&& add) {
    if constexpr (tbbyteskind<Col>() != 0) {
        using K = std::conditional_t<tbbyteskind<Col>() == sizeof(u32), u32, u64>;
        constexpr int T = std::is_same_v<Col, typedcol<ST_LONG>> ? ST_LONG : std::is_same_v<Col, typedcol<ST_FLOAT>> ? ST_FLOAT : ST_DOUBLE;
        using slot = typename tbbytes<K>::slot;
        tbbytes<K> t;
        std::vector<u32> counts(tbwindow, 0);  // observations of base + i
        std::vector<i32> firsts(tbwindow, 0);  // the first of them
        i64 base = 0;
        bool based = false;
        size_t inwindow = 0;  // values of the window met
        const size_t room = static_cast<size_t>(vals.room());
        bool whole = true;
        if (int rc = tbpieces(lo, hi, [&](int a, int b) {
                if (!whole) return;
                // What the loop reads and changes is its own, so that it stays in registers
                // rather than going back to memory at every observation.
                u32* const cnt = counts.data();
                const char* const cells = col.base;
                const i32* const map = col.map;
                const size_t w = col.w;
                i64 b0 = base;
                bool got = based;
                for (int j = a; j <= b; j++) {
                    const u32 p = static_cast<u32>(j - 1);
                    const char* cell = cells + static_cast<size_t>(p + static_cast<u32>(map[p])) * w;
                    i64 n;
                    if (tbwhole<T>(cell, &n)) [[likely]] {
                        if (!got) [[unlikely]] {
                            b0 = n - tbwindow / 2;
                            got = true;
                        }
                        const u64 i = static_cast<u64>(n - b0);
                        if (i < static_cast<u64>(tbwindow)) [[likely]] {
                            if (cnt[i]++ == 0) [[unlikely]] {
                                firsts[i] = j;
                                if (++inwindow + t.used() > room) {
                                    whole = false;
                                    break;
                                }
                            }
                            continue;
                        }
                    }
                    K key;
                    std::memcpy(&key, cell, sizeof key);
                    if (!t.add(key, j, room - inwindow)) {
                        whole = false;
                        break;
                    }
                }
                base = b0;
                based = got;
            }))
            return rc;
        if (whole) {
            std::vector<slot> counted;
            for (size_t i = 0; i < counts.size(); i++)
                if (counts[i]) counted.push_back(slot{0, counts[i], firsts[i]});
            for (const auto& sl : t.met(std::move(counted))) {
                const double x = col(sl.first);
                if (!missing && x >= misval) continue;
                const int k = vals.addnum(x, sl.first);
                if (k < 0) return -k;
                add(k, static_cast<double>(sl.count));
            }
            return 0;
        }
        // more distinct bytes than values allowed: the values one by one, below
    }
    if constexpr (tbrawkind<Col>() != 0) {
        const tbraw<Col> raw(col);
        std::vector<u64> n(tbraw<Col>::size, 0);
        if (int rc = tbpieces(lo, hi, [&](int a, int b) {
                for (int j = a; j <= b; j++) n[raw(j)]++;
            }))
            return rc;
        // the values met, in the order first met
        size_t left = 0;
        for (size_t v = 0; v < n.size(); v++) left += n[v] != 0;
        std::vector<u8> seen(n.size(), 0);
        for (int j = lo; j <= hi && left > 0; j++) {
            const size_t v = raw(j);
            if (seen[v]) continue;
            seen[v] = 1;
            left--;
            const double x = col(j);
            if (!missing && x >= misval) continue;
            const int k = vals.addnum(x, j);
            if (k < 0) return -k;
            add(k, static_cast<double>(n[v]));
        }
        return 0;
    } else {
        int rc = 0;
        const int brk = tbpieces(lo, hi, [&](int a, int b) {
            for (int j = a; j <= b && rc == 0; j++) {
                const double x = col(j);
                if (!missing && x >= misval) continue;
                const int k = vals.addnum(x, j);
                if (k < 0) {
                    rc = -k;
                    break;
                }
                add(k, 1.0);
            }
        });
        return brk ? brk : rc;
    }
}

template <class RowCol, class ColCol, class Add>
int tbcount2(int lo, int hi, int missing, tbvals& rows, const RowCol& rcol, tbvals& cols, const ColCol& ccol,
             Add&& add) {
    if constexpr (tbrawkind<RowCol>() == 1 && tbrawkind<ColCol>() == 1) {
        const tbraw<RowCol> rraw(rcol);
        const tbraw<ColCol> craw(ccol);
        std::vector<u64> n(256 * 256, 0);
        if (int rc = tbpieces(lo, hi, [&](int a, int b) {
                for (int j = a; j <= b; j++) n[rraw(j) * 256 + craw(j)]++;
            }))
            return rc;
        // the pairs met, in the order first met; a pair with a missing value is passed over
        // before either list learns its values
        size_t left = 0;
        for (u64 c : n) left += c != 0;
        std::vector<u8> seen(n.size(), 0);
        std::vector<int> rowk(256, -1), colk(256, -1);
        for (int j = lo; j <= hi && left > 0; j++) {
            const size_t a = rraw(j), b = craw(j);
            if (seen[a * 256 + b]) continue;
            seen[a * 256 + b] = 1;
            left--;
            const double x = rcol(j), y = ccol(j);
            if (!missing && (x >= misval || y >= misval)) continue;
            if (rowk[a] < 0 && (rowk[a] = rows.addnum(x, j)) < 0) return -rowk[a];
            if (colk[b] < 0 && (colk[b] = cols.addnum(y, j)) < 0) return -colk[b];
            add(rowk[a], colk[b], static_cast<double>(n[a * 256 + b]));
        }
        return 0;
    } else {
        int rc = 0;
        const int brk = tbpieces(lo, hi, [&](int a, int b) {
            for (int j = a; j <= b && rc == 0; j++) {
                const double x = rcol(j), y = ccol(j);
                if (!missing && (x >= misval || y >= misval)) continue;
                const int ra = rows.addnum(x, j);
                if (ra < 0) {
                    rc = -ra;
                    break;
                }
                const int cb = cols.addnum(y, j);
                if (cb < 0) {
                    rc = -cb;
                    break;
                }
                add(ra, cb, 1.0);
            }
        });
        return brk ? brk : rc;
    }
}

// The display order of a list: entries 0 … n-1 by ascending value (missing values after the
// numbers in their own order; strings in byte order), followed by n for the totals.
std::vector<int> tbsrt(const tbvals& v);
// The same by descending count, ties by ascending value.
std::vector<int> tbsrtbycnt(const tbvals& v, const std::vector<double>& counts);
// Compares entries a and b of a list by value: <0, 0, >0.
int tbcmp(const tbvals& v, int a, int b);

// The string value of var in obs cut to width characters, right-aligned in width columns, as
// plain text.
void tbreformstr(int var, int obs, int width);
// The value of entry k of a list in width columns: a string cut and right-aligned, a number by
// its label from set when it has one, else by fmt (text level).
void tbvalue(const tbvals& vals, int k, const char* fmt, void* set, int width);
// A count with thousands separators right-aligned in width (10 or 11) columns.
void tabcomma(int width, double x);
// The text tabcomma right-aligns for a whole count that the format gives as its digits in
// groups of three (below 1e9 in 11 columns, 1e8 in 10), made without the format; empty for
// any other number, and while the comma is the decimal point.
std::string tbwholecommas(int width, double x);
// The text of a whole number of fewer than eight digits by the format "%9.0g", made without the
// format; empty for any other format or number.
std::string tbwholeg(const char* fmt, double x);
// The stub block of a table (text level): the variable's label (or name) at width w - 1 on the
// left of the bar; a two-way block also centres title over tw columns, on the lines above the
// last. The last line is left open for the column headings.
void tabstub(int var, int w, const std::string& title, int tw);
// The label of var, or its name when it has none.
std::string tblabel(int var);
// The value-label set of var (null: none).
void* tblabset(int var);
// The columns the widest label of a set takes, 0 for none.
int tblabmax(void* set);

}  // namespace dorir
