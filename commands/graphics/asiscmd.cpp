// The internal _asis command: "use" (or "using") replays an as-is graph file into a new graph,
// "save" writes the current graph as one.
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/objnames.h"
#include "engine/files/fileio.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gphfile.h"
#include "engine/kernel/handlers.h"
#include "engine/oldgraph/doplot.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// Reads the 4-byte head: 0 and the release and byte order, or 610 (not printed).
int readhead(int fd, int* release, int* order) {
    u8 head[4];
    if (dorir_read(fd, head, 4) != 4 || head[0] != 0x81 || head[1] != 0x84) return RC_BADFORMAT;
    *release = head[2];
    *order = head[3];
    return 0;
}

int _asis_use_wrk(const char* name) {
    std::string filename = name;
    int fd = kv_open(filename.c_str(), 0);
    if (fd < 0) return -fd;
    int release, order;
    if (readhead(fd, &release, &order)) {
        kv_close(fd);
        return fierr(610, filename.c_str());
    }
    kv_close(fd);
    if (int rc = gph_release_check(release, GPH_ASIS))
        return rc == 610 ? fierr(610, filename.c_str()) : graphreaderr(rc, filename.c_str());
    fd = kv_open(filename.c_str(), 0);
    if (fd < 0) return -fd;
    if (readhead(fd, &release, &order)) {
        kv_close(fd);
        return fierr(610, filename.c_str());
    }
    gphreplaydf ctx{};
    ctx.fd = fd;
    ctx.release = release;
    ctx.byteorder = order;
    ctx.asis = 1;
    ctx.pausems = replay_pausems();
    int rc = doplot(&ctx);
    kv_close(fd);
    if (rc == 691) {
        // A damaged file: the half-replayed drawing is closed and is no current graph.
        gdiend();
        topgi_or_base()->finished = 0;
        return graphreaderr(rc, filename.c_str());
    }
    return rc;
}

int parse_using(int options) {
    pushtok("using");
    cmdline line;
    return parse({.vable = 3, .oable = 3, .ifable = 3, .opable = options ? 0 : 3, .uable = 1}, &line);
}

int asis_use() {
    if (int rc = parse_using(0)) return rc;
    dflttype("gph");
    return _asis_use_wrk(filesp);
}

int asis_save() {
    if (int rc = parse_using(1)) return rc;
    int replace = findopt("replace", 7, 0) == 1;
    if (int rc = chkopt()) return rc;
    dflttype("gph");
    return _asis_save_wrk(filesp, replace);
}

}  // namespace

int _asis() {
    std::string w = gettok(prsestd);
    if (w == "use" || w == "using") return asis_use();
    if (w == "save") return asis_save();
    return notalow(w.c_str());
}

}  // namespace dorir
