// The replay of graph files (doplot.h). Release 1 is the oldest stream, drawn through the
// old-graphics primitives; releases 2-4, 8 and 33 are the display-list stream, read through the
// codec's list with readers that map points and sizes into the panel. A stream that ends
// before its close opcode is a read error, never an endless read.
#include "engine/oldgraph/doplot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/fmtinfo.h"
#include "engine/graphics/gci.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/gdlcodec.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gschemes.h"
#include "engine/base/rc.h"

namespace dorir {

namespace {

// Buffered reading of the file with the byte order of the stream.
struct filereader {
    gphreplaydf* ctx;
    u8 buf[4096];
    // Unread bytes run from buf[pos] to buf[end - 1]; when pos equals end the buffer is used up
    // and the next byte needs another read.
    int pos = 0, end = 0;
    bool failed = false;  // the file ended or a read failed

    // Copies byte by byte and refills in between, so a value may straddle two reads. When the file
    // runs out, all n bytes of dst are zeroed, even those already copied, and failed stays set: a
    // later call that needs a byte returns false without reading the file again.
    bool fill(void* dst, int n) {
        u8* d = static_cast<u8*>(dst);
        for (int i = 0; i < n; i++) {
            if (pos == end) {
                long r = failed ? 0 : dorir_read(ctx->fd, buf, sizeof buf);
                if (r <= 0) {
                    failed = true;
                    std::memset(d, 0, static_cast<size_t>(n));
                    return false;
                }
                pos = 0;
                end = static_cast<int>(r);
            }
            d[i] = buf[pos++];
        }
        // A two-byte number stored as 7D 00 becomes 00 7D here, which a little-endian machine
        // takes as 32000. Single bytes need no turning.
        if (n > 1 && ctx->byteorder != 2)
            for (int i = 0, j = n - 1; i < j; i++, j--) std::swap(d[i], d[j]);
        return true;
    }
    // Gives 0 to 255, or -1 once the file has run out. The wider readers below give 0 in that
    // case, which is also a valid value, so their callers must look at failed.
    int rdc() {
        u8 b = 0;
        return fill(&b, 1) ? b : -1;
    }
    int rdi() {
        i16 v = 0;
        fill(&v, 2);
        return v;
    }
    i32 rdl() {
        i32 v = 0;
        fill(&v, 4);
        return v;
    }
    double rdd() {
        double v = 0;
        fill(&v, 8);
        return v;
    }
    u64 rdp() {
        u64 v = 0;
        fill(&v, 8);
        return v;
    }
};

// The display-list stream's IO over the codec, mapping into the panel unless as-is.
struct mapreader {
    filereader& f;
    gphreplaydf* ctx;
    bool bad = false;

    // Without a current graph, W and H fall back to the same numbers that mapx and mapy divide by,
    // so the last scaling step then changes nothing.
    int W() const { return CurGi ? CurGi->reg.x_metric : 32000; }
    int H() const { return CurGi ? CurGi->reg.y_metric : 23063; }
    // Scales from the file's width to the panel's, shifts by the panel's left edge, then scales
    // from a 32000-wide space to the graph's width. With srcw 32000, panelw 16000, panelleft 16000
    // and W() 32000, x 8000 becomes 4000, then 20000.
    int mapx(long x) const {
        return axboc(axboc(static_cast<int>(x), ctx->panelw, ctx->srcw) + ctx->panelleft, W(), 32000);
    }
    // Here y grows upward while paneltop is counted down from the top, so the offset is taken from
    // H(). With srch and H() 23063, paneltop 0 and panelh 10000, y 23063 stays at 23063 and y 0
    // lands on 13063, the panel's lower edge.
    int mapy(long y) const {
        return H() + axboc(axboc(static_cast<int>(y), ctx->panelh, ctx->srch) - ctx->paneltop - ctx->panelh, H(), 23063);
    }

