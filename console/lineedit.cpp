// The terminal line editor of dorir-wx: one logical command line typed and edited in place on
// the terminal (cursor keys, insert and overwrite, recall from the review buffer, function-key
// texts, completion of variable names), wrapping over rows that begin with "> "; the raw key
// read with its end-of-input rule, and the timed key wait of the --more-- prompt.
//
// Screen geometry, W = columns - 3 characters a row: text position v stands on row v / W at
// column v - W x row + 2 (columns 0 and 1 hold ". " on the first row and "> " on the others).
// Invariant between keys: the terminal's cursor stands on the row and column of vc (prow, pcol).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/select.h>
#include <unistd.h>

#include "console/console.h"
#include "console/termcap.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/settings.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/complete.h"

namespace dorir {

// ---- raw input ---------------------------------------------------------------------------

static char inbuf[4096];
static int inlen = 0;
static int inpos = 0;

// Editor state: the line being edited (the engine's console), its capacity less one, the
// cursor, the end of the text, the rows the input occupies, whether the cursor can leave its
// row, and the terminal's cursor (row relative to the first input row, column).
static char* buf = nullptr;
static int buflen = 0;
static int vc = 0;
static int vc_eol = 0;
static int maxline = 1;
static int canmv = 0;
static int prow = 0;
static int pcol = 2;

static const resetter reset_here({inbuf, inlen, inpos, buf, buflen, vc, vc_eol, maxline, canmv, prow, pcol});

// The session ends through the orderly exit: the terminal is gone or the input has ended.
[[noreturn]] static void endofinput(bool lost) {
    if (lost) termlost = 1;
    throwrc(RC_ENDINPUT);  // passes every command boundary to main
}

// The next input byte; a Break while the read waits gives onbreak.
static int nextbyte(int onbreak) {
    for (;;) {
        if (inpos < inlen) return static_cast<unsigned char>(inbuf[inpos++]);
        if (hangup) endofinput(true);
        termexit();
        ssize_t r = ::read(0, inbuf, sizeof inbuf);
        if (r > 0) {
            inlen = static_cast<int>(r);
            inpos = 0;
            continue;
        }
        if (r < 0 && errno == EINTR) {
            if (hangup) endofinput(true);
            termexit();
            if (stopflag) return onbreak;
            apply_resize(1);
            continue;
        }
        // End of file, or a read that fails (EIO: the terminal has gone): never read again.
        endofinput(r < 0 && !nokbrd);
    }
}

// A Break is Ctrl-C (3), which the key map drops at the prompt and the --more-- prompt takes
// as Break.
int eofgetc() { return nextbyte(3); }

int keywait(int seconds) {
    if (inpos >= inlen && seconds > 0) {
        // A time-out without a key continues the output (key 0).
        fd_set set;
        FD_ZERO(&set);
        FD_SET(0, &set);
        struct timeval tv = {seconds, 0};
        if (::select(1, &set, nullptr, nullptr, &tv) <= 0) return 0;
    }
    try {
        return eofgetc();
    } catch (const rcerror& e) {
        if (e.rc != RC_ENDINPUT) throw;
        // The pause ends; the next read of a command line ends the session.
        return 0;
    }
}

// ---- geometry and the screen -------------------------------------------------------------

static int rowwidth() { return stterm.columns - 3 > 1 ? stterm.columns - 3 : 1; }
int cs_line(int v) { return v / rowwidth(); }
int cs_col(int v) { return v - rowwidth() * cs_line(v) + 2; }
int cs_vc(int row, int col) { return col + row * rowwidth() - 2; }
int vc_get() { return vc; }

static void out(const char* s) { consout(s, static_cast<int>(std::strlen(s))); }
static void outc(char c) { consout(&c, 1); }

// What stands on the screen at (row, col) of the input.
static char screenchar(int row, int col) {
    if (col < 2) return (row == 0 ? kv_inp_prompt : "> ")[col];
    int p = cs_vc(row, col);
    return p < vc_eol ? buf[p] : ' ';
}

// Moves the terminal's cursor to (row, col) of the input: up with the cursor-up string (or the
// cursor motion when there is none), down with new lines, left with the backspace string,
// right by writing again what stands there.
static void phys_to(int row, int col) {
    if (row < prow) {
        if (stterm.up[0]) {
            for (; prow > row; prow--) out(stterm.up);
        } else if (stterm.cm[0]) {
            out(cursor_to(col, stterm.lines - maxline + row));
            prow = row;
            pcol = col;
            return;
        } else {
            return;
        }
    }
    for (; prow < row; prow++) {
        outc('\n');
        pcol = 0;
    }
    for (; pcol > col; pcol--) out(stterm.backspace);
    for (; pcol < col; pcol++) outc(screenchar(prow, pcol));
}

// ---- cursor and edit operations -----------------------------------------------------------

void cs_init(char* buffer, int capacity) {
    buf = buffer;
    buflen = capacity - 1;
    vc = vc_eol = 0;
    maxline = 1;
    buf[0] = 0;
    canmv = (stterm.cm[0] || stterm.up[0]) ? 1 : 0;
    prow = 0;
    pcol = 2;
}

int cs_rgt() {
    if (!buf[vc]) return vc;
    outc(buf[vc]);
    vc++;
    pcol++;
    if (vc % rowwidth() == 0) {
        out("\n> ");
        prow++;
        pcol = 2;
        if (prow + 1 > maxline) maxline = prow + 1;
    }
    return vc;
}

int mv_cs_rgt(int c) {
    if (vc >= buflen) return vc;
    buf[vc] = static_cast<char>(c);
    if (vc == vc_eol) buf[++vc_eol] = 0;
    return cs_rgt();
}

int mv_cs_to(int row, int col) {
    if (cs_vc(row, col) < 0) col = 2;
    if (!canmv && row != cs_line(vc)) return vc;
    phys_to(row, col);
    vc = cs_vc(row, col);
    return vc;
}

int mv_cs_lft() {
    if (vc == 0) return vc;
    if (cs_line(vc - 1) == cs_line(vc)) {
        vc--;
        out(stterm.backspace);
        pcol--;
    } else if (canmv) {
        mv_cs_to(cs_line(vc - 1), cs_col(vc - 1));
    }
    return vc;
}

int mv_cs_up() {
    if (canmv && cs_line(vc) > 0) mv_cs_to(cs_line(vc) - 1, cs_col(vc));
    return vc;
}

int mv_cs_dn() {
    if (canmv && cs_vc(cs_line(vc) + 1, cs_col(vc)) <= vc_eol) mv_cs_to(cs_line(vc) + 1, cs_col(vc));
    return vc;
}

int mv_cs_hme() {
    if (canmv) mv_cs_to(0, 2);
    return vc;
}

int mv_cs_end() {
    while (buf[vc]) cs_rgt();
    return vc;
}

int cs_rinit();

// Erases from the cursor to the end of the text (on the screen too).
int cs_hack() {
    buf[vc] = 0;
    vc_eol = vc;
    if (stterm.ceod[0]) {
        out(stterm.ceod);
    } else if (!canmv) {
        cs_rinit();
    } else if (stterm.ceol[0]) {
        int row = prow, col = pcol;
        out(stterm.ceol);
        for (int r = row + 1; r < maxline; r++) {
            phys_to(r, 0);
            out(stterm.ceol);
        }
        phys_to(row, col);
    } else {
        int row = prow, col = pcol;
        int last = maxline * rowwidth();
        if (last > buflen) last = buflen;
        for (int p = vc; p < last; p++) {
            phys_to(cs_line(p), cs_col(p));
            outc(' ');
            pcol++;
        }
        phys_to(row, col);
    }
    return vc;
}

// Shows the line again after it was replaced.
int cs_rinit() {
    vc_eol = static_cast<int>(std::strlen(buf));
    if (canmv) {
        mv_cs_to(0, 2);
        mv_cs_end();
        cs_hack();
    } else {
        out("\\\n");
        out(kv_inp_prompt);
        maxline = 1;
        vc = 0;
        prow = 0;
        pcol = 2;
        mv_cs_end();
    }
    return vc;
}

int cs_ins(int c) {
    if (vc == vc_eol) return mv_cs_rgt(c);
    if (vc_eol >= buflen || !canmv) return vc;
    std::memmove(buf + vc + 1, buf + vc, static_cast<size_t>(vc_eol - vc + 1));
    buf[vc] = static_cast<char>(c);
    vc_eol++;
    int back = vc + 1;
    mv_cs_end();
    return mv_cs_to(cs_line(back), cs_col(back));
}

int cs_del() {
    if (!canmv || !buf[vc]) return vc;
    std::memmove(buf + vc, buf + vc + 1, static_cast<size_t>(vc_eol - vc));
    vc_eol--;
    if (buf[vc]) {
        int back = vc;
        mv_cs_end();
        cs_hack();
        return mv_cs_to(cs_line(back), cs_col(back));
    }
    cs_hack();
    return mv_cs_lft();
}

int cs_bs() {
    if (buf[vc] && buf[vc + 1]) {
        cs_del();
    } else if (buf[vc]) {
        outc(' ');
        out(stterm.backspace);
        buf[vc] = 0;
        vc_eol = vc;
    }
    return mv_cs_lft();
}

// The text of function key code (F1-F10) as pending keys, cut to the pending buffer; a line
// end in it is Enter.
void loadmac(std::span<char> pending, int code) { copyz(pending, fkeytext(code - VK_F1 + 1, pending.size())); }

// ---- the line reader ---------------------------------------------------------------------

// A line from standard input that is no terminal: read as it comes, echoed into the results.
// A tab becomes blanks up to the next stop of 8 columns, as in a do-file. A NUL is dropped, as
// the terminal's key map and the do-file reader drop it: kept, it would end the line there and
// the command would run without the rest of what was typed. A line longer than the command
// line is read to its end and refused whole (linetoolong), for the same reason.
static int getcons_piped(int capacity) {
    kdmset_useroff(kdm_cur);
    int n = 0;
    auto put = [&](char c) {
        if (n < capacity - 1)
            console[n++] = c;
        else
            linetoolong = 1;
    };
    for (;;) {
        // A Break while the line comes types nothing into it: the bytes of the line that came
        // before it stay, and the rest follows.
        int c = nextbyte(-1);
        if (c < 0 || c == 0) continue;
        if (c == '\n' || c == '\r') break;
        if (c == '\t') {
            do
                put(' ');
            while (n % 8 && !linetoolong);
            continue;
        }
        put(static_cast<char>(c));
    }
    if (linetoolong) n = 0;
    console[n] = 0;
    return n;
}

// The line typed at the terminal, edited in place.
static int getcons_edit(int capacity) {
    cs_init(console, capacity);
    kdmset_useroff(kdm_cur);
    bool insert = false;
    int e = -1;
    char pending[304] = {0};
    size_t pend = 0;
    for (;;) {
        int code;
        if (pending[pend]) {
            code = static_cast<unsigned char>(pending[pend++]);
        } else {
            consflushreal();
            code = getvkey();
        }
        if (code == VK_ENTER) break;
        switch (code) {
        case VK_UP: mv_cs_up(); break;
        case VK_DN: mv_cs_dn(); break;
        case VK_HOME: mv_cs_hme(); break;
        case VK_EOL: mv_cs_end(); break;
        case VK_BS: cs_bs(); break;
        case VK_HACK: cs_hack(); break;
        case VK_INS: insert = !insert; break;
        case VK_DEL: cs_del(); break;
        case VK_FWD:
            if (stterm.edit) {
                char add[34];
                expand_line(buf, add, vc);
                for (const char* p = add; *p; p++) cs_ins(static_cast<unsigned char>(*p));
            } else {
                for (int i = 0; i < 8; i++) cs_rgt();
            }
            break;
        case VK_RGT: cs_rgt(); break;
        case VK_BCK:
            for (int i = 0; i < 8; i++) mv_cs_lft();
            break;
        case VK_LFT: mv_cs_lft(); break;
        case VK_SK: {
            // The number typed recalls that past line.
            const char* p = buf;
            while (*p == ' ') p++;
            const char* q = p;
            while (*q >= '0' && *q <= '9') q++;
            int n = 0;
            if (q > p && q - p < 9 && (*q == 0 || *q == ' ')) n = std::atoi(std::string(p, q).c_str());
            if (n > 0) {
                rolloutb(n - 1, buf, buflen + 1);
                cs_rinit();
                e = n - 1;
            }
            break;
        }
        case VK_PGUP:
            e++;
            rolloutb(e, buf, buflen + 1);
            cs_rinit();
            break;
        case VK_PGDN:
            if (e > 0) {
                e--;
                rolloutb(e, buf, buflen + 1);
                cs_rinit();
            } else if (e == 0) {
                e = -1;
                buf[0] = 0;
                cs_rinit();
            }
            break;
        case VK_ERA:
            buf[0] = 0;
            cs_rinit();
            break;
        default:
            if (code >= VK_F1 && code <= VK_F10) {
                loadmac(pending, code);
                pend = 0;
            } else if (code < 255) {
                if (insert)
                    cs_ins(code);
                else
                    mv_cs_rgt(code);
            }
            break;
        }
    }
    mv_cs_end();
    return static_cast<int>(std::strlen(buf));
}

int console_getcons(int capacity, int nl) {
    apply_resize(1);
    prompt(console[0] ? nl : 0);
    console[0] = 0;
    struct rendereron {
        ~rendereron() { kdmset_useron(kdm_cur); }
    } on;
    int n = nokbrd ? getcons_piped(capacity) : getcons_edit(capacity);
    // The echo and the logs show a line that sets the proxy password with the password masked.
    std::string shown = console;
    std::string masked;
    if (secret_mask(console, &masked)) shown = masked;
    if (nokbrd) {
        // The echo as the renderer shows the line (a byte that is no UTF-8 as its letter).
        const std::string echo = shown_utf8(shown.data(), shown.size());
        consout(echo.data(), static_cast<int>(echo.size()));
    }
    kdmuserrtn2(kdm_cur, 10);
    kdmsendraw(kdm_cur, shown.data(), static_cast<int>(shown.size()));
    kdmsendraw(kdm_cur, "\n", 1);
    return n;
}

}  // namespace dorir
