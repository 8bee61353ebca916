// The `_headless` words of the Results window: what the user does on it (resizing, selecting,
// the mouse, copying) and what a test reads back (its state, its stored lines with their pens,
// the status field, the clipboard, a picture of it).
//   resize results W H          the user drags the corner to W x H pixels (snapped)
//   show results                rows= cols= lineheight= linegap= viewtop= lastline= follow= scheme=
//                               title="…"; r(rows), r(cols), r(lineheight)
//   lines N [, pens|cells]      the N stored lines before this command's echo, each between bars;
//                               with cells each as the window draws it in its cells
//                               (wi_linepicture), without the bars; first "(K lines gone)" for
//                               the K of them the window no longer holds (Break stops it)
//   select L1 C1 L2 C2          a selection (L < 0 counts back from the line before the echo,
//                               L > 0 is a store line number; C2 -1 the line's end)
//   selectall, copy text|table|html|picture, clipboard, png results FILE
//   status                      the link field (status0) and the log fields when not empty
//   mouse down|drag|up|move L C [shift|middle|right]   at the centre of that cell
//   text bigger|smaller
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "shell/hlwords.h"
#include "shell/mainwindows.h"
#include "shell/resultswin.h"
#include "shell/toolbarwin.h"
#include "shell/wicells.h"
#include "shell/wininfo.h"
#include "shell/wiview.h"
#include "winsys/headless/hlapp.h"

