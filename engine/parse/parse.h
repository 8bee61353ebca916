// The standard command parser's results and entry points as the rest of the engine reads them:
// the observation range and frame, the clause flags, the using file name and the option
// table, with the option finders that commands use after parsing.
#pragma once
#include "engine/base.h"

namespace dorir {

constexpr int MAXOPTS = 70;  // options one command line may carry

extern int nobs1, nobs2;    // first and last observation of the in range
extern int nobss1, nobss2;  // frame of _n and _N in expressions (the by-group under by)
extern u8 orange;           // an in range was given
extern u8 ifclause;         // an if clause was given
extern u8 weclause;         // a weight or =exp clause was given
extern u8 wgttype;          // weight code: 0 plain, 1 aweight, 2 fweight, 4 pweight, 8 iweight
extern u8 origwgttype;      // the weight code as typed
extern u8 wgtold;           // the weight came in the old "= exp" form
extern char filesp[500];    // the using file name; empty when absent
extern int noptn;           // options given
extern const char* optlist[MAXOPTS];  // position of each option's name in the command line
extern u8 optavbl[MAXOPTS];           // status of each option: 0 unmatched, 2 malformed, 3 taken
extern int lastio;          // the option the last finder matched (1-based), 0 when none

// Parses the rest of the command line by the parse controls; 0 or a return code (printed).
int parse();

// Records the options from the tokenizer's position on (up to a token that cannot begin an
// option, where the tokenizer is left); 0 or 1003 for too many options.
int proption();

// Option finders: each looks for the option name (matched to at least minabbrev characters).
int findopt(const char* name, int minabbrev, int dflt);
int findopta(const char* name, int minabbrev, int dflt);
// The argument of name(...) as typed (at most size - 1 characters); "" when absent.
char* findargasis(const char* name, int minabbrev, char* dst, int size);
// The file name of using(filename) into dst (at least 499 bytes); 1 when found.
int findusg(int minabbrev, char* dst, int saving);
// Sets every option back to not taken, for a second pass of finders.
void resetopt();
// 0 when every option was taken; otherwise reports the first one and returns 198.
int chkopt();

}  // namespace dorir
