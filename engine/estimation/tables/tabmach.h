// The machinery the tabulate family shares: whether an observation enters a table and with
// which weight (tbuse), the distinct values of a variable in the order first met (tbvals, the
// value list of tbadd), their display orders (tbsrt, tbsrtbycnt), and the writers of values,
// counts and the stub block of a table.
#pragma once
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/base/base.h"
#include "engine/base/platform.h"
#include "engine/data/vartype.h"
#include "engine/estimation/tables/tabout.h"

namespace dorir {

// Whether observation obs enters a table of the parsed variables: -1 no (if condition, a
// missing value of a listed variable unless missing is set, a missing or zero weight), 0 yes
// with *w its weight (1 without a weight), or a positive code after its message (402 a
// negative weight of any kind, 401 a non-integer fweight, the Break code).
int tbuse(int missing, int obs, double* w);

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
// each cell read once through a reader of its storage type (withcol, tabout.h) and one probe of
// its value list an observation, Break looked at every 4,096 observations. tally receives the
// observation and the entries of its values; observations with a missing value are passed over
// unless missing is set. 0, 134 after its message, or the Break code.
//
// The entry of an observation: a byte or int cell is looked up by its stored integer in a
// table of all of them (256 or 65,536), which the value list fills the first time each integer
// is met, so that the entries keep the order first met; other cells through the value list.
template <class Col>
struct tbentry {
    tbvals& vals;
    const Col& col;
    int missing;
    static constexpr int SKIP = -2;  // a missing value that is passed over
    static constexpr int kind() {
        if constexpr (std::is_same_v<Col, typedcol<ST_BYTE>>) return 1;
        else if constexpr (std::is_same_v<Col, typedcol<ST_INT>>) return 2;
        else return 0;
    }
    std::vector<int> memo = std::vector<int>(kind() == 1 ? 256 : kind() == 2 ? 65536 : 0, -1);
    // The entry of observation j, SKIP, or -134.
    int operator()(int j) {
        if constexpr (kind() != 0) {
            const char* cell = col.base + static_cast<size_t>(col.map[j - 1]) * col.w + col.off;
            size_t at;
            if constexpr (kind() == 1) {
                at = static_cast<size_t>(static_cast<int>(static_cast<signed char>(*cell)) + 128);
            } else {
                i16 c;
                std::memcpy(&c, cell, 2);
                at = static_cast<size_t>(static_cast<int>(c) + 32768);
            }
            int& k = memo[at];
            if (k == -1) {
                const double x = col(j);
                k = !missing && x >= misval ? SKIP : vals.addnum(x, j);
                if (k == -134) {
                    k = -1;
                    return -134;
                }
            }
            return k;
        } else {
            const double x = col(j);
            return !missing && x >= misval ? SKIP : vals.addnum(x, j);
        }
    }
};

template <class Col, class Tally>
int tbcount1(int lo, int hi, int missing, tbvals& vals, const Col& col, Tally&& tally) {
    tbentry<Col> entry{vals, col, missing};
    for (int j = lo; j <= hi; j++) {
        if ((j & 4095) == 0)
            if (int rc = pollbreak()) return rc;
        const int k = entry(j);
        if (k == tbentry<Col>::SKIP) continue;
        if (k < 0) return -k;
        tally(j, k);
    }
    return 0;
}
template <class RowCol, class ColCol, class Tally>
int tbcount2(int lo, int hi, int missing, tbvals& rows, const RowCol& rcol, tbvals& cols, const ColCol& ccol,
             Tally&& tally) {
    tbentry<RowCol> rowentry{rows, rcol, missing};
    tbentry<ColCol> colentry{cols, ccol, missing};
    for (int j = lo; j <= hi; j++) {
        if ((j & 4095) == 0)
            if (int rc = pollbreak()) return rc;
        // both values are looked at before either list grows, as for an observation that a
        // missing value in either keeps out
        if (!missing && (rcol(j) >= misval || ccol(j) >= misval)) continue;
        const int a = rowentry(j);
        if (a < 0) return -a;
        const int b = colentry(j);
        if (b < 0) return -b;
        tally(j, a, b);
    }
    return 0;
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
// The stub block of a table (text level): the variable's label (or name) at width w - 1 on the
// left of the bar; a two-way block also centres title over tw columns, on the lines above the
// last. The last line is left open for the column headings.
void tabstub(int var, int w, const std::string& title, int tw);
// The label of var, or its name when it has none.
std::string tblabel(int var);
// The value-label set of var (null: none).
void* tblabset(int var);
// The length of the longest label of a set, 0 for none.
int tblabmax(void* set);

}  // namespace dorir
