// Hooks (seams): a lower floor reaches a higher one only through a hook it declares, a record of
// function pointers or one function pointer, which the higher floor or a program fills. Each
// floor lists its hooks in its own seams.h, with the programs that need each filled: required
// in dorir-wx, required in DorirWX, in both, or optional (the floor copes without it). The
// start-up of both programs checks the lists (seams_require): a required hook left unfilled
// stops a debug build at once, naming the hook, and is a clear internal error in a release build.
//
// A floor whose files fill hooks or tables of lower floors does so in one install function,
// install_FLOOR(), declared in its seams.h; each is idempotent, and the program front ends and
// the test mains call them (engine/kernel/seams.h gathers the engine's).
//
// This file is the base floor's seams.h as well: its hooks are listed at the end.
#pragma once
#include <span>

#include "engine/base/base.h"

namespace dorir {

// The programs that need a hook filled.
enum seamneed : u8 {
    SEAM_OPTIONAL = 0,  // neither: the floor does without it
    SEAM_CONSOLE = 1,   // required in dorir-wx
    SEAM_WX = 2,        // required in DorirWX
    SEAM_BOTH = 3,      // required in both
};

// One hook of a floor's list.
struct seamdf {
    const char* name;   // the hook as the code names it
    u8 need;            // a seamneed
    bool (*filled)();   // whether it is filled now
};

// A row of a list from the X-macro of a floor's seams.h: X(name, need, the test that it is filled).
#define DORIR_SEAM_ROW(hook, need, test) {#hook, need, [] { return static_cast<bool>(test); }},

// The first hook of list that the program (dorir-wx when console, else DorirWX) needs and finds
// unfilled; null when there is none.
const char* seam_missing(std::span<const seamdf> list, bool console);

// The start-up check of a list: 0 when every hook the program needs is filled. Otherwise a
// debug build writes "required hook NAME is not filled" to standard error and aborts; a
// release build writes it as an internal error and returns RC_INTERNAL.
int seams_require(std::span<const seamdf> list, bool console);

// ---- the base floor's hooks ----------------------------------------------------------------
// textout (engine/base/textout.h): the output family's writers; the output floor fills it (an
//   unfilled one drops every message).
// frontend (engine/base/platform.h): the window system's event pump, beep, status field, sound,
//   command words and folder chooser; DorirWX fills the pump (the others are optional).
// cvalue (engine/base/cvalue.h): c() values; the kernel fills it.
// exit_hook (engine/base/platform.h): the program's orderly end; the session fills it.
#define DORIR_BASE_SEAMS(X)                                  \
    X(textout, SEAM_BOTH, textout_filled())                  \
    X(frontend.pump_events, SEAM_WX, frontend.pump_events)   \
    X(cvalue, SEAM_BOTH, cvalue)                             \
    X(exit_hook, SEAM_BOTH, exit_hook)

// Whether the output family has filled textout (engine/base/textout.cpp).
bool textout_filled();

std::span<const seamdf> seams_base();

}  // namespace dorir
