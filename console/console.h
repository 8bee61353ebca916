// dorir-wx's own layer: start-up, the terminal renderer, the line reader and signals.
#pragma once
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

// Output.
void consout(const char* bytes, int n);
void consouti(const char* bytes, int n);
void consflushreal();
void putkey(int c);
void backsp();
int unixlblrenderer(void* user, const tpldf* line, int code);
void rdrsetren(int code);
int renlblmore();
// The terminal itself ended the screen line (a terminal in line mode echoes the Return).
void conout_linedone();
int setrendition();
void queryrendition();

// dorir-wx's own set words.
extern char uncompress_path[499];  // the program that uncompresses downloaded updates
int set_odbcmgr();
int setuncompress();
int setuncompress_wrk(const char* path);
void load_console_prefs();
void install_console_set_words();

// Input.
// Reads one line typed at the terminal into console (the prompt, the echo and the logs).
int console_getcons(int capacity, int newline);
int eofgetc();
int keywait_timed(int seconds);
// Takes the size of the terminal on fd for the page size and line width (and the results
// stream's); 0 when fd is no terminal or tells no size.
int termsize(int fd);
// After a window-size signal: takes the terminal's new size from fd; 1 when it was taken.
int apply_resize(int fd);
void tinit();
void tstop();
int qfd(int fd);


}  // namespace dorir
