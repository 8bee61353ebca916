// Execution of display-list operations: every opcode, just encoded or decoded from a stream,
// updates the graph's drawing registers and reaches the current renderer (records in gdl.h).
// The decoder reads each opcode's operands by the codec list and refuses counts and sizes
// that no stream of this program holds, so a damaged list is a read error, never a wild copy.
#include <cmath>
#include <cstring>

#include "engine/base/strutil.h"
#include "engine/data/fmtinfo.h"
#include "engine/graphics/gdl.h"
#include "engine/graphics/gdlcodec.h"

namespace dorir {

namespace {

// The decoder's IO: reads with the buffer's readers (which stop at the first failure) and
// marks counts out of range.
struct reader {
    giodf* gio;
    // Set for a count out of range, which the buffer's own err does not cover. It starts false for
    // each opcode, as gi_exec_opcode makes a new reader every time.
    bool bad = false;
    void byte(int& v) { v = getgiob(gio); }
    void byte(u8& v) { v = static_cast<u8>(getgiob(gio)); }
    void i16(int& v) { v = getgiosi(gio); }
    void i32(int& v) { v = getgioli(gio); }
    void f64(double& v) { v = getgiodb(gio); }
    void pt(int& x, int& y) {
        // Two statements, not one expression, because x must be read before y.
        x = getgiosi(gio);
        y = getgiosi(gio);
    }
    void lpt(int& x, int& y) {
        x = getgioli(gio);
        y = getgioli(gio);
    }
    void xsize(int& v) { v = getgiosi(gio); }
    void ysize(double& v) { v = getgiodb(gio); }
    void text(char* dst, int max, int& len) {
        int n = getgiosi(gio);
        if (gio->err) return;
        // The count includes the NUL, so 1 is an empty text and max + 1 the longest.
        if (n < 1 || n > max + 1) {
            bad = true;
            return;
        }
        getgiostr(gio, dst, n);
        // Terminates the text even if the stream's bytes hold no NUL. With n = max + 1 this writes
        // dst[max + 1], so dst needs max + 2 bytes.
        dst[n] = 0;
        // Stops at the first NUL, which may come before the counted end: six bytes holding "ab",
        // NUL, "cd", NUL give a length of 2.
        len = static_cast<int>(std::strlen(dst));
    }
    void dash(linestydf& ls) {
        int n = getgiosi(gio);
        if (gio->err) return;
        // n + 1 entries follow, so n = LS_NPAT - 1 is the largest count that still fits pat.
        if (n < 0 || n > LS_NPAT - 1) {
            bad = true;
            return;
        }
        // Clears the entries past n, which would otherwise keep values of an earlier pattern.
        std::memset(&ls, 0, sizeof ls);
        ls.n = n;
        for (int i = 0; i <= n; i++) ls.pat[i] = getgioli(gio);
    }
    void opaque(u64& v) { v = getgioptr(gio); }
};

// Refuses NaN and infinities as well as zero and negative sizes.
bool positive_finite(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

bool gdl_known_opcode(int op) {
    if (op == 129) return true;
    // Zeroed, so subop is 0 and asking about 148 walks no register operand.
    goptdf scratch{};
    // Reads and writes nothing: only the codec's return value matters, which keeps this answer in
    // step with the opcode list. It needs every member the codec templates call.
    struct none {
        void byte(int&) {}
        void byte(u8&) {}
        void i16(int&) {}
        void i32(int&) {}
        void f64(double&) {}
        void pt(int&, int&) {}
        void lpt(int&, int&) {}
        void xsize(int&) {}
        void ysize(double&) {}
        void text(char*, int, int&) {}
        void dash(linestydf&) {}
        void opaque(u64&) {}
    } io;
    return gdl_operands(io, scratch, op);
}

// Colour type, use pens, transforms, font face and initreg are not reset here and keep their
// values across opcode 0.
void gdl_zap_registers(ginfodf* gi) {
    regdf& r = gi->reg;
    r.xalpha = 0, r.xbeta = 1, r.yalpha = 0, r.ybeta = 1;
    r.gbeta = 1;
    r.jitter = 0, r.jitterseed = 0;
    r.xbounds0 = 0, r.xbounds1 = 1, r.ybounds0 = 0, r.ybounds1 = 1;
    r.symtype = 255;
    r.symsize = 166;
    r.pen = 0;
    r.scatterline_connect_type = 1;
    r.scatterline_connect_missing = 0;
    r.linepen.width = 1;
    r.linepen.r = r.linepen.g = r.linepen.b = 128;
    std::memset(&r.linepen.lsty, 0, sizeof r.linepen.lsty);
    // The three changed flags start raised, so the first apply of each group is written even if no
    // setter changed a value.
    r.linepen.changed = 1;
    r.shade.r = r.shade.g = r.shade.b = 128;
    r.shade.level = -1;
    r.shade.pattern = 0;
    r.shade.changed = 1;
    r.text.r = r.text.g = r.text.b = 128;
    r.text.size = 12;
    r.text.angle = 0;
    r.text.halign = r.text.valign = 0;
    r.text.changed = 1;
    r.render_only = 0;
    r.maybedraw = 1;
    r.use_stick = 0;
}

// Only stores the pair; the start and end calls to the renderer are made separately.
void gdl_set_renderer(gdlrenderfn fn, void* data, ginfodf* gi) {
    gi->render = fn;
    gi->renderdata = data;
}

void gdl_init_renderer(ginfodf* gi) {
    if (gi->render) gi->render(gi->renderdata, GDL_RSTART);
}

void gdl_end_renderer(ginfodf* gi) {
    if (gi->render) gi->render(gi->renderdata, GDL_REND);
}

// Expects opt.op and the operands to be filled, by emit or by gi_exec_opcode. The registers are
// updated first, so the renderer sees the state after the operation.
int gdl_exec_opcode(ginfodf* gi) {
    regdf& r = gi->reg;
    const goptdf& o = gi->opt;
    if (o.op == 0) {
        gdl_zap_registers(gi);
        r.x_metric = o.x;
        r.y_metric = o.y;
        r.xsize = o.dx;
        r.ysize = o.dy;
        r.bg.r = o.r, r.bg.g = o.g, r.bg.b = o.b;
    } else if (o.op == 148 && o.subop <= 33) {
        switch (o.subop) {
        case 1: r.symtype = o.sym; break;
        case 2: r.symsize = o.radius; break;
        // The pen belongs to the line group, so it also calls for a new register 5.
        case 3: r.pen = o.pen, r.linepen.changed = 1; break;
        case 4: r.linepen.r = o.r, r.linepen.g = o.g, r.linepen.b = o.b, r.linepen.changed = 1; break;
        case 5: r.linepen.changed = 0; break;
        case 6: r.shade.r = o.r, r.shade.g = o.g, r.shade.b = o.b, r.shade.changed = 1; break;
        case 7: r.shade.level = o.level, r.shade.changed = 1; break;
        case 8: r.shade.pattern = o.shade, r.shade.changed = 1; break;
        case 9: r.shade.changed = 0; break;
        case 10: r.text.r = o.r, r.text.g = o.g, r.text.b = o.b, r.text.changed = 1; break;
        case 11: r.text.size = o.dsize, r.text.changed = 1; break;
        case 12: r.text.angle = o.a0, r.text.changed = 1; break;
        case 13: r.text.halign = o.align, r.text.changed = 1; break;
        case 14: r.text.valign = o.align, r.text.changed = 1; break;
        case 15: r.text.changed = 0; break;
        case 16: r.xalpha = o.xalpha; break;
        case 17: r.xbeta = o.xbeta; break;
        case 18: r.yalpha = o.yalpha; break;
        case 19: r.ybeta = o.ybeta; break;
        case 20: r.linepen.lsty = o.lsty, r.linepen.changed = 1; break;
        case 21: r.scatterline_connect_type = o.scatterline_connect_type; break;
        case 22: r.scatterline_connect_missing = o.scatterline_connect_missing; break;
        case 23: r.linepen.width = o.dwidth, r.linepen.changed = 1; break;
        case 24: r.gbeta = o.gbeta; break;
        case 25: r.jitter = o.jitter; break;
        case 26: r.jitterseed = o.jitterseed; break;
        case 27: r.xbounds0 = o.dx0, r.xbounds1 = o.dx1; break;
        case 28: r.ybounds0 = o.dy0, r.ybounds1 = o.dy1; break;
        case 29: r.xtransform = o.trans; break;
        case 30: r.ytransform = o.trans; break;
        case 31: copyz(r.text.fontface, o.fontface), r.text.changed = 1; break;
        case 32: r.gctype = o.gctype; break;
        case 33: r.usepens = o.usepens; break;
        default: break;
        }
    }
    // Any non-zero answer of the renderer becomes 1, which ends a playback. Without a renderer, or
    // with maybedraw off, the result is 0.
    if (r.maybedraw && gi->render) return gi->render(gi->renderdata, o.op) ? 1 : 0;
    return 0;
}

int gi_exec_opcode(ginfodf* gi, giodf* gio, int op) {
    goptdf& o = gi->opt;
    o.op = op;
    if (op == 129) {
        o.sig2 = static_cast<u8>(getgiob(gio));
        // Checked after each byte so that a header cut short is a read error and not a wrong
        // signature.
        if (gio->err) return GDL_READERR;
        if (o.sig2 != 132) return GDL_NOTLIST;
        o.rel = static_cast<u8>(getgiob(gio));
        if (gio->err) return GDL_READERR;
        int rel = o.rel;
        // Release 0 and the two named releases go on. Among the others, 32 and below give
        // GDL_LEGACY, 33 to 64 GDL_UPDATED, and higher ones GDL_NEWER.
        if (rel != 0 && rel != GDL_OLDRELEASE && rel != GDL_RELEASE) {
            if (rel <= 32) return GDL_LEGACY;
            if (rel <= 64) return GDL_UPDATED;
            return GDL_NEWER;
        }
        o.byteOrder = static_cast<u8>(getgiob(gio));
        if (gio->err) return GDL_READERR;
        // Set here because the operands of later opcodes are read through the same buffer, so the
        // header has to come before them.
        gio->border = o.byteOrder;
        return gdl_exec_opcode(gi);
    }
    if (op == -1) return GDL_READERR;  // the data ended without the close opcode
    reader rd{gio};
    if (!gdl_operands(rd, o, op)) return GDL_NOTLIST;
    // Tested once after the whole walk and before execution: opt may hold half-read values by now,
    // but no register or renderer has seen them.
    if (gio->err || rd.bad) return GDL_READERR;
    // Refused before execution, so a bad graph header leaves the current registers as they were.
    if (op == 0 && (o.x <= 0 || o.y <= 0 || !positive_finite(o.dx) || !positive_finite(o.dy)))
        return GDL_READERR;
    if (op == 148 && o.subop == 20 && !ls_walkable(&o.lsty)) o.lsty.n = 0;  // drawn solid
    if (op == 152 && chkfmt(o.fmt, 0, nullptr) != 0) o.fmt[0] = 0;  // nothing is drawn
    if (op == 153) o.ptr = 0;  // a reference from a stream names no object of this run
    return gdl_exec_opcode(gi);
}

int gdl_playback(ginfodf* gi, giodf* gio, gdlrenderfn fn, void* data) {
    // Saved and put back so that the caller's renderer is in place again afterwards. The registers
    // and the operation record are not saved and keep what the playback left.
    gdlrenderfn oldfn = gi->render;
    void* olddata = gi->renderdata;
    gdl_set_renderer(fn, data, gi);
    gdl_init_renderer(gi);
    int rc;
    do {
        // The loop does not test for the close opcode. It ends when the renderer answers non-zero
        // or decoding fails; when the data runs out, the opcode reads as -1 and gives GDL_READERR.
        int op = getgiob(gio);
        rc = gi_exec_opcode(gi, gio, op);
    } while (rc == 0);
    // Must come before the old renderer is restored, or the end call would go to the wrong one. It
    // is made after errors too.
    gdl_end_renderer(gi);
    gdl_set_renderer(oldfn, olddata, gi);
    return rc;
}

}  // namespace dorir
