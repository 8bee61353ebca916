// Option finders: after the standard parser has recorded where each option begins, a command
// asks for every option it knows by name and minimum abbreviation; each finder re-reads the
// option at its recorded position, parses its argument and marks it taken (status 3) or
// malformed (status 2). chkopt then reports the first option no finder took.
#pragma once
#include <span>

#include "engine/base/base.h"
#include "engine/base/strutil.h"

namespace dorir {

extern double cilevel;  // the confidence level of the current command
extern double dflt_cilevel;  // setting: default confidence level (95)

int workopt(const char* name, int minabbrev, int wantarg);
int workopt_lc(const char* name, int minabbrev, int wantarg);

// 1 when given, 0 when "no" + name is given, else dflt.
int findopt(const char* name, int minabbrev, int dflt);
int findopt_lc(const char* name, int minabbrev, int dflt);
// The integer of name(#), or dflt.
int findopta(const char* name, int minabbrev, int dflt);
// The numbers of name(numbers) into arr (at most n); the count read.
int findoptv(const char* name, int minabbrev, double* arr, int n, int missingok);
int findoptv_lc(const char* name, int minabbrev, double* arr, int n, int missingok);
int old_findoptv(const char* name, int minabbrev, double* arr, int n, int casesens);
// The variables of name(varlist) into dst (at most max); the count.
int findvlist(const char* name, int minabbrev, int* dst, int max);
// The words of name(words) joined by blanks into dst (fewer than size characters, at most
// maxwords words); "" when absent or malformed.
char* findargn(const char* name, int minabbrev, char* dst, int size, int maxwords);
// The argument of name(word), a name of one word, into dst; "" when absent or malformed.
inline char* findargname(const char* name, int minabbrev, name_t& dst) { return findargn(name, minabbrev, dst, static_cast<int>(NAME_CAP), 1); }
// The argument of name(...) exactly as typed (fewer than size characters); "" when absent.
char* findargasis(const char* name, int minabbrev, char* dst, int size);
// Removes one pair of quotes (plain or compound) around the whole of arg, in place: an argument
// taken as typed that names a file, directory or site, so that name("a b") names what
// name(a b) does.
char* unquotearg(char* arg);
// The file name of using(filename), or with saving set of saving(filename[, replace]), into
// dst (cut to fit; 499 bytes hold every name): 1 a file name, 2 a file name and replace, 0
// absent or malformed.
int findusg(int minabbrev, std::span<char> dst, int saving);
int findscal(int dflt);
int findlevellike(const char* name, int minabbrev);
int findlevel(int minabbrev);
// Copies the current option's argument (up to its closing parenthesis, cut to macrolen - 1
// characters and to fit dst) into dst and points the tokenizer at the copy.
void cpyarg(std::span<char> dst);
void resetopt();
// 0 when every option was taken; otherwise reports the first one and returns 198.
int chkopt();
int strhit(const char* prefix, const char* word);

}  // namespace dorir
