// Variable lists: the parsed variable list that the standard parser leaves for a command
// (variable numbers in the order given, a parallel array of time-series recipes and the
// parenthesised groups), the parsers of lists of existing and of new variables, variable lists
// in options, single-variable lookup with ~ patterns, wildcard matching and the abbreviation of
// names for display.
#pragma once
#include <span>
#include <string>

#include "engine/base/base.h"
#include "engine/base/loopstate.h"

namespace dorir {

extern u8 deftype;              // setting: storage type of new variables (254 float)
extern u8 dorir_varabbrev;      // setting: variable names may be abbreviated
extern int nblist;              // closed parenthesised groups, 0 to 5
extern int blist[6];            // group bounds in varlist_vr
extern u8 vrange;               // a variable list was given
extern const char esamplename[];  // the hidden estimation-sample marker "(e)"
extern char abvarret[64];       // result of abvar

// Parses the variable list at the tokenizer and pushes back the token after it.
int ssvlist();
int ssvlist1();
// After the variable first, reads "-" and the name that ends a range (tokens read with
// breakset); the range's last variable into *last (first when no "-" follows, the token then
// pushed back). 0 or a return code (printed).
int vlrangeend(int first, const char* breakset, int* last);
int ssvlist0(int type);
int opervlist();
// Appends variable v (no recipe) to the parsed list; 103 when the list is full.
int vlappend(int v);
// "label:  name:  string variable not allowed" (want 1) or "... numeric variable not allowed"
// (want 2) for variable v at the error level, without "label:  " when the label is empty;
// returns 109.
int vartypeerr(const std::string& label, int v, int want);
// 0, or vartypeerr for the first string variable of the parsed list (through an operated
// entry, the variable behind it): commands that read their variables as numbers call it before
// they change any result.
int numvarlist();

// The work record of one operator element.
struct operelemdf {
    int count;          // numbers of the number list (0: no list)
    int numbers[100];   // the number list
    char before[240];   // the operator text before the number list
    char after[240];    // the operator text after it
};
// Finds the operator element that starts at start: its end, the split between operator and
// variable part, and the end of the variable part; 0 or a return code (printed).
int operelement(const char* start, const char** split, const char** varbeg, const char** varend,
                const char** end);
// Reads the operator element that begins at the last token and calls attach for each of its
// variables with each of its operators, in order; leaves the tokenizer after the element. 0 or
// a return code (printed); 101 when the command allows no operators.
using operattachfn = int (*)(int var, const rcpdf* recipe, void* ctx);
int operelement_each(operattachfn attach, void* ctx);
int initextractrecipe(operelemdf* rec, const char* start, const char* split);
// The i-th operator text of the element into dst (cut to fit); 0 after the last.
int extractrecipe(std::span<char> dst, const operelemdf* rec, int i);
// The i-th variable of the element's variable part into *var and its own operators into
// innerop (cut to fit); 0, -1 after the last, or a return code (printed).
int extractvariable(int* var, std::span<char> innerop, const char* split, const char* end, int i);

// The variables a pattern (with *, ? or ~) names, into dst (at most max); 0 or a return code.
int varlistpattern(const char* pattern, int* dst, int* count, int max);
int varlistoption(int* dst, int* count, int max, const char* close);
int varlistoption1(int* dst, int* count, int max);
int genfindvar(const char* name);
bool wildmatch(const char* pattern, int plen, const char* name, int nlen);
const char* abvar(const char* name, int w);
// name without its trailing digits into dst (cut to fit); 198 when it has none.
int get_stub(std::span<char> dst, const char* name);
int chk_stub(const char* stub, const char* name);
// Parses text as a list of existing variables (time-series operators allowed) or, with newlist,
// of new variables (which it creates), with nothing else on it; the names (operator entries
// spelled, e.g. L.x) joined by single blanks into *out. 0 or a return code (printed).
int parse_varnames(const char* text, int newlist, std::string* out);
// True for the hidden estimation-sample marker "(e)".
bool isesample(int v);
int vlistinvalid();
int ambiguous(const char* name);

}  // namespace dorir
