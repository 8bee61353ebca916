// Alternate stream and viewer routing: a viewer request runs command code with all output
// routed into the viewer's page through an alternate zazi stream, through which the inviewer
// command (commands/output/inviewercmd.cpp) shows a command's output in a viewer instead of the
// results window.
#pragma once
#include "engine/base/base.h"
#include "engine/output/kdm.h"

namespace dorir {

struct wininfodf;  // a text window of the window-system program

// Saved state of the alternate stream.
struct glasdf {
    kdmdf* stream;   // the stream that was current when the alternate stream was opened
    int breakflag;   // the value stopflag had
    char filename[499];  // the first 499 bytes of filesp, which nested commands overwrite
    u8 threshold;    // s_outlev
    u8 level;        // c_outlev
    u8 breakarmed;   // Break checking was on
};
extern glasdf* glasp;  // set while an alternate stream is open

// What the window-system program provides to viewer requests; unset entries do nothing (and
// requests without a handler give 0). dorir-wx has no viewer and sets none of them.
struct viewerhooksdf {
    kdmrtn wi_renderer;                                   // stores lines in the window's page
    int (*width)(wininfodf* win);                         // the window's width in characters
    void (*noautoscroll)(wininfodf* win);                 // clears the window's auto-scroll flag
    void (*appendnext)(wininfodf* win);                   // the next line delivered is appended
    wininfodf* (*getawi)();                               // the front-most viewer, or a new one
    void (*donewtopic)(wininfodf* win, const char* request, int kind);
    // The help and view commands (flag 1: view, bare words are files) with the rest of the line.
    int (*whelp)(int flag, const char* text);
    // Requests by link kind: 10 adorm, 12 help, 14 search, 15 net, 16 ado, 17 update,
    // 18 rnethelp, 19 view. Each returns its result as winluh passes it on.
    int (*request[32])(const char* text, int flag);
};
extern viewerhooksdf viewerhooks;
extern u8 clicksysbusy;  // the viewer is following a clicked link

int asopen(wininfodf* win, int width, const char* text);
int asopen_u(wininfodf* win, int width);
void asclose();
int aspoutrenderer(void* win, const tpldf* line, int code);
int isasterm();
int winluh(wininfodf* win, int kind, const char* text, int flag);

}  // namespace dorir
