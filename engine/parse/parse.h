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
extern u8 wgttype;          // weight code (a wgtkind, engine/base/loopstate.h)
extern u8 origwgttype;      // the weight code as typed
extern u8 wgtold;           // the weight came in the old "= exp" form
extern int noptn;           // options given
extern const char* optlist[MAXOPTS];  // position of each option's name in the command line
extern u8 optavbl[MAXOPTS];           // status of each option: 0 unmatched, 2 malformed, 3 taken
extern int lastio;          // the option the last finder took (1-based), 0 when none

// Parses the rest of the command line by the parse controls; 0 or a return code (printed).
// Under by, later groups reuse the parse of the first.
[[nodiscard]] int parse();

// What a command's syntax accepts: parse(spec, out) sets each field given into the parse
// control of the same name (tsok: parinfo.tsok) before it parses; a field left at PARSE_KEEP
// leaves its control as the dispatcher and the handler set it (0 optional, 1 required, 3 not
// allowed, as the controls read).
constexpr int PARSE_KEEP = -1;
struct parsespec {
    int vable = PARSE_KEEP;      // a variable list
    int oable = PARSE_KEEP;      // an in range
    int ifable = PARSE_KEEP;     // an if clause
    int wgtable = PARSE_KEEP;    // a weight
    int opable = PARSE_KEEP;     // options
    int byable = PARSE_KEEP;     // the by prefix
    int uable = PARSE_KEEP;      // using
    int wable = PARSE_KEEP;      // an =exp clause
    int tsok = PARSE_KEEP;       // time-series operators in the list
    int wgtallowt = PARSE_KEEP;  // the weight kinds allowed (a mask of wgtkind)
};

// cmdline, the parsed command line as a value, is in engine/base/loopstate.h.

// Parses as parse() does after setting the controls spec gives; out receives the result.
[[nodiscard]] int parse(const parsespec& spec, cmdline* out);
// The variable list at the tokenizer as ssvlist (varlist.h) reads it after setting the controls
// spec gives; out receives the result.
[[nodiscard]] int ssvlist(const parsespec& spec, cmdline* out);
// parse_ifinopts() after setting the controls spec gives, as parse(spec, out) does.
[[nodiscard]] int parse_ifinopts(const parsespec& spec, cmdline* out);
// findscal (options.h) with the weight kind it settles written into line too.
int findscal(int dflt, cmdline* line);
// The record of the parse in force (after an edit of the list, the edited list).
cmdline current_cmdline();
// Makes line's list (variables and recipes) the current command's list, which the later steps
// of the same command read from the parser's globals: the one place where a service's edit of a
// caller's record reaches them.
void publish_cmdline(const cmdline& line);
[[nodiscard]] int parse1();
// Parses only [if] [in] [, options].
[[nodiscard]] int parse_ifinopts();
// Records the options after the comma; 0 or a return code.
[[nodiscard]] int proption();
// proption() after setting the controls spec gives (opable decides whether options are allowed).
[[nodiscard]] int proption(const parsespec& spec);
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
