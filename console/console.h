// dorir-wx's own layer: start-up, the terminal renderer, the line reader and signals.
#pragma once
#include <csignal>
#include <span>
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/base/rc.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/settings_standin.h"
#include "engine/output/kdm.h"

namespace dorir {

extern u8 updatekorvi;       // started with -u
extern char swap_dir[499];   // directory of a staged update
extern const char* exec_name;
extern u8 needs_execl;
extern u8 cmdline_editing;   // the terminal allows line editing

// Start-up.
int sinit0(int argc, char** argv);
int procopt(const char* text, struct startoptsdf* opts);
int syndiag();
// The rows of the usage texts that name the options (-h, -k#, -m#, -q, -s, -b, and -e when
// with_e): each indented by indent blanks, the option in a field of width characters, then
// what it does and a line end.
std::string usage_rows(int indent, int width, bool with_e);
int sys0err(int n);
// The fixed places searched for the system directory, in order (PATH is searched after them).
std::vector<std::string> sysdir_candidates();
int get_dorir_dir();
int setsysdirs();
int initkeys();
// The next element of the colon-separated list at *rest into dst with a "/" appended, *rest
// moved past it; 1 (and *rest null) at the end or for an element too long.
int getunixpathel(std::span<char> dst, const char** rest);
// path (a directory ending in "/") without its last directory.
std::string removeadir(const char* path);
[[noreturn]] void console_sexit(int status);
// The whole session of a program on the terminal layer (console/session.cpp): start-up,
// profiles, the first command, then command lines until exit or the end of standard input.
// Installs console_getcons as the line reader unless one is installed already. Never returns.
[[noreturn]] void console_session(int argc, char** argv);
// The session in its two halves, for a caller that reads the lines itself: the start-up up to
// the first interactive line (the exit status of a batch job), and one command line read and
// run (false once the session should end).
int console_session_begin(int argc, char** argv);
bool console_session_line();
// Steps a program adds to the session (the window-system program's windows): started runs once
// the engine has started, before the profiles; before_loop just before the first interactive
// command line; batch_done when a batch job's command has finished, before the engine exits.
// Unset steps do nothing. own_keyboard: the program reads its command lines from its own
// windows, which have a line editor, whatever standard input is; renderer: the results
// stream's renderer until started runs (null: the terminal's), so that the banner and the
// notes of start-up go where the program shows its results. open_files: the program opens
// files handed to it; when every argument after the options names a file and no batch job
// runs, the files (made absolute) go there instead of making the first command line. The
// program's own start-up where it differs from the terminal program's (null: the terminal
// program's): procopt takes one option of the command line (as procopt does), syndiag writes
// the usage text and returns -1, notes writes the numbered notes after "Notes:" (counter
// numbers them), keys sets the system macros the program sets otherwise than the terminal
// program (after the shared ones). before_exit: the last step before the process ends, while the
// libraries' own state still stands (the window-system program closes its windows there).
struct sessionhooksdf {
    void (*started)();
    void (*before_loop)();
    void (*batch_done)();
    u8 own_keyboard;
    int (*renderer)(void* user, const tpldf* line, int code);
    void (*open_files)(const std::vector<std::string>& paths);
    int (*procopt)(const char* text, struct startoptsdf* opts);
    int (*syndiag)();
    void (*notes)(int* counter);
    void (*keys)();
    void (*before_exit)();
};
extern sessionhooksdf session_hooks;

// Output.
void consout(const char* bytes, int n);
void consouti(const char* bytes, int n);
void consflushreal();
void putkey(int c);
void backsp();
int unixlblrenderer(void* user, const tpldf* line, int code);
void rdrsetren(int code);
int renlblmore();
int setrendition();
void queryrendition();

// dorir-wx's own set words.
extern char uncompress_path[499];  // the program that uncompresses downloaded updates
int set_odbcmgr();
int setuncompress();
int setuncompress_wrk(const char* path);
void load_console_prefs();

// The update of the program itself (console/updswap.cpp). update swap in dir (ending in "/"):
// returns only on failure, with its code.
[[nodiscard]] int console_update_swap(const char* dir);
// A staged program waits in the system directory (its name with ".bin.Z").
bool need_update_swap();
// At exit after update swap: replaces the process by swap_dir's "<program>.old -u swap_dir";
// returns only when that fails.
void perform_execl();
// Started with -u: moves swap_dir's "<program>.bin" to "<program>", makes it executable and
// replaces the process by it; 1 when that start failed, 0 when the move failed (with a message).
int perform_update();
void install_console_set_words();

// Input: the raw key read, the timed key wait and the line reader (console/lineedit.cpp).
// Reads one line typed at the terminal into console (the prompt, the echo and the logs).
int console_getcons(int capacity, int newline);
// The next byte of standard input; end of input (or a terminal that has gone) ends the
// session through the orderly exit; 3 when a Break interrupted the read.
int eofgetc();
// One key; with seconds above 0 at most that long (0 when none came).
int keywait(int seconds);
void cs_init(char* buffer, int capacity);
int cs_line(int v);
int cs_col(int v);
int cs_vc(int row, int col);
int vc_get();
int cs_rgt();
int mv_cs_rgt(int c);
int mv_cs_lft();
int mv_cs_up();
int mv_cs_dn();
int mv_cs_hme();
int mv_cs_end();
int mv_cs_to(int row, int col);
int cs_ins(int c);
int cs_del();
int cs_bs();
int cs_hack();
int cs_rinit();
void loadmac(std::span<char> pending, int code);

// The terminal (console/terminal.cpp).
extern volatile sig_atomic_t winresized;  // the window-size signal came
extern volatile sig_atomic_t hangup;      // the terminal hung up
extern u8 termlost;                       // the terminal is gone: nothing is written to it
// Takes the size of the terminal on fd for the page size and line width (and the results
// stream's); 0 when fd is no terminal or tells no size.
int termsize(int fd);
// After a window-size signal: takes the terminal's new size from fd; 1 when it was taken.
int apply_resize(int fd);
void tinit();
int tstop();
// Installs the handlers of Break (SIGINT), SIGTERM and SIGHUP, in batch mode too; the first thing
// the program does, so that no signal finds the start-up unguarded. SIGTERM and SIGHUP end the
// session in order once the running command has stopped (termexit).
void termsignals();
// SIGTERM and SIGHUP only set termrequest, which the program answers itself (DorirWX on a
// display asks the Quit request's questions first) and clears when the user kept the program;
// such a signal while termrequest is set ends the program at once.
void termsignals_asking();
int binarykb(int on);
void kbopen();
void kbclose();
int kbrdoff();
void kbrdon(int fd);
// The file type of a descriptor: 1 terminal, 2 block device, 3 pipe, 4 directory, 5 regular
// file, 0 anything else.
int qfd(int fd);
int ishell(const char* command);
std::string getxterm(bool has_command);
int xtermshell(const char* command);

// The printer command (console/printercmd.cpp) and its hook in consolecmd.
int printer_cmd_console();
void install_printercmd();
// The translators' lookups in the printer table (console/printer.cpp).
// The print command of the last translator lookup with "@" replaced by file (quoted for the
// shell when it needs it).
std::string printer_get_cmd(const char* file);
std::string printer_get(const std::string& translator);

// view: the terminal cannot show anything.
int noviewcmd();

}  // namespace dorir
