// Stand-ins for services of other subsystems that the settings commands (set, query, c(),
// the memory words, version, assert, timer, pref) call but that are not part of this build
// yet. Every name here is the name those subsystems give it; each group says who owns it.
// When the owner lands, its header replaces the group and the matching definitions in
// settings_standin.cpp are deleted.
#pragma once
#include <string>

#include "engine/base.h"

namespace dorir {

// ---- standard command parser and option finders (tokenizer and parsing subsystem) --------
extern int noptn;                // options recorded by the last parse
extern const char* optlist[70];  // position of each option's name in the command line
extern u8 optavbl[70];           // status: 0 not matched, 2 matched but malformed, 3 taken
extern int nobs1, nobs2;         // observation range of the last parse
extern u8 orange;                // an in range was given
extern u8 ifclause;              // an if condition was given
extern u8 weclause;              // an =exp clause was given
int parse();
int proption();
int findopt(const char* name, int minabbrev, int dflt);
char* findargasis(const char* name, int minabbrev, char* dst, int size);
void resetopt();
int chkopt();
// The r() results and the old saved-results array (21 doubles).
void killus();
extern double usresult[21];

// Today's date (" 5 Jun 2010", time clear) or the time of day ("13:04:05", time set).
char* gettimeordate(char* buf, int time);

// ---- temporary file names (temporary names of the kernel) --------------------------------
void gettmpfn(char* out, char letter, int n);

// ---- stored results (matrices and stored results subsystem) -------------------------------
int rscalsave(const char* name, double value);
void rscalerase(const char* name);

// ---- expressions: compiled programs, the evaluator, formats, seeds, dates, paging ----------
struct exppgmdf;                    // a compiled expression
extern exppgmdf* ifpgm;             // the if condition of the last parse (empty: none)
extern exppgmdf* wepgm;             // the =exp of the last parse (empty: none)
int conspgm(const exppgmdf* pgm);   // the program has one value in every observation
double xeq(const exppgmdf* pgm, int obs);
int selobs(int obs);                // observation obs satisfies ifpgm
extern int rndseed;                 // state of the legacy uniform generator
int setseed();                      // set seed (reads the rest of the line)
char* geturnseed(char* buf);        // the random-number state as its seed string
double stdate(const char* text, const char* mask, int topyear);
char* sreforms(const char* fmt, double value);  // formats into outbuf, returns it
char* format_mem_amt(char* buf, u64 bytes);     // "%luM" or "%luk"
char* sreforms_memval(u64 bytes);               // megabytes "%20.3fc", trimmed, "M"
char* getusername(char* buf);
extern int moretime;                // the --more-- setting: 0 wait, 1 off, n wait n seconds
void sysinitmore(int interval);
void syssetmore(int n);

// ---- dataset and memory manager ------------------------------------------------------------
extern u8* typlist;          // storage type of each variable (1-based: typlist[v-1])
extern int maxobs;           // observation rows of the current partition
extern u64 cur_fixed;        // bytes of the fixed per-variable tables
extern u64 cur_matmem;       // bytes proven by the matrix-size probe
int news_realloc(u64 bytes);
int news_realloc_fixed(int n);
int setmatsize(int n);
int reparmaxobs();
int reparmaxvar();
int reparmaxwidth();
int repartobs(int n);
int usedwidth();             // bytes of one observation row in use
void store(int v, int obs, double value);
void safe_sstore(int v, int obs, const char* text);
int sysfindvar(const char* name);   // variable number, 0 when there is none
u64 cddavlbl_bytes();        // bytes of characteristics and value labels in the data area
int setsortseed(int seed);
int sortseed();
extern u8 virtualflg;        // set virtual

// ---- trace and the line runner --------------------------------------------------------------
extern int dorir_level;          // nesting level of do-files and programs
extern int dorir_trace_l0;       // first traced level
extern int dorir_trace_l1;       // level after the last traced one
extern char dorir_trace_hilite[499];
extern u8 dorir_trace_word;      // the highlight pattern is a whole word
extern u8 dorir_trace_ind, dorir_trace_num, dorir_trace_sep, dorir_trace_code, dorir_trace_time;
extern u8 profiling_flg;
extern int dorir_log_default;    // default log format: 1 text, 2 zazi
extern u8 logthehelp;            // help output is also logged
// The file name of the open main log, or null when no main log is open (logs subsystem).
const char* log_m_filename();

// ---- Vuro ----------------------------------------------------------------------------------
extern int vuro_xeq_depth;   // non-zero while Vuro code is executing
void init_m_libpath();
int vuro_has_any_memory();
int preptoclearvemo();
void vuro_clear_unused();    // drops the Vuro matrices and functions not in use

// ---- class system and dialogs -----------------------------------------------------------
int cls_keyofnm(const char* name);
int cls_new_instance(const void* parent, const char* name, const char* classname, int flags);
int ndialogs_exist();

// ---- graphics -------------------------------------------------------------------------------
void gi_closegraph(const char* name);
int jseed();

// ---- network ------------------------------------------------------------------------------
extern u8 usehttpproxy;
extern u8 usehttpproxyauth;
extern char httpproxyhost[499];
extern int httpproxyport;
extern char httpproxyuser[499];
extern char httpproxypw[499];
void sethttpproxyhost(const char* text);
void sethttpproxyport(int n);
void sethttpproxyuser(const char* text);
void sethttpproxypw(const char* text);
void inithttpproxy();

// ---- window-system front end --------------------------------------------------------------
void set_maxreview(int n);
void setlinegap(int n);
int getlinegap();

}  // namespace dorir
