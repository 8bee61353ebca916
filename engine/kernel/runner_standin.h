// Minimal stand-ins for services that other parts of the engine are still building (the
// macro store's per-level clean-up, temporary names and files, the standard parser's if
// condition, the expression evaluator, numlists, variable lists, display formats and the
// settings of the set and version commands). Everything declared here is defined in
// runner_standin.cpp only; both files go once the real services are in place.
#pragma once
#include <string>

#include "engine/base.h"

namespace dorir {

// ---- macro store, temporary names and files --------------------------------------------
int macsave0(const char* name);               // a defined but empty macro
extern int tmpvctr;                           // temporary-name counter
extern int tmpfctr;                           // temporary-file counter
void rmtmpdyn(int mark, int retclass);        // drops the ending level's locals and temporaries
void rmtmpvn(int mark);                       // drops temporary variables made since mark
void rmtmpfn(int mark);                       // erases temporary files made since mark
int istmpvn(const char* name, int mark);      // a temporary name issued since mark
int mktmpvn(char* buf);                       // the next temporary name

// ---- the standard parser and the expression evaluator ------------------------------------
// parse() reads the if condition that the if and while commands push ("if" followed by the
// condition, text after it left in place); selobs(nobs1) is its value.
int parse();
extern int nobs1;
int selobs(int obs);
// The option table of the current command: proption() records the options from the
// tokenizer's position on (it stops at a token that cannot begin an option); the finders take
// them; chkopt() reports the first option no finder took (198).
int proption();
int findopt(const char* name, int minabbrev, int dflt);
char* findargasis(const char* name, int minabbrev, char* dst, int size);
int findusg(int minabbrev, char* dst, int saving);
int chkopt();
// Expands a numlist into the named macro (numbers separated by blanks).
int makemacnumlist(const char* text, const char* macro, int min, int max, int flags, double lo, double hi);
// The names of a variable list (newlist: new variable names) joined by blanks.
int parse_varnames(const char* text, int newlist, std::string* out);
// Formats a number with a display format into outbuf.
void sreforms(const char* fmt, double value);

// ---- settings of the set and version commands --------------------------------------------
extern int caller_vernum;           // version of the caller of the running level
extern u8 dorir_trace_code;         // set tracecode
extern u8 dorir_trace_sep;          // set tracesep
extern u8 dorir_trace_ind;          // set traceindent
extern u8 dorir_trace_num;          // set tracenumber
extern char dorir_trace_hilite[81]; // set tracehilite
extern u8 dorir_trace_word;         // set tracehilite, word
extern u8 dorir_trace_time;         // set tracetime
extern int dorir_trace_l0;          // set tracedepth: shallowest level shown
extern int dorir_trace_l1;          // deepest level shown
extern u8 profiling_flg;            // set profiling

}  // namespace dorir
