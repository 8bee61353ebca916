// The gph command (below version 8): old-graph drawing for programs in the old space of 23063
// rows by 32000 columns. "open" starts a drawing (optionally saved to a file), the other
// subcommands draw pens, text, lines, boxes, points and arcs from numbers or from variables,
// and "close" ends it. A failing subcommand closes the drawing; its code (801-815) prints
// nothing of its own.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/graphics/gci.h"
#include "engine/kernel/handlers.h"
#include "engine/oldgraph/spopt.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

constexpr int MAXC = 32000;

// Reads n blank-separated numbers, truncated to integers; false when one is not a number.
bool numbers(int n, int* out) {
    for (int i = 0; i < n; i++) {
        const char* t = gettok(prsenum);
        double v;
        if (!*t || cnvstoz(t, &v, 0) || !(std::fabs(v) < 2e9)) return false;
        out[i] = static_cast<int>(v);
    }
    return true;
}

bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

int graphon() {
    cmdline line;
    if (int rc = parse({.vable = 3, .oable = 3, .ifable = 3, .opable = 0}, &line)) return rc;
    if (!runprog) return error(RC_SYNTAX);
    bool saving = false;
    if (int rc = spsaveopen(&saving)) return rc;
    double xs = 6, ys = 4;
    int rc = splot_getxysize(&xs, &ys);
    if (!rc) rc = chkopt();
    if (rc) return spsaveclose(saving, rc);
    u8 wasopen;
    gciopen(&wasopen, 1, xs, ys);
    gcipen(1);
    return 0;
}

int graphoff() {
    if (gstate != 1) return 802;
    gciclose(0);
    // The drawing's saving() file, when it had one, is whole now.
    return spsaveclose(true, 0);
}

// A coordinate of a variable: the value rounded, or -1 when invalid.
long coord(int var, int j) {
    const double v = dorir_data(var, j);
    if (v >= misval || v < 0 || v > 2147483647.0) return -1;
    return std::lround(v);
}

bool drawable(long v) { return v >= 1 && v <= 31999; }

// The variable subcommands: parse, loop over the in range, store r(nobs1), r(nobs2), r(N).
int varsub(int code, int lo, int hi, bool even, bool opts) {
    cmdline line;
    if (int rc = parse({.vable = 1, .oable = 0, .ifable = 0, .opable = opts ? 0 : 3}, &line))
        return rc == 198 ? code : rc;
    if (line.nvars < lo || line.nvars > hi || (even && line.nvars % 2)) return code;
    const int* v = line.vars;
    int sym = 1, size = 100;
    if (opts && line.nvars < 4) {
        sym = findopta("symbol", 2, 1);
        size = findopta("size", 2, 100);
        if (chkopt()) return code;
    } else if (noptn) {
        return code;
    }
    int drawn = 0;
    long pr = -1, pc = -1;
    for (int j = line.first; j <= line.last; j++) {
        if (pollbreak()) return stopflag;
        if (!selobs(j)) continue;
        switch (code) {
        case 806: {
            const long r = coord(v[0], j), c = coord(v[1], j);
            if (!drawable(r) || !drawable(c)) break;
            char buf[512];
            const std::string text = is_strtype(typlist[v[2] - 1])
                                         ? skorvi_data(v[2], j, buf)
                                         : safereforms(buf, fmtlist[v[2] - 1], dorir_data(v[2], j));
            gcitext(text.c_str(), static_cast<int>(r), static_cast<int>(c), 0, 0);
            drawn++;
            break;
        }
        case 808: {
            const long r = coord(v[0], j), c = coord(v[1], j);
            if (!drawable(r) || !drawable(c)) break;
            if (pr >= 0) {
                gciline(static_cast<int>(pr), static_cast<int>(pc), static_cast<int>(r), static_cast<int>(c));
                drawn++;
            }
            pr = r;
            pc = c;
            break;
        }
        case 809: {
            long qr = -1, qc = -1;
            for (int k = 0; k + 1 < line.nvars; k += 2) {
                const long r = coord(v[k], j), c = coord(v[k + 1], j);
                if (!drawable(r) || !drawable(c)) continue;
                if (qr >= 0) {
                    gciline(static_cast<int>(qr), static_cast<int>(qc), static_cast<int>(r), static_cast<int>(c));
                    drawn++;
                }
                qr = r;
                qc = c;
            }
            break;
        }
        case 810: {
            long p[4];
            bool ok = true;
            for (int k = 0; k < 4; k++) ok = ok && drawable(p[k] = coord(v[k], j));
            if (!ok) break;
            gciline(static_cast<int>(p[0]), static_cast<int>(p[1]), static_cast<int>(p[2]), static_cast<int>(p[3]));
            drawn++;
            break;
        }
        default: {  // 813
            const long r = coord(v[0], j), c = coord(v[1], j);
            if (!drawable(r) || !drawable(c)) break;
            long sz = size, sy = sym;
            if (line.nvars >= 3) sz = coord(v[2], j);
            if (line.nvars == 4) sy = coord(v[3], j);
            if (sz < 0 || sy < 0) break;
            gcispt(static_cast<int>(r), static_cast<int>(c), static_cast<int>(sz), static_cast<int>(sy));
            drawn++;
            break;
        }
        }
    }
    retval_clear();
    retval_set_scalar("nobs1", line.first);
    retval_set_scalar("nobs2", line.last);
    retval_set_scalar("N", drawn);
    return 0;
}

