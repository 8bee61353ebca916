// Platform services of the engine: event polling, the poll settings, the front-end hooks
// through which the two programs (terminal and window system) differ, and whole reads and
// writes on file descriptors.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/base/base.h"

namespace dorir {

extern int poll_counter;      // calls since the last event pump
extern int poll_rate;         // dropped writes / loop steps between offers of the pump
extern int poll_rate_rarely;  // the same for rare polling sites
extern int poll_time;         // milliseconds between two pumps within one second
extern u8 disable_poll;       // while set the immediate pump does nothing

// Offers the window system's event pump (at most once per poll interval).
void search_event();
// Pumps the window system's events at once.
void search_event_now();

// The floating-point error flag: raised by numeric routines, cleared by the expression
// evaluator before a run; a raised flag turns the run's result into a missing value.
extern int kv_fpeerror;

// Which program runs the engine. dorir_console is 1 in dorir-wx, 0 in DorirWX.
extern u8 dorir_console;

extern int unix_pid;  // the process id (read at start-up)
extern u8 nokbrd;     // no keyboard takes part (batch mode)

// Hooks a front end installs before start-up. Unset hooks do nothing.
struct frontenddf {
    void (*pump_events)();          // run pending window-system events
    void (*beep)();                 // the system beep
    void (*drawstatus)(const char*);  // status field of the main toolbar
    int (*playsound)();             // plays the system sound: 0, or 691 when it cannot be loaded
    // A command word of the front end's own, in no program's command table (the headless
    // backend's test words): asked after the built-in words with the word in cmd and the rest
    // of the line in the tokenizer; returns 1 with the command's code in *rc when the word is
    // its own, 0 otherwise.
    int (*command)(int* rc);
    // Asks the user for a folder (the folder chooser of DorirWX): 1 with its path in path (at
    // most size - 1 bytes and a NUL), 0 when none was chosen.
    int (*choose_folder)(char* path, size_t size);
};
extern frontenddf frontend;

void makeabeep();

// One step of a long loop: counts one event poll (the pump gets its turn every poll_rate
// steps) and returns the Break flag, which the loop returns as its code when it is set.
int pollbreak();
// Steps of a long loop taken together (a block of observations): counts them as that many
// polls, and returns the Break flag.
int pollsteps(int steps);
// Row i of a long pass that must end whole (rows that move, a column filled): every 1,024 rows
// count one poll, so that the windows answer while it runs; a Break is only noted, and what
// runs after the pass acts on it.
inline void wholepass(size_t i) {
    if ((i & 1023) == 0) (void)pollbreak();
}
// The start of a pass of a foreach or forvalues loop: in DorirWX the window system's pending
// events run at once and the pass counts one poll; dorir-wx does nothing here.
void pass_events_wx();
inline void pass_events() {
    if (!dorir_console) pass_events_wx();
}

// Chunked reads and writes of the file layer: a request below 32,768 bytes is one read or
// write call, whose result is returned; a larger one is moved in calls of at most 16,384 bytes
// (a read of a regular file: 1 MB) until all is moved (n returned), a call returns 0 (the
// bytes moved so far) or a call fails
// (its negative result). Interrupted calls are repeated; Break (stopflag) ends them with -1 and
// errno EINTR, also while a read waits for a pipe or device to deliver. lkorvi_* take 64-bit
// counts.
long dorir_write(int fd, const void* buf, size_t n);
long dorir_read(int fd, void* buf, size_t n);
i64 lkorvi_write(int fd, const void* buf, i64 n);
i64 lkorvi_read(int fd, void* buf, i64 n);

// malloc that never asks for 0 bytes; null when the system refuses.
void* safemalloc(size_t size);

// Asks the system to back the pages of a large area (bytes from p, not yet written) with huge
// pages where it grants them: an area reached in a scattered order (the data rows, a sort's
// keys) then costs far fewer address-translation misses. Areas under 2 MB are left as they are.
void hugepages(void* p, size_t bytes);

// Zeros the bytes from p: the whole pages among them are given back to the system, which hands
// them out as zeros when they are next used (an area never written stays untouched), and the
// parts of pages at either end are written.
void zeropages(void* p, size_t bytes);

// Has the system give the whole pages among the bytes from p their memory now, in one call, as
// writes to them would (every byte stays as it is): an area about to be filled from a file then
// takes its fresh pages at once instead of a fault at a time inside the reads. A hint: where the
// system cannot, the writes that follow take the pages as usual.
void populatepages(void* p, size_t bytes);

// An array of n T (uninitialised) for such an area, aligned to the huge page and advised as
// above; null when the system refuses. It is freed with std::free, which the holder does.
struct freer {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using hugearray = std::unique_ptr<T[], freer>;
void* hugealloc(size_t bytes);
template <typename T>
hugearray<T> hugenew(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) return nullptr;
    return hugearray<T>(static_cast<T*>(hugealloc(n * sizeof(T))));
}

// The exit sequence of the running program (installed by its front end) runs, the results are
// flushed and the process ends with status; never returns.
extern void (*exit_hook)(int status);
[[noreturn]] void sexit(int status);
// After a termination signal (termsignal): the exit sequence, with the status 128 + the
// signal's number; otherwise nothing.
void termexit();

}  // namespace dorir
