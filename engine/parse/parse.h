// The standard command parser and its results: the observation range and frame, the clause
// flags, the weight, the using file name and the option table, which the option finders
// (options.h) read afterwards.
#pragma once
#include "engine/base/base.h"
#include "engine/base/loopstate.h"
#include "engine/parse/options.h"

namespace dorir {

constexpr int MAXOPTS = 70;  // options one command line may carry

extern u8 orange;           // an in range was given
extern u8 ifclause;         // an if clause was given
extern u8 weclause;         // a weight or =exp clause was given
extern u8 wgttype;          // weight code: 0 plain, 1 aweight, 2 fweight, 4 pweight, 8 iweight
extern u8 origwgttype;      // the weight code as typed
extern u8 wgtold;           // the weight came in the old "= exp" form
extern int noptn;           // options given
extern const char* optlist[MAXOPTS];  // position of each option's name in the command line
extern u8 optavbl[MAXOPTS];           // status of each option: 0 unmatched, 2 malformed, 3 taken
extern int lastio;          // the option the last finder took (1-based), 0 when none

// Parses the rest of the command line by the parse controls; 0 or a return code (printed).
// Under by, later groups reuse the parse of the first.
[[nodiscard]] int parse();
[[nodiscard]] int parse1();
// Parses only [if] [in] [, options].
[[nodiscard]] int parse_ifinopts();
// Records the options after the comma; 0 or a return code.
[[nodiscard]] int proption();
[[nodiscard]] int prin();
int mkobsno();
[[nodiscard]] int prusing();
int prbexp();
// The weight code of a weight word (-1 when it names no kind).
int isweight(const char* word);
int setweightname(const char* word);
int iskey(const char* word);
// True when the rest of the line begins with a keyword of the standard syntax or holds the word
// using (the "varlist using file" form of the saving commands); the tokenizer is left where it was.
bool line_has_using();
int iskeyorb(const char* word);
int gettok_skipquote();
int moveto_opt_arg_end();

// Weights: a plain weight typed on the command line becomes the kind code (with a note when
// the weight was typed outside a program), and the word of a kind.
void wgtdflt(int code);
const char* wgtkeyword(int kind);

// Parses the names (or _all) that follow on the command line, each an existing object of the
// kind; 0 names given, -1 "_all" among them, -2 none (allowed), or a return code.
int chkdvlist(int kind, int allowempty, int keeppos, const char* what);

}  // namespace dorir
