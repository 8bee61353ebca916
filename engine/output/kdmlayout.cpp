// Line layout: beginning lines, appending characters as pieces of equal attribute, breaking
// at the width with "> " continuation lines, newline handling of line mode, and the display
// width of zazi text measured through private streams.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "engine/base/always.h"
#include "engine/output/kdm.h"
#include "engine/output/textwidth.h"

namespace dorir {

void initline(kdmdf* kdm, int prefix) {
    close_ctnr(kdm, 2);
    kdm->len = 0;
    kdm->cols = 0;
    kdm->wrapblanks = 0;
    kdm->pieces[0] = 0;
    kdm->pieces[1] = 0;
    kdm->pieces[2] = kdm->attr;
    if (kdm->mode == KDM_PARA && kdm->indent1 > 0 && kdm->indent1 < kdm->llen - 5) {
        kdm->pieces[2] = 2;
        std::memset(kdm->text, ' ', static_cast<size_t>(kdm->indent1));
        kdm->len = kdm->indent1;
        kdm->cols = kdm->indent1;
        kdm->indent1 = kdm->indent2;
    } else if (kdm->mode == KDM_PARA) {
        kdm->indent1 = kdm->indent2;
    }
    if (prefix) addchars_u_short(kdm, "> ", 2);
    initialize_cset(kdm);
    reopen_ctnr(kdm);
    initialize_tags(kdm);
    kdm->empty = 1;
    kdm->linemode = static_cast<u8>(kdm->mode);
}

// Appends n bytes that take cols columns (-1: count them) with the current attribute.
static void append(kdmdf* kdm, const char* start, int n, int cols) {
    if (n <= 0) return;
    int last = kdm->pieces[0];
    // The line record: the text and its end byte fit, and a new piece leaves room for the end
    // column that packaging writes behind the last one.
    if (NEVER(kdm->len + n >= static_cast<int>(sizeof kdm->text) || 2 * last + 6 > static_cast<int>(sizeof kdm->pieces))) return;
    u8& lastattr = kdm->pieces[2 + 2 * last];
    int laststart = kdm->pieces[1 + 2 * last];
    if (lastattr == kdm->attr) {
        // the last piece grows
    } else if (laststart == kdm->len) {
        lastattr = kdm->attr;
    } else {
        last++;
        kdm->pieces[0] = static_cast<u8>(last);
        kdm->pieces[1 + 2 * last] = static_cast<u8>(kdm->len);
        kdm->pieces[2 + 2 * last] = kdm->attr;
    }
    std::memcpy(kdm->text + kdm->len, start, static_cast<size_t>(n));
    kdm->len += n;
    kdm->text[kdm->len] = 0;
    kdm->empty = 0;
    // Bytes of ASCII, line drawing and the charset setting take a column each; text with
    // letters of several bytes is counted with the line (a letter may have come in two sends).
    if (cols < 0 && ((kdm->attr & (ATTR_WIDE | ATTR_CHARSET)) || tw_ascii(start, static_cast<size_t>(n)) == static_cast<size_t>(n)))
        cols = n;
    if (cols >= 0)
        kdm->cols += cols;
    else
        kdm->cols = tpl_textcols(kdm->pieces, kdm->text, kdm->len);
}

void addchars_u_short(kdmdf* kdm, const char* start, int n) { append(kdm, start, n, -1); }

int kdm_textcols(const kdmdf* kdm, const char* s, int n) {
    if (n <= 0) return 0;
    return (kdm->attr & (ATTR_WIDE | ATTR_CHARSET)) ? n : tw_width(s, static_cast<size_t>(n));
}

// Whether the n bytes at s are all blanks.
static bool all_blanks(const char* s, int n) {
    for (int i = 0; i < n; i++)
        if (s[i] != ' ') return false;
    return true;
}

// Adds text holding no hard blank, breaking it at the width: while the rest does not fit, what
// still fits goes on the line (cut between characters, within the line's columns and its
// buffer), the line is delivered and a new one begins with "> ". Text of a byte a column (ASCII,
// line drawing, the charset setting) is cut by its bytes. Blanks that would begin the
// continuation wait (wrapblanks): a line that ends with them gets no continuation of blanks.
static void addlong(kdmdf* kdm, const char* start, const char* end) {
    const int all = static_cast<int>(end - start);
    const bool bytewise = (kdm->attr & (ATTR_WIDE | ATTR_CHARSET)) || tw_ascii(start, static_cast<size_t>(all)) == static_cast<size_t>(all);
    for (;;) {
        const int n = static_cast<int>(end - start);
        const int room = std::max(0, kdm->llen - kdm->cols);
        const int bytes = std::max(0, static_cast<int>(sizeof kdm->text) - 1 - kdm->len);
        int fit;
        if (bytewise) {
            if (n <= room && n <= bytes) {
                append(kdm, start, n, n);
                return;
            }
            fit = std::min(room, bytes);
        } else {
            int used = 0;
            fit = static_cast<int>(tw_cut(std::string_view(start, static_cast<size_t>(n)), room, static_cast<size_t>(bytes), &used));
            if (fit >= n) break;
        }
        // A new line always has room for a character (the width is at least 40 and an indent
        // leaves 5 columns), so that this loop ends.
        if (NEVER(fit == 0 && kdm->empty)) return;
        if (fit > 0) {
            append(kdm, start, fit, bytewise ? fit : -1);
            start += fit;
        }
        if (kdm->mode != KDM_PARA && all_blanks(start, static_cast<int>(end - start))) {
            kdm->wrapblanks = static_cast<int>(end - start);
            kdm->wrapattr = kdm->attr;
            return;
        }
        dispatchline(kdm);
        initline(kdm, 1);
    }
    append(kdm, start, static_cast<int>(end - start), -1);
}

// The blanks past the width of a full line, now that text follows them on the line: the
// continuation begins with them.
static void placewrapblanks(kdmdf* kdm) {
    const int n = kdm->wrapblanks;
    const u8 attr = kdm->attr;
    kdm->attr = kdm->wrapattr;
    dispatchline(kdm);
    initline(kdm, 1);
    char blanks[256];
    for (int left = n; left > 0;) {
        const int k = std::min(left, static_cast<int>(sizeof blanks));
        std::memset(blanks, ' ', static_cast<size_t>(k));
        addlong(kdm, blanks, blanks + k);
        left -= k;
    }
    kdm->attr = attr;
}

void addchars_u_long(kdmdf* kdm, const char* start, const char* end) {
    if (kdm->wrapblanks > 0 && start < end) {
        if (all_blanks(start, static_cast<int>(end - start))) {
            kdm->wrapblanks += static_cast<int>(end - start);
            return;
        }
        // Blanks of more than a line wait again at the end of the continuation they fill.
        while (kdm->wrapblanks > 0) placewrapblanks(kdm);
    }
    if (kdm->mode == KDM_PARA && std::memchr(start, 19, static_cast<size_t>(end - start))) {
        // Hard blanks become blanks when placed; work on a copy of at most a line at a time,
        // cut between letters.
        char local[256];
        while (start < end) {
            const size_t left = static_cast<size_t>(end - start);
            const int take = static_cast<int>(left <= 255 ? left : tw_cut(std::string_view(start, left), INT_MAX, 255, nullptr));
            for (int i = 0; i < take; i++) local[i] = (start[i] == 19) ? ' ' : start[i];
            addlong(kdm, local, local + take);
            start += take;
        }
        return;
    }
    // The common case, without the breaking: text of a byte a column that fits on the line.
    const int n = static_cast<int>(end - start);
    if (kdm->cols + n <= kdm->llen && kdm->len + n < static_cast<int>(sizeof kdm->text) &&
        ((kdm->attr & (ATTR_WIDE | ATTR_CHARSET)) || tw_ascii(start, static_cast<size_t>(n)) == static_cast<size_t>(n))) {
        append(kdm, start, n, n);
        return;
    }
    addlong(kdm, start, end);
}

const char* addchars(kdmdf* kdm, const char* start, const char* end) {
    if (start >= end) return end;
    if (kdm->mode == KDM_PARA) {
        addchars_para(kdm, start, end);
        return end;
    }
    const char* nl = static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
    if (!nl) {
        addchars_u_long(kdm, start, end);
        return end;
    }
    addchars_u_long(kdm, start, nl);
    if (kdm->nlbreak) {
        dispatchline(kdm);
        initline(kdm, 0);
    } else {
        kdm->nlbreak = 1;
    }
    return nl + 1;
}

void addonechar(kdmdf* kdm, char c) {
    if (kdm->mode == KDM_PARA) {
        addchars_para(kdm, &c, &c + 1);
        return;
    }
    addchars_u_long(kdm, &c, &c + 1);
}

void addcharsetchar(kdmdf* kdm, char c) {
    if (static_cast<unsigned char>(c) < 128) {
        addonechar(kdm, c);
        return;
    }
    u8 save = kdm->attr;
    kdm->attr = static_cast<u8>(kdm->attr | ATTR_CHARSET);
    addonechar(kdm, c);
    kdm->attr = save;
}

void addwidechar(kdmdf* kdm, char c) {
    u8 save = kdm->attr;
    kdm->attr = static_cast<u8>(kdm->attr | ATTR_WIDE);
    addonechar(kdm, c);
    kdm->attr = save;
}

void finishline(kdmdf* kdm) {
    if (kdm->mode == KDM_PARA) place_pending_word(kdm);
    if (!kdm->empty) dispatchline(kdm);
}

static void addrun(kdmdf* kdm, char c, int n) {
    char buf[256];
    while (n > 0) {
        int k = n > 255 ? 255 : n;
        std::memset(buf, c, static_cast<size_t>(k));
        const char* p = buf;
        while (p < buf + k) p = addchars(kdm, p, buf + k);
        n -= k;
    }
}

void kdm_addblanks(kdmdf* kdm, int n) { addrun(kdm, ' ', n); }

void kdm_adddashes(kdmdf* kdm, int n) {
    u8 save = kdm->attr;
    kdm->attr = static_cast<u8>(kdm->attr | ATTR_WIDE);
    addrun(kdm, '-', n);
    kdm->attr = save;
}

// ---- display width -------------------------------------------------------------------

// The widths are the columns the rendered lines take, not their bytes.
static int lenevaluator(void* user, const tpldf* line, int code) {
    if (code == KDMRTN_LINE) *static_cast<int*>(user) += tpl_textcols(tpl_pieces(line), tpl_text(line), tpl_textlen(line));
    return 0;
}

static int lenevaluator2(void* user, const tpldf* line, int code) {
    if (code != KDMRTN_LINE) return 0;
    int n = tpl_textlen(line);
    if (n == 0) return 0;
    const char* t = tpl_text(line);
    const char* b = static_cast<const char*>(std::memchr(t, ' ', static_cast<size_t>(n)));
    *static_cast<int*>(user) = tpl_textcols(tpl_pieces(line), t, b ? static_cast<int>(b - t) : n);
    return 0;
}

static int measure(const char* start, const char* end, kdmrtn fn) {
    int count = 0;
    kdmdf* k = kdmopen();
    if (!k) return -1;
    kdmset_maxwidth(k, 254);
    kdmset_user(k, fn, &count);
    kdmsend(k, start, static_cast<int>(end - start));
    kdmsend(k, "\n", 1);
    kdmclose(k);
    return count;
}

int lenofkdm(const char* start, const char* end) {
    const size_t n = static_cast<size_t>(end - start);
    if (!std::memchr(start, '{', n)) return tw_width(start, n);
    int w = measure(start, end, lenevaluator);
    return w < 0 ? tw_width(start, n) : w;
}

int lenofkdmword(const char* start, const char* end) {
    const size_t n = static_cast<size_t>(end - start);
    if (!std::memchr(start, '{', n)) {
        const char* b = static_cast<const char*>(std::memchr(start, ' ', n));
        return tw_width(start, static_cast<size_t>((b ? b : end) - start));
    }
    int w = measure(start, end, lenevaluator2);
    return w < 0 ? tw_width(start, n) : w;
}

}  // namespace dorir
