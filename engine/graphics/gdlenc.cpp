// The display-list encoder: each function fills the graph's operation record, appends the
// opcode and its operands (gdlcodec.h) to the display list and to the legacy saving() copy, and
// executes the operation at once. Register setters skip a value equal to the register unless
// initreg is set; the apply registers 5, 9 and 15 are written only when their group changed.
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/graphics/fnt.h"
#include "engine/graphics/gdl.h"
#include "engine/graphics/gdlcodec.h"

namespace dorir {

// Doubles as switch and descriptor: gdlinit opens the saving copy on this value when it is
// non-zero, so 0 means no copy.
int gdlstat = 0;

namespace {

// The buffered writer of the saving() copy: a failed write is remembered, not retried.
struct bwriterdf {
    int fd;         // the file
    int n;          // bytes buffered
    bool failed;    // a write fell short
    u8 buf[512];
};

std::unique_ptr<bwriterdf> bf;  // open from gdlinit to gdlclos while gdlstat is set
bool bf_failed = false;         // the last saving copy closed had a failed write

void bflush(bwriterdf* w) {
    // A null writer or an empty buffer is a no-op, so callers may flush at any point.
    if (!w || w->n == 0) return;
    // A short write only raises the flag. The buffer is emptied either way, so encoding goes on
    // and the loss is reported when the copy is closed.
    if (dorir_write(w->fd, w->buf, static_cast<size_t>(w->n)) != w->n) w->failed = true;
    w->n = 0;
}

void bwrite(bwriterdf* w, const void* bytes, int k) {
    if (!w) return;
    // Flushes before the append would reach 512: with 508 bytes buffered, 4 more make 512, so the
    // 508 go out and the 4 land at offset 0. One append must itself fit in buf.
    if (w->n + k >= 512) bflush(w);
    std::memcpy(w->buf + w->n, bytes, static_cast<size_t>(k));
    w->n += k;
}

// The flush comes first because it can still raise failed, and the flag is copied out before the
// writer holding it is freed. The descriptor itself is not closed here.
void bclose() {
    if (!bf) return;
    bflush(bf.get());
    bf_failed = bf->failed;
    bf.reset();
}

// Frees the writer without flushing it, so buffered bytes are dropped and bf_failed keeps its
// value.
void release() { bf.reset(); }

// Appends bytes to the display list and the saving copy (unless the graph only renders).
void send(ginfodf* gi, const void* bytes, int k) {
    // With render_only set, neither the list nor the copy gets the bytes, but emit still executes
    // the operation, so drawing and registers carry on.
    if (!gi || gi->reg.render_only) return;
    if (bf) bwrite(bf.get(), bytes, k);
    giodf* g = &gi->gio;
    // Only the length picks the writer. An opaque u64 goes through the double case, and the text
    // "abc" with its NUL, 4 bytes, through the i32 case. The memcpy moves the bits without needing
    // aligned input.
    switch (k) {
    case 1: putgiob(g, *static_cast<const u8*>(bytes)); break;
    case 2: {
        i16 v;
        std::memcpy(&v, bytes, 2);
        putgiosi(g, v);
        break;
    }
    case 4: {
        i32 v;
        std::memcpy(&v, bytes, 4);
        putgioli(g, v);
        break;
    }
    case 8: {
        double v;
        std::memcpy(&v, bytes, 8);
        putgiodb(g, v);
        break;
    }
    default: putgiobytes(g, bytes, k); break;
    }
}

// Keeps the low 8 bits: 300 is sent as 44.
void sendch(ginfodf* gi, int v) {
    u8 b = static_cast<u8>(v);
    send(gi, &b, 1);
}
// Narrows without a check. Points and x sizes pass through clamp16 first; unclamped, 40000 would
// be stored as -25536.
void sendsh(ginfodf* gi, int v) {
    i16 s = static_cast<i16>(v);
    send(gi, &s, 2);
}
void sendlo(ginfodf* gi, i32 v) { send(gi, &v, 4); }
void senddb(ginfodf* gi, double v) { send(gi, &v, 8); }

// A coordinate or size held to the 16-bit range of the stream (never wrapped around).
int clamp16(int v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; }

// The encoder's IO over the codec: writes the fields as they stand.
struct writer {
    ginfodf* gi;
    void byte(int& v) { sendch(gi, v); }
    void byte(u8& v) { sendch(gi, v); }
    void i16(int& v) { sendsh(gi, v); }
    void i32(int& v) { sendlo(gi, v); }
    void f64(double& v) { senddb(gi, v); }
    void pt(int& x, int& y) {
        // The clamped value is written back through the reference into the operation record, so
        // the execution that follows draws what the stream holds: 40000 becomes 32767 in both.
        x = clamp16(x);
        y = clamp16(y);
        sendsh(gi, x);
        sendsh(gi, y);
    }
    // Full 32-bit values need no clamp, so a point cloud's box is recorded as given.
    void lpt(int& x, int& y) {
        sendlo(gi, x);
        sendlo(gi, y);
    }
    void xsize(int& v) {
        v = clamp16(v);
        sendsh(gi, v);
    }
    void ysize(double& v) { senddb(gi, v); }
    void text(char* s, int max, int& len) {
        // The count includes the NUL: "abc" sends 4 and then 4 bytes, and an empty text sends 1
        // and a lone NUL, the smallest count the decoder accepts. s needs room for max + 1 bytes.
        // len is left alone, so the callers that need tlen set it themselves.
        int n = static_cast<int>(strnlen(s, static_cast<size_t>(max)));
        s[n] = 0;
        sendsh(gi, n + 1);
        send(gi, s, n + 1);
    }
    void dash(linestydf& ls) {
        // Bounds the count to the range the decoder accepts, without changing ls. One entry more
        // than n follows: n = 2 sends pat[0] to pat[2], and n = 0 still sends pat[0].
        int n = ls.n < 0 ? 0 : ls.n > LS_NPAT - 1 ? LS_NPAT - 1 : ls.n;
        sendsh(gi, n);
        for (int i = 0; i <= n; i++) sendlo(gi, ls.pat[i]);
    }
    // Needed for the codec template to compile; no function here emits opcode 153, its one user.
    void opaque(u64& v) { send(gi, &v, 8); }
};

// Writes opcode op with the operands in opt and executes it.
int emit(ginfodf* gi, int op) {
    // The caller must have filled the operands in opt already. op is stored too, because
    // gdl_exec_opcode takes the opcode from the record.
    gi->opt.op = op;
    sendch(gi, op);
    writer w{gi};
    // Runs before the execution because the writer may clamp fields of opt that the execution then
    // reads.
    gdl_operands(w, gi->opt, op);
    return gdl_exec_opcode(gi);
}

// The codec writes subop as the register number and uses it to choose the operand. The renderer's
// answer is dropped, as the setters return nothing.
void regop(ginfodf* gi, int r) {
    gi->opt.subop = r;
    emit(gi, 148);
}

bool skip(const ginfodf* gi) { return gi->reg.initreg == 0; }
// A NaN never counts as equal, so setting one is written each time.
bool same(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a == b; }
// Compares what the stream can hold: 256 matches 0, and -1 matches 255.
bool samebyte(int a, int b) { return (a & 0xff) == (b & 0xff); }

const resetter reset_here({gdlstat, bf_failed}, release);

}  // namespace

// Meaningful after gdlclos; gdlinit clears the flag for the next graph.
int gdl_bf_failed() { return bf_failed ? 1 : 0; }

void gdlinit(ginfodf* gi, int xext, int yext, int r, int g, int b, double xsize, double ysize, int usepens,
             int mode) {
    // A writer left by a graph that was never closed is dropped with its unflushed bytes.
    bf.reset();
    bf_failed = false;
    // If the allocation fails, bf stays null and the graph is encoded without a saving copy.
    if (gdlstat) bf.reset(new (std::nothrow) bwriterdf{gdlstat, 0, false, {}});
    gi->gio.readonly = 0;
    init_gio(&gi->gio, gi->instance);
    clear_gio(&gi->gio);
    // Shrinks the extent of the shorter side so that one unit has the same length on both axes:
    // extents 1000 by 1000 with sizes 8 by 4 give yext = 1000 * 4 / 8 = 500. Equal sizes take the
    // else branch and leave xext unchanged. Both sizes must be positive.
    if (xsize > ysize) {
        yext = static_cast<int>(yext * ysize / xsize);
    } else {
        xext = static_cast<int>(xext * xsize / ysize);
    }
    // The four header bytes are sent directly because the codec has no case for 129. Their order
    // is the one gi_exec_opcode reads: 129, 132, release, byte order.
    sendch(gi, 129);
    sendch(gi, 132);
    sendch(gi, mode == 0 ? GDL_OLDRELEASE : GDL_RELEASE);
    sendch(gi, 2);
    // The colour type comes from the scheme object's "naturally white" member, which only the
    // class system holds; without it the type is unset.
    gdlregsetcolortype(gi, 0);
    // This register and the colour type may be written ahead of opcode 0 because
    // gdl_zap_registers, which opcode 0 runs, touches neither.
    gdlregsetusepens(gi, usepens);
    goptdf& o = gi->opt;
    o.x = xext;
    o.y = yext;
    o.dx = xsize;
    o.dy = ysize;
    o.r = r;
    o.g = g;
    o.b = b;
    // Forgets a polygon left open by the previous graph; otherwise the first gdlpolybegin would do
    // nothing.
    o.inpoly = 0;
    emit(gi, 0);
}

int gdlline(ginfodf* gi, int x0, int y0, int x1, int y1) {
    goptdf& o = gi->opt;
    o.x0 = x0, o.y0 = y0, o.x1 = x1, o.y1 = y1;
    return emit(gi, 48);
}
int gdllineto(ginfodf* gi, int x, int y) {
    gi->opt.x1 = x, gi->opt.y1 = y;
    return emit(gi, 49);
}
int gdlmoveto(ginfodf* gi, int x, int y) {
    gi->opt.x0 = x, gi->opt.y0 = y;
    return emit(gi, 50);
}
int gdlrlineto(ginfodf* gi, int dx, int dy) {
    // The offsets share the fields of an absolute line to and are clamped as offsets; the
    // resulting point is not checked here.
    gi->opt.x1 = dx, gi->opt.y1 = dy;
    return emit(gi, 57);
}
int gdlrmoveto(ginfodf* gi, int dx, int dy) {
    gi->opt.x0 = dx, gi->opt.y0 = dy;
    return emit(gi, 58);
}
int gdlrectangle(ginfodf* gi, int x0, int y0, int x1, int y1) {
    goptdf& o = gi->opt;
    o.x0 = x0, o.y0 = y0, o.x1 = x1, o.y1 = y1;
    return emit(gi, 51);
}
int gdlpoint(ginfodf* gi, int x, int y) {
    gi->opt.x0 = x, gi->opt.y0 = y;
    return emit(gi, 52);
}
int gdlspoint(ginfodf* gi, int x, int y, int size) {
    // radius also serves pie slices and register 2, so it must be filled anew right before each
    // emit.
    gi->opt.x0 = x, gi->opt.y0 = y, gi->opt.radius = size;
    return emit(gi, 61);
}
int gdlcpoint(ginfodf* gi) { return emit(gi, 55); }

int gdltextout(ginfodf* gi, int x, int y, const char* text) {
    goptdf& o = gi->opt;
    o.x0 = x, o.y0 = y;
    copyz(o.tstring, text);
    // Measured on the record's own copy, so the length belongs to the text that is sent and drawn.
    o.tlen = static_cast<int>(std::strlen(o.tstring));
    return emit(gi, 150);
}
int gdlctextout(ginfodf* gi, const char* text) {
    goptdf& o = gi->opt;
    copyz(o.tstring, text);
    o.tlen = static_cast<int>(std::strlen(o.tstring));
    return emit(gi, 56);
}
int gdlpieslice(ginfodf* gi, int x, int y, int radius, double a0, double a1) {
    goptdf& o = gi->opt;
    o.x0 = x, o.y0 = y, o.radius = radius, o.da0 = a0, o.da1 = a1;
    return emit(gi, 151);
}
int gdlpointcloud(ginfodf* gi, int id, int xvar, int yvar, const gboxdf* box) {
    goptdf& o = gi->opt;
    // box must not be null; its contents are copied into the record.
    o.id = id, o.xvar = xvar, o.yvar = yvar, o.gb = *box;
    return emit(gi, 146);
}
int gdlsleep(ginfodf* gi, int time) {
    gi->opt.time = time;
    return emit(gi, 53);
}
int gdlupdate(ginfodf* gi) { return emit(gi, 54); }
int gdlpathbgn(ginfodf* gi) { return emit(gi, 144); }
int gdlpathend(ginfodf* gi) { return emit(gi, 145); }
int gdlpolybegin(ginfodf* gi) {
    // Polygons do not nest: a second begin writes nothing and returns 0. The flag belongs to the
    // encoder; decoding opcodes 59 and 60 does not change it.
    if (gi->opt.inpoly) return 0;
    gi->opt.inpoly = 1;
    return emit(gi, 59);
}
int gdlpolyend(ginfodf* gi) {
    // An end without an open polygon is ignored, which keeps recorded begins and ends paired.
    if (!gi->opt.inpoly) return 0;
    gi->opt.inpoly = 0;
    return emit(gi, 60);
}
// Does by hand what emit does, so that the saving copy is flushed, with the close opcode in it,
// before the renderer executes the close.
int gdlclos(ginfodf* gi) {
    gi->opt.op = 15;
    sendch(gi, 15);
    if (gdlstat) bclose();
    // Covers a gdlstat cleared since gdlinit: the writer is then freed without a flush.
    bf.reset();
    return gdl_exec_opcode(gi);
}

// ---- registers ------------------------------------------------------------------------------

void gdlregsetsym(ginfodf* gi, int sym) {
    // The register holds the last executed value, since regop runs what it encodes. The comparison
    // therefore also holds while recording is off.
    if (skip(gi) && samebyte(gi->reg.symtype, sym)) return;
    gi->opt.sym = static_cast<u8>(sym);
    regop(gi, 1);
}
void gdlregsetsymsize(ginfodf* gi, int size) {
    // Compares the size before clamping: 40000 is stored as 32767, so setting 40000 again is
    // written again.
    if (skip(gi) && gi->reg.symsize == size) return;
    gi->opt.radius = size;
    regop(gi, 2);
}
void gdlregsetpen(ginfodf* gi, int pen) {
    if (skip(gi) && samebyte(gi->reg.pen, pen)) return;
    // The mask keeps the executed register equal to the byte a replay will read.
    gi->opt.pen = pen & 0xff;
    regop(gi, 3);
}
void gdlregsetlinergb(ginfodf* gi, int r, int g, int b) {
    const linependf& l = gi->reg.linepen;
    if (skip(gi) && samebyte(l.r, r) && samebyte(l.g, g) && samebyte(l.b, b)) return;
    gi->opt.r = r & 0xff, gi->opt.g = g & 0xff, gi->opt.b = b & 0xff;
    regop(gi, 4);
}
void gdlregsetpenchange(ginfodf* gi) {
    // Registers 3, 4, 20 and 23 raise the flag and executing register 5 clears it, so several
    // setters need one application and a repeated call writes nothing. initreg does not force it.
    if (gi->reg.linepen.changed) regop(gi, 5);
}
void gdlregsetshadergb(ginfodf* gi, int r, int g, int b) {
    const shadedf& s = gi->reg.shade;
    if (skip(gi) && samebyte(s.r, r) && samebyte(s.g, g) && samebyte(s.b, b)) return;
    gi->opt.r = r & 0xff, gi->opt.g = g & 0xff, gi->opt.b = b & 0xff;
    regop(gi, 6);
}
void gdlregsetshadelevel(ginfodf* gi, double level) {
    if (skip(gi) && same(gi->reg.shade.level, level)) return;
    gi->opt.level = level;
    regop(gi, 7);
}
void gdlregsetshadepattern(ginfodf* gi, int pattern) {
    if (skip(gi) && samebyte(gi->reg.shade.pattern, pattern)) return;
    gi->opt.shade = static_cast<u8>(pattern);
    regop(gi, 8);
}
void gdlregsetshadechange(ginfodf* gi) {
    // Raised by registers 6, 7 and 8, and cleared when register 9 executes.
    if (gi->reg.shade.changed) regop(gi, 9);
}
void gdlregsettextrgb(ginfodf* gi, int r, int g, int b) {
    const textdf& t = gi->reg.text;
    if (skip(gi) && samebyte(t.r, r) && samebyte(t.g, g) && samebyte(t.b, b)) return;
    gi->opt.r = r & 0xff, gi->opt.g = g & 0xff, gi->opt.b = b & 0xff;
    regop(gi, 10);
}
void gdlregsettextsize(ginfodf* gi, double size) {
    if (skip(gi) && same(gi->reg.text.size, size)) return;
    gi->opt.dsize = size;
    regop(gi, 11);
}
void gdlregsettextangle(ginfodf* gi, int angle) {
    if (skip(gi) && gi->reg.text.angle == angle) return;
    gi->opt.a0 = angle;
    regop(gi, 12);
}
void gdlregsettexthalign(ginfodf* gi, int align) {
    if (skip(gi) && samebyte(gi->reg.text.halign, align)) return;
    // align is shared by both alignments; the register number, 13 or 14, tells them apart.
    gi->opt.align = static_cast<u8>(align);
    regop(gi, 13);
}
void gdlregsettextvalign(ginfodf* gi, int align) {
    if (skip(gi) && samebyte(gi->reg.text.valign, align)) return;
    gi->opt.align = static_cast<u8>(align);
    regop(gi, 14);
}
void gdlregsettextchange(ginfodf* gi) {
    // Registers 10 to 14 and 31 raise this flag.
    if (!gi->reg.text.changed) return;
    if (gi->reg.use_stick) {
        // Recorded, but the stroke font is set up instead of executing the application.
        gi->opt.op = 148;
        gi->opt.subop = 15;
        // The same two bytes regop would send, so a replay meets an ordinary register 15 and
        // executes it.
        sendch(gi, 148);
        sendch(gi, 15);
        const textdf& t = gi->reg.text;
        fnt_setstick(gi, t.angle, t.halign, t.valign, t.size);
        return;
    }
    regop(gi, 15);
}
void gdlregsetxalpha(ginfodf* gi, double v) {
    if (skip(gi) && same(gi->reg.xalpha, v)) return;
    gi->opt.xalpha = v;
    regop(gi, 16);
}
void gdlregsetxbeta(ginfodf* gi, double v) {
    if (skip(gi) && same(gi->reg.xbeta, v)) return;
    gi->opt.xbeta = v;
    regop(gi, 17);
}
void gdlregsetyalpha(ginfodf* gi, double v) {
    if (skip(gi) && same(gi->reg.yalpha, v)) return;
    gi->opt.yalpha = v;
    regop(gi, 18);
}
void gdlregsetybeta(ginfodf* gi, double v) {
    if (skip(gi) && same(gi->reg.ybeta, v)) return;
    gi->opt.ybeta = v;
    regop(gi, 19);
}
void gdlregsetlinedash(ginfodf* gi, const linestydf* pattern) {
    // There is no equality test: each call writes the pattern and marks the line pen changed, so
    // the next gdlregsetpenchange writes too. pattern must not be null.
    gi->opt.lsty = *pattern;
    regop(gi, 20);
}
void gdlregsetscatterline_connect_type(ginfodf* gi, int type) {
    if (skip(gi) && samebyte(gi->reg.scatterline_connect_type, type)) return;
    gi->opt.scatterline_connect_type = static_cast<u8>(type);
    regop(gi, 21);
}
void gdlregsetscatterline_connect_missing(ginfodf* gi, int flag) {
    if (skip(gi) && samebyte(gi->reg.scatterline_connect_missing, flag)) return;
    gi->opt.scatterline_connect_missing = static_cast<u8>(flag);
    regop(gi, 22);
}
void gdlregsetlinewidth(ginfodf* gi, double width) {
    if (skip(gi) && same(gi->reg.linepen.width, width)) return;
    gi->opt.dwidth = width;
    regop(gi, 23);
}
void gdlregsetgbeta(ginfodf* gi, double v) {
    if (skip(gi) && same(gi->reg.gbeta, v)) return;
    gi->opt.gbeta = v;
    regop(gi, 24);
}
void gdlregsetjitter(ginfodf* gi, double v) {
    if (skip(gi) && same(gi->reg.jitter, v)) return;
    gi->opt.jitter = v;
    regop(gi, 25);
}
void gdlregsetjitterseed(ginfodf* gi, double v) {
    if (skip(gi) && same(gi->reg.jitterseed, v)) return;
    gi->opt.jitterseed = v;
    regop(gi, 26);
}
void gdlregsetxbounds(ginfodf* gi, double lo, double hi) {
    // The pair is skipped only when both ends match; one new end rewrites both.
    if (skip(gi) && same(gi->reg.xbounds0, lo) && same(gi->reg.xbounds1, hi)) return;
    gi->opt.dx0 = lo, gi->opt.dx1 = hi;
    regop(gi, 27);
}
void gdlregsetybounds(ginfodf* gi, double lo, double hi) {
    if (skip(gi) && same(gi->reg.ybounds0, lo) && same(gi->reg.ybounds1, hi)) return;
    gi->opt.dy0 = lo, gi->opt.dy1 = hi;
    regop(gi, 28);
}
void gdlregsetxtransform(ginfodf* gi, int t) {
    if (skip(gi) && samebyte(gi->reg.xtransform, t)) return;
    gi->opt.trans = static_cast<u8>(t);
    regop(gi, 29);
}
void gdlregsetytransform(ginfodf* gi, int t) {
    if (skip(gi) && samebyte(gi->reg.ytransform, t)) return;
    gi->opt.trans = static_cast<u8>(t);
    regop(gi, 30);
}
void gdlregsettextfont(ginfodf* gi, const char* face) {
    // Compares no more than GDL_FACEMAX characters, the most the writer sends, so names that
    // differ only beyond that count as equal.
    if (skip(gi) && std::strncmp(gi->reg.text.fontface, face, GDL_FACEMAX) == 0) return;
    copyz(gi->opt.fontface, face);
    regop(gi, 31);
}
void gdlregsetcolortype(ginfodf* gi, int type) {
    if (skip(gi) && samebyte(gi->reg.gctype, type)) return;
    gi->opt.gctype = static_cast<u8>(type);
    regop(gi, 32);
}
void gdlregsetusepens(ginfodf* gi, int flag) {
    if (skip(gi) && samebyte(gi->reg.usepens, flag)) return;
    gi->opt.usepens = static_cast<u8>(flag);
    regop(gi, 33);
}

// Opcode 0 turns recording back on, so a call to switch it off belongs after gdlinit.
void gdlregsetrecord(ginfodf* gi, int on) { gi->reg.render_only = on ? 0 : 1; }
// With on = 0, operations are still recorded and still update the registers; only the renderer is
// not called. Opcode 0 sets it back to 1.
void gdlregsetmaybedraw(ginfodf* gi, int on) { gi->reg.maybedraw = on ? 1 : 0; }
// Opcode 0 leaves initreg alone, so the setting carries over into later graphs until it is changed
// here.
void gdlsetinitreg(ginfodf* gi, int on) { gi->reg.initreg = on ? 1 : 0; }

}  // namespace dorir