int subcommand(const std::string& w) {
    const char* c = w.c_str();
    int a[6];
    if (cmdcmp(c, "clear", 5)) {
        if (!numbers(4, a) || !in(a[0], 0, MAXC) || !in(a[1], 0, MAXC) || !in(a[2], a[0], MAXC) ||
            !in(a[3], a[1], MAXC))
            return 803;
        gcicera(a[0], a[1], a[2], a[3]);
        return 0;
    }
    if (cmdcmp(c, "pen", 3)) {
        if (!numbers(1, a) || !in(a[0], 0, 9)) return 804;
        gcipen(a[0]);
        return 0;
    }
    if (cmdcmp(c, "text", 4)) {
        if (!numbers(4, a) || !in(a[0], 0, MAXC) || !in(a[1], 0, MAXC)) return 805;
        std::string text = wheretok();
        while (!text.empty() && text[0] == ' ') text.erase(0, 1);
        gcitext(text.substr(0, 79).c_str(), a[0], a[1], a[2], a[3]);
        return 0;
    }
    if (cmdcmp(c, "vtext", 5)) return varsub(806, 3, 3, false, false);
    if (cmdcmp(c, "line", 4)) {
        if (!numbers(4, a)) return 807;
        for (int k = 0; k < 4; k++)
            if (!in(a[k], 0, MAXC)) return 807;
        gciline(a[0], a[1], a[2], a[3]);
        return 0;
    }
    if (cmdcmp(c, "vpoly", 5)) return varsub(809, 2, 1000000, true, false);
    if (cmdcmp(c, "vline", 5)) return varsub(808, 2, 2, false, false);
    if (cmdcmp(c, "vseg", 4)) return varsub(810, 4, 4, false, false);
    if (cmdcmp(c, "box", 3)) {
        if (!numbers(5, a) || !in(a[4], 0, 4)) return 811;
        for (int k = 0; k < 4; k++)
            if (!in(a[k], 0, MAXC)) return 811;
        gcibox(a[0], a[1], a[2], a[3], a[4]);
        return 0;
    }
    if (cmdcmp(c, "point", 5)) {
        if (!numbers(4, a) || !in(a[0], 0, MAXC) || !in(a[1], 0, MAXC) || !in(a[2], 0, MAXC) || !in(a[3], 0, 7))
            return 812;
        gcispt(a[0], a[1], a[2], a[3]);
        return 0;
    }
    if (cmdcmp(c, "vpoint", 6)) return varsub(813, 2, 4, false, true);
    if (cmdcmp(c, "arc", 3)) {
        if (!numbers(6, a) || !in(a[0], 0, MAXC) || !in(a[1], 0, MAXC) || (a[4] < a[3] && a[4] > 32767)) return 814;
        gciarc(a[0], a[1], a[2], a[3], a[4], a[5]);
        return 0;
    }
    if (cmdcmp(c, "font", 4)) {
        if (!numbers(2, a) || !in(a[0], 0, MAXC) || !in(a[1], 0, MAXC)) return 815;
        gcifontsize(a[0], a[1]);
        return 0;
    }
    return error(RC_SYNTAX);
}

}  // namespace

int gph() {
    const std::string w = gettok(prsestd);
    if (!gstate) {
        if (cmdcmp(w.c_str(), "open", 4)) return graphon();
        return 801;
    }
    if (cmdcmp(w.c_str(), "close", 5)) return graphoff();
    const int rc = subcommand(w);
    if (rc) graphoff();
    return rc;
}

}  // namespace dorir
