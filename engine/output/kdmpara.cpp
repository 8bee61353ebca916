// Paragraph mode: the word filler (pending word, word separation with one or two blanks after a
// sentence, hard blanks), the end of a paragraph, and the paragraph and two-column directives
// ("p" and its fixed kin, "p_end", "p2colset", "p2col", "synopt", "syntab" ...).
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/output/kdmdir.h"
#include "engine/output/textwidth.h"

namespace dorir {

static bool ends_sentence(char c) { return c == '.' || c == '!' || c == '?' || c == ':'; }

void para_reset(kdmdf* kdm) {
    kdm->wordlen = 0;
    kdm->wordstat = 1;
    kdm->nblanks = 2;
    kdm->blankattr = kdm->attr;
    kdm->lastnl = 0;
    kdm->plineno = 0;
    kdm->pblankend = 1;
    kdm->savedllen = kdm->llen;
    kdm->wordlink = 0;
}

void fixhardspace(char* start, char* end) {
    for (char* p = start; p < end; p++)
        if (*p == HARDBLANK) *p = ' ';
}

// 1 no blank, 2 one blank, 3 two blanks before the next word.
int getwordstatus(const kdmdf* kdm) {
    if (kdm->wordstat == 2) return kdm->nblanks > 0 ? 2 : 1;
    if (kdm->wordstat == 1 && kdm->nblanks > 1) return 3;
    return 2;
}

// Separates the next word, of width w (in columns), from what the line holds: a word at the
// start of a line gets no separator; one that does not fit with its separator goes to a new
// line.
void addchars_u_wordsep(kdmdf* kdm, int w) {
    if (kdm->empty) return;
    int sep = getwordstatus(kdm) - 1;
    if (kdm->cols + sep + w > kdm->llen) {
        dispatchline(kdm);
        initline(kdm, 0);
        return;
    }
    if (sep > 0) {
        u8 save = kdm->attr;
        kdm->attr = kdm->blankattr;
        addchars_u_short(kdm, "  ", sep);
        kdm->attr = save;
    }
}

// The columns the pending word takes, run by run of its attributes.
static int wordcols(kdmdf* kdm) {
    const u8 save = kdm->attr;
    int w = 0;
    for (int i = 0; i < kdm->wordlen;) {
        int j = i;
        while (j < kdm->wordlen && kdm->wordattr[j] == kdm->wordattr[i]) j++;
        kdm->attr = kdm->wordattr[i];
        w += kdm_textcols(kdm, kdm->word + i, j - i);
        i = j;
    }
    kdm->attr = save;
    return w;
}

// Places the pending word in runs of equal attribute. A link waiting for its word ends at the
// first run that is not in the link colour, so punctuation glued to the link stays outside.
void addchars_u_ctext(kdmdf* kdm) {
    u8 save = kdm->attr;
    int i = 0;
    while (i < kdm->wordlen) {
        int j = i;
        while (j < kdm->wordlen && kdm->wordattr[j] == kdm->wordattr[i]) j++;
        if (kdm->wordlink && (kdm->wordattr[i] & ATTR_COLOR) != 6) {
            shut_ctnr(kdm);
            kdm->wordlink = 0;
        }
        kdm->attr = kdm->wordattr[i];
        addchars_u_long(kdm, kdm->word + i, kdm->word + j);
        i = j;
    }
    if (kdm->wordlink) {
        shut_ctnr(kdm);
        kdm->wordlink = 0;
    }
    kdm->attr = save;
    kdm->wordlen = 0;
}

// Separates, places and notes the sentence end of the pending word.
void place_pending_word(kdmdf* kdm) {
    if (kdm->wordlen == 0) return;
    addchars_u_wordsep(kdm, wordcols(kdm));
    kdm->wordstat = ends_sentence(kdm->word[kdm->wordlen - 1]) ? 1 : 0;
    addchars_u_ctext(kdm);
    kdm->nblanks = 0;
}

void joinpwbuf(kdmdf* kdm, const char* start, int n) {
    if (n <= 0) return;
    if (kdm->wordlen + n <= static_cast<int>(sizeof kdm->word)) {
        std::memcpy(kdm->word + kdm->wordlen, start, static_cast<size_t>(n));
        std::memset(kdm->wordattr + kdm->wordlen, kdm->attr, static_cast<size_t>(n));
        kdm->wordlen += n;
        return;
    }
    // A word that cannot be held is placed at once on a line of its own, broken at the width.
    if (!kdm->empty) {
        dispatchline(kdm);
        initline(kdm, 0);
    }
    addchars_u_ctext(kdm);
    addchars_u_long(kdm, start, start + n);
    kdm->wordstat = 2;
}

void flush_pwbuf1(kdmdf* kdm, int w) {
    if (kdm->wordlen > 0) {
        addchars_u_wordsep(kdm, wordcols(kdm) + w);
        addchars_u_ctext(kdm);
    } else {
        addchars_u_wordsep(kdm, w);
    }
    kdm->wordstat = 2;
    kdm->nblanks = 0;
}

// Fills text holding no newline.
static void fill(kdmdf* kdm, const char* p, const char* e) {
    std::string bound;
    if (kdm->bindblanks && std::memchr(p, ' ', static_cast<size_t>(e - p))) {
        bound.assign(p, e);
        for (char& c : bound)
            if (c == ' ') c = HARDBLANK;
        p = bound.data();
        e = p + bound.size();
    }
    if (kdm->wordlen > 0 && p < e) {
        if (*p == ' ') {
            place_pending_word(kdm);
        } else {
            const char* b = static_cast<const char*>(std::memchr(p, ' ', static_cast<size_t>(e - p)));
            if (!b) {
                joinpwbuf(kdm, p, static_cast<int>(e - p));
                return;
            }
            addchars_u_wordsep(kdm, wordcols(kdm) + kdm_textcols(kdm, p, static_cast<int>(b - p)));
            addchars_u_ctext(kdm);
            addchars_u_long(kdm, p, b);
            kdm->wordstat = ends_sentence(b[-1]) ? 1 : 0;
            kdm->nblanks = 0;
            p = b;
        }
    }
    while (p < e) {
        if (*p == ' ') {
            const char* q = p;
            while (q < e && *q == ' ') q++;
            kdm->nblanks += static_cast<int>(q - p);
            kdm->blankattr = kdm->attr;
            p = q;
            continue;
        }
        const char* w = p;
        while (p < e && *p != ' ') p++;
        if (p < e) {
            addchars_u_wordsep(kdm, kdm_textcols(kdm, w, static_cast<int>(p - w)));
            addchars_u_long(kdm, w, p);
            kdm->wordstat = ends_sentence(p[-1]) ? 1 : 0;
            kdm->nblanks = 0;
        } else {
            joinpwbuf(kdm, w, static_cast<int>(p - w));
        }
    }
}

void addchars_para(kdmdf* kdm, const char* start, const char* end) {
    if (start < end && end[-1] == '\n') {
        // A source line break separates words like two blanks.
        fill(kdm, start, end - 1);
        fill(kdm, "  ", "  " + 2);
        return;
    }
    fill(kdm, start, end);
}

void flush_para(kdmdf* kdm) {
    if (kdm->pendlen > 0) kdmsend_i(kdm, "\n", 1);
    place_pending_word(kdm);
    if (!kdm->empty) dispatchline(kdm);
    if (kdm->pblankend) {
        kdm->indent1 = 0;
        kdm->indent2 = 0;
        initline(kdm, 0);
        dispatchline(kdm);
    }
    kdm->llen = kdm->savedllen;
}

// ---- paragraphs --------------------------------------------------------------------------

int p_wrk(kdmdf* kdm, int first, int later, int right, int width) {
    if (first < 0 || later < 0 || right < 0 || width < 0) return 1;
    if (first >= 256 || later >= 256) return 1;
    int W = width == 0 ? kdm->llen : width;
    if (W < 40) W = 40;
    if (W > 255) W = 255;
    // A marker or page break set just before the paragraph stays on its first line.
    char savedtags[99];
    int savedtaglen = 0;
    if (kdm->len == 0) {
        savedtaglen = len_tags(kdm);
        std::memcpy(savedtags, kdm->tags, static_cast<size_t>(savedtaglen));
    }
    initmode(kdm, KDM_LINE);
    kdm->indent1 = first < W - 20 ? first : W - 20;
    kdm->indent2 = later < W - 20 ? later : W - 20;
    initmode(kdm, KDM_PARA);
    if (width != 0) kdmset_maxwidth(kdm, W);
    int big = first > later ? first : later;
    int room = W - big - 20;
    if (room < 0) room = 0;
    kdm->llen -= right < room ? right : room;
    if (savedtaglen > 1) {
        std::memcpy(kdm->tags, savedtags, static_cast<size_t>(savedtaglen));
        kdm->tagend = kdm->tags + savedtaglen - 1;
    }
    return 0;
}

// {p [n [m [k [w]]]]}
int cmd_p(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    if (!kdm_toplevel(kdm)) return 1;
    int v[4] = {0, 0, 0, 0};
    for (int& x : v) {
        const char* t = kdmgettok(cur, ':');
        if (!*t) break;
        x = mkdecimalnumber(t);
        if (x < 0) return 1;
    }
    if (kdmgeteol(cur)) return 1;
    return p_wrk(kdm, v[0], v[1], v[2], v[3]);
}

// "pstd", "psee", "phang", "pmore"/"pin" and the deeper kin; arguments are ignored.
int cmd_pgeneral(kdmcursdf* cur, int which) {
    static const int table[][2] = {{4, 4}, {4, 13}, {4, 8}, {8, 8}, {8, 12}, {12, 12}, {12, 16}, {16, 16}};
    if (!kdm_toplevel(cur->kdm)) return 1;
    cur->p = cur->end;
    return p_wrk(cur->kdm, table[which][0], table[which][1], 2, 0);
}

int cmd_p_end(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    if (!kdm_toplevel(kdm) || kdm->mode != KDM_PARA) return 1;
    kdm->pblankend = 0;
    initmode(kdm, KDM_LINE);
    return 0;
}

// ---- two-column settings -------------------------------------------------------------------

// Reads the four column numbers n m k r (0 counts as 1 for n, m, k; each below 256; n < m).
static int getcolumns(kdmcursdf* cur, int v[4]) {
    for (int i = 0; i < 4; i++) {
        const char* t = kdmgettok(cur, ':');
        if (!*t) return 1;
        v[i] = mkdecimalnumber(t);
        if (v[i] < 0) return 1;
        if (i < 3) {
            if (v[i] == 0) v[i] = 1;
            if (v[i] >= 256) return 1;
        }
    }
    return v[0] < v[1] ? 0 : 1;
}

// {p2colset n m k r [x]}
int cmd_p2colset(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    int v[4];
    if (getcolumns(cur, v)) return 1;
    const char* t = kdmgettok(cur, ':');
    bool hasx = *t != 0;
    int x = 0;
    if (hasx) {
        int bad = 0;
        x = mksigneddecimalnumber(t, &bad);
        if (bad || (x < 0 && -x >= v[0])) return 1;
    }
    if (kdmgeteol(cur)) return 1;
    kdm->p2first = v[0];
    kdm->p2second = v[1];
    kdm->p2wrap = v[2];
    kdm->p2right = v[3];
    if (hasx) kdm->p2extra = x;
    return 0;
}

int cmd_p2colreset(kdmcursdf* cur, int) {
    if (kdmgeteol(cur)) return 1;
    kdmdf* kdm = cur->kdm;
    kdm->p2first = 1;
    kdm->p2second = 31;
    kdm->p2wrap = 35;
    kdm->p2right = 0;
    kdm->p2extra = 2;
    return 0;
}

// {synoptset [n] [tabbed|notes]}, the word first or second.
int cmd_synoptset(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    int n = 20;
    bool hasn = false, tabbed = false, notes = false;
    for (int i = 0; i < 2; i++) {
        const char* t = kdmgettok(cur, ':');
        if (!*t) break;
        if (std::strcmp(t, "tabbed") == 0) {
            tabbed = true;
        } else if (std::strcmp(t, "notes") == 0) {
            notes = true;
        } else {
            int bad = 0;
            int v = mksigneddecimalnumber(t, &bad);
            if (bad || hasn) return 1;
            n = v;
            hasn = true;
        }
    }
    if (kdmgeteol(cur)) return 1;
    int first = 5, second = n + 7, wrap = n + 9, extra = 0;
    if (tabbed) {
        first = 7;
        extra = -2;
    } else if (notes) {
        first = 9;
        second = n + 9;
        wrap = n + 11;
        extra = -4;
    }
    if (second < 0 || second > 255 || wrap < 0 || wrap > 255) return 1;
    kdm->p2first = first;
    kdm->p2second = second;
    kdm->p2wrap = wrap;
    kdm->p2right = 2;
    kdm->p2extra = extra;
    return 0;
}

// ---- two-column lines ----------------------------------------------------------------------

// The first column as a paragraph, then the second column glued at its column (or, when the
// first column reaches it, on the next line at the wrap column).
static int p2col_wrk(kdmcursdf* cur, int first, int second, int wrap, int right) {
    kdmdf* kdm = cur->kdm;
    const char* s = cur->p;
    const char* e = cur->end;
    cur->p = cur->end;
    if (p_wrk(kdm, first - 1, wrap - 1, right, 0)) return 1;
    kdmsend_i(kdm, s, static_cast<int>(e - s));
    flush_pwbuf1(kdm, 0);
    int g = second - 1 - kdm->cols;
    char buf[32];
    if (g > 0)
        std::snprintf(buf, sizeof buf, "{space %d}", g);
    else
        std::snprintf(buf, sizeof buf, "{break}");
    kdmsend_i(kdm, buf, static_cast<int>(std::strlen(buf)));
    return 0;
}

// {p2col:text}, {p2col n m k r:text}; "synopt" is the same. With dent set, the first column is
// indented by the option-name offset ("p2coldent").
int cmd_p2col(kdmcursdf* cur, int dent) {
    kdmdf* kdm = cur->kdm;
    if (!kdm_toplevel(kdm)) return 1;
    const char* begin = cur->p;
    const char* t = kdmgettok(cur, ':');
    if (t[0] == ':' && t[1] == 0) {
        int first = kdm->p2first + (dent ? kdm->p2extra : 0);
        return p2col_wrk(cur, first, kdm->p2second, kdm->p2wrap, kdm->p2right);
    }
    if (dent) return 1;
    cur->p = begin;
    int v[4];
    if (getcolumns(cur, v)) return 1;
    t = kdmgettok(cur, ':');
    if (!(t[0] == ':' && t[1] == 0)) return 1;
    return p2col_wrk(cur, v[0], v[1], v[2], v[3]);
}

// {syntab:text}: a heading at the option-name indent that adds no line of its own.
int cmd_syntab(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    if (!kdm_toplevel(kdm)) return 1;
    int hastext = 0;
    if (chk_std_syntax(cur, &hastext) || !hastext) return 1;
    const char* s = cur->p;
    const char* e = cur->end;
    cur->p = cur->end;
    int ind = kdm->p2first + kdm->p2extra - 1;
    if (p_wrk(kdm, ind, ind, kdm->p2right, 0)) return 1;
    kdmsend_i(kdm, s, static_cast<int>(e - s));
    if (kdm->mode != KDM_PARA) return 1;
    kdm->pblankend = 0;
    initmode(kdm, KDM_LINE);
    kdmsend_i(kdm, "{...}", 5);
    return 0;
}

// {synopthdr[:title]}: the header line of an option table.
int cmd_synopthdr(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    if (!kdm_toplevel(kdm)) return 1;
    int hastext = 0;
    if (chk_std_syntax(cur, &hastext)) return 1;
    std::string title = hastext ? std::string(cur->p, cur->end) : std::string("options");
    cur->p = cur->end;
    int N = kdm->p2first + kdm->p2extra - 1;
    int G = kdm->p2second - kdm->p2extra - kdm->p2first - tw_width(title);
    if (G < 0) G = 1;
    char a[32], b[32];
    std::snprintf(a, sizeof a, "{space %3d}", N);
    std::snprintf(b, sizeof b, "{space %3d}", G);
    std::string s = std::string(a) + "{it}" + title + "{sf}" + b + "description";
    kdmsend_i(kdm, s.data(), static_cast<int>(s.size()));
    return 0;
}

static int p2line_wrk(kdmdf* kdm, int l, int r) {
    int x = kdm->p2first - 1 + l;
    int y = r + kdm->p2right;
    if (x > 255 || y > 255) return 1;
    char buf[32];
    if (x > 0) {
        std::snprintf(buf, sizeof buf, "{space %d}", x);
        kdmsend_i(kdm, buf, static_cast<int>(std::strlen(buf)));
    }
    int w = kdm->llen - kdm->cols - (y > 0 ? y : 0);
    if (w > 0) {
        std::snprintf(buf, sizeof buf, "{hline %d}", w);
        kdmsend_i(kdm, buf, static_cast<int>(std::strlen(buf)));
    }
    return 0;
}

// {p2line [l r]}: a rule under a two-column table (line mode only).
int cmd_p2line(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    if (kdm->mode != KDM_LINE) {
        cur->p = cur->end;
        return 0;
    }
    int l = 0, r = 0;
    const char* t = kdmgettok(cur, ':');
    if (*t) {
        int bad = 0;
        l = mksigneddecimalnumber(t, &bad);
        if (bad) return 1;
        t = kdmgettok(cur, ':');
        r = mksigneddecimalnumber(t, &bad);
        if (bad) return 1;
    }
    if (kdmgeteol(cur)) return 1;
    return p2line_wrk(kdm, l, r);
}

// "p2linedent" and "synoptline": the rule indented like the option names.
int cmd_p2linedent(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    if (kdm->mode != KDM_LINE) {
        cur->p = cur->end;
        return 0;
    }
    if (kdmgeteol(cur)) return 1;
    return p2line_wrk(kdm, kdm->p2extra, 0);
}

}  // namespace dorir
