// The set command and the settings table: the engine-wide setting globals with their static
// defaults, the small readers every setting handler shares, the "preference recorded"
// mechanics, the start-up loaders of permanently saved settings, and the hook through which
// dorir-wx adds set words of its own.
#pragma once
#include <string>

#include "engine/net/webget.h"  // the proxy and time-out settings
#include "engine/base/base.h"
#include "engine/files/kvcopy.h"
#include "engine/graphics/gi.h"  // dorir_printcolor, dorir_copycolor
#include "engine/parse/options.h"
#include "engine/parse/varlist.h"
#include "vuro/compiler/vosettings.h"

namespace dorir {

// ---- setting globals (defaults as in the settings table) -----------------------------------
extern u8 beepflg;                // the prompt beeps
extern u8 bmatflg;                // read by regress
extern char dorir_curscm[33];     // current scheme name
extern char dorir_grscheme[33];   // default graph scheme ("s2color")
extern u8 dorir_di_g;             // read by the di_g command
extern u8 dorir_dlgcert;          // stored only
extern u8 iswindowed_fastscroll;  // stored and reported only
extern u8 gsoison;                // dorir-wx: getsockopt flag of the HTTP client (on)
extern u8 dorir_guixeqcmd;        // read by dialog buttons (on)
extern u8 helpcolorunix;          // dorir-wx: helpcolor flag (off)
extern int dorir_linewidth;       // line size of the results stream (79)
extern int dorir_pagesize;        // page size of the results stream (23)
extern int dorir_maxdb;           // dialogs kept (50)
extern int maxiter;               // iteration limit of estimators (16000)
extern u8 notifyuser_flg;         // window-system notification flag
extern u8 playsnd_flg;            // window-system sound flag
extern char odbc_libpath[499];    // path of the ODBC driver manager
extern int dorir_odbcmgr;         // dorir-wx: 1 iODBC, 2 unixODBC
extern u8 plotispl;               // old graph commands (before version 8)
extern u8 rssmatflg;              // read by regress
extern int maxreventries;         // Review window capacity (5000)
extern u8 revwindow_float;        // floating Review window after restart
extern u8 varwindow_float;        // floating Variables window after restart
extern u8 revkeyboard_flg;        // Review window keyboard flag
extern u8 varkeyboard_flg;        // Variables window keyboard flag
extern int scrollbufsize;         // Results scroll-back size used at the next launch (32000)
extern int vlblpos;               // column of variable labels (32)
extern int dorir_searchdefault;   // 1 local, 2 net, 3 all
extern int textsize;              // text size of the old graph commands, percent (100)
extern u8 update_override;        // debug
extern u8 update_query;           // start-up update reminder
extern int update_interval;       // days between update reminders
extern u8 update_prompt;
extern u8 dorir_trace_code;       // trace shows the code lines (on)
extern u8 dorir_trace_sep;        // trace shows the level dividers (on)
extern u8 dorir_trace_ind;        // trace indents by level (on)
extern u8 dorir_trace_num;        // trace numbers the levels (off)
extern char dorir_trace_hilite[499];  // trace highlights this pattern
extern u8 dorir_trace_word;       // the pattern is highlighted as a whole word only
extern u8 dorir_trace_time;       // trace shows the time of each level (off)
extern int dorir_trace_l0;        // the traced levels: from l0 ...
extern int dorir_trace_l1;        // ... below l1 (tracedepth is l1 - l0)
extern u8 profiling_flg;          // set profiling

// ---- dorir-wx's own set words ------------------------------------------------------------
// Installed by dorir-wx at start-up; a word whose handler is not installed is not recognized.
struct consolesetdf {
    int (*conren)();      // set conren: terminal renditions
    int (*inkey)();       // set inkey: a key and its input sequence
    int (*outkey)();      // set outkey: a terminal output capability
    int (*term)();        // set term: columns or lines of the terminal
    int (*odbcmgr)();     // set odbcmgr: the ODBC driver manager
    int (*uncompress)();  // set uncompress: the program that uncompresses updates
    // update swap: replaces the terminal program by the compressed one staged in dir and
    // relaunches; returns only on failure, with its code.
    int (*update_swap)(const char* dir);
};
extern consolesetdf consoleset;

// The preference section of settings saved permanently ("set_w"; dorir-wx "set_c").
const char* setsection();

// ---- interfaces ---------------------------------------------------------------------------
// Writes text as it is (levout) or as zazi (levoutkdm) at output level lev and puts the level
// back; returns the Break flag.
int levout(int lev, const std::string& text);
int levoutkdm(int lev, const std::string& text);

// Runs the setting that the word t of set names (matched by its minimum abbreviation, among
// those of the program and the version in force), which reads the rest of the line; 0 or a
// return code (printed: "not recognized" for a word that names none).
int setword(const std::string& t);

int onoffwrk(u8* out, int eol);
int onoffp(const char* name, u8* out);
int permoption(int* out);
int vereol(int full);
int get_nint(int* out);
int getnumb(int* out, int* out16, int flags);
int setpref_nint(int permanently, const char* key, int value);
int setpref_str(int permanently, const char* key, const char* shown, const char* text);
int recordedmsg(const char* name);
int notrecordedmsg(const char* name);
int irrel(const char* name);
int out_of_date(const char* name);
void reset_gprefs();
void load_set_prefs();
void load_set_prefs_late();
const char* printcolorvalue(int mode);

// Saves the proxy settings where they persist (section "internet"); the password in its
// protected form. 0 on success.
int save_proxy_prefs();

// Secrets on command lines, masked for every place a typed line is shown or kept (echo, logs,
// review history): a line that sets the proxy password gets "*" for the password (1: the
// line is not kept in the review history at all); the password() option of zipfile,
// unzipfile and odbc gets "****" for its argument (2: the masked line is kept). 0 and
// masked untouched when the line holds no secret.
int secret_mask(const char* line, std::string* masked);
// The same into a buffer of size bytes (cut to fit).
int secret_mask_line(const char* line, char* masked, int size);
// The shortest abbreviation of the password option when line is a command whose password()
// option is masked (zipfile and unzipfile 1, odbc 8), else 0.
int secret_pwcommand(const char* line);
// text with the argument of every password option (a word abbreviating "password", at least
// minlen letters, right before "(") replaced by "****"; for the continuation lines of a
// command that secret_pwcommand names.
std::string secret_mask_options(const char* text, int minlen);

}  // namespace dorir
