// The machinery the tabulate family shares: whether an observation enters a table and with
// which weight (tbuse), the distinct values of a variable in the order first met (tbvals, the
// value list of tbadd), their display orders (tbsrt, tbsrtbycnt), and the writers of values,
// counts and the stub block of a table.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

// Whether observation obs enters a table of the parsed variables: -1 no (if condition, a
// missing value of a listed variable unless missing is set, a missing or zero weight), 0 yes
// with *w its weight (1 without a weight), or a positive code after its message (402 a
// negative weight of any kind, 401 a non-integer fweight, the Break code).
int tbuse(int missing, int obs, double* w);

// The distinct values of one variable in the order first met: entry k holds the first
// observation with the k-th value (values are read back from it). A hash of the values finds
// an entry in constant time; numbers compare as doubles (each missing code its own value),
// strings byte by byte.
class tbvals {
public:
    tbvals(int var, int limit);
    // The entry of obs's value, appending it when new; -134 after the message of 134 when a
    // value beyond limit entries is met.
    int add(int obs);
    // The entry of obs's value, or -1 when it has none.
    int find(int obs) const;
    int size() const { return static_cast<int>(first_.size()); }
    int obs(int k) const { return first_[static_cast<size_t>(k)]; }  // first observation of entry k
    int var() const { return var_; }
    bool isstr() const { return str_; }
    double num(int k) const;         // the numeric value of entry k
    std::string str(int k) const;    // the string value of entry k

private:
    int var_;                  // the variable
    int limit_;                // entries allowed
    bool str_;                 // a string variable
    std::vector<int> first_;   // first observation of each entry
    std::vector<double> nums_;  // numeric values of the entries
    std::unordered_map<u64, int> numidx_;          // value bits -> entry
    std::unordered_map<std::string, int> stridx_;  // string value -> entry
    double lastx_ = 0;         // the value of the last lookup and its entry (-1 none)
    int lastk_ = -1;
};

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
