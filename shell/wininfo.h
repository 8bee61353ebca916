// The text windows of DorirWX (the Results window and the viewers): one plain record per
// window, filled by the engine through the renderer hook and drawn, selected and copied by the
// window's view. wins[0] is the Results window's record, wins[1] the template of every viewer.
// This header declares the record, its pens and colour schemes, and the functions that lay it
// out, store rendered lines in it, draw it, select in it and copy from it.
#pragma once
#include <string>

#include "engine/base/base.h"
#include "engine/output/kdm.h"
#include "engine/output/linestore.h"
#include "engine/output/prrender.h"

namespace dorir {

namespace shell {
class WinInfoView;
class WinInfoWindowController;
}  // namespace shell

struct lprojdf;  // a viewer's topic history (the viewer code owns it)

// A 16-bit colour: each channel is an 8-bit component times 257.
struct RGBColor {
    unsigned short red = 0, green = 0, blue = 0;
    bool operator==(const RGBColor&) const = default;
};

namespace shell {
// One pen in use by a text window (the graphics engine's pens are dorir::winpendf). Note the
// order red, blue, green of the components.
struct winpendf {
    unsigned pred = 0, pblue = 0, pgreen = 0;
    unsigned thick = 0;   // not used by text windows
    RGBColor rgb;         // the three components times 257, kept in step by wi_copyscheme
    u8 bold = 0, ul = 0;
};
}  // namespace shell

// One pen of a colour scheme: winschemedf of the print renderer's records (prrender.h).

// A viewer's link buttons: Back, Forward, Refresh, Print, four buttons of the window, Find.
struct btndf {
    void* button[9] = {};
    u8 btnon[9] = {};
    int btnheight = 0, btnwidth = 0;
};

constexpr int WI_NPENS = 8;
constexpr int WI_NSCHEMES = 6;

// Pen roles: the low three bits of a piece's attribute select the pen (codes 0 and 3 take pen 3).
enum : int { PEN_BG = 0, PEN_RESULT = 1, PEN_TEXT = 2, PEN_PLAIN = 3, PEN_ERROR = 4, PEN_INPUT = 5, PEN_LINK = 6, PEN_HILITE = 7 };

// One text window. A viewer record is copied whole from the template.
struct wininfodf {
    shell::WinInfoWindowController* controller = nullptr;  // none while the record has no window
    shell::WinInfoView* view = nullptr;
    u8 viewready = 0;       // a view is attached: pointing at a link shows its request
    int pending = 0;        // lines added while a scroll check is pending
    void* menuitem = nullptr;   // a viewer's item in the Window menu
    int scrolltimer = 0;    // the pending one-shot scroll check (a timer id), 0 when none
    shell::winpendf pen[WI_NPENS];
    winschemedf scheme[WI_NSCHEMES][WI_NPENS];
    short created = 0;      // the window exists on screen
    short dfltx = 0, dflty = 0, dfltw = 0, dflth = 0;   // a viewer's measured default frame
    char prefname[33] = {};  // "Results" or "Viewer"
    int type = -1;          // 0 Results, 1 viewer, -1 a reset record
    int rows = 25;          // whole text rows in the view
    int lastline = 0;       // number of the last line in the store (0: empty)
    int viewtop = 0;        // line index at the top of the view
    int cols = 80;          // whole character columns in the view
    int pagecols = 0;       // a viewer: the columns its page was laid out for (0: none yet)
    int linegap = 0;        // pixels between rows
    int lineheight = 0;     // charheight + linegap
    int charheight = 0;
    int charwidth = 0;
    int xmargin = 0;        // 3 in the Results window, 10 in viewers
    int ymargin = 0;
    circbufdf* cb = nullptr;   // the Results store (useib 0)
    infbufdf* ib = nullptr;    // a viewer's page store (useib 1)
    u8 selected = 0;        // a selection exists
    u8 fresh = 0;           // a viewer not yet given its first named request
    void* findbar = nullptr;
    u8 found = 0;
    u8 highlight = 0;       // highlight every match of findtext
    u8 matchcase = 0;
    char findtext[256] = {};
    int anchorline = -1, curline = -1;   // the two ends of the selection (line indexes)
    int mouserow = -1;                   // view row of the previous mouse position, button down
    int anchorcol = -1, curcol = -1;     // their columns; curcol -1 also means the line's end
    int mousecol = -1;
    int linkline = -1;      // line index of the link the last press landed on
    int linkindex = -1;     // its index in the line's links
    unsigned schemetype = 0;   // the scheme whose pens are in use, 0-5
    u8 useib = 1;           // the store is ib
    u8 follow = 0;          // the view follows the end of the output
    u8 appendnext = 1;      // the next line is appended (else it replaces the last)
    u8 refreshing = 0;
    int refreshtop = 0;
    btndf btn;
    lprojdf* lproj = nullptr;
    char name[33] = {};
    int instance = -1;
    u8 measuring = 0;
    void* keyfield = nullptr;
    int menux = 0, menuy = 0;   // view coordinates of the last contextual-menu click
};

// The two templates: [0] the Results window, [1] the viewers.
extern wininfodf wins[2];

// ---- the record (wininfo.cpp) ------------------------------------------------------------------
RGBColor MyRGB(unsigned red, unsigned green, unsigned blue);
void wi_zap_wininfo(wininfodf* wi);
void wi_zap_wins();
void wi_zapselected(wininfodf* wi);
void wi_memcpyscheme(wininfodf* wi);
void wi_winreinit(wininfodf* wi, int height, int width);
void wi_resetfont(wininfodf* wi);
void wi_setupscroll(wininfodf* wi);
// The view's bounds: top, left, bottom, right (all 0 without a view).
struct wirectdf {
    int top = 0, left = 0, bottom = 0, right = 0;
};
void wi_clientrect(const wininfodf* wi, wirectdf* rect);
void wi_focus(wininfodf* wi);
bool wi_iswaitcursor(const wininfodf* wi);
int wi_fntsub(wininfodf* wi, int italic, int bold, int underline);
// The index of the view's first row: 0 for a viewer, the first line number held - 1 for the
// Results store.
int wi_base(const wininfodf* wi);
// Line n of the record's store (numbered from 1), or null when it is not held.
const tpldf* wi_findline(wininfodf* wi, int n);

// ---- colour schemes (wininfo.cpp) --------------------------------------------------------------
extern const char* const wi_scheme_names[WI_NSCHEMES];
void wi_init_ascheme(wininfodf* wi, int index);
void wi_init_schemes(wininfodf* wi);
void wi_copyscheme(wininfodf* wi);
void wi_default_colors(wininfodf* wi);
void wi_open_colors(wininfodf* wi);
void wi_save_colors(wininfodf* wi);
void wi_openschemeprefs(wininfodf* wi, int index);
void wi_saveschemeprefs(wininfodf* wi, int index);
// One comma-separated key of a custom scheme read into values[0..7]; the values after the last
// one read keep theirs. Colour components are clamped to 0-255.
void wi_parse_penlist(const char* text, unsigned values[WI_NPENS], bool flag);
// The five keys of a custom scheme ("pen_ul", "pen_bold", "pen_red", "pen_green", "pen_blue")
// of a section read into its eight pens (an absent or empty key keeps them) and written.
void scheme_prefs_read(const char* section, winschemedf pens[WI_NPENS]);
void scheme_prefs_write(const char* section, const winschemedf pens[WI_NPENS]);

// ---- the renderer hook and the more prompt (wirender.cpp) --------------------------------------
extern int scroll_check_ms;   // the coalesced scroll check's delay (50)
int wi_renderer(void* wi, const tpldf* line, int code);
int wi_morewait();
// The key wait of the more prompt (the key ring's by default); the program may wrap it.
extern int (*wi_morekeywait)();
// Asks that the more prompt be answered no more (Break: 300).
void wi_setstatwintext(wininfodf* wi, const char* text, int kind, int pos);
// The status text of a link of that kind ("help regress" ...).
std::string wi_linkdescription(const char* request, int kind);
void wi_save_scrollbufsize(const char* section);
void wi_load_scrollbufsize(const char* section);
// Schedules the scroll check of a following window unless one is pending.
void wi_schedule_scroll(wininfodf* wi);
// The window system's side of a more prompt: the more button and menu item are enabled while
// the engine waits (filled by the shell's toolbar; none do nothing).
extern void (*wi_more_controls)(bool enable);
// Whether the Results window holds its output at a --more-- prompt now (what the more button and
// the Tools menu's More answer).
bool wi_more_waiting();
// Where released links go: runs the request in a viewer (a stand-in prints it until viewers are
// there).
extern void (*wi_donewtopic)(wininfodf* target, const char* request, int kind);

// ---- drawing (widraw.cpp) ----------------------------------------------------------------------
bool wi_isinsellinerange(const wininfodf* wi, int L);
bool wi_isinselcolrange(const wininfodf* wi, int column, int L);
bool wi_isinhicolrange(const wininfodf* wi, const u8* pieces, const char* text, int column);

// ---- the mouse (wimouse.cpp) -------------------------------------------------------------------
int wi_onwm_lbuttondown(wininfodf* wi, int x, int y);
void wi_onwm_mousemove(wininfodf* wi, int x, int y);
void wi_onwm_lbuttonup(wininfodf* wi, int newviewer, int x, int y);
int wi_hittest(wininfodf* wi, int x, int y);
extern u8 clkcursor;   // the pointing hand is shown

// ---- copying (wicopy.cpp) ----------------------------------------------------------------------
// Bars of copied tables follow the GUI preference barflag (shell/guiprefs.h: 1 removed, 2
// kept, 3 removed between blanks); copied lines end with the engine's eolchar.
constexpr int COPY_TEXT = 0, COPY_TABLE = 1, COPY_HTML = 2;
extern u8 iscopying;
void wi_to_clipboard(wininfodf* wi, int mode);
// The selection as text in a mode (what wi_to_clipboard puts on the clipboard); "" for none.
std::string wi_selection_text(wininfodf* wi, int mode);
// The selection as text becomes the window system's primary selection (after the user selected
// with the mouse or selected all); nothing without a selection or for text that is no UTF-8.
void wi_to_selection(wininfodf* wi);
constexpr int TABMAP = 255;
void tableinitialize(u8 map[TABMAP]);
void tablefindtabs(u8 map[TABMAP], const char* text, int length, int barflag);
void tablebuildtabs(const u8 map[TABMAP], u8 tabs[TABMAP]);
int tablemaketabs(const u8 tabs[TABMAP], char* text, int length, int barflag);
std::string texttohtml(const std::string& text);
void replace_tok(std::string& text, const char* placeholder, long value);

}  // namespace dorir
