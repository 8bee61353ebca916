// Value-label sets and variable labels. A value-label set is the payload of a named object of
// kind 1 under the set's name, laid out byte for byte as the dataset file stores it:
//   n (int32, 0..65536)  txtlen (int32)  off[n] (int32)  val[n] (int32, strictly ascending,
//   in the long encoding: .a-.z are 2147483622..2147483647, "." never appears)  text[txtlen]
// with the texts NUL-terminated and packed in the order they were added. Every insertion or
// removal makes a new object and removes the old one: a set pointer is invalid after any call
// that changes the set; callers go on with the pointer the call returns. A variable label is a
// named object of kind 6 under the variable's name holding its text (at most 80 characters).
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

struct cmdline;

constexpr int VL_MAXN = 65536;      // entries of one set
constexpr int VL_MAXTEXT = 32000;   // characters of one text
constexpr int VARLAB_MAX = 80;      // characters of a variable label or of the data label

// The code of the last set operation that can fail: 0, 134 too many entries or texts, 912 no
// code above the largest value is free, 950 no memory (the store printed its message), 9270 no
// set was given.
extern int vlrc;

// ---- lookups ------------------------------------------------------------------------------
// The set of that name, or null.
void* vlfind(const char* name);
// Entries of the set of that name; -1 when the name is empty or no such set exists.
int vlgetcount(const char* name);
// Entries of a set; 0 for null.
int vlnmappings(const void* set);
// Binary search for x (converted to the long encoding): its position, or ~p for the insertion
// position p (-1 for a null or empty set). With buf the text is copied (len - 1 characters at
// most unless len exceeds 32,000).
int vlfindval(const void* set, char* buf, int len, double x);
// The label of z (an integer or .a-.z), or null when z carries none or the set is null.
const char* vlfindzval(const void* set, double z);
// 0 and *x = the value of the first entry whose text equals text exactly; 1 when none.
int vlfindtxt(const void* set, const char* text, double* x);
// The value whose text equals text, or ".".
double vlsearch(const void* set, const char* text);

// Lookups by text for a run of many lookups within one command: the first entry of each text
// of a set is indexed once, the first time the set is asked (O(n)); each lookup is then one
// hash. An index belongs to a set pointer and holds only while that set is unchanged; added()
// keeps it current when a command grows the set itself by codes at its end (vladdcode).
class vltxtindex {
public:
    // vlfindtxt's answer: 0 and *x = the value of the first entry whose text equals text; 1
    // when none or the set is null.
    int find(const void* set, std::string_view text, double* x);
    // The set old became now by text added under code after its largest value.
    void added(const void* old, const void* now, std::string_view text, double code);
    // The code of a text not in the set named name (nor its index) for a reading that codes
    // unknown texts: the code it was given before, or the one that calls of vladdcode one
    // text after another would give it now; 0 when that call would refuse (vlrc set as it
    // would) or the name is empty. The texts wait, in the order given, until addnew().
    int newcode(const char* name, std::string_view text);
    // Adds the waiting texts to their sets under the codes given, one copy of each set
    // (vladdcodes). 0, or the vlrc of a failure.
    int addnew();

private:
    struct hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using textmap = std::unordered_map<std::string, double, hash, std::equal_to<>>;
    std::unordered_map<const void*, textmap> sets_;  // per set: each text and its first value
    // The codes given to new texts of one set and what the set will then hold.
    struct waiting {
        i64 n = 0;                       // its entries, those waiting included
        i64 top = 0;                     // its largest value
        u64 txtlen = 0;                  // its text bytes
        std::vector<std::string> texts;  // the texts waiting, in the order of their codes
        i32 first = 0;                   // the code of texts[0]
        textmap codes;                   // each text waiting and its code
    };
    std::unordered_map<std::string, waiting> new_;  // by set name
};
// Entry i: its text and its raw long value (no missing-value mapping).
void vlgetofi(const void* set, int i, const char** text, i32* ival);
// Entry i with the missing-value mapping: value and text; "." and "" outside 0..n-1.
void vlgetmapping(const void* set, int i, double* x, std::string* text);
// The length of the longest text; 0 for null or empty.
int vlmaxlen(const void* set);
// The columns the widest text takes where it is shown (textwidth.h); 0 for null or empty.
int vlmaxcols(const void* set);
// Smallest and largest labelled value (ignoring .a-.z), whether .a-.z are labelled, and the
// number of entries.
void vlinfo(const void* set, double* min, double* max, int* hasemiss, int* k);

