// graph7 using: saved graph files laid out side by side in a new old-style graph, each replayed
// into its own panel of a grid under common titles. A damaged file ends the layout with its
// read error and the drawing closed.
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/files/fileio.h"
#include "engine/graphics/gci.h"
#include "engine/graphics/gphfile.h"
#include "engine/oldgraph/doplot.h"
#include "engine/oldgraph/spopt.h"
#include "engine/oldgraph/sprender.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

int spus() {
    tokposdf files;
    stattok(&files);
    int n = 0;
    for (;;) {
        gphreplaydf ctx{};
        const int rc = getnxtfi(&ctx);
        if (rc == -1) break;
        if (rc) return rc;
        kv_close(ctx.fd);
        n++;
    }
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    if (int rc = splot_getxysize(&graph_xsize, &graph_ysize)) return rc;
    sptitlesdf t;
    if (int rc = scpttl(&t)) return rc;
    int margin;
    if (int rc = ioption(&margin, "margin", 1, 0, 0, 50)) return rc;
    bool saving = false;
    if (int rc = spsaveopen(&saving)) return rc;
    if (int rc = chkopt()) return spsaveclose(saving, rc);
    gphboxdf gbox;
    boxset(&gbox, nullptr, SP_ROWS, SP_COLS);
    spoptdf r;
    spopinit(&r);
    sptitleslots(&r, t);
    spcrbox(gbox, &r);
    u8 wasopen;
    gciopen(&wasopen, 1, graph_xsize, graph_ysize);
    sptitles(r, t);
    resettok(&files);
    int rc = 0;
    int pausems = replay_pausems();  // shared by the files
    for (int i = 1; i <= n && !rc; i++) {
        gphreplaydf ctx{};
        rc = getnxtfi(&ctx);
        if (rc) break;
        gphboxdf p;
        boxsub(i, n, 0, r.plot, &p, nullptr);
        const int dh = spaxboc(p.bottom - p.top, margin, 200), dw = spaxboc(p.right - p.left, margin, 200);
        ctx.paneltop = p.top + dh;
        ctx.panelleft = p.left + dw;
        ctx.panelh = p.bottom - p.top - 2 * dh;
        ctx.panelw = p.right - p.left - 2 * dw;
        ctx.srch = SP_ROWS;
        ctx.srcw = SP_COLS;
        ctx.pausems = pausems;
        const int code = doplot(&ctx);
        pausems = ctx.pausems;
        kv_close(ctx.fd);
        if (code == 691) rc = graphreaderr(code, nullptr);
        else rc = code;
    }
    gciclose(wasopen);
    return spsaveclose(saving, rc);
}

}  // namespace dorir
