// The old help format (k6 mode): plain lines with "^" highlight spans and "@" link spans, "."
// empty lines and ".-" dividers; braces have no meaning. The stream stays in this mode until
// the header line "{zazi}" returns it to line mode.
#include <cstring>
#include <string>

#include "engine/output/kdmdir.h"

namespace dorir {

static const char* memchr_c(const char* p, const char* e, char c) {
    return static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(e - p)));
}

// Adds text of a k6 line: tabs become blanks up to the next multiple of 8 columns.
static void addchars_k6(kdmdf* kdm, const char* p, const char* e) {
    while (p < e) {
        const char* tab = memchr_c(p, e, '\t');
        const char* stop = tab ? tab : e;
        while (p < stop) p = addchars(kdm, p, stop);
        if (!tab) return;
        kdm_addblanks(kdm, 8 - kdm->cols % 8);
        p = tab + 1;
    }
}

// Finds the next marked span in [start, end): its opening marker (returned) and the position
// after its closing marker (after). Null when there is none.
static const char* atorcaret(const char* start, const char* end, const char** after) {
    const char* at = memchr_c(start, end, '@');
    const char* caret = memchr_c(start, end, '^');
    if (at && at == end - 1) at = nullptr;
    if (caret && caret == end - 1) caret = nullptr;
    if (!at && !caret) return nullptr;
    const char* open = !at ? caret : !caret ? at : (at < caret ? at : caret);
    char m = *open;
    const char* q = open + 1;
    while (q < end) {
        if (*q == m) {
            // The closing marker: the last character, right after the opening one, or a marker
            // that is not doubled. A doubled marker stands for the character itself.
            if (q == end - 1 || q == open + 1 || q[1] != m) {
                *after = q + 1;
                return open;
            }
            q += 2;
            continue;
        }
        q++;
    }
    return nullptr;
}

static void exec_k6_caret(kdmdf* kdm, const char* s, const char* e) {
    if (s == e) {
        addonechar(kdm, '^');
        return;
    }
    u8 save = kdm->attr;
    kdm->attr = static_cast<u8>((kdm->attr & ~ATTR_COLOR) | 7);
    exec_k6(kdm, s, e);
    kdm->attr = static_cast<u8>((kdm->attr & ~ATTR_COLOR) | (save & ATTR_COLOR));
}

static bool allblank(const char* s, const char* e) {
    for (; s < e; s++)
        if (*s != ' ') return false;
    return true;
}

static int exec_k6_at_u(kdmdf* kdm, int kind, bool needtarget, const char* ts, const char* te, const char* xs,
                        const char* xe) {
    if (needtarget && allblank(ts, te)) return 1;
    while (ts < te && *ts == ' ') ts++;
    while (xs < xe && *xs == ' ') xs++;
    if (xs == xe) return 1;
    if (te - ts > 254) return 1;
    std::string target(ts, te);
    if (open_ctnr(kdm, kind, target.c_str())) return 1;
    u8 save = kdm->attr;
    kdm->attr = static_cast<u8>((kdm->attr & ~ATTR_COLOR) | 6);
    exec_k6(kdm, xs, xe);
    kdm->attr = static_cast<u8>((kdm->attr & ~ATTR_COLOR) | (save & ATTR_COLOR));
    shut_ctnr(kdm);
    return 0;
}

