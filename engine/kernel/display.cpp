// The interpreter of the display command (its handler is commands/kernel/displaycmd.cpp) and of
// the display macro function, which writes into a buffer; it stands on the kernel's floor,
// beside the console reader that _request reads from. Grammar of the line,
// read token by token:
//   item := "string" | `"compound string"' | [=] exp | %fmt | , | ,,
//         | in|as style | _continue | _page | _skip[(#)] | _char(#) | _column(#) | _dup(#)
//         | _newline[(#)] | _quote | _request(macname) | _asis
// A format applies to the next string or expression only; _dup multiplies the repeat count of
// the next item. Directives marked screen-only are read as expressions when the text goes to
// a macro.
#include "engine/kernel/display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/expr/expr.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/numfmt.h"
#include "engine/kernel/dispatch.h"
#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/kernel/kernel.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/kernel/startup.h"
#include "engine/base/version.h"
#include "engine/output/spout.h"
#include "engine/output/textwidth.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

u8 dig_setting = 0;
int dispmarkup = 0;

static const char deffmt[] = "%10.0g";

// Where display writes: the screen, or the macro buffer.
struct dispoutdf {
    std::span<char> buf;  // the macro buffer, or empty for the screen
    size_t len;           // bytes in the buffer
    // The bytes the text may take with its terminator: the buffer, at most macrolen.
    size_t room() const { return std::min(buf.size(), static_cast<size_t>(macrolen)); }
};

static void outstr(dispoutdf& o, const char* text) {
    if (!o.buf.empty()) {
        size_t n = std::strlen(text);
        if (o.len + n < o.room()) {
            copyz(o.buf.subspan(o.len), text);
            o.len += n;
        }
        return;
    }
    switch (dispmarkup) {
    case 0: spout21(text); break;
    case 1:
        spout_setcoloroflev();
        spoutkdm(text);
        break;
    default: spoutkdm(text); break;
    }
}

static void outblnk(dispoutdf& o, long n) {
    if (!o.buf.empty()) {
        for (long i = 0; i < n && o.len < o.room() - 1; i++) {
            o.buf[o.len++] = ' ';
            o.buf[o.len] = 0;
        }
        return;
    }
    // In pieces: a long run of blanks stops at Break.
    constexpr long PIECE = 4096;
    for (; n > 0 && !pollbreak(); n -= PIECE) dupblnk(static_cast<int>(std::min(n, PIECE)));
}

// Runs each() rep times (repeat counts of _dup can be huge); a long run stops at Break.
template <typename F>
static void repeat(long rep, F each) {
    for (long r = 0; r < rep; r++) {
        if ((r & 0xFF) == 0xFF && pollbreak()) return;
        each();
    }
}

// The column after rep times width more characters; it stops growing far beyond any line
// instead of overflowing.
static void advance(long* col, long width, long rep) {
    constexpr long FAR = 1L << 30;
    long k = timesz(width, rep);
    *col = k >= FAR ? FAR : std::min(*col + k, FAR);
}

int getarg(int* n, int dflt) {
    gettok(prsestd);
    if (!(token[0] == '(' && token[1] == 0)) {
        ungettok();
        *n = dflt;
        return 0;
    }
    gettok(prsenum);
    int v;
    if (chkifint(token) || cnvstoi(token, &v) || v > 400) return error(RC_SYNTAX);
    gettok(prsestd);
    if (!(token[0] == ')' && token[1] == 0)) return error(RC_SYNTAX);
    *n = v;
    return 0;
}

int getfmt(std::span<char> buf, int kind) {
    static const char blankonly[] = " ";
    const char* t = gettok(blankonly);
    if (std::strlen(t) > 47) return -1;
    if (!copyz(buf, std::string("%") + t)) return -1;
    fmtinfodf fi;
    if (chkfmt(buf.data(), kind, &fi)) return -1;
    return fi.letter == 's' ? 2 : 1;
}

// Writes text in the format's width (string formats only; strings are never cut). The width
// and the column are counted in the columns the text takes, not its bytes.
static void dispstr(dispoutdf& o, const char* text, const char* fmt, long rep, long* col) {
    int len = tw_width(text, std::strlen(text));
    fmtinfodf fi;
    if (fmt == deffmt || chkfmt(fmt, 12, &fi) || fi.width <= len) {
        repeat(rep, [&] { outstr(o, text); });
        advance(col, len, rep);
        return;
    }
    int pad = fi.width - len;
    int before = fi.just > 0 ? pad : (fi.just == 0 ? pad / 2 : 0);
    repeat(rep, [&] {
        outblnk(o, before);
        outstr(o, text);
        outblnk(o, pad - before);
    });
    advance(col, fi.width, rep);
}

