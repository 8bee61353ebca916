// Find in the text of a window: a phrase searched forward or backward through the rendered
// lines of the window's store, with or without case, box-drawing characters read as -, | and +,
// wrapping round at the ends. A match becomes the window's one-line selection and is scrolled
// into view; a phrase found nowhere turns the find field red (see viewer.h).
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/reset.h"
#include "engine/output/kdm.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/wiview.h"

namespace dorir {

static int lcn = 0;         // the first column of the last match processfindtext found
static int findstart = 0;   // the line the last walk started from
static const resetter reset_here({lcn, findstart});

char* kv_strrev(char* s) {
    if (!s) return s;
    std::reverse(s, s + std::strlen(s));
    return s;
}

static void lower_ascii(std::string& s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// Line index i of the window as the search reads it; false for a missing or empty line.
static bool prepline(wininfodf* wi, int i, bool matchcase, std::string* out) {
    const tpldf* l = wi_findline(wi, i + 1);
    if (!l) return false;
    std::string t(tpl_text(l), static_cast<size_t>(std::max(0, tpl_textlen(l))));
    if (t.empty()) return false;
    if (tpl_has_wide(tpl_pieces(l))) tpl_make_ascii(tpl_pieces(l), t.data());
    if (!matchcase) lower_ascii(t);
    *out = t;
    return true;
}

// The valid line indexes: lo to hi - 1.
static void bounds(wininfodf* wi, int* lo, int* hi) {
    *lo = wi_base(wi);
    *hi = wi->useib ? wi->lastline : (wi->cb ? wi->cb->nextline - 1 : 0);
}

static void setmatch(wininfodf* wi, int line, int col, int len) {
    wi->anchorline = wi->curline = line;
    wi->anchorcol = col;
    wi->curcol = col + len - 1;
    wi->selected = 1;
}

static void setred(wininfodf* wi, bool red) {
    if (shell::FindBar* f = wi->controller ? wi->controller->findBar() : nullptr) f->setRed(red);
}

void scroll_down(wininfodf* wi) {
    shell::WinInfoView* v = wi->view;
    if (!v || wi->lineheight <= 0) return;
    double y = double(wi->lineheight) * (wi->anchorline - wi_base(wi)) + wi->ymargin;
    double top = v->scrollValue(), h = v->visibleHeight();
    v->setupDocumentBounds();
    if (y < top)
        v->scrollTo(y);
    else if (y + wi->lineheight > top + h)
        v->scrollTo(y + wi->lineheight - h);
    v->setNeedsDisplay();
}

int wrapfind(const char* pattern, int forward, int matchcase, wininfodf* wi) {
    int lo, hi;
    bounds(wi, &lo, &hi);
    const std::string pat = pattern;
    const int stop = wi->selected ? wi->anchorline : findstart;
    std::string s;
    if (forward) {
        for (int i = lo; i <= stop && i < hi; i++) {
            if (!prepline(wi, i, matchcase != 0, &s)) continue;
            size_t p = s.find(pat);
            if (p == std::string::npos) continue;
            setmatch(wi, i, static_cast<int>(p), static_cast<int>(pat.size()));
            scroll_down(wi);
            return 1;
        }
    } else {
        for (int i = hi - 1; i >= stop && i >= lo; i--) {
            if (!prepline(wi, i, matchcase != 0, &s)) continue;
            size_t p = s.rfind(pat);
            if (p == std::string::npos) continue;
            setmatch(wi, i, static_cast<int>(p), static_cast<int>(pat.size()));
            scroll_down(wi);
            return 1;
        }
    }
    return 0;
}

int processfindtext(const char* text, int mode, int matchcase, wininfodf* wi) {
    if (!wi) return 0;
    wi_setstatwintext(wi, "", 0, 0);
    if (!text || !*text) return 0;
    std::string pat = text;
    if (!matchcase) lower_ascii(pat);
    if (wi->anchorcol == -1) wi->anchorcol = 0;
    int lo, hi;
    bounds(wi, &lo, &hi);
    int line, col;   // col -1: the whole line (backward)
    if (wi->selected) {
        line = wi->anchorline;
        col = wi->anchorcol;
        if (mode == 0) col = wi->anchorcol + 1;
        if (mode == 1 && wi->anchorcol == 0) {
            line--;
            col = -1;
        }
    } else if (mode == 0) {
        line = lo;
        col = 0;
    } else if (mode == 1) {
        line = hi - 1;
        col = -1;
    } else {
        line = wi->anchorline >= lo ? wi->anchorline : lo;
        col = wi->anchorline >= lo ? std::max(0, lcn) : 0;
    }
    findstart = line;
    setred(wi, false);
    std::string s;
    if (mode != 1) {
        for (int i = std::max(line, lo); i < hi; i++) {
            if (!prepline(wi, i, matchcase != 0, &s)) continue;
            size_t from = i == line ? static_cast<size_t>(std::max(0, col)) : 0;
            size_t p = from <= s.size() ? s.find(pat, from) : std::string::npos;
            if (p == std::string::npos) continue;
            setmatch(wi, i, static_cast<int>(p), static_cast<int>(pat.size()));
            lcn = static_cast<int>(p);
            scroll_down(wi);
            return 0;
        }
    } else {
        for (int i = std::min(line, hi - 1); i >= lo; i--) {
            if (!prepline(wi, i, matchcase != 0, &s)) continue;
            std::string region = i == line && col > 0 ? s.substr(0, static_cast<size_t>(col)) : s;
            size_t p = region.rfind(pat);
            if (p == std::string::npos) continue;
            setmatch(wi, i, static_cast<int>(p), static_cast<int>(pat.size()));
            lcn = static_cast<int>(p);
            scroll_down(wi);
            return 0;
        }
    }
    const bool forward = mode != 1;
    wi_setstatwintext(wi,
                      forward ? "Reached bottom of document, continued from top"
                              : "Reached top of document, continued from bottom",
                      0, 0);
    if (wrapfind(pat.c_str(), forward ? 1 : 0, matchcase, wi)) return 0;
    wi->selected = 0;
    wi_setstatwintext(wi, "Phrase not found", 0, 0);
    setred(wi, true);
    if (wi->view) wi->view->setNeedsDisplay();
    return 0;
}

}  // namespace dorir
