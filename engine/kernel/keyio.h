// The key ring buffer, the command-line buffer and review buffer, the '#' lines, and the cd
// and pwd commands.
#pragma once
#include <cstddef>
#include <string>

#include "engine/base/base.h"

namespace dorir {

extern int* keybuf;       // the key ring
extern int lenkeybuf;     // conslen + 1
extern int kbhead, kbtail, nkbhead;
extern int modifier;      // modifier bits of the key read last
extern u8 hardwait, morebtnpush, dorir_waiting, wassilent;
extern char* revbuf;      // review buffer: past command lines, circular
extern int revloc;        // where the next line is written
extern int delimit;       // 1 when ';' ends lines of the do-file being read
extern const char* kv_inp_prompt;
// Set by a line reader that met a line longer than the command line can hold: the line is
// refused whole (readcons reports "input too long" and gives an empty line), never kept cut
// short. The window-system program's reader of standard input sets it for a line it does not
// type at all.
extern u8 linetoolong;

int alloc_keyio(long* report);
void qfree_keyio();
int alloc_console(long* report);
void qfree_console();

void pk(int key);
void pktype(const char* text);
// The text function key n (F1-F10) types, shared by both programs' line editors: the global
// macro "Fn" cut to capacity - 1 bytes, a final ";" of what is left made a line end (the key
// then runs the line). Empty when the macro is not defined.
std::string fkeytext(int n, size_t capacity);
bool keys_waiting();
int gk();
// The key ring's own key reads (the window-system program's): a key, and the virtual key of
// the ring's raw codes. The terminal program maps its keys itself (console/termcap.h).
int keywait_ring();
int getvkey_ring();

int setstr(char* line, int fromdofile, int keephash);
void rollin(const char* text, int expectrc);
int rollout(int n);
int rolloutb(int n, char* dst, int size);
int findsol(int position);
int bumpf(int i);
int bumpb(int i);
char* strip(char* text);

int stchdir_wrk(const char* path, int quiet);
// Shows the working directory; 0, or RC_NOCWD (with its message) when it was removed.
int prcwd();

// Hooks of the front end's line reader. Without them lines typed at the keyboard come from the
// key ring and are recorded in the review buffer as they are read.
struct linereaderdf {
    // Reads one line typed at the keyboard into console (prompt included); its length.
    int (*getcons)(int length, int newline);
    // Runs after every line read (the terminal program writes out its output buffer).
    void (*afterline)();
};
extern linereaderdf linereader;

void prompt(int newline);
// Reads one line from the key ring into console: the prompt, then the keys up to Return; a
// line not marked silent is echoed and kept in the review buffer. Its length (-1 at the end).
int getcons_ring(int length, int newline);
// The do-file part of reading a command line, shared by both programs' line readers: the
// prompt, then one logical line of the current do-file into console.
int getcons_dofile(int length, int newline);

}  // namespace dorir
