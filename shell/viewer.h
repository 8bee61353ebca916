// The Viewer of DorirWX: requests (a topic and a link kind) parsed, routed to a viewer window,
// checked against the engine's state and turned into a panel, an action, a command or a page
// that the engine renders into the window's line store (winluh); the pages shown form each
// window's Back/Forward history. Also the viewer records and their list, the busy state of the
// help system, the Help menu, the view command, find in a page and the one-line panels.
#pragma once
#include <string>

#include "engine/base/base.h"
#include "engine/output/linestore.h"
#include "shell/wininfo.h"

namespace dorir {

constexpr int LP_HIST = 20;       // pages a viewer keeps
constexpr int LP_TOPIC = 499;     // a stored topic's buffer (254 characters kept)
constexpr int LP_TAG = 33;

// One page of a viewer's history.
struct lpentrydf {
    int topline = 0;          // the window's viewtop when the page was left
    int nlines = 0;           // the window's lastline for the page
    int fromdex = 0;          // a net page's entry of the net "from" site stack
    infbufdf* ib = nullptr;   // the page's line store (suspended while another page shows)
    u8 type = 0;              // the page's link kind
    char topic[LP_TOPIC] = {};
    char tag[LP_TAG] = {};    // the marker tag the page was opened at ("" none)
};

// The topic history of one viewer. Invariant after every request that is not a refresh: last
// equals cur; entries 0..last own their line stores, later entries own none.
struct lprojdf {
    lpentrydf hist[LP_HIST];
    int cur = -1;    // the shown entry; -1 when empty
    int last = -1;   // the last entry; -1 when empty
};
void initlpstruct(lprojdf* lp);

// ---- requests (viewreq.cpp) -------------------------------------------------------------------

// Parses a topic in place (blanks trimmed, at most 254 characters) and returns its link kind;
// bare_is_view: a bare word is a file to view (kind 19), else a help topic (12).
int parsetopic(std::string& topic, bool bare_is_view);
// A request text split into argument, tag and window name ("a##tag|win").
struct topicpartsdf {
    std::string arg, tag, winname;
};
topicpartsdf splittopic(const std::string& topic);
// Runs one request in a viewer record (which may have no window yet); 1 when a page was shown.
// A windowless record other than the template is freed when nothing was shown.
char donewtopic(wininfodf* wi, const char* topic, int kind);
int donewtopic_wrk(wininfodf** wi, const char* topic, int kind);
void dogoback(wininfodf* wi);
void dogoforward(wininfodf* wi);
void wh_refresh(wininfodf* wi);
int wh_safe_refresh(wininfodf* wi);
// The help or viewed page a viewer shows, laid out again at cols columns into page, a record of
// the caller's without a window or a store (its store, ib, is then the caller's to close): the
// request runs again. False, with page as it was, for a page of another kind, while a request
// runs, or when the request shows nothing now.
bool wh_page_at(wininfodf* wi, int cols, wininfodf* page);
void reopenhlpfile(wininfodf* wi, int index);
void showcurtopic(wininfodf* wi);
// The 0-based index of the first line of the window's page that carries tag; -1 when none.
int findtagline(wininfodf* wi, const char* tag);
// The page title of the current entry ("Help Contents", "help regress" ...), and the request
// as it could be typed again.
std::string lookwindowpagetitle(const wininfodf* wi);
std::string keywindowtext(const wininfodf* wi);
void setlookwindowcaption(wininfodf* wi);
void setkeywindowtext(wininfodf* wi);

// ---- records, windows, busy state, entry points (viewwin.cpp) ----------------------------------

wininfodf* newwi();
wininfodf* getawi();
wininfodf* topwi();
int topwiinstance();
wininfodf* wifromname(const char* name);
void freewi(wininfodf* wi);
// True when the record's window is on screen (listed among the viewers).
bool wh_haswindow(const wininfodf* wi);
void show_lookup(int show, wininfodf* wi);
void fakecreatewin(wininfodf* wi);
void wh_onwm_create(wininfodf* wi);
void wh_onwm_close(wininfodf* wi);
void wh_onwm_destroy(wininfodf* wi);
void DestroyHelpWindow(wininfodf* wi);
int wi_closeviewer(const char* name);
void closeallbut(wininfodf* wi);
void makeclicksysbusy(wininfodf* wi);
void makeclicksysunbusy(wininfodf* wi);
void lenable(wininfodf* wi, int slot, int on);
// Vuro waits for the next statement of a block typed by the user: viewer requests that a busy
// engine refuses are taken then.
bool vuro_waits();
// What a net request of the Viewer left to show its page again (a cd or link), or "".
extern std::string viewer_request_again;
int needsblocking(int kind);
int needsstmodalblocking(int kind);
int needsblockingonback(int kind);
void dispblockingmsg(wininfodf* wi);
void dispstmodalblockingmsg(wininfodf* wi);
void animateProgress(wininfodf* wi, int on);
void HandleHelpMenu(int code);
void wh_onwm_command(wininfodf* wi, int code);
void HandleViewerItem();
// The help and view statements of dialogs (the rest of the tokenizer's line); the view command
// and help reach the viewer through the engine's viewerhooks.whelp.
int whelp_gui();
// Opens a URL (http:// or https://, any case) in the desktop's browser; any other target only
// after the user confirmed the path.
void browseropen(const char* text);
// True for a text that names a URL of the web (http:// or https://, any case).
bool pathisurl_any(const char* text);
// The desktop's opener (the headless backend prints "desktop open: TARGET").
extern void (*desktop_open)(const std::string& target);
// A path made into the argument of a command, in double quotes (in compound quotes when it
// holds a double quote itself); false (with an alert) for a path that holds a macro character
// or a quote that would end the quoting.
bool quote_path_for_command(const std::string& path, std::string* out);
// Installs the viewer into the program: the engine's hooks, the Results window's links, the
// Help menu and the window words. Called once the shell's windows exist. viewer_install_hooks
// installs the engine's hooks and the links alone.
void viewer_install();
void viewer_install_hooks();

// ---- find (viewfind.cpp) ------------------------------------------------------------------------

int processfindtext(const char* text, int mode, int matchcase, wininfodf* wi);
int wrapfind(const char* pattern, int forward, int matchcase, wininfodf* wi);
char* kv_strrev(char* s);
void scroll_down(wininfodf* wi);

// ---- panels (viewpanels.cpp) --------------------------------------------------------------------

constexpr int VW_TOPIC = 255;
extern char commandtopic[VW_TOPIC];
extern char viewtopic[VW_TOPIC];
extern char netfromtopic[VW_TOPIC];
extern char adosrchtopic[VW_TOPIC];
extern char looksrchtopic[VW_TOPIC];
extern int gSearchType;
int oneline_dialog_box(char* text, const char* title, const char* prompt, int file);
int srch_dialog_box(char* text, const char* title, const char* prompt);
int command_dialog(std::string* arg);
int view_dialog(std::string* arg);
int netfrom_dialog(std::string* arg);
int updfrom_dialog(std::string* arg);
int adosrch_dialog(std::string* arg);
int looksrch_dialog(wininfodf* wi, std::string* arg);

}  // namespace dorir
