// The renderer hook of the text windows: every rendered line of the Results window (and of a
// viewer page) is stored in the window's line store, the view follows the end of the output
// through one coalesced scroll check, events are pumped every poll_rate lines, and the Results
// window holds the output at the --more-- prompt until a key answers it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/varchange.h"
#include "engine/expr/more.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/recent.h"
#include "shell/resultswin.h"
#include "shell/wininfo.h"
#include "shell/wiview.h"

namespace dorir {

// Stores each line the engine hands to wi_renderer, then moves viewtop to the end of the output if
// the window follows it. While the output still fits in the window, just the new line's row is
// marked for redrawing; after that, wi_schedule_scroll leaves the work to a timer shared by many
// lines. A prompt line takes the same path and then goes to wi_morewait, whose key becomes the
// renderer's return value. The record's scrolltimer, pending and appendnext carry the state from
// one line to the next.
int scroll_check_ms = 50;
int (*wi_morekeywait)() = keywait_ring;
void (*wi_more_controls)(bool enable) = nullptr;
static bool more_waiting = false;   // the Results window holds its output at a --more-- prompt
bool wi_more_waiting() { return more_waiting; }

// Until viewers have windows, a request of a released link is named in the results.
static void donewtopic_standin(wininfodf*, const char* request, int kind) {
    // A longer request is cut to fit the buffer.
    char b[600];
    std::snprintf(b, sizeof b, "viewer: %s (kind %d)", request, kind);
    shell::results_say(b);
}
void (*wi_donewtopic)(wininfodf* target, const char* request, int kind) = donewtopic_standin;

static const resetter reset_here({scroll_check_ms, more_waiting});

// A nonzero scrolltimer means a check is already due, so a burst of lines causes one check. The
// timer holds the bare record pointer, so the record must outlive it.
void wi_schedule_scroll(wininfodf* wi) {
    if (wi->scrolltimer || !wi->view) return;
    winsys::App* a = winsys::app();
    if (!a) return;
    wi->scrolltimer = a->addTimer(scroll_check_ms, false, [wi] {
        // The view may have gone since the timer was set, so it is tested again.
        if (wi->view) wi->view->scrollCheck();
        // Cleared after the check, so a request made during scrollCheck does not start another
        // timer.
        wi->scrolltimer = 0;
    });
}

// The Results store's lines and a viewer's page.
static int store_line(wininfodf* wi, const tpldf* line, bool append) {
    int len = tpl_total(line);
    if (wi->useib) {
        // Without a store the old number is returned, which leaves lastline unchanged in the
        // caller.
        if (!wi->ib) return wi->lastline;
        return append ? infbufadd(wi->ib, line, len) : infbufrepl(wi->ib, line, len);
    }
    if (!wi->cb) return wi->lastline;
    return append ? circbufadd(wi->cb, line, len) : circbufrepl(wi->cb, line, len);
}

int wi_renderer(void* user, const tpldf* line, int code) {
    auto* wi = static_cast<wininfodf*>(user);
    // Handled before the line test because this code needs no line.
    if (code == 11) {
        if (wi) wi->follow = 1;
        return 0;
    }
    // Only the Results window waits; other windows answer at once with the value wi_morewait gives
    // when it does not wait, and the prompt is not stored.
    if (code == KDMRTN_MORE && wi && wi->type != 0) return 32;
    if ((code != KDMRTN_LINE && code != KDMRTN_PARTIAL && code != KDMRTN_MORE) || !wi || !line) return 0;
    int base = wi_base(wi);
    if (wi->appendnext) {
        // Tests the line about to be added: with 25 rows, base 0 and 25 lines held, 26 > 25 asks
        // for a scroll check.
        if (wi->follow && wi->lastline + 1 - base > wi->rows) {
            if (!wi->scrolltimer)
                wi_schedule_scroll(wi);
            else
                wi->pending++;
        }
    }
    int n = store_line(wi, line, wi->appendnext);
    if (n > 0) wi->lastline = n;
    // Read again because adding a line can push the oldest one out of the circular store and raise
    // the base.
    base = wi_base(wi);
    // A partial line or a prompt stays replaceable: the next line takes its place instead of
    // following it.
    wi->appendnext = code == KDMRTN_LINE ? 1 : 0;
    if (wi->follow) {
        wi->viewtop = wi->lastline - wi->rows;
        if (wi->viewtop < base) wi->viewtop = base;
        if (wi->pending == 0 && wi->lastline <= wi->rows) {
            if (wi->view) {
                wi->view->setNeedsDisplayInRect(0, double(wi->lastline - base - 1) * wi->lineheight, wi->view->visibleWidth(),
                                                wi->lineheight);
                wi->view->setupDocumentBounds();
            }
        } else if (code != KDMRTN_LINE) {
            // Output may pause after a partial line or prompt, so it asks for its own check
            // instead of relying on a later line.
            wi_schedule_scroll(wi);
        }
    }
    if (++poll_counter >= poll_rate) search_event();
    return code == KDMRTN_MORE ? wi_morewait() : 0;
}

int wi_morewait() {
    // Any of these conditions skips the wait, including keys already typed or text in the command
    // line, so the title and the more controls are left alone.
    if (dorir_waiting || moretime == 1 || nokbrd || keys_waiting() || shell::len_command_text() > 0 || shell::sstate == 1 ||
        shell::sstate == 3)
        return 32;
    {
        // The inner block ends this guard before the wait begins, so it covers the title update
        // only.
        keep fresh(newdata);
        shell::update_title_bar(1);
    }
    if (wi_more_controls) wi_more_controls(true);
    int key;
    {
        // The flag is raised just around the key wait, which is what wi_more_waiting reports to
        // the button and menu.
        keep waiting(more_waiting, true);
        key = wi_morekeywait ? wi_morekeywait() : 32;
    }
    if (wi_more_controls) wi_more_controls(false);
    return key;
}

std::string wi_linkdescription(const char* request, int kind) {
    const char* r = request ? request : "";
    switch (kind) {
    case -1: return "";
    case 1: return "dialog (ado search)";
    case 2: return "dialog (command)";
    case 3: return "dialog (net search)";
    case 4: return "dialog (net from)";
    case 5: return "dialog (search)";
    case 6: return "dialog (update from)";
    case 7: return "dialog (view)";
    case 8: return "clear --more-- condition";
    case 10: return std::string("adorm ") + r;
    case 11: return "back";
    case 12: return std::string("help ") + r;
    case 14: return std::string("search ") + r;
    case 15: return std::string("net ") + r;
    case 16: return std::string("ado ") + r;
    case 17: return std::string("update ") + r;
    case 18: return std::string("rnethelp ") + r;
    case 19: return std::string("view ") + r;
    case 20: return "news";
    case 25: return std::string("dialog ") + r;
    case 26: return "dialog (Internet Preferences)";
    // Unlisted kinds, such as 9 or 13, show the request itself; a null request reads as empty
    // text.
    default: return r;
    }
}

void wi_setstatwintext(wininfodf* wi, const char* text, int kind, int pos) {
    if (!wi || !wi->view) return;
    // Positions 1 and 2 take the text as it is, and kind is ignored; elsewhere the text is a link
    // request to be described.
    if (pos == 1 || pos == 2)
        wi->view->setStatusCString(text, pos);
    else
        wi->view->setStatusCString(wi_linkdescription(text, kind).c_str(), pos);
}

void wi_save_scrollbufsize(const char* section) { prefsavenint(section, "scrollbufsize", scrollbufsize); }

void wi_load_scrollbufsize(const char* section) {
    if (!prefH) return;
    char b[PREF_TEXT_MAX + 1];
    prefget(prefH, section, "scrollbufsize", "", b, sizeof b);
    if (!b[0]) return;
    long v = std::strtol(b, nullptr, 10);
    // Out-of-range values give 32000 instead of the nearest limit: 9999 becomes 32000, while 10000
    // and 500000 are kept. Text without a number reads as 0 and gives 32000 too.
    scrollbufsize = v < 10000 || v > 500000 ? 32000 : static_cast<int>(v);
}

}  // namespace dorir