static int exec_k6_at(kdmdf* kdm, const char* s, const char* e) {
    if (s == e) {
        addonechar(kdm, '@');
        return 0;
    }
    while (s < e && *s == ' ') s++;
    if (s == e) return 1;
    const char* bang = memchr_c(s, e, '!');
    if (!bang) {
        int kind = (e - s >= 5 && std::memcmp(s, "http:", 5) == 0) ? 9 : 12;
        return exec_k6_at_u(kdm, kind, true, s, e, s, e);
    }
    const char* ts = s;
    const char* te = bang;
    const char* colon = memchr_c(ts, te, ':');
    if (!colon) return exec_k6_at_u(kdm, 12, true, ts, te, bang + 1, e);
    struct prefixdf {
        const char* name;
        int kind;
        bool needtarget;  // false: the target must be empty
    };
    static const prefixdf prefixes[] = {
        {"http", 9, true},       {"browser", 9, true},  {"web", 9, true},        {"search", 14, true},
        {"net", 15, true},       {"ado", 16, true},     {"update", 17, true},    {"adorm", 10, true},
        {"rnethelp", 18, true},  {"back", 11, false},   {"netfrom", 4, false},   {"nsdialog", 3, false},
        {"sdialog", 5, false},   {"adosearch", 1, false}, {"cdialog", 2, false}, {"vdialog", 7, false},
        {"updatebox", 6, false},
    };
    int plen = static_cast<int>(colon - ts);
    if (plen < 1 || plen > 13) return 1;
    std::string prefix(ts, colon);
    for (const prefixdf& p : prefixes) {
        if (prefix != p.name) continue;
        if (!p.needtarget) {
            if (!allblank(colon + 1, te)) return 1;
            return exec_k6_at_u(kdm, p.kind, false, te, te, bang + 1, e);
        }
        // An http link keeps its "http:" in the target.
        const char* tstart = p.kind == 9 && prefix == "http" ? ts : colon + 1;
        return exec_k6_at_u(kdm, p.kind, true, tstart, te, bang + 1, e);
    }
    return 1;
}

// Renders one k6 line (without its newline) or the inside of a marked span.
void exec_k6(kdmdf* kdm, const char* start, const char* end) {
    if (start < end && *start == '.') {
        const char* p = start + 1;
        while (p < end && (*p == ' ' || *p == '\t')) p++;
        if (p == end) return;
        if (*p == '-') {
            const char* q = p + 1;
            while (q < end && (*q == ' ' || *q == '\t')) q++;
            if (q == end) {
                kdm_adddashes(kdm, kdm->llen);
                return;
            }
        }
    }
    const char* p = start;
    while (p < end) {
        const char* after = nullptr;
        const char* open = atorcaret(p, end, &after);
        if (!open) break;
        addchars_k6(kdm, p, open);
        const char* is = open + 1;
        const char* ie = after - 1;
        if (*open == '^') {
            exec_k6_caret(kdm, is, ie);
        } else if (exec_k6_at(kdm, is, ie)) {
            addchars_k6(kdm, open, after);
        }
        p = after;
    }
    addchars_k6(kdm, p, end);
}

// Held text of an unfinished k6 line is joined with new text exactly as held brace text is.
void kdmsend_resend_k6(kdmdf* kdm, const char* text, int n) { kdmsend_resend(kdm, text, n); }

void kdmsend_k6(kdmdf* kdm, const char* text, int n) {
    if (n <= 0) return;
    const char* p = text;
    const char* end = text + n;
    if (skipfirstnl(kdm, &p, end)) return;
    if (kdm->pendlen > 0) {
        kdmsend_resend_k6(kdm, p, static_cast<int>(end - p));
        return;
    }
    // Each source line gives one delivered line (or several when wider than the stream).
    while (p < end) {
        const char* nl = memchr_c(p, end, '\n');
        if (!nl) break;
        exec_k6(kdm, p, nl);
        dispatchline(kdm);
        initline(kdm, 0);
        p = nl + 1;
    }
    if (p == end) return;
    // An unfinished line: overlong text is cut into lines of 1023 bytes; the rest is held.
    static const char nl[] = "\n";
    while (end - p > 1023) {
        std::string line(p, p + 1023);
        line += nl;
        kdmsend_i(kdm, line.data(), static_cast<int>(line.size()));
        p += 1023;
    }
    kdm->pendlen = static_cast<int>(end - p);
    std::memcpy(kdm->pend, p, static_cast<size_t>(kdm->pendlen));
}

void flush_k6(kdmdf* kdm) {
    if (kdm->pendlen > 0) kdmsend_i(kdm, "\n", 1);
    if (!kdm->empty) dispatchline(kdm);
}

int cmd_k6hlp(kdmcursdf* cur, int) {
    if (!kdm_toplevel(cur->kdm) || kdmgeteol(cur)) return 1;
    initmode(cur->kdm, KDM_K6);
    return 0;
}

}  // namespace dorir