// ---- changes -------------------------------------------------------------------------------
// Creates a set for n entries and txtlen text bytes, counts filled in; null with vlrc set.
void* vlallocate(const char* name, int n, int txtlen);
// Inserts (x, text) at position p, which must be x's sorted position; the new set, or null with
// vlrc set and the old set unchanged.
void* vladdlab(void* set, int p, const char* text, double x);
// Appends the texts in their order under successive codes after the set's largest value,
// creating the set when needed, as one call of vladdcode per text would, but copying the set
// once. The first code given (0 when none); *added the number of texts added. On a failure
// vlrc is set (134, 912, 950) and the texts before the failing one are kept.
int vladdcodes(const char* setname, const std::vector<std::string_view>& texts, int* added);
// Makes the set name from (value, text) pairs in any order, each value one that may carry a
// label (vlable); the first text of a repeated value wins. The new set, or null with vlrc set.
void* vlbuild(const char* name, const std::vector<std::pair<double, std::string>>& entries);
// Removes the entry at position p; the new set, or null with vlrc set.
void* vlrmlab(void* set, int p);
// One pair of label define: the value and its text (empty: the value's label is removed).
struct vlpairdf {
    double x;
    std::string text;
};
// Applies the pairs of label define to set name, set (made when null): each value's label is
// replaced, removed (an empty text) or added. 0, or vlwhy()'s code after a change that failed
// (a set made here is removed again).
int vldefine(const char* name, void* set, const std::vector<vlpairdf>& pairs);
// Appends text under the code after the set's largest value (1 for a new or empty set, or when
// the largest is negative), creating the set when needed; the code, or 0 on failure (vlrc set;
// a set created here is removed again). An empty set name labels nothing (0, vlrc 0).
int vladdcode(const char* setname, const char* text);
// 0 when x may carry a label (an integer from -2147483647 to 2147483620, or .a-.z); else 198,
// with "may not label #" written when loud.
int vlable(int loud, double x);
// Returns vlrc, first printing the message of 134 or 912.
int vlwhy();

// ---- text forms ----------------------------------------------------------------------------
// The first entry whose text cannot be written as a label define line that reads back exactly
// (a byte below blank or 255, unbalanced compound quotes, a backslash before $, ` or \); -1
// when every text can.
int vlunsaveable(const void* set);
// Writes the set as label define lines (one per entry, ascending); 0, the Break code, or 693
// when a write fails.
int vlwrite(int fd, const void* set);
// Writes the sets names as label define lines into the do-file file (replacing an old one only
// with replace), beside it until whole, so that a failure keeps the old file: nothing is written
// when a text of one of them could not be read back exactly (198, naming the set and value).
// 0 or a code after its message.
int vlsave(const std::vector<std::string>& names, const std::string& file, bool replace);
// Prints the entries (value in 12 columns, a blank, the text); 0 or the Break code.
int vllist(const void* set);

// ---- the dataset file and the readers -------------------------------------------------------
// Checks the layout of a set of len bytes (counts, offsets, terminated texts).
bool vlsetok(const char* set, long len);
// Reverses the byte order of every integer of a set of len bytes in place; false when the
// counts do not fit len.
bool vlrevbytes(char* set, long len);
// Builds the set name from an old-style table of n values and n labels of 8 bytes; the first
// label of a repeated value wins. 0, or 1 with vlrc set (no set is left behind).
int vloldvlab(const char* name, int n, const i16* values, const char* texts);
// A set whose longest label exceeds 32,000 characters is removed with a note (1); else 0.
int chklabisshort(void* set, const char* name);
void chklabisshortend(int removed);

// ---- coding while reading typed values -------------------------------------------------------
// Adds text under a new code to the set attached to the i-th variable of the list of line; the
// code, or 0 when the variable has no set or the set is full.
int vladdcode_for_var(const cmdline& line, int i, const char* text);
// The name of the set attached to the i-th variable of the list of line (empty when none); null
// for a string variable or no variable.
const char* vlsetname_for_var(const cmdline& line, int i);
// Looks the set of every variable of the list of line up again (sets move when they grow).
void refresh_labelsets(const cmdline& line, void** sets);
// The label-set table of the list of line: one set (or null) per element (the variable of a
// time-series recipe of the parsed list); with labels off every entry is null. 0, or 103 when
// the list has more than maxmaxvar elements (error printed).
int deflaba(const cmdline& line, int labels, std::vector<void*>* table);

// True when some variable uses the set name, in the current label language or another one.
bool vallabinuse(const char* name);

// ---- variable labels -----------------------------------------------------------------------
// Sets the variable label of the variable named varname (cut to 80 characters); an empty
// label removes it. Marks the layout changed. 0 or 950.
int putvarlab(const char* varname, const char* label);
// The variable label of the variable named varname ("" when none).
const char* getvarlab(const char* varname);

}  // namespace dorir
