// Printing of results (opcode 41, oplist2): the value on top of the stack is shown in the
// results, a scalar as one indented value, any other non-empty matrix as a boxed table with row
// and column numbers (the lower triangle only for a symmetric matrix), or element by element
// when even one column does not fit the line. Strings that hold bytes outside the printable
// range show those bytes as hexadecimal digits in italics.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/numfmt.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/output/textwidth.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/voview.h"
#include "vuro/ops/opcmp.h"
#include "vuro/ops/opframe.h"

namespace dorir {

namespace {

constexpr int STRCAP = 1000;  // columns a string takes in a table at most

void level(int lev) {
    c_outlev = static_cast<u8>(lev);
    spout_setcoloroflev();
}

int widthofint(long n) {
    int w = 1;
    while (n >= 10) {
        n /= 10;
        w++;
    }
    return w;
}

bool printable(unsigned char c) { return (c >= 0x20 && c <= 0x7F) || (c >= 0xA1 && c <= 0xFE); }

// The scans of a string's bytes look at Break once a mebibyte (a string may hold two
// gigabytes); after a Break their answer does not matter, as nothing more is printed.
constexpr i64 SCANSTEP = i64{1} << 20;
bool scanbreak(i64 i) { return (i & (SCANSTEP - 1)) == SCANSTEP - 1 && m_pollbreak(); }

bool isprintable(const char* s, i64 n) {
    for (i64 i = 0; i < n && !scanbreak(i); i++)
        if (!printable(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

i64 prlen(const char* s, i64 n) {
    i64 w = 0;
    for (i64 i = 0; i < n && !scanbreak(i); i++) w += printable(static_cast<unsigned char>(s[i])) ? 1 : 2;
    return w;
}

i64 printablepiece(const char* s, i64 pos, i64 n) {
    while (pos < n && printable(static_cast<unsigned char>(s[pos]))) pos++;
    return pos;
}

i64 notprintablepiece(const char* s, i64 pos, i64 n) {
    while (pos < n && !printable(static_cast<unsigned char>(s[pos]))) pos++;
    return pos;
}

// Plain text: braces and other markup characters show as they are.
void plain(const char* s, i64 n) {
    if (n > 0) spout21(std::string(s, static_cast<size_t>(n)).c_str());
}

// A binary string: printable runs as plain text, others as hexadecimal digits in italics.
void prbinstr(const char* s, i64 n) {
    for (i64 pos = 0; pos < n;) {
        const i64 e = printablepiece(s, pos, n);
        if (e > pos) {
            level(0);
            plain(s + pos, e - pos);
            if (stopflag) return;
        }
        pos = e;
        if (pos >= n) break;
        const i64 f = notprintablepiece(s, pos, n);
        level(1);
        spoutkdm("{it}");
        for (; pos < f; pos++) {
            char hx[4];
            std::snprintf(hx, sizeof hx, "%02x", static_cast<unsigned char>(s[pos]));
            spout21(hx);
            if (stopflag) {
                spoutkdm("{rm}");
                return;
            }
        }
        spoutkdm("{rm}");
    }
}

// A whole string in pieces of at most 100 bytes, then the line end.
void prasis2(const char* s, i64 n, bool binary) {
    for (i64 pos = 0; pos < n && !stopflag; pos += 100) {
        const i64 k = n - pos < 100 ? n - pos : 100;
        if (binary) {
            prbinstr(s + pos, k);
        } else {
            level(0);
            plain(s + pos, k);
        }
    }
    newline();
}

// The text of string element (i, j).
void stringel(const mmatdf* m, int i, int j, char* buf, const char** s, i64* n) {
    const i64 k = static_cast<i64>(i) * m->cols + j;
    if (m->view != VW_ARRAY) {
        *s = v_sel(m, i, j, buf);
        *n = static_cast<i64>(std::strlen(*s));
        return;
    }
    const char* b = m_str(m)[k];
    *s = b ? sel_bytes(b) : "";
    *n = b ? sel_length(b) : 0;
}

std::string spr(const char* fmt, double x) {
    char buf[600];
    safereforms(buf, fmt, x);
    return trimblnk(buf);
}

// The text of a number or address element.
std::string numtext(const mmatdf* m, int i, int j) {
    const i64 k = static_cast<i64>(i) * m->cols + j;
    switch (m->eltype) {
    case MT_REAL: return spr("%12.0g", m_realel(m, k));
    case MT_COMPLEX: {
        const double re = m_dbl(m)[k], im = m_imag(m)[k];
        if ((re >= misval && im == re) || im == 0.0) return spr("%11.0g", re);
        if (re == 0.0) return spr("%11.0g", im) + "i";
        if (im < 0) return spr("%11.0g", re) + " - " + spr("%11.0g", -im) + "i";
        return spr("%11.0g", re) + " + " + spr("%11.0g", im) + "i";
    }
    default: {
        char b[40];
        std::snprintf(b, sizeof b, "0x%lx", reinterpret_cast<unsigned long>(m_ptr(m)[k]));
        return b;
    }
    }
}

// With width < 0: the display width of element (i, j) in a table. Otherwise writes it
// right-justified in width columns and returns 0.
int prel(int width, const mmatdf* m, int i, int j) {
    if (m->eltype == MT_STRING) {
        char buf[VW_SBUF];
        const char* s;
        i64 n;
        stringel(m, i, j, buf, &s, &n);
        const bool bin = !isprintable(s, n);
        // Text takes the columns of its characters (textwidth.h), and is cut between them.
        const std::string_view text(s, static_cast<size_t>(std::min<i64>(n, 4 * STRCAP + 4)));
        const i64 full = bin ? prlen(s, n) : n > 4 * STRCAP ? STRCAP + 1 : tw_width(text);
        const int w = static_cast<int>(full < STRCAP ? full : STRCAP);
        if (width < 0) return w;
        level(0);
        dupblnk(width - w);
        if (bin) {
            prbinstr(s, n);
        } else {
            plain(s, full > STRCAP ? static_cast<i64>(tw_cut(text, STRCAP - 2)) : n);
        }
        if (full > STRCAP) {
            level(1);
            spout21("..");
        }
        return 0;
    }
    const std::string t = numtext(m, i, j);
    if (width < 0) return static_cast<int>(t.size());
    level(0);
    dupblnk(width - static_cast<int>(t.size()));
    spoutkdm(t.c_str());
    return 0;
}

// One element in its full form, then the line end.
void list_a_value(const mmatdf* m, int i, int j) {
    if (m->eltype == MT_STRING) {
        char buf[VW_SBUF];
        const char* s;
        i64 n;
        stringel(m, i, j, buf, &s, &n);
        prasis2(s, n, !isprintable(s, n));
        return;
    }
    prel(prel(-1, m, i, j), m, i, j);
    newline();
}

void list_scalar(const mmatdf* m) {
    level(0);
    dupblnk(2);
    list_a_value(m, 0, 0);
    if (stopflag) m_xrc = MX_BREAK;
}

void list_matrix_byels(const mmatdf* m, bool lower) {
    const int wr = widthofint(m->rows), wc = widthofint(m->cols);
    for (int i = 0; i < m->rows; i++) {
        for (int j = 0; j < (lower ? i + 1 : m->cols); j++) {
            level(1);
            char b[64];
            std::snprintf(b, sizeof b, "  [%*d, %*d] = ", std::min(wr, 11), i + 1, std::min(wc, 11), j + 1);
            spoutkdm(b);
            list_a_value(m, i, j);
            if (stopflag) {
                m_xrc = MX_BREAK;
                return;
            }
        }
    }
}

void list_matrix(const mmatdf* m) {
    bool lower = false;
    level(1);
    if (m->eltype == MT_COMPLEX) {
        if (issym(m)) {
            spout21("[Hermitian]\n");
            lower = true;
        } else if (issymonly(m)) {
            spout21("[symmetriconly]\n");
            lower = true;
        }
    } else if (issym(m)) {
        spout21("[symmetric]\n");
        lower = true;
    }
    const int label = widthofint(m->rows) + 2;
    int b = widthofint(m->cols);
    // The widest element; a large matrix takes a while, so Break is looked at once per row.
    for (int i = 0; i < m->rows; i++) {
        if (m_pollbreak()) {
            m_xrc = MX_BREAK;
            return;
        }
        for (int j = 0; j < (lower ? i + 1 : m->cols); j++) {
            const int w = prel(-1, m, i, j);
            if (w > b) b = w;
        }
    }
    const int linesize = kdm_cur ? kdm_cur->llen : 79;
    const int f = (linesize - label - 4) / (b + 3);
    if (f <= 0) {
        list_matrix_byels(m, lower);
        return;
    }
    char buf[64];
    for (int h = 0; h < m->cols; h += f) {
        const int end = h + f < m->cols ? h + f : m->cols;
        const bool first = h == 0, last = end == m->cols;
        const int hl = (end - h) * (b + 3) + 1;
        level(1);
        dupblnk(label + 4);
        for (int o = h; o < end; o++) {
            const std::string num = std::to_string(o + 1);
            if (o > h) dupblnk(3);
            dupblnk(b - static_cast<int>(num.size()));
            spoutkdm(num.c_str());
        }
        newline();
        dupblnk(label + 1);
        std::snprintf(buf, sizeof buf, "%s{hline %d}%s\n", first ? "{c TLC}" : " ", hl, last ? "{c TRC}" : "");
        spoutkdm(buf);
        for (int i = lower ? h : 0; i < m->rows; i++) {
            level(1);
            const std::string num = std::to_string(i + 1);
            dupblnk(label - static_cast<int>(num.size()));
            spoutkdm((num + " ").c_str());
            spoutkdm(first ? "{c |}" : " ");
            dupblnk(2);
            for (int j = h; j < end; j++) {
                level(0);
                if (j > h) dupblnk(3);
                if (lower && i < j)
                    dupblnk(b);
                else
                    prel(b, m, i, j);
                if (stopflag) {
                    newline();
                    m_xrc = MX_BREAK;
                    return;
                }
            }
            if (last) {
                level(1);
                dupblnk(2);
                spoutkdm("{c |}");
            }
            newline();
        }
        level(1);
        dupblnk(label + 1);
        std::snprintf(buf, sizeof buf, "%s{hline %d}%s\n", first ? "{c BLC}" : " ", hl, last ? "{c BRC}" : "");
        spoutkdm(buf);
    }
}

void oplist2() {
    const mmatdf* m = *m_stak;
    if (!vo_ismat(m)) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21((std::string(viname(m->name)) + " is not a matrix\n").c_str());
        m_xrc = MX_BREAK;
        return;
    }
    if (m->rows == 0 || m->cols == 0) return;
    c_outlev = LEV_TEXT;
    if (s_outlev > SHOW_TEXT) return;
    if (m->rows == 1 && m->cols == 1)
        list_scalar(m);
    else
        list_matrix(m);
}

}  // namespace

static const resetter reset_here({});

void install_oplist() {
    m_setop(V_oplist2, oplist2);
}

}  // namespace dorir