// The quoted string that starts at the last token; tokenizing resumes after it.
static void getanddispstr(dispoutdf& o, const char* fmt, long rep, long* col) {
    const char* p = lwheretok();
    while (*p == ' ') p++;
    std::string text;
    const char* rest;
    if (p[0] == '`' && p[1] == '"') {
        int depth = 0;
        const char* e = pcompoundquotes(p, &depth);
        text.assign(p + 2, depth ? e : e - 2);
        rest = e;
    } else {
        const char* q = p + 1;
        const char* start = q;
        while (*q && *q != '"') q++;
        text.assign(start, q);
        rest = *q ? q + 1 : q;
    }
    dispstr(o, text.c_str(), fmt, rep, col);
    c_ptr = rest;
    lc_ptr = nullptr;
    ugetflg = 0;
}

struct styledf {
    const char* word;  // style word
    int minabbrev;     // shortest abbreviation
    int level;         // output level; -1 for zazi
};
static const styledf styles[] = {
    {"yellow", 1, 0}, {"result", 3, 0}, {"green", 1, 1},   {"text", 4, 1},    {"txt", 3, 1},
    {"blue", 1, 1},   {"red", 1, 3},    {"error", 3, 3},   {"white", 1, 4},   {"command", 3, 4},
    {"input", 3, 4},  {"zazi", 1, -1},
};

// _request(macname): reads one line from the keyboard into a global macro.
static int request(bool* lineend) {
    gettok(prsestd);
    if (!(token[0] == '(' && token[1] == 0)) return error(RC_SYNTAX);
    std::string name = gettok(prsestd);
    int rc = chkname(name.c_str(), 1);
    if (rc) return rc;
    std::string saved(console);
    tokposdf pos;
    stattok(&pos);
    std::string answer;
    {
        keep busy(dorir_busy);
        if (!dorir_console) dorir_busy = 0;
        if (nokbrd) {
            errsay(RC_BATCH_NOTE);
        } else {
            console[0] = 0;
            readcons(conslen, 0, 0, 0);
            answer = console;
        }
        std::snprintf(console, static_cast<size_t>(conslen), "%s", saved.c_str());
        resettok(&pos);
    }
    size_t b = answer.find_first_not_of(' ');
    size_t e = answer.find_last_not_of(' ');
    answer = b == std::string::npos ? std::string() : answer.substr(b, e - b + 1);
    rc = macresave(name.c_str(), answer.c_str());
    if (rc) return rc;
    gettok(prsestd);
    if (!(token[0] == ')' && token[1] == 0)) return error(RC_SYNTAX);
    *lineend = *peektok_chr() == 0;
    return 0;
}

static exppgmdf disppgm;

static const resetter reset_here({dig_setting, dispmarkup, disppgm});

