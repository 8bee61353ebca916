// Start-up and exit pieces shared by both programs: the temporary directory, the engine's own
// initialisation, the batch log, the profile do-files, the exit command and the exit
// sequence.
#pragma once
#include <span>
#include <string>

#include "engine/base/base.h"
#include "engine/base/platform.h"
#include "engine/graphics/gi.h"  // the graphics setting

namespace dorir {

extern int sinit_state;       // the start-up stage reached (0 before start-up)
extern int batchmode;         // 0 interactive, 1 batch, 2 batch without echo of the first command
extern u8 batchmodeexit;      // a batch job ends without the closing alert (-e)
extern u8 batchmodecanceled;  // the user broke the batch job's command
extern u8 savewinpref;        // exit writes the preference store back
extern u16 usermask;          // file-creation mask read at start-up
extern char batchfn[512];     // the do-file of the batch command, else the command
extern char batchlog[512];    // path of the batch log
extern int batchfd;           // its descriptor

// Options of the command line that the engine's initialisation reads.
struct startoptsdf {
    u8 xflag;     // -x: no effect
    u8 logo;      // banner and start-up notes
    int batch;    // -b, -s, -e
    int kdmllog;  // -s: the batch log is a zazi log
    int update;   // -u
    u8 exitflag;  // -e: batch ends without the closing alert
};

void init_tmp();
int sinit(const startoptsdf* opts);
void* safemalloc(size_t size);
int inibatch(const char* command, int zazi);
// Whether output meant for the batch log was lost (a write failed: a full disk), what the
// results stream holds for it written first.
bool batchlog_failed();
// Closes the batch log at the end of the job: 0, or 1 after "unable to write `PATH'" on
// standard error when output meant for it was lost.
int batchlog_close();
// The batch log's name for command (the do-file's base name with ".log" or ".zazi", else
// "dorir.log" / "dorir.zazi") into dst (cut to 511 characters and to fit), the do-file or the
// command into batchfn; 1 when command is empty.
int getfn(std::span<char> dst, const char* command, int zazi);
void runsysprofile(int pending);
void runprofile(int pending);
void lclwr(const char* text);
void wrterm(const char* text);
void note(int* counter, const char* text);

}  // namespace dorir