namespace dorir::shell {

static int fail(const std::string& text) { return errret((text + "\n").c_str(), RC_SYNTAX); }
static void say(const std::string& line) { results_say(line.c_str()); }

// The next whole number of the line (a sign included).
static bool int_arg(long* out) {
    const char* p = wheretok();
    if (!p) return false;
    while (*p == ' ') p++;
    char* end = nullptr;
    *out = std::strtol(p, &end, 10);
    if (end == p || (*end && *end != ' ' && *end != ',')) return false;
    settok(end);
    return true;
}

// The rest of the line begins with the word w (then a blank or the end).
static bool next_is(const char* w) {
    const char* p = wheretok();
    if (!p) return false;
    while (*p == ' ') p++;
    size_t n = std::strlen(w);
    return std::strncmp(p, w, n) == 0 && (p[n] == 0 || p[n] == ' ' || p[n] == ',');
}

static ResultsWindowController* rc() { return ResultsWindowController::sharedInstance(); }

// The store line number of this command's echo: the last line that begins with ". " (the lines
// of a wrapped echo after it begin with "> ").
static int echo_line(wininfodf* wi) {
    for (int n = wi->lastline; n > wi_base(wi); n--) {
        const tpldf* t = wi_findline(wi, n);
        if (t && std::strncmp(tpl_text(t), ". ", 2) == 0) return n;
    }
    return wi->lastline + 1;
}

// A line index from a test's line: L < 0 counts back from the line before the echo.
static int line_index(wininfodf* wi, long L) { return L < 0 ? static_cast<int>(echo_line(wi) + L - 1) : static_cast<int>(L - 1); }

static std::string pen_digits(const tpldf* t) {
    std::string d;
    const u8* pieces = tpl_pieces(t);
    int n = tpl_textlen(t);
    for (int c = 0; c < n;) {
        u8 attr = 0;
        int end = tpl_renpiece(pieces, c, &attr);
        if (end <= c) break;
        int code = attr & ATTR_COLOR;
        for (; c < end && c < n; c++) d += static_cast<char>('0' + (code == 0 ? 3 : code));
    }
    return d;
}

static int w_show() {
    ResultsWindowController* c = rc();
    if (!c || !c->wininfo()) return fail("_headless: no Results window");
    wininfodf* wi = c->wininfo();
    char b[400];
    std::snprintf(b, sizeof b, "rows=%d cols=%d lineheight=%d linegap=%d viewtop=%d lastline=%d follow=%d scheme=%u title=\"%s\"",
                  wi->rows, wi->cols, wi->lineheight, wi->linegap, wi->viewtop, wi->lastline, wi->follow, wi->schemetype,
                  c->window() ? c->window()->title().c_str() : "");
    say(b);
    retval_clear();
    retval_set_scalar("rows", wi->rows);
    retval_set_scalar("cols", wi->cols);
    retval_set_scalar("lineheight", wi->lineheight);
    return 0;
}

static int w_lines() {
    ResultsWindowController* c = rc();
    if (!c || !c->wininfo()) return fail("_headless: no Results window");
    long n;
    if (!int_arg(&n) || n < 1) return fail("_headless: lines N [, pens|cells]");
    bool pens = false, cells = false;
    if (*peektok_chr() == ',') {
        gettok(prsestd);
        const char* w = gettok(prsestd);
        pens = std::strcmp(w, "pens") == 0;
        cells = std::strcmp(w, "cells") == 0;
        if (!pens && !cells) return fail("_headless: lines N [, pens|cells]");
    }
    wininfodf* wi = c->wininfo();
    const int echo = echo_line(wi);
    // The lines asked for that the window no longer holds (or never had) are one line of their
    // number, so that a count of any size costs no more than the lines held. Those held are
    // read before anything is said: the answer goes into the same store and would push the
    // oldest of them out while they are read.
    const int first = std::max(1, wi_base(wi) + 1);
    const long held = std::min<long>(n, std::max(0, echo - first));
    std::vector<std::string> answer;
    if (n > held) answer.push_back("(" + std::to_string(n - held) + (n - held == 1 ? " line gone)" : " lines gone)"));
    for (int k = echo - static_cast<int>(held); k < echo; k++) {
        if (pollbreak()) return stopflag;
        const tpldf* t = wi_findline(wi, k);
        if (!t) {
            answer.emplace_back("(gone)");
            continue;
        }
        // Box-drawing codes shown as "-", "|" and "+".
        char text[256];
        int len = std::min(tpl_textlen(t), 255);
        std::memcpy(text, tpl_text(t), static_cast<size_t>(len));
        text[len] = 0;
        if (tpl_has_wide(tpl_pieces(t))) tpl_make_ascii(tpl_pieces(t), text);
        if (cells) {
            answer.push_back(wi_linepicture(tpl_pieces(t), text, len));
            continue;
        }
        answer.push_back("|" + std::string(text, static_cast<size_t>(len)) + "|");
        if (pens) answer.push_back("|" + pen_digits(t) + "|");
    }
    for (const std::string& line : answer) {
        if (pollbreak()) return stopflag;
        say(line);
    }
    return 0;
}

static int w_select() {
    ResultsWindowController* c = rc();
    if (!c || !c->wininfo()) return fail("_headless: no Results window");
    long v[4];
    for (long& x : v)
        if (!int_arg(&x)) return fail("_headless: select L1 C1 L2 C2");
    wininfodf* wi = c->wininfo();
    wi->anchorline = line_index(wi, v[0]);
    wi->anchorcol = static_cast<int>(v[1]);
    wi->curline = line_index(wi, v[2]);
    wi->curcol = static_cast<int>(v[3]);
    wi->selected = 1;
    c->view()->setNeedsDisplay();
    return 0;
}

static int w_copy() {
    ResultsWindowController* c = rc();
    if (!c || !c->wininfo()) return fail("_headless: no Results window");
    std::string w = gettok(prsestd);
    if (w == "text")
        wi_to_clipboard(c->wininfo(), COPY_TEXT);
    else if (w == "table")
        wi_to_clipboard(c->wininfo(), COPY_TABLE);
    else if (w == "html")
        wi_to_clipboard(c->wininfo(), COPY_HTML);
    else if (w == "picture")
        c->view()->copyAsPicture();
    else
        return fail("_headless: copy text, table, html or picture");
    return 0;
}

static std::string escaped(const std::string& s) {
    std::string o;
    for (char ch : s) {
        if (ch == '\t')
            o += "\\t";
        else if (ch == '\r')
            o += "\\r";
        else if (ch == '\n')
            o += "\\n";
        else
            o += ch;
    }
    return o;
}

static int w_clipboard() {
    winsys::App* a = winsys::app();
    if (!a) return fail("_headless: no window system");
    std::vector<winsys::ClipItem> items = a->clipboardItems();
    std::string types = "types:";
    for (const winsys::ClipItem& i : items) types += " " + i.type;
    say(types);
    std::string text;
    for (const winsys::ClipItem& i : items) {
        if (i.type == "text/plain") text = escaped(i.data);
        if (i.type == "application/pdf") say("pdf: " + std::string(i.data.compare(0, 5, "%PDF-") == 0 ? "%PDF-" : "?"));
        if (i.type == "image/png") say("png: " + std::string(i.data.compare(1, 3, "PNG") == 0 ? "PNG" : "?"));
    }
    say("|" + text + "|");
    return 0;
}

// A user's hand is slower than the coalesced scroll check: a check still pending runs first.
static void settle(wininfodf* wi) {
    winsys::HeadlessApp* ha = winsys::headless_app();
    for (int i = 0; ha && wi->scrolltimer && i < 5; i++) {
        ha->advance(scroll_check_ms);
        ha->pumpOnce(0);
    }
}

static int w_mouse() {
    ResultsWindowController* c = rc();
    if (!c || !c->wininfo()) return fail("_headless: no Results window");
    std::string kind = gettok(prsestd);
    winsys::MouseEvent m;
    if (kind == "down")
        m.kind = winsys::MouseKind::down;
    else if (kind == "drag")
        m.kind = winsys::MouseKind::drag;
    else if (kind == "up")
        m.kind = winsys::MouseKind::up;
    else if (kind == "move")
        m.kind = winsys::MouseKind::move;
    else
        return fail("_headless: mouse down|drag|up|move L C [shift|middle|right]");
    long L, C;
    if (!int_arg(&L) || !int_arg(&C)) return fail("_headless: mouse down|drag|up|move L C [shift|middle|right]");
    std::string mod = gettok(prsestd);
    if (mod == "shift")
        m.mods = winsys::MOD_SHIFT;
    else if (mod == "middle")
        m.button = 2;
    else if (mod == "right")
        m.button = 3;
    else if (!mod.empty())
        return fail("_headless: mouse down|drag|up|move L C [shift|middle|right]");
    wininfodf* wi = c->wininfo();
    WinInfoView* v = c->view();
    settle(wi);
    int idx = line_index(wi, L);
    m.x = wi->xmargin + (C + 0.5) * wi->charwidth;
    m.y = (idx - wi_base(wi) + 0.5) * wi->lineheight - v->scrollValue();
    v->mouse(m);
    return 0;
}

static int w_status() {
    ResultsWindowController* c = rc();
    if (!c) return fail("_headless: no Results window");
    say("status0: |" + c->view()->status(0) + "|");
    // The log fields, when they show something.
    for (int pos = 1; pos <= 2; pos++)
        if (!c->view()->status(pos).empty()) say("status" + std::to_string(pos) + ": |" + c->view()->status(pos) + "|");
    if (status_window_parent() && status_window_parent() == c->window()) say("overlay: |" + status_window_text() + "|");
    if (c->view()->canvas()->cursor() == winsys::Cursor::pointing_hand) say("cursor: pointing hand");
    return 0;
}

static int w_png() {
    ResultsWindowController* c = rc();
    if (!next_is("results")) return fail("_headless: png results FILE");
    gettok(prsestd);
    const char* p = wheretok();
    while (p && *p == ' ') p++;
    std::string file = p ? p : "";
    settok("");
    if (file.size() > 1 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
    if (!c || file.empty()) return fail("_headless: png results FILE");
    auto* hc = dynamic_cast<winsys::HlCanvas*>(c->view()->canvas());
    if (!hc) return fail("_headless: png needs the headless backend");
    if (!hc->render()->writePng(file)) return fail("_headless: png not written");
    return 0;
}

static int w_resize() {
    if (!next_is("results")) return fail("_headless: resize results W H");
    gettok(prsestd);
    long w, h;
    if (!int_arg(&w) || !int_arg(&h)) return fail("_headless: resize results W H");
    ResultsWindowController* c = rc();
    if (!c) return fail("_headless: no Results window");
    c->userResize(static_cast<double>(w), static_cast<double>(h));
    return 0;
}

static int w_text() {
    ResultsWindowController* c = rc();
    std::string w = gettok(prsestd);
    if (!c) return fail("_headless: no Results window");
    if (w == "bigger")
        c->makeTextBiggerAction();
    else if (w == "smaller")
        c->makeTextSmallerAction();
    else
        return fail("_headless: text bigger or smaller");
    return 0;
}

int results_headless_word(const char* word, int* rc_out) {
    int (*run)() = nullptr;
    if (std::strcmp(word, "show") == 0) {
        if (!next_is("results")) return 0;
        gettok(prsestd);
        run = w_show;
    } else if (std::strcmp(word, "resize") == 0) {
        run = w_resize;
    } else if (std::strcmp(word, "lines") == 0) {
        run = w_lines;
    } else if (std::strcmp(word, "select") == 0) {
        run = w_select;
    } else if (std::strcmp(word, "selectall") == 0) {
        run = [] {
            if (ResultsWindowController* c = rc()) c->view()->selectAll();
            return 0;
        };
    } else if (std::strcmp(word, "copy") == 0) {
        run = w_copy;
    } else if (std::strcmp(word, "clipboard") == 0) {
        run = w_clipboard;
    } else if (std::strcmp(word, "mouse") == 0) {
        run = w_mouse;
    } else if (std::strcmp(word, "status") == 0) {
        run = w_status;
    } else if (std::strcmp(word, "png") == 0) {
        run = w_png;
    } else if (std::strcmp(word, "text") == 0) {
        run = w_text;
    } else {
        return 0;
    }
    *rc_out = run();
    return 1;
}

}  // namespace dorir::shell