    void byte(int& v) { v = f.rdc(); }
    // The -1 of a failed read turns into 255 here, so only f.failed tells it from a real 255.
    void byte(u8& v) { v = static_cast<u8>(f.rdc()); }
    void i16(int& v) { v = f.rdi(); }
    void i32(int& v) { v = f.rdl(); }
    void f64(double& v) { v = f.rdd(); }
    void pt(int& x, int& y) {
        x = f.rdi();
        y = f.rdi();
        if (!ctx->asis) x = mapx(x), y = mapy(y);
        // The point, mapped or raw, also becomes the current position in ctx; lpt leaves that
        // position alone.
        ctx->curcol = x;
        ctx->currow = y;
    }
    void lpt(int& x, int& y) {
        x = f.rdl();
        y = f.rdl();
        if (!ctx->asis) x = mapx(x), y = mapy(y);
    }
    // A size is scaled like an x coordinate but gets no panelleft, because a length has no origin.
    void xsize(int& v) {
        v = f.rdi();
        if (!ctx->asis) v = axboc(axboc(v, ctx->panelw, ctx->srcw), W(), 32000);
    }
    void ysize(double& v) {
        v = f.rdd();
        // A source height of zero leaves the size unscaled instead of dividing by zero.
        if (!ctx->asis && ctx->srch) v = v * ctx->panelh / ctx->srch * H() / 23063;
    }
    void text(char* dst, int max, int& len) {
        int n = f.rdi();
        if (f.failed) return;
        // The count may reach max + 1 and the closing zero goes behind those bytes, so dst needs
        // room for max + 2. A wrong count sets bad, since the file itself has not failed;
        // replay_list tests both flags.
        if (n < 1 || n > max + 1) {
            bad = true;
            return;
        }
        f.fill(dst, n);
        dst[n] = 0;
        // The length stops at the first zero byte, so it can be smaller than the count read.
        len = static_cast<int>(std::strlen(dst));
    }
    void dash(linestydf& ls) {
        int n = f.rdi();
        if (f.failed) return;
        // The number read is the last index of the pattern, not its length: n of 3 is followed by
        // four values, pat[0] to pat[3].
        if (n < 0 || n > LS_NPAT - 1) {
            bad = true;
            return;
        }
        std::memset(&ls, 0, sizeof ls);
        ls.n = n;
        for (int i = 0; i <= n; i++) ls.pat[i] = f.rdl();
    }
    void opaque(u64& v) { v = f.rdp(); }
};

// NaN fails isfinite, so it is refused along with infinities, zero and negative values.
bool positive_finite(double v) { return std::isfinite(v) && v > 0; }

// Issues register set r of o on the current graph.
void apply_register(ginfodf* gi, const goptdf& o, bool asis) {
    switch (o.subop) {
    case 1: gdlregsetsym(gi, o.sym); break;
    case 2: gdlregsetsymsize(gi, o.radius); break;
    case 3:
        // The pen selects the scheme's colours when pens are used; the as-is replay keeps it so
        // that it draws what was drawn.
        if (asis) gdlregsetpen(gi, o.pen);
        else gcipen(o.pen);
        break;
    case 4: gdlregsetlinergb(gi, o.r, o.g, o.b); break;
    case 5: gdlregsetpenchange(gi); break;
    case 6: gdlregsetshadergb(gi, o.r, o.g, o.b); break;
    case 7: gdlregsetshadelevel(gi, o.level); break;
    case 8: gdlregsetshadepattern(gi, o.shade); break;
    case 9: gdlregsetshadechange(gi); break;
    case 10: gdlregsettextrgb(gi, o.r, o.g, o.b); break;
    case 11: gdlregsettextsize(gi, o.dsize); break;
    case 12: gdlregsettextangle(gi, o.a0); break;
    case 13: gdlregsettexthalign(gi, o.align); break;
    case 14: gdlregsettextvalign(gi, o.align); break;
    case 15: gdlregsettextchange(gi); break;
    // Registers 16 to 19 and 24 are passed on only in the as-is replay. When points are mapped
    // into a panel, the file's values are dropped and the current graph keeps its own.
    case 16: if (asis) gdlregsetxalpha(gi, o.xalpha); break;
    case 17: if (asis) gdlregsetxbeta(gi, o.xbeta); break;
    case 18: if (asis) gdlregsetyalpha(gi, o.yalpha); break;
    case 19: if (asis) gdlregsetybeta(gi, o.ybeta); break;
    case 20: {
        linestydf ls = o.lsty;
        // Works on a copy, so o keeps what was read; a pattern that ls_walkable refuses is issued
        // with n set to 0.
        if (!ls_walkable(&ls)) ls.n = 0;
        gdlregsetlinedash(gi, &ls);
        break;
    }
    case 21: gdlregsetscatterline_connect_type(gi, o.scatterline_connect_type); break;
    case 22: gdlregsetscatterline_connect_missing(gi, o.scatterline_connect_missing); break;
    case 23: gdlregsetlinewidth(gi, o.dwidth); break;
    case 24: if (asis) gdlregsetgbeta(gi, o.gbeta); break;
    case 25: gdlregsetjitter(gi, o.jitter); break;
    case 26: gdlregsetjitterseed(gi, o.jitterseed); break;
    case 27: gdlregsetxbounds(gi, o.dx0, o.dx1); break;
    case 28: gdlregsetybounds(gi, o.dy0, o.dy1); break;
    case 29: gdlregsetxtransform(gi, o.trans); break;
    case 30: gdlregsetytransform(gi, o.trans); break;
    case 31: gdlregsettextfont(gi, o.fontface); break;
    // Registers 32 and 33 go the other way: the as-is replay does not issue them, and replay_list
    // hands the pen setting to gdiinit instead.
    case 32: if (!asis) gdlregsetcolortype(gi, o.gctype); break;
    case 33: if (!asis) gdlregsetusepens(gi, o.usepens); break;
    default: break;
    }
}

int replay_list(gphreplaydf* ctx) {
    filereader f{ctx};
    mapreader io{f, ctx};
    goptdf o{};
    int usepens = 0;
    bool started = !ctx->asis;  // the as-is replay draws only after the header opcode
    for (;;) {
        int op = f.rdc();
        if (op < 0) return RC_IO;
        if (op == 15) {
            // Only the as-is replay closes the graph, because it started it; a mapped replay
            // leaves CurGi open for its caller.
            if (ctx->asis && !stopflag && started && CurGi) {
                ginfodf* gi = CurGi;
                gdlclos(gi);
                gdl_end_renderer(gi);
                CurGi = nullptr;
            }
            return stopflag;
        }
        if (stopflag) return stopflag;
        // Operands are read even while nothing can be drawn yet, because the next opcode begins
        // where they end. If a failed read leaves by this continue, the next rdc returns -1 and
        // ends the replay.
        if (op == 129 || !gdl_operands(io, o, op)) continue;
        if (f.failed || io.bad) return RC_IO;
        if (op == 0) {
            // The mapping divides by these sizes later, so a header with a zero, negative or
            // non-finite size ends the replay before they are stored.
            if (o.x <= 0 || o.y <= 0 || !positive_finite(o.dx) || !positive_finite(o.dy)) return RC_IO;
            ctx->srcw = o.x;
            ctx->srch = o.y;
            if (ctx->asis) {
                gdiinit(o.r, o.g, o.b, usepens, 1, o.dx, o.dy);
                started = CurGi != nullptr;
            }
            continue;
        }
        // Noted before the started test below, since the setting has to come ahead of the header
        // to reach gdiinit.
        if (op == 148 && o.subop == 33 && ctx->asis) usepens = o.usepens;
        if (!started || !CurGi) continue;
        ginfodf* gi = CurGi;
        switch (op) {
        case 48: gdlline(gi, o.x0, o.y0, o.x1, o.y1); break;
        case 49: gdllineto(gi, o.x1, o.y1); break;
        case 50: gdlmoveto(gi, o.x0, o.y0); break;
        case 51: gdlrectangle(gi, o.x0, o.y0, o.x1, o.y1); break;
        case 52: gdlpoint(gi, o.x0, o.y0); break;
        case 53: {
            // The pause is the file's, within what the replay may still pause.
            const int ms = o.time > 0 ? std::min(o.time, ctx->pausems) : 0;
            // What is slept comes off the allowance: with 3000 ms left, two pauses of 2000 sleep
            // 2000 and then 1000, and later ones sleep 0.
            ctx->pausems -= ms;
            gdlsleep(gi, ms);
            break;
        }
        case 54: gdlupdate(gi); break;
        case 55: gdlcpoint(gi); break;
        case 56: gdlctextout(gi, o.tstring); break;
        case 57: gdlrlineto(gi, o.x1, o.y1); break;
        case 58: gdlrmoveto(gi, o.x0, o.y0); break;
        case 59: gdlpolybegin(gi); break;
        case 60: gdlpolyend(gi); break;
        case 61: gdlspoint(gi, o.x0, o.y0, o.radius); break;
        case 144: gdlpathbgn(gi); break;
        case 145: gdlpathend(gi); break;
        case 146: gdlpointcloud(gi, o.id, o.xvar, o.yvar, &o.gb); break;
        case 147: gdlscatter(gi, o.id, o.xvar, o.yvar); break;
        case 148: apply_register(gi, o, ctx->asis); break;
        case 149: gdlscatterline(gi, o.id, o.xvar, o.yvar); break;
        case 150: gdltextout(gi, o.x0, o.y0, o.tstring); break;
        case 151: gdlpieslice(gi, o.x0, o.y0, o.radius, o.da0, o.da1); break;
        case 152:
            // The format comes from the file, so one that chkfmt does not accept with 0 skips this
            // drawing; the replay goes on.
            if (chkfmt(o.fmt, 0, nullptr) == 0) gdlscattervalue(gi, o.id, o.xvar, o.yvar, o.vvar, o.fmt);
            break;
        case 153: break;  // a label object of the run that wrote the file: nothing to draw
        case 154: gdlscatterweight(gi, o.id, o.xvar, o.yvar, o.wvar, o.scale); break;
        default: break;
        }
    }
}

// Release 1: rows and columns mapped by rdoldiyxm.
int replay_release1(gphreplaydf* ctx) {
    filereader f{ctx};
    auto yx = [&](int* row, int* col) {
        // Each initializer is complete before the next begins, so row is read before column.
        // Reading both as arguments of one call would leave the order open.
        int r = f.rdi(), c = f.rdi();
        if (!ctx->asis) {
            // Rows grow downward in this release, so paneltop is simply added, unlike in mapy.
            r = ctx->paneltop + axboc(r, ctx->panelh, ctx->srch);
            c = ctx->panelleft + axboc(c, ctx->panelw, ctx->srcw);
        }
        *row = ctx->currow = r;
        *col = ctx->curcol = c;
    };
    for (;;) {
        int op = f.rdc();
        if (op < 0) return RC_IO;
        if (op == 15 || stopflag) return stopflag;
        int r0, c0, r1, c1;
        if (op == 0) {
            // Height comes before width here, the reverse of the header in the later releases.
            ctx->srch = f.rdi();
            ctx->srcw = f.rdi();
        } else if (op >= 32 && op <= 47) {
            yx(&r0, &c0);
            // Tested before drawing, because a read that ran out gives zeros, which would map to
            // the panel's corner as if they were a real point.
            if (f.failed) return RC_IO;
            gcipt(r0, c0, op - 32);
        } else if (op == 48) {
            yx(&r0, &c0);
            yx(&r1, &c1);
            // This byte belongs to the line record and must be consumed, though its value is not
            // used.
            f.rdc();
            if (f.failed) return RC_IO;
            gciline(r0, c0, r1, c1);
        } else if (op == 64) {
            yx(&r0, &c0);
            int rot = f.rdc(), al = f.rdc(), len = f.rdc();
            // The byte is read unsigned, so a stored -1 arrives as 255.
            if (al == 255) al = -1;
            char text[256];
            // One byte gives at most 255, which leaves room for the closing zero in text. If any
            // earlier operand ran out, len is -1 and nothing is drawn.
            if (len < 0 || !f.fill(text, len)) return RC_IO;
            text[len] = 0;
            gcitext(text, r0, c0, rot, al);
        } else if (op == 65) {
            int h = f.rdi(), w = f.rdi();
            gcifontsize(axboc(h, ctx->panelh, ctx->srch), axboc(w, ctx->panelw, ctx->srcw));
        } else if (op >= 80 && op <= 95) {
            yx(&r0, &c0);
            int size = f.rdi();
            if (f.failed) return RC_IO;
            gcispt(r0, c0, axboc(size, ctx->panelw, ctx->srcw), op - 80);
        } else if (op == 96) {
            yx(&r0, &c0);
            yx(&r1, &c1);
            int shade = f.rdc();
            if (f.failed) return RC_IO;
            gcibox(r0, c0, r1, c1, shade);
        } else if (op == 104) {
            yx(&r0, &c0);
            int rad = f.rdi(), a1 = f.rdi(), a0 = f.rdi(), shade = f.rdc();
            if (f.failed) return RC_IO;
            gciarc(r0, c0, axboc(rad, ctx->panelw, ctx->srcw), a1, a0, shade);
        } else if (op == 112) {
            int pen = f.rdc();
            if (f.failed) return RC_IO;
            // A pen outside 0 to 9 is replaced by pen 0 rather than ending the replay.
            gcipen(pen >= 0 && pen <= 9 ? pen : 0);
        } else if (op == 113) {
            yx(&r0, &c0);
            yx(&r1, &c1);
            if (f.failed) return RC_IO;
            gcicera(r0, c0, r1, c1);
        } else {
            // Records carry no length, so after an unknown opcode there is no way to find the next
            // one.
            return 1;
        }
        // Catches the branches without a test of their own, such as the header and the font size.
        if (f.failed) return RC_IO;
    }
}

}  // namespace

int doplot(gphreplaydf* ctx) {
    switch (ctx->release) {
    case 1: return replay_release1(ctx);
    case 2: case 3: case 4: case 8: case 33: return replay_list(ctx);
    // A release that neither reader knows gives the same code 1 as an unknown release-1 opcode.
    default: return 1;
    }
}

}  // namespace dorir
