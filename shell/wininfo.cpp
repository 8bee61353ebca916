// The text-window record, its two templates and its colour schemes (see wininfo.h).
#include "shell/wininfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "shell/wiview.h"
#include "shell/resultswin.h"

namespace dorir {

// Moves window colours through three stages: preference keys fill a record's scheme table,
// schemetype picks one scheme, and wi_copyscheme turns that scheme into the pens in use. A changed
// scheme or schemetype therefore has no effect on the pens until wi_copyscheme runs. The same
// records hold the text geometry: wi_resetfont sets the cell size, then wi_winreinit divides the
// view's pixels by it to get rows and columns. wi_zap_wins must set type, prefname and the scheme
// table before the colour functions run, because they read all three.
wininfodf wins[2];
// The Results store is the record's own.
static void release() {
    // The pointer is cleared after the free, so a second release frees nothing and wi_findline
    // finds no store instead of reading freed memory.
    std::free(wins[0].cb);
    wins[0].cb = nullptr;
}
static const resetter reset_here({wins}, release);

// Clamps before scaling, because the result is cut to 16 bits: 255 becomes 65535, and 300 does
// too, where 300 * 257 = 77100 would wrap to 11564.
RGBColor MyRGB(unsigned red, unsigned green, unsigned blue) {
    auto c = [](unsigned v) { return static_cast<unsigned short>(std::min(v, 255u) * 257u); };
    return {c(red), c(green), c(blue)};
}

int wi_base(const wininfodf* wi) {
    if (wi->useib || !wi->cb) return 0;
    return wi->cb->firstline - 1;
}

const tpldf* wi_findline(wininfodf* wi, int n) {
    int len = 0;
    const u8* p = nullptr;
    if (wi->useib) {
        if (wi->ib) p = infbuffind(wi->ib, n, &len);
    } else if (wi->cb) {
        p = circbuffind(wi->cb, n, &len);
    }
    // A hit of length 0 counts as not held. The store's own pointer is handed on; no copy is made
    // here.
    return p && len > 0 ? reinterpret_cast<const tpldf*>(p) : nullptr;
}

// Pointers are dropped, not freed, so the caller must already have released the stores, view and
// timer it owns. The scheme table, schemetype, prefname and the pens' colours are not touched;
// wi_zap_wins sets them afterwards for the two templates.
void wi_zap_wininfo(wininfodf* wi) {
    wi->controller = nullptr;
    wi->view = nullptr;
    wi->scrolltimer = 0;
    wi->menuitem = nullptr;
    wi->keyfield = nullptr;
    wi->lproj = nullptr;
    wi->cb = nullptr;
    wi->ib = nullptr;
    wi->viewready = 0;
    for (shell::winpendf& p : wi->pen) p.bold = p.ul = 0;
    wi->pending = 0;
    wi->type = -1;
    wi->measuring = 0;
    wi->name[0] = 0;
    wi->instance = -1;
    wi->btn = btndf{};
    // 25 rows and 80 columns stand until wi_winreinit is given a usable size.
    wi->rows = 25;
    wi->lastline = 0;
    wi->viewtop = 0;
    wi->cols = 80;
    wi->linegap = wi->lineheight = wi->charheight = wi->charwidth = wi->xmargin = wi->ymargin = 0;
    wi->selected = 0;
    // -1 means none here, since 0 is a valid line index or column.
    wi->anchorline = wi->curline = wi->mouserow = wi->anchorcol = wi->curcol = wi->mousecol = -1;
    wi->linkline = wi->linkindex = -1;
    wi->useib = 1;
    wi->follow = 0;
    // The first line must be appended: an empty store has no last line to replace.
    wi->appendnext = 1;
    wi->refreshing = 0;
    wi->refreshtop = 0;
    wi->findbar = nullptr;
    wi->found = wi->highlight = wi->matchcase = 0;
    wi->findtext[0] = 0;
}

void wi_zap_wins() {
    for (int i = 0; i < 2; i++) {
        wi_zap_wininfo(&wins[i]);
        wins[i].type = i;
        const char* n = i == 0 ? "Results" : "Viewer";
        copyz(wins[i].name, n);
        copyz(wins[i].prefname, n);
        wi_init_schemes(&wins[i]);
    }
    // The record was reset to viewer settings; Results instead uses the circular store and follows
    // its output.
    wins[0].useib = 0;
    wins[0].follow = 1;
    // Defaults come first because wi_open_colors leaves linegap alone when its key is absent.
    wi_default_colors(&wins[1]);
    wi_open_colors(&wins[1]);
    wi_default_colors(&wins[0]);
    clkcursor = 0;
}

// Also forgets the link last pressed. The column fields keep their old values.
void wi_zapselected(wininfodf* wi) {
    wi->selected = 0;
    wi->anchorline = wi->curline = wi->mouserow = wi->linkline = wi->linkindex = -1;
}

void wi_memcpyscheme(wininfodf* wi) {
    // A reset record has type -1, which would index before wins; a template has nothing to copy
    // from itself.
    if (wi->type < 0 || wi->type > 1 || wi == &wins[wi->type]) return;
    const wininfodf& t = wins[wi->type];
    // lineheight is not recomputed from the new gap here; wi_resetfont does that.
    wi->linegap = t.linegap;
    wi->schemetype = t.schemetype;
    std::copy(std::begin(t.pen), std::end(t.pen), std::begin(wi->pen));
    for (int s = 0; s < WI_NSCHEMES; s++) std::copy(std::begin(t.scheme[s]), std::end(t.scheme[s]), std::begin(wi->scheme[s]));
}

void wi_winreinit(wininfodf* wi, int height, int width) {
    // A height under 20 or an unmeasured font leaves the previous layout in place and also
    // prevents a division by zero.
    if (!wi || height < 20 || wi->lineheight <= 0 || wi->charwidth <= 0) return;
    // Only whole rows count: a height of 410 with a margin of 3 and lines of 16 gives 407 / 16 =
    // 25.
    wi->rows = std::max(0, (height - wi->ymargin) / wi->lineheight);
    wi_setupscroll(wi);
    wi->cols = std::max(0, (width - wi->xmargin) / wi->charwidth);
    // Only the Results window sets the engine's page and line size, so resizing a viewer does not
    // reflow output. 25 rows give a page of 23 lines.
    if (wi->type == 0) {
        dorir_pagesize = wi->rows - 2;
        dorir_linewidth = wi->cols;
        if (kdm_reswin) {
            kdm_reswin->plen = std::max(0, wi->rows - 2);
            kdmset_maxwidth(kdm_reswin, wi->cols);
        }
    }
}

void wi_resetfont(wininfodf* wi) {
    // Cells of 10 by 10 are what a record without a view is left with; being above zero, they pass
    // the check in wi_winreinit.
    wi->charwidth = 10;
    wi->charheight = 10;
    wi->lineheight = wi->linegap + 10;
    if (!wi->view) return;
    wi->view->resetFont(shell::font_for_type(wi->type));
    // Rows and columns depend on the cell size, so they are worked out again after each font
    // change.
    wi_winreinit(wi, wi->view->visibleHeight(), wi->view->visibleWidth());
}

void wi_setupscroll(wininfodf* wi) {
    if (wi->view) wi->view->setupScroll();
}

void wi_clientrect(const wininfodf* wi, wirectdf* rect) {
    *rect = wirectdf{};
    if (!wi->view) return;
    // The bottom is the height of the whole document, while the right edge is the visible width.
    rect->bottom = wi->view->documentHeight();
    rect->right = wi->view->visibleWidth();
}

void wi_focus(wininfodf* wi) {
    if ((wi->type != 0 && wi->type != 1) || !wi->view) return;
    if (winsys::App* a = winsys::app())
        if (winsys::Window* w = wi->view->canvas()->window()) a->makeKeyAndFront(w);
}

bool wi_iswaitcursor(const wininfodf* wi) { return wi->view && wi->view->canvas()->cursor() == winsys::Cursor::watch; }

int wi_fntsub(wininfodf* wi, int italic, int bold, int underline) {
    // Bold is 1, italic 2 and underline 4, so italic with underline gives 6. The parameters come
    // in a different order from the bits.
    int bits = (italic ? 2 : 0) | (bold ? 1 : 0) | (underline ? 4 : 0);
    if (!wi->view) return 0;
    return wi->view->setStyle(bits);
}

// ---- colour schemes ----------------------------------------------------------------------------

const char* const wi_scheme_names[WI_NSCHEMES] = {"Black background", "White background", "Blue background",
                                                  "Custom 1",         "Custom 2",         "Custom 3"};

// Components run red, green, blue here, unlike winpendf, so values are carried over by field name.
struct penvaldf {
    unsigned r, g, b;
    u8 bold;
};
// The built-in schemes by kind (black, white, blue), pens 0-7.
static const penvaldf builtin[3][WI_NPENS] = {
    {{0, 0, 0, 0}, {255, 255, 0, 0}, {0, 255, 0, 0}, {0, 255, 255, 0}, {255, 0, 0, 0}, {255, 255, 255, 0},
     {0, 255, 255, 0}, {255, 255, 255, 1}},
    {{255, 255, 255, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 255, 255, 0}, {255, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 255, 0},
     {0, 0, 0, 1}},
    {{0, 0, 128, 0}, {255, 255, 0, 0}, {0, 255, 0, 0}, {0, 255, 255, 0}, {255, 0, 0, 0}, {255, 255, 255, 0},
     {0, 255, 255, 0}, {255, 255, 255, 1}},
};

void wi_init_ascheme(wininfodf* wi, int index) {
    if (index < 0 || index >= WI_NSCHEMES) return;
    // Custom schemes 3 to 5 start as copies of black, white and blue: index 4 gives kind 1, white.
    int kind = index % 3;
    for (int p = 0; p < WI_NPENS; p++) {
        winschemedf& s = wi->scheme[index][p];
        const penvaldf& v = builtin[kind][p];
        s.pred = v.r;
        s.pgreen = v.g;
        s.pblue = v.b;
        s.bold = v.bold;
        s.ul = 0;
    }
}

void wi_init_schemes(wininfodf* wi) {
    for (int i = 0; i < WI_NSCHEMES; i++) wi_init_ascheme(wi, i);
}

void wi_copyscheme(wininfodf* wi) {
    // An out-of-range schemetype falls back to scheme 0 for this copy and is not itself changed.
    unsigned st = wi->schemetype < WI_NSCHEMES ? wi->schemetype : 0;
    for (int p = 0; p < WI_NPENS; p++) {
        const winschemedf& s = wi->scheme[st][p];
        shell::winpendf& pen = wi->pen[p];
        pen.pred = std::min(s.pred, 255u);
        pen.pblue = std::min(s.pblue, 255u);
        pen.pgreen = std::min(s.pgreen, 255u);
        pen.bold = s.bold;
        pen.ul = s.ul;
        // Built from the clamped components, so that rgb and the three fields agree.
        pen.rgb = MyRGB(pen.pred, pen.pgreen, pen.pblue);
    }
}

// Resets the line gap and scheme choice by type and refreshes the pens, but leaves the scheme
// table alone, so edited custom schemes survive.
void wi_default_colors(wininfodf* wi) {
    if (wi->type == 0) {
        wi->linegap = 1;
        wi->schemetype = 0;
    } else if (wi->type == 1) {
        wi->linegap = 0;
        wi->schemetype = 1;
    } else {
        wi->linegap = 0;
        wi->schemetype = 0;
    }
    wi_copyscheme(wi);
}

// A stored whole number: false when the key is absent, empty or no number.
static bool stored_int(const char* section, const char* key, long* out) {
    // out is written only on success, so callers must test the result before using it.
    if (!prefH) return false;
    char b[PREF_TEXT_MAX + 1];
    prefget(prefH, section, key, "", b, sizeof b);
    if (!b[0]) return false;
    char* end = nullptr;
    long v = std::strtol(b, &end, 10);
    while (end && *end == ' ') end++;
    // Trailing blanks have been skipped: "12 " gives 12, while "12x" is refused.
    if (end == b || (end && *end)) return false;
    *out = v;
    return true;
}

void wi_open_colors(wininfodf* wi) {
    const char* sec = wi->prefname;
    long v;
    // A negative gap restores the type's defaults, and a large one is capped: 25 becomes 10.
    if (stored_int(sec, "linegap", &v)) {
        if (v < 0)
            wi_default_colors(wi);
        else
            wi->linegap = static_cast<int>(std::min(v, 10L));
    }
    // Without a usable schemetype both defaults return, replacing even a linegap read just above.
    if (stored_int(sec, "schemetype", &v)) {
        if (v < 0 || v >= WI_NSCHEMES)
            wi_default_colors(wi);
        else
            wi->schemetype = static_cast<unsigned>(v);
    } else {
        wi_default_colors(wi);
    }
    for (int i = 3; i < WI_NSCHEMES; i++) wi_openschemeprefs(wi, i);
    // Comes last because the scheme in use may be a custom one that was only now read.
    wi_copyscheme(wi);
}

void wi_save_colors(wininfodf* wi) {
    prefsavenint(wi->prefname, "linegap", wi->linegap);
    prefsavenint(wi->prefname, "schemetype", static_cast<int>(wi->schemetype));
    for (int i = 3; i < WI_NSCHEMES; i++) wi_saveschemeprefs(wi, i);
}

// The order matters: the reader and writer pick the pen field by this index, and the two flag keys
// must stay below index 2.
static const char* const penkeys[5] = {"pen_ul", "pen_bold", "pen_red", "pen_green", "pen_blue"};

// "300,-5" as colours gives 255 and 0 and leaves pens 2 to 7 alone. An empty item in the middle
// counts as 0.
void wi_parse_penlist(const char* text, unsigned values[WI_NPENS], bool flag) {
    const char* p = text;
    for (int i = 0; i < WI_NPENS; i++) {
        long v = std::strtol(p, nullptr, 10);
        if (flag)
            values[i] = v > 0 ? 1 : 0;
        else
            values[i] = static_cast<unsigned>(std::clamp(v, 0L, 255L));
        const char* comma = std::strchr(p, ',');
        // A trailing comma ends the list instead of setting the next pen to 0.
        if (!comma || !comma[1]) break;
        p = comma + 1;
    }
}

static std::string scheme_section(const wininfodf* wi, int index) {
    char b[64];
    // Numbering follows the visible names: index 3, "Custom 1", of the viewers is stored under
    // "Viewer_1".
    std::snprintf(b, sizeof b, "%s_%d", wi->prefname, index - 2);
    return b;
}

void scheme_prefs_read(const char* section, winschemedf pens[WI_NPENS]) {
    if (!prefH) return;
    for (int k = 0; k < 5; k++) {
        char b[PREF_TEXT_MAX + 1];
        prefget(prefH, section, penkeys[k], "", b, sizeof b);
        // Ample for a full list: eight values of three digits and seven commas take 31 characters.
        b[std::min<size_t>(80, sizeof b - 1)] = 0;   // at most 80 characters are read
        if (!b[0]) continue;
        unsigned vals[WI_NPENS];
        for (int p = 0; p < WI_NPENS; p++) {
            const winschemedf& s = pens[p];
            // Starts from the present values, so a short list changes only the pens it names.
            vals[p] = k == 0 ? s.ul : k == 1 ? s.bold : k == 2 ? s.pred : k == 3 ? s.pgreen : s.pblue;
        }
        wi_parse_penlist(b, vals, k < 2);
        for (int p = 0; p < WI_NPENS; p++) {
            winschemedf& s = pens[p];
            switch (k) {
            case 0: s.ul = static_cast<u8>(vals[p]); break;
            case 1: s.bold = static_cast<u8>(vals[p]); break;
            case 2: s.pred = vals[p]; break;
            case 3: s.pgreen = vals[p]; break;
            default: s.pblue = vals[p]; break;
            }
        }
    }
}

void scheme_prefs_write(const char* section, const winschemedf pens[WI_NPENS]) {
    for (int k = 0; k < 5; k++) {
        std::string v;
        for (int p = 0; p < WI_NPENS; p++) {
            const winschemedf& s = pens[p];
            // Flags are written as 0 or 1 whatever nonzero value they hold, matching what the
            // parser yields.
            unsigned x = k == 0 ? (s.ul ? 1 : 0) : k == 1 ? (s.bold ? 1 : 0) : k == 2 ? s.pred : k == 3 ? s.pgreen : s.pblue;
            if (p) v += ',';
            v += std::to_string(x);
        }
        prefsave(prefH, section, penkeys[k], v.c_str());
    }
}

void wi_openschemeprefs(wininfodf* wi, int index) {
    // Schemes 0 to 2 are never read from or written to preferences, so they keep their built-in
    // values.
    if (index < 3 || index >= WI_NSCHEMES || !prefH) return;
    scheme_prefs_read(scheme_section(wi, index).c_str(), wi->scheme[index]);
}

void wi_saveschemeprefs(wininfodf* wi, int index) {
    if (index < 3 || index >= WI_NSCHEMES) return;
    scheme_prefs_write(scheme_section(wi, index).c_str(), wi->scheme[index]);
}

}  // namespace dorir