int dispu(std::span<char> buffer) {
    dispoutdf o{buffer, 0};
    copyz(buffer, "");
    bool screen = buffer.empty();
    dispmarkup = vernum < 700 ? 0 : 2;
    if (dispmarkup && !runprog) spout_setcoloroflev();
    c_outlev = LEV_RESULT;
    const char* fmt = deffmt;
    char userfmt[64];
    int fmtkind = 1;
    long col = 1, rep = 1;
    bool endnl = true, styled = false;
    auto reset = [&]() {
        fmt = deffmt;
        rep = 1;
        fmtkind = 1;
    };
    for (;;) {
        gettok(prsestd);
        const char* t = token;
        if (!*t) {
            if (screen) {
                if (endnl) newline();
                spoutflush();
                if (!dorir_console && ++poll_counter >= poll_rate) search_event();
            }
            return stopflag;
        }
        if (t[0] == '"') {
            getanddispstr(o, fmt, rep, &col);
            reset();
            continue;
        }
        if (screen && (std::strcmp(t, "in") == 0 || std::strcmp(t, "as") == 0)) {
            gettok(prsestd);
            const styledf* s = nullptr;
            for (const styledf& x : styles)
                if (cmdcmp(token, x.word, x.minabbrev)) {
                    s = &x;
                    break;
                }
            if (!s) return error(RC_SYNTAX);
            if (s->level < 0) {
                dispmarkup = styled ? 1 : 2;
            } else {
                c_outlev = static_cast<u8>(s->level);
                styled = true;
                if (dispmarkup) dispmarkup = 1;
            }
            continue;
        }
        if (screen && cmdcmp(t, "_continue", 1)) {
            endnl = false;
            continue;
        }
        if (screen && cmdcmp(t, "_page", 2)) {
            spout20("");
            continue;
        }
        int n, rc;
        if (cmdcmp(t, "_skip", 2)) {
            if ((rc = getarg(&n, 1))) return rc;
            outblnk(o, timesz(n, rep));
            advance(&col, n, rep);
            rep = 1;
            continue;
        }
        if (cmdcmp(t, "_char", 5)) {
            if ((rc = getarg(&n, -1))) return rc;
            if (n < 1 || n > 255) return error(RC_SYNTAX);
            char c[2] = {static_cast<char>(n), 0};
            repeat(rep, [&] { outstr(o, c); });
            advance(&col, 1, rep);
            rep = 1;
            continue;
        }
        if (cmdcmp(t, "_column", 4)) {
            if ((rc = getarg(&n, -1000000))) return rc;
            if (n < -999999) return error(RC_SYNTAX);
            if (n < 0) n = 0;
            if (dispmarkup) {
                char d[32];
                std::snprintf(d, sizeof d, "{col %d}", n);
                outstr(o, d);
            } else if (col < n) {
                outblnk(o, n - col);
                col = n;
            }
            continue;
        }
        if (cmdcmp(t, "_dup", 2)) {
            if ((rc = getarg(&n, -1))) return rc;
            if (n < 0) return error(RC_SYNTAX);
            rep = timesz(rep, n);
            continue;
        }
        if (screen && cmdcmp(t, "_newline", 2)) {
            if ((rc = getarg(&n, 1))) return rc;
            if (n < 0) return error(RC_SYNTAX);
            for (long k = 0, times = timesz(n, rep); k < times; k++) {
                if (!dorir_console && ++poll_counter >= poll_rate) search_event();
                if (newline()) return stopflag;
            }
            col = 1;
            rep = 1;
            continue;
        }
        if (screen && cmdcmp(t, "_quote", 6)) {
            repeat(rep, [&] { outstr(o, "\""); });
            rep = 1;
            continue;
        }
        if (screen && cmdcmp(t, "_request", 2)) {
            bool lineend = false;
            if ((rc = request(&lineend))) return rc;
            if (lineend) return stopflag;
            col = 1;
            continue;
        }
        if (t[0] == '%' && t[1] == 0) {
            int k = getfmt(userfmt, 13);
            if (k < 0) return error(RC_BADFORMAT_SPEC);
            fmt = userfmt;
            fmtkind = k;
            continue;
        }
        if (t[0] == ',' && t[1] == 0) {
            gettok(prsestd);
            if (!(token[0] == ',' && token[1] == 0)) {
                ungettok();
                outblnk(o, 1);
            }
            continue;
        }
        if (std::strcmp(t, "_asis") == 0) {
            dispmarkup = 0;
            continue;
        }
        if (!(t[0] == '=' && t[1] == 0)) ungettok();
        initialize_compexp_shared();
        if ((rc = compexp(&disppgm, EXP_ANY, 0, 0))) return rc;
        if (disppgm.restype == 1) {
            char s[EXP_STRLEN];
            sxeq(&disppgm, nobs1, s);
            dispstr(o, s, fmt, rep, &col);
        } else {
            double v = xeq(&disppgm, nobs1);
            char text[512];
            const char* used = fmtkind == 2 ? deffmt : fmt;
            safereforms(text, used, v);
            const char* p = text;
            if (used == deffmt) {
                while (*p == ' ') p++;
                char* e = text + std::strlen(text);
                while (e > p && e[-1] == ' ') *--e = 0;
            }
            repeat(rep, [&] { outstr(o, p); });
            advance(&col, tw_width(p, std::strlen(p)), rep);
        }
        reset();
    }
}

int displayto(std::span<char> buffer) {
    if (byvar) return error(RC_NOTWITHBY);
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    // Below version 2.2 display shows its text even under quietly.
    std::optional<keep<u8>> shown;
    if (vernum < 220) shown.emplace(s_outlev, SHOW_ALL);
    return dispu(buffer);
}

}  // namespace dorir
