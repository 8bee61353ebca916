// Viewer requests, topics and history: a topic string is parsed into a link kind and an
// argument, routed to a viewer by its window name, refused while the engine or a modal editor
// cannot take it, turned into a panel, an action, a command or a page, and the pages a viewer
// showed form its Back/Forward history of at most 20 entries (see viewer.h).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/strutil.h"
#include "engine/output/kdm.h"
#include "engine/net/viewnet.h"
#include "engine/output/viewroute.h"
#include "engine/dialog/dlgseam.h"
#include "engine/dialog/dlgtable.h"
#include "engine/kernel/keyio.h"
#include "shell/alerts.h"
#include "shell/cmdview.h"
#include "shell/guiprefs.h"
#include "shell/prefswin.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/windowcmds.h"
#include "shell/wiview.h"

namespace dorir {

void initlpstruct(lprojdf* lp) {
    lp->cur = -1;
    lp->last = -1;
}

static std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// ---- parsing -------------------------------------------------------------------------------------

namespace {
// How a topic word takes its argument: the rest, or help on the word itself when there is no
// rest; no argument; the rest (empty when there is none).
enum class argform { rest_or_help, none, rest };
struct topicworddf {
    const char* word;
    int kind;
    argform form;
};
const topicworddf topicwords[] = {
    {"adorm", 10, argform::rest_or_help},  {"search", 14, argform::rest_or_help}, {"view", 19, argform::rest_or_help},
    {"file", 19, argform::rest_or_help},   {"dialog", 25, argform::rest_or_help}, {"back", 11, argform::none},
    {"clearmore", 8, argform::none},       {"news", 20, argform::none},           {"netfrom_d", 4, argform::none},
    {"nfdialog", 4, argform::none},        {"view_d", 7, argform::none},          {"vdialog", 7, argform::none},
    {"help_d", 2, argform::none},          {"cdialog", 2, argform::none},         {"search_d", 5, argform::none},
    {"sdialog", 5, argform::none},         {"net_d", 3, argform::none},           {"nsdialog", 3, argform::none},
    {"ado_d", 1, argform::none},           {"asdialog", 1, argform::none},        {"update_d", 6, argform::none},
    {"ufdialog", 6, argform::none},        {"netpref_d", 26, argform::none},      {"help", 12, argform::rest},
    {"rnethelp", 18, argform::rest},       {"dorir", 21, argform::rest},          {"vemocmd", 23, argform::rest},
    {"browse", 9, argform::rest},          {"browser", 9, argform::rest},         {"web", 9, argform::rest},
    {"net", 15, argform::rest},            {"ado", 16, argform::rest},            {"update", 17, argform::rest},
};
}  // namespace

int parsetopic(std::string& topic, bool bare_is_view) {
    std::string t = trimmed(topic);
    if (t.size() > 254) t = trimmed(t.substr(0, 254));
    size_t blank = t.find(' ');
    std::string word = t.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : trimmed(t.substr(blank + 1));
    for (const topicworddf& w : topicwords) {
        if (word != w.word) continue;
        switch (w.form) {
        case argform::rest_or_help:
            if (rest.empty()) {
                topic = word;
                return 12;
            }
            topic = rest;
            return w.kind;
        case argform::none: topic.clear(); return w.kind;
        case argform::rest: topic = rest; return w.kind;
        }
    }
    topic = t;
    if (t.empty()) return 12;
    return bare_is_view ? 19 : 12;
}

topicpartsdf splittopic(const std::string& topic) {
    topicpartsdf p;
    size_t hash = topic.rfind("##");
    if (hash == std::string::npos) {
        p.arg = topic;
        return p;
    }
    p.arg = topic.substr(0, hash);
    std::string tail = topic.substr(hash + 2, 70);
    size_t bar = tail.rfind('|');
    if (bar != std::string::npos) {
        p.winname = tail.substr(bar + 1, 32);
        tail.resize(bar);
    }
    p.tag = tail.substr(0, 32);
    return p;
}

// ---- captions --------------------------------------------------------------------------------------

static const char* kindword(int kind) {
    switch (kind) {
    case 10: return "adorm";
    case 12: return "help";
    case 14: return "search";
    case 15: return "net";
    case 16: return "ado";
    case 17: return "update";
    case 18: return "rnethelp";
    case 19: return "view";
    default: return "UNKNOWN";
    }
}

static const lpentrydf* current_entry(const wininfodf* wi) {
    if (!wi->lproj || wi->lproj->cur < 0) return nullptr;
    return &wi->lproj->hist[wi->lproj->cur];
}

// A topic as a title shows it: a file name in compound quotes in plain double quotes (what a
// program put in for safety is no part of the name).
static std::string shown_topic(std::string arg) {
    const size_t close = arg.rfind("\"'");
    if (arg.rfind("`\"", 0) == 0 && close != std::string::npos && close >= 2) {
        arg.replace(close, 2, "\"");
        arg.replace(0, 2, "\"");
    }
    return arg;
}

std::string lookwindowpagetitle(const wininfodf* wi) {
    const lpentrydf* e = current_entry(wi);
    if (!e) return "";
    std::string arg = shown_topic(e->topic);
    if (arg == "whatsnew") return "What's New?";
    if (arg == "advice") return "Advice on Help";
    if (arg == "contents") return "Help Contents";
    if (arg == "news") return "Latest Dorir News";
    return std::string(kindword(e->type)) + " " + arg;
}

std::string keywindowtext(const wininfodf* wi) {
    const lpentrydf* e = current_entry(wi);
    if (!e) return "";
    std::string t;
    switch (e->type) {
    case 10: t = std::string("adorm ") + e->topic; break;
    case 12:
    case 14:
    case 15:
    case 16:
    case 17:
    case 19: t = std::string(kindword(e->type)) + " " + e->topic; break;
    case 18: t = std::string("rnethelp ") + e->topic; break;
    case 20: t = "news"; break;
    default: t = e->topic; break;
    }
    if (e->tag[0]) t += std::string("##") + e->tag;
    return t;
}

void setlookwindowcaption(wininfodf* wi) {
    auto* c = static_cast<shell::ViewerWindowController*>(wi->controller);
    if (!c || !current_entry(wi)) return;
    // A net page makes its own site current again.
    if (current_entry(wi)->type == 15) viewforms.reset(current_entry(wi)->fromdex);
    char b[600];
    std::string page = lookwindowpagetitle(wi);
    if (wi->name[0])
        std::snprintf(b, sizeof b, "Viewer (%s) [%s]", wi->name, page.c_str());
    else
        std::snprintf(b, sizeof b, "Viewer (#%d) [%s]", wi->instance, page.c_str());
    c->setTitle(b);
}

void setkeywindowtext(wininfodf* wi) {
    auto* c = static_cast<shell::ViewerWindowController*>(wi->controller);
    if (!c || !c->keyfield() || !current_entry(wi)) return;
    const std::string t = keywindowtext(wi);
    c->keyfield()->setText(t);
    // The field takes the keyboard with its text selected, so that typing replaces it.
    c->keyfield()->focus();
    c->keyfield()->setSelection(0, t.size());
}

void showcurtopic(wininfodf* wi) {
    setlookwindowcaption(wi);
    setkeywindowtext(wi);
}

int findtagline(wininfodf* wi, const char* tag) {
    if (!wi->ib || !tag || !*tag) return -1;
    for (int n = 1; n <= wi->lastline; n++) {
        const tpldf* l = wi_findline(wi, n);
        if (l && tpl_tagmatch(tpl_tags(l), tag)) return n - 1;
    }
    return -1;
}

// ---- history -------------------------------------------------------------------------------------

static void redraw(wininfodf* wi) {
    if (wi->view) wi->view->setNeedsDisplay();
}

void reopenhlpfile(wininfodf* wi, int index) {
    lprojdf* lp = wi->lproj;
    if (index < 0 || !lp) return;
    wi->ib = lp->hist[index].ib;
    if (lp->cur >= 0) {
        wi->viewtop = lp->hist[lp->cur].topline;
        wi->lastline = lp->hist[lp->cur].nlines;
    }
    infbufreopen(wi->ib);
    showcurtopic(wi);
    if (wh_haswindow(wi)) {
        wi_setupscroll(wi);
        redraw(wi);
    }
}

static void gomove(wininfodf* wi, int step) {
    lprojdf* lp = wi ? wi->lproj : nullptr;
    if (!lp) return;
    if (step < 0 ? lp->cur <= 0 : lp->cur >= lp->last) return;
    const lpentrydf& to = lp->hist[lp->cur + step];
    if (needsblockingonback(to.type)) {
        dispblockingmsg(wi);
        return;
    }
    lp->hist[lp->cur].topline = wi->viewtop;
    lp->hist[lp->cur].nlines = wi->lastline;
    wi_zapselected(wi);
    if (to.topline < 0) return;
    lp->cur += step;
    lenable(wi, 0, lp->cur > 0);
    lenable(wi, 1, lp->cur < lp->last);
    animateProgress(wi, 1);
    clkcursor = 0;
    reopenhlpfile(wi, lp->cur);
    lpentrydf& e = lp->hist[lp->cur];
    if (e.type == 16 && e.ib) {
        // The page of installed packages is built again whenever it shows.
        infbufclear(e.ib);
        wi->lastline = 0;
        winluh(wi, 16, e.topic, 0);
        e.nlines = wi->lastline;
    }
    wi->viewtop = e.topline;
    wi->lastline = e.nlines;
    wi_setupscroll(wi);
    animateProgress(wi, 0);
    clkcursor = 0;
    showcurtopic(wi);
    redraw(wi);
}

void dogoback(wininfodf* wi) { gomove(wi, -1); }
void dogoforward(wininfodf* wi) { gomove(wi, 1); }

void wh_refresh(wininfodf* wi) {
    const lpentrydf* e = wi ? current_entry(wi) : nullptr;
    if (!e) return;
    std::string req = e->topic;
    if (e->tag[0]) req += std::string("##") + e->tag;
    int kind = e->type;
    wi->refreshing = 1;
    wi->refreshtop = wi->viewtop;
    if (!donewtopic(wi, req.c_str(), kind))
        shell::bigalert(0, "Could not refresh", nullptr, nullptr, nullptr);
    else if (wi->lproj && wi->lproj->cur == 0)
        lenable(wi, 0, 0);
}

int wh_safe_refresh(wininfodf* wi) {
    const lpentrydf* e = wi ? current_entry(wi) : nullptr;
    if (!e || (e->type != 12 && e->type != 19)) return 1;
    if (clicksysbusy) return 0;
    wh_refresh(wi);
    return 0;
}

bool wh_page_at(wininfodf* wi, int cols, wininfodf* page) {
    const lpentrydf* e = wi ? current_entry(wi) : nullptr;
    if (!e || (e->type != 12 && e->type != 19) || clicksysbusy || cols < 20 || !page || page->ib) return false;
    page->type = 1;
    page->useib = 1;
    page->cols = cols;
    page->rows = wi->rows;
    page->ib = infbufopen(1642);
    if (!page->ib) return false;
    // The page is made while the windows have their turns: no request runs into a viewer
    // meanwhile, nor does one close.
    keep busy(clicksysbusy, u8{1});
    if (winluh(page, e->type, e->topic, 0) == 0 || page->lastline == 0) {
        infbufclose(page->ib);
        page->ib = nullptr;
        return false;
    }
    return true;
}

// ---- running a request ----------------------------------------------------------------------------

namespace {

// The busy state of one request: ended on every way out unless dismissed.
struct busydf {
    wininfodf** wi;
    bool on = true;
    ~busydf() {
        if (on && *wi) makeclicksysunbusy(*wi);
        if (*wi) (*wi)->refreshing = 0;
    }
};

// "key(" ... ")" in text: 1 with the contents, 0 when the word is not there, -1 when it is there
// without its parentheses.
int optvalue(const std::string& text, const char* key, size_t max, std::string* out) {
    size_t p = text.find(key);
    if (p == std::string::npos) return 0;
    size_t open = p + std::strlen(key);
    if (open >= text.size() || text[open] != '(') return -1;
    size_t close = text.find(')', open + 1);
    if (close == std::string::npos) return -1;
    *out = text.substr(open + 1, std::min(close - open - 1, max));
    return 1;
}

void rundialoglink(const std::string& arg) {
    if (shell::dbcmd_wrk(arg.c_str()) == 0) return;
    size_t comma = arg.find(',');
    std::string name = trimmed(arg.substr(0, comma)), message, instance;
    if (comma != std::string::npos) {
        std::string opts = arg.substr(comma + 1);
        if (optvalue(opts, "message", 253, &message) < 0 || optvalue(opts, "name", 31, &instance) < 0) return;
    }
    if (name.empty()) return;
    int rc = dialog_cr_and_run(name, instance, 0, message.empty() ? nullptr : message.c_str(), nullptr, 0);
    if (rc) shell::dberror(name.c_str(), rc);
}

void runcommandlink(const std::string& arg, int kind) {
    if (kind == 22 || kind == 24) {
        if (shell::bigalert(3, "About to execute the following command:", arg.c_str(), "OK to continue, Cancel to abort",
                            nullptr) != 0)
            return;
    }
    std::string line = arg;
    // A command of the engine's typed while a Vuro block waits for its next statement goes
    // through Vuro's own dorir statement; a Vuro statement needs the vuro command at the
    // prompt, but not in a block that waits for one.
    if ((kind == 21 || kind == 22) && vuro_waits()) line = "vuro dorir " + line;
    if ((kind == 23 || kind == 24) && !dorir_busy && !vuro_waits()) line = "vuro " + line;
    if (shell::CommandView* v = shell::command_view()) v->enterCommand(line, true);
}

// Steps 1-11 of a request that is no page: 1 when the request goes on as a page (kind and arg
// possibly changed), 0 when it ended.
int prepare(wininfodf* wi, int* kind, std::string* arg) {
    if (needsstmodalblocking(*kind)) {
        dispstmodalblockingmsg(wi);
        return 0;
    }
    switch (*kind) {
    case 1:
        if (!adosrch_dialog(arg)) return 0;
        *kind = 16;
        break;
    case 2:
        if (!command_dialog(arg)) return 0;
        *kind = 12;
        break;
    case 3:
    case 5:
        *kind = looksrch_dialog(wi, arg);
        if (!*kind) return 0;
        break;
    case 4:
        if (!netfrom_dialog(arg)) return 0;
        *kind = 15;
        break;
    case 6:
        if (!updfrom_dialog(arg)) return 0;
        *kind = 17;
        break;
    case 7:
        if (!view_dialog(arg)) return 0;
        *kind = 19;
        break;
    case 26:   // the Internet pane of the Preferences window
        shell::run_preferences(shell::PREFS_INTERNET);
        return 0;
    case 27:
        if (gSearchType == 6) {
            *arg = std::string("search ") + looksrchtopic;
            *kind = 15;
        } else if (gSearchType == 7) {
            *arg = std::string(looksrchtopic) + ", all";
            *kind = 14;
        } else if (gSearchType == 5) {
            *arg = looksrchtopic;
            *kind = 14;
        } else {
            *kind = 0;
        }
        break;
    default: break;
    }
    switch (*kind) {
    case 8:
        // The more button's flag answers a --more-- pause that waits now; set with none
        // waiting it would stay and answer the next pause unseen (or type a blank into the
        // next command line), so a clearmore request with no pause does nothing.
        if (dorir_waiting) morebtnpush = 1;
        return 0;
    case 9: browseropen(arg->c_str()); return 0;
    case 10:
        if (shell::bigalert(3, "Uninstall package?", nullptr, nullptr, nullptr) != 0) return 0;
        break;
    case 11: return 0;   // handled by the caller
    case 25: rundialoglink(*arg); return 0;
    case 12:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24: break;
    default: {
        char b[64];
        std::snprintf(b, sizeof b, "Unknown link type: %d", *kind);
        shell::bigalert(0, b, nullptr, nullptr, nullptr);
        return 0;
    }
    }
    if (needsblocking(*kind)) {
        dispblockingmsg(wi);
        return 0;
    }
    if (*kind >= 21 && *kind <= 24) {
        runcommandlink(*arg, *kind);
        return 0;
    }
    return 1;
}

void alert_no_entries(const std::string& arg) {
    std::string m = "No entries found for search on \"" + arg + "\".";
    shell::bigalert(4, m.c_str(), nullptr, nullptr, nullptr);
}

// The page of kind for arg in the record (step 12); 1 when it shows.
int showpage(wininfodf* wi, int kind, const std::string& arg, const std::string& tag, busydf& busy) {
    animateProgress(wi, 1);
    clkcursor = 0;
    const bool haswin = wh_haswindow(wi);
    const bool refreshing = wi->refreshing != 0;
    lprojdf* lp = wi->lproj;
    if (haswin && !refreshing && lp && lp->cur == LP_HIST - 1) {
        // The first page stays; the second goes.
        infbufclose(lp->hist[1].ib);
        std::move(lp->hist + 2, lp->hist + LP_HIST, lp->hist + 1);
        lp->hist[LP_HIST - 1] = lpentrydf{};
        lp->cur = lp->last = LP_HIST - 2;
    }
    if (wi->ib) infbufsuspend(wi->ib);
    if (!haswin)
        fakecreatewin(wi);
    else if (!refreshing && lp && lp->cur >= 0) {
        lp->hist[lp->cur].topline = wi->viewtop;
        lp->hist[lp->cur].nlines = wi->lastline;
    }
    if (!wi->lproj) {
        wi->lproj = new (std::nothrow) lprojdf;
        if (!wi->lproj) {
            animateProgress(wi, 0);
            shell::bigalert(0, "Unable to allocate memory necessary for Viewer", nullptr, nullptr, nullptr);
            return 0;
        }
        initlpstruct(wi->lproj);
    }
    lp = wi->lproj;
    infbufdf* ib = infbufopen(1642);
    if (!ib) {
        animateProgress(wi, 0);
        shell::bigalert(0, "Unable to allocate memory necessary for Viewer", nullptr, nullptr, nullptr);
        reopenhlpfile(wi, lp->cur);
        return 0;
    }
    if (!refreshing) lp->cur++;
    wi->viewtop = wi->lastline = wi->anchorline = wi->anchorcol = 0;
    wi->ib = ib;
    if (haswin) {
        wi_focus(wi);
        if (wi->view) wi->view->setFirsttime(true);
        redraw(wi);
    }
    lpentrydf ne;
    ne.type = static_cast<u8>(kind);
    copyz(ne.topic, arg.substr(0, 254).c_str());
    copyz(ne.tag, tag.c_str());
    int before = lp->cur > 0 ? lp->hist[lp->cur - 1].type : 0;
    int cont = (kind == 15 && before == 15) || (kind == 10 && before == 16) ? 1 : 0;
    viewer_request_again.clear();
    int r = winluh(wi, kind, ne.topic, cont);
    if (kind == 15) ne.fromdex = r;
    // A page reached by cd or link is shown again from the site it reached.
    if (kind == 15 && !viewer_request_again.empty()) copyz(ne.topic, viewer_request_again.substr(0, 254).c_str());
    viewer_request_again.clear();
    if (r == 0) {
        animateProgress(wi, 0);
        if (kind == 12) {
            std::string m = "A help file for \"" + arg + "\" was not found.";
            std::string q = "Do you wish to do a keyword search on \"" + arg + "\"?";
            if (shell::dont_ask_again(m, q, &shell::gPrefs.helpSearchNoAsk)) {
                infbufclear(ib);
                wi->lastline = 0;
                r = winluh(wi, 14, ne.topic, 0);
                if (r == 0)
                    alert_no_entries(arg);
                else {
                    animateProgress(wi, 1);
                    ne.type = 14;
                }
            }
        } else {
            alert_no_entries(arg);
        }
    }
    if (r == 0) {
        infbufclose(ib);
        wi->ib = nullptr;
        if (!refreshing) lp->cur--;
        reopenhlpfile(wi, lp->cur);
        if (haswin) wi_focus(wi);
        return 0;
    }
    if (refreshing || (lp->cur > 0 && lp->cur <= lp->last)) infbufclose(lp->hist[lp->cur].ib);
    ne.ib = ib;
    ne.topline = 0;
    ne.nlines = wi->lastline;
    lp->hist[lp->cur] = ne;
    lp->last = std::max(lp->last, lp->cur);
    if (!refreshing) {
        lenable(wi, 0, lp->cur > 0);
        lenable(wi, 1, 0);
    }
    animateProgress(wi, 0);
    int top = 0;
    if (refreshing)
        top = wi->refreshtop;
    else if (!tag.empty())
        top = findtagline(wi, tag.c_str());
    wi->refreshtop = 0;
    wi->viewtop = top < 1 ? 0 : top;
    if (!haswin) {
        busy.on = false;
        makeclicksysunbusy(wi);
        wi->refreshing = 0;
        show_lookup(1, wi);
        return 1;
    }
    if (wi->viewtop >= 1) wi_setupscroll(wi);
    redraw(wi);
    showcurtopic(wi);
    redraw(wi);
    return 1;
}

}  // namespace

int donewtopic_wrk(wininfodf** pwi, const char* topic, int kind) {
    wininfodf* wi = *pwi;
    if (!wi) return 0;
    wi->appendnext = 1;
    if (clicksysbusy) return 0;
    makeclicksysbusy(wi);
    wi_zapselected(wi);
    busydf busy{pwi};
    topicpartsdf parts = splittopic(topic ? topic : "");
    if (!parts.winname.empty() && parts.winname != wi->name) {
        wininfodf* to = parts.winname == "_new" ? nullptr : wifromname(parts.winname.c_str());
        if (wi->fresh && !to) {
            // A record made for this request (no window yet) is the new viewer itself.
            if (parts.winname != "_new") copyz(wi->name, parts.winname.c_str());
        } else {
            makeclicksysunbusy(wi);
            wi->refreshing = 0;
            if (!to) {
                to = newwi();
                if (!to) {
                    busy.on = false;
                    return 0;
                }
                if (parts.winname != "_new") copyz(to->name, parts.winname.c_str());
            }
            wi = to;
            *pwi = wi;
            makeclicksysbusy(wi);
            wi_zapselected(wi);
        }
        wi->fresh = 0;
    }
    std::string arg = parts.arg;
    if (kind < 0) {
        if (trimmed(arg).empty()) return 0;
        kind = parsetopic(arg, kind == -2);
    }
    if (kind == 20 && arg.empty()) arg = "news";
    if (kind == 11) {
        busy.on = false;
        makeclicksysunbusy(wi);
        if (wh_haswindow(wi) && wi->btn.btnon[0]) dogoback(wi);
        return 0;
    }
    if (!prepare(wi, &kind, &arg)) return 0;
    return showpage(wi, kind, arg, parts.tag, busy);
}

// A windowless record that showed nothing goes, with its hidden window.
static void drop_if_windowless(wininfodf* wi) {
    if (wi && wi != &wins[1] && !wh_haswindow(wi)) freewi(wi);
}

char donewtopic(wininfodf* wi, const char* topic, int kind) {
    if (!wi) return 0;
    if (wi->refreshing) {
        wininfodf* w = wi;
        int r = donewtopic_wrk(&w, topic, kind);
        redraw(w);
        return static_cast<char>(r);
    }
    wininfodf* w = wi;
    int r = donewtopic_wrk(&w, topic, kind);
    if (lprojdf* lp = w->lproj) {
        // Whatever the request was, the pages ahead of the shown one are gone.
        for (int i = lp->cur + 1; i <= lp->last; i++) {
            infbufclose(lp->hist[i].ib);
            lp->hist[i] = lpentrydf{};
        }
        if (lp->last > lp->cur) lp->last = lp->cur;
        lenable(w, 1, 0);
    }
    // A record routed away from, or one that showed nothing, goes when it never got a window.
    if (w != wi) drop_if_windowless(wi);
    if (!r) drop_if_windowless(w);
    return static_cast<char>(r);
}

}  // namespace dorir
