// matrix list: a matrix as a table of a header line, column headers (equation, operator and
// simple-name lines), row labels and the elements by a display format, right-aligned in one
// common column width, in as many blocks of columns as the line width needs. A symmetric
// matrix lists its lower triangle; e(b) and e(V) come from the saved estimation state.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/matrix/matrixsubs.h"
#include "engine/base/strutil.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/data/numfmt.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/exmatparse.h"
#include "engine/matrix/matcmd.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/output/textwidth.h"

namespace dorir {

namespace {
// Parses the matrix name and options, finds the matrix and prints it block by block. matlist hands
// the bound handle to matlist_u, which first measures labels, column headers and formatted
// elements, then derives one column width and a count of columns per block, and only then prints.
// Names come from the row and column stripes through gethdr, which both the measuring and the
// printing use, so the two agree on the text. When an ordinary lookup fails, e(b) and e(V) are
// fetched into a temporary matrix that is erased after the listing. A nonzero newline() ends the
// output early with stopflag.
struct widthsdf {
    // weq and wop are measured without the closing colon or period, while wfull counts both. All
    // four stay 0 when there is no stripe.
    int weq = 0, wop = 0, wname = 0, wfull = 0;
};
// eq and op carry their separators, so the parts join directly: equation demand, operator L and
// name price give "demand:", "L.", "price" and the full label "demand:L.price". An absent part
// stays empty, without a separator.
struct hdrdf {
    std::string eq, op, name, full;
};
}  // namespace

static hdrdf gethdr(const mstripedf* s, int i) {
    hdrdf h;
    char eq[40], op[24], name[40];
    int type;
    get_names_mstripe(s, i, &type, eq, op, name);
    if (eq[0]) h.eq = std::string(eq) + ":";
    if (op[0]) h.op = std::string(op) + ".";
    h.name = name;
    h.full = h.eq + h.op + h.name;
    return h;
}

static widthsdf maxlengths(const mstripedf* s, int n) {
    widthsdf w;
    if (!s) return w;
    for (int i = 0; i < n; i++) {
        hdrdf h = gethdr(s, i);
        // Widths in the columns the names take.
        int le = h.eq.empty() ? 0 : tw_width(h.eq) - 1;
        int lo = h.op.empty() ? 0 : tw_width(h.op) - 1;
        w.weq = std::max(w.weq, le);
        w.wop = std::max(w.wop, lo);
        w.wname = std::max(w.wname, tw_width(h.name));
        w.wfull = std::max(w.wfull, tw_width(h.full));
    }
    return w;
}

static std::string trimmed(const char* s) { return strtrim(s); }

static std::string pad(const std::string& s, int w) { return tw_pad(s, w, 1); }

static int matlist_u(const char* display, const char* stripe_name, const void* handle, int header, int names, int blank,
                     int half, int dotz, const char* title, const char* format) {
    const matdf* h = static_cast<const matdf*>(handle);
    int nr = 0, nc = 0;
    // The first character of stripe_name is the kind letter, from which mxnrt and mxnct derive the
    // stripe types; the bare name starts at the second.
    const mstripedf* rs = names ? find_mstripe(stripe_name + 1, mxnrt(stripe_name), &nr) : nullptr;
    const mstripedf* cs = names ? find_mstripe(stripe_name + 1, mxnct(stripe_name), &nc) : nullptr;
    // A stripe with fewer entries than the matrix has rows or columns is ignored, because the
    // loops below index it up to the matrix dimension. That side is then listed without names.
    if (rs && nr < h->rows) rs = nullptr;
    if (cs && nc < h->cols) cs = nullptr;
    widthsdf rw = names ? maxlengths(rs, h->rows) : widthsdf{};
    widthsdf cw = names ? maxlengths(cs, h->cols) : widthsdf{};
    int ew = 0;
    // Every element is measured, including an upper triangle that may not be printed, so the
    // column width is the same in all blocks and with or without half.
    for (int i = 0; i < h->rows; i++)
        for (int j = 0; j < h->cols; j++) ew = std::max(ew, static_cast<int>(trimmed(sreforms(format, matel(h, i, j)).c_str()).size()));
    // The 1 added to weq and wop gives back the separator that maxlengths left out.
    int colw = std::max({cw.weq + 1, cw.wop + 1, cw.wname, ew});
    int rwid = rw.wfull;
    // Each column takes colw plus two leading blanks. With a line width of 80, labels of 6 and
    // colw 9 this is (80 - 1 - 6) / 11 = 6 columns per block.
    int cpb = (dorir_linewidth - 1 - rwid) / (colw + 2);
    // Row labels wider than the line leave no room: still one column per block.
    if (cpb < 1) cpb = 1;
    bool sym = issymhandle(h);
    if (blank) {
        c_outlev = LEV_TEXT;
        if (newline()) return stopflag;
    }
    if (header) {
        c_outlev = LEV_TEXT;
        std::string line = std::string(sym ? "symmetric " : "") + display + "[" + std::to_string(h->rows) + "," +
                           std::to_string(h->cols) + "]";
        if (title && *title) line += std::string(":  ") + title;
        spout21(line.c_str());
        if (newline()) return stopflag;
    }
    // Symmetry alone puts the word in the header line; the triangle is listed only when half is on
    // as well.
    bool lower = sym && half;
    // A header line is printed if any column of the whole matrix has that part, so each block gets
    // the same header lines even if its own columns leave one blank.
    bool anyeq = false, anyop = false, anyname = false;
    for (int j = 0; cs && j < h->cols; j++) {
        hdrdf hd = gethdr(cs, j);
        anyeq |= !hd.eq.empty();
        anyop |= !hd.op.empty();
        anyname |= !hd.name.empty();
    }
    for (int j0 = 0; j0 < h->cols; j0 += cpb) {
        // Blocks after the first are set apart by an empty line, except for a single row without
        // names, whose blocks follow each other directly.
        if (j0 > 0 && (h->rows > 1 || names)) {
            c_outlev = LEV_TEXT;
            if (newline()) return stopflag;
        }
        int last = std::min(j0 + cpb, h->cols) - 1;
        if (names && cs) {
            auto hdrline = [&](int which, int lead) -> bool {
                c_outlev = LEV_TEXT;
                std::string line(static_cast<size_t>(lead), ' ');
                for (int j = j0; j <= last; j++) {
                    hdrdf hd = gethdr(cs, j);
                    const std::string& t = which == 0 ? hd.eq : which == 1 ? hd.op : hd.name;
                    line += "  " + pad(t, colw);
                }
                spout21(line.c_str());
                return newline() != 0;
            };
            // Equation and operator lines start one position further right than the name line.
            // Their closing colon or period thus sticks out past the column edge, and the last
            // letter before it stands above the last letter of the name.
            if (anyeq && hdrline(0, rwid + 1)) return stopflag;
            if (anyop && hdrline(1, rwid + 1)) return stopflag;
            if (anyname && hdrline(2, rwid)) return stopflag;
        }
        // In a lower triangle the rows above j0 have nothing in this block. With 8 columns and 6
        // per block, the second block starts at row index 6.
        for (int i = lower ? j0 : 0; i < h->rows; i++) {
            if (names && rwid > 0) {
                c_outlev = LEV_TEXT;
                spout21(pad(rs ? gethdr(rs, i).full : "", rwid).c_str());
            }
            c_outlev = LEV_RESULT;
            std::string line;
            // Row i ends at its diagonal element or at the end of the block, whichever comes
            // first: in a first block of columns 0 to 5, row index 2 prints columns 0 to 2.
            int to = lower ? std::min(last, i) : last;
            for (int j = j0; j <= to; j++) {
                double x = matel(h, i, j);
                // With dotz off, a .z element becomes an empty text that is still padded to colw,
                // so the columns after it keep their place.
                std::string t = (!dotz && x == misval_z) ? "" : trimmed(sreforms(format, x).c_str());
                line += "  " + pad(t, colw);
            }
            spout21(line.c_str());
            if (newline()) return stopflag;
        }
    }
    return 0;
}

// Fills in the default when fmt is empty, writing into the caller's buffer, so the caller goes on
// with a usable format either way.
static int mychkfmt(std::span<char> fmt) {
    if (!fmt[0]) {
        copyz(fmt, "%10.0g");
        return 0;
    }
    return chkfmt(fmt.data(), 1, nullptr) ? error(RC_BADFORMAT_SPEC) : 0;
}

int matlist() {
    char name[40];
    if (int rc = parseexmatname(name, 1)) return rc;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    char title[512], fmt[64];
    findargasis("title", 1, title, sizeof title);
    findargasis("format", 1, fmt, 49);
    int header = findopt("header", 1, 1);
    int names = findopt("names", 1, 1);
    int blank = findopt("blank", 1, 1);
    int half = findopt("half", 2, 1);
    int dotz = findopt("dotz", 4, 1);
    if (int rc = chkopt()) return rc;
    // The trimmed text goes through a separate string because snprintf must not read from the
    // buffer it writes.
    std::string f = trimmed(fmt);
    std::snprintf(fmt, sizeof fmt, "%s", f.c_str());
    if (int rc = mychkfmt(fmt)) return rc;
    char shown[48];
    sprexmatname(shown, name);
    matdf h;
    // dynmattype selects the kind of object matset looks up, so it has to be set before the call.
    dynmattype = mxnmt(name);
    if (matset(name + 1, &h)) return matlist_u(shown, name, &h, header, names, blank, half, dotz, title, fmt);
    if (name[0] == 'e' && (std::strcmp(name + 1, "b") == 0 || std::strcmp(name + 1, "V") == 0)) {
        const char* saved = name[1] == 'b' ? "_b" : "VCE";
        if (dmfind0(saved, DM_ESTRESULT)) {
            if (int rc = mfget2(saved)) return rc;
            dynmattype = DM_MATRIX;
            if (matset(mattemp, &h)) {
                char tp[40];
                // The temporary gets its own kind-prefixed name so that matlist_u finds its
                // stripes, while the header still shows the name the user typed.
                mxnmake(tp, mattemp, 'm');
                int rc = matlist_u(shown, tp, &h, header, names, blank, half, dotz, title, fmt);
                // Erased whatever the listing returned, so an interrupted listing leaves no
                // temporary behind.
                umaterase(mattemp, DM_MATRIX);
                return rc;
            }
        }
    }
    return exmatnotfound(name);
}

}  // namespace dorir
