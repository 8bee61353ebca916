// Alternate stream and viewer routing: asopen swaps the current stream for one that renders
// into a viewer window and asclose restores everything it saved; winluh runs one viewer request
// that way. The inviewer command is in commands/output/inviewercmd.cpp.
#include "engine/output/viewroute.h"

#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/output/spout.h"

namespace dorir {

glasdf* glasp = nullptr;
viewerhooksdf viewerhooks;
u8 clicksysbusy = 0;
static glasdf glas;

int aspoutrenderer(void* win, const tpldf* line, int code) {
    if (!viewerhooks.wi_renderer) return 0;
    return viewerhooks.wi_renderer(win, line, code);
}

int asopen_u(wininfodf* win, int width) {
    glas.stream = kdm_cur;
    glas.threshold = s_outlev;
    glas.level = c_outlev;
    glas.breakarmed = stopflag_val ? 1 : 0;
    glas.breakflag = stopflag;
    std::memcpy(glas.filename, filesp, sizeof glas.filename);
    kdmdf* kdm = kdmopen();
    if (!kdm) return 1;
    kdmset_user(kdm, aspoutrenderer, win);
    kdm->ulok = 1;
    kdm_cur = kdm;
    kdmset_maxwidth(kdm, width);
    s_outlev = SHOW_ALL;
    c_outlev = LEV_TEXT;
    setbreak(0);
    altstopflag = 0;
    stopflag = 0;
    spoutkdm("{txt}");
    return 0;
}

int asopen(wininfodf* win, int width, const char*) {
    if (glasp) return 1;
    if (asopen_u(win, width)) return 1;
    glasp = &glas;
    return 0;
}

void asclose() {
    if (!glasp) return;
    kdmclose(kdm_cur);
    glasp = nullptr;
    kdm_cur = glas.stream;
    std::memcpy(filesp, glas.filename, sizeof glas.filename);
    filesp[sizeof glas.filename] = 0;
    s_outlev = glas.threshold;
    c_outlev = glas.level;
    altstopflag = 0;
    stopflag = 0;
    setbreak(glas.breakarmed);
    stopflag = glas.breakflag;
}

// An alternate stream still open is closed.
static const resetter reset_here({glasp, viewerhooks, clicksysbusy, glas}, asclose);

int isasterm() { return kdm_cur == kdm_reswin ? 1 : 0; }

int winluh(wininfodf* win, int kind, const char* text, int flag) {
    if (viewerhooks.noautoscroll) viewerhooks.noautoscroll(win);
    // The stream and the busy state come back however the request ends, a failure it throws
    // included: output must never go on into the viewer (which may close) after the request.
    keep busy(dorir_busy, u8{1});
    onexit close([] { asclose(); });
    if (viewerhooks.appendnext) viewerhooks.appendnext(win);
    int w = viewerhooks.width ? viewerhooks.width(win) : 80;
    asopen(win, w - 1, text);
    setbreak(1);
    std::string request = text ? text : "";
    if (kind == 20) {
        request = "news";
        kind = 15;
    }
    int result = 0;
    if (kind >= 0 && kind < 32 && viewerhooks.request[kind]) {
        int r = viewerhooks.request[kind](request.c_str(), flag);
        switch (kind) {
        case 12:
        case 14: result = r; break;
        case 15: result = r > 0 ? r : 1; break;
        case 10:
        case 16:
        case 17:
        case 18:
        case 19: result = 1; break;
        default: result = 0; break;
        }
    }
    return result;
}

}  // namespace dorir
