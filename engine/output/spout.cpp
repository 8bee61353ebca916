// The output layer: the spout family writes text at the current output level to the current
// zazi stream, dropping it below the threshold, and offers the event pump at a fixed rate.
#include "engine/output/spout.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/guards.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/output/kdm.h"

namespace dorir {

u8 s_outlev = SHOW_ALL;
u8 ls_outlev = SHOW_ALL;
u8 entertainflg = 0;
u8 dorir_debug = 0;

// The line reader's prompt: the stream it stands on (null: none stands), and whether text came
// after it.
static kdmdf* prompt_stream = nullptr;
static bool prompt_after = false;

static const resetter reset_here({s_outlev, ls_outlev, entertainflg, dorir_debug, prompt_stream, prompt_after});

static bool shown() { return c_outlev >= s_outlev; }

void prompt_shown() {
    prompt_stream = kdm_cur;
    prompt_after = false;
}
void prompt_taken() {
    prompt_stream = nullptr;
    prompt_after = false;
}
bool prompt_standing() { return prompt_stream && prompt_stream == kdm_cur; }
bool prompt_broken() { return prompt_standing() && prompt_after; }

int spouts(const char* text, int how) {
    if (!kdm_cur || !text || !*text) return stopflag;
    // Text after a standing prompt ends the prompt's line first.
    if (prompt_stream == kdm_cur && !prompt_after) {
        prompt_after = true;
        kdmsend(kdm_cur, "\n", 1);
    }
    // The stream takes one line per send: split the text after each newline.
    const char* p = text;
    while (*p) {
        const char* nl = std::strchr(p, '\n');
        int n = nl ? static_cast<int>(nl + 1 - p) : static_cast<int>(std::strlen(p));
        if (how == 1)
            kdmsend(kdm_cur, p, n);
        else
            kdmsendraw(kdm_cur, p, n);
        p += n;
    }
    return stopflag;
}

int spoututil(const char* text, int how) {
    if (c_outlev < s_outlev) {
        if (!dorir_console && ++poll_counter >= poll_rate) search_event();
        return stopflag;
    }
    if (how == 0) spout_setcoloroflev();
    if (!dorir_console && ++poll_counter > 499) search_event();
    return spouts(text, how);
}

void spout_setcoloroflev() {
    if (!shown() || !kdm_cur) return;
    static const int colour[] = {1, 2, 2, 4, 5};
    if (c_outlev <= LEV_INPUT) kdmcolorset(kdm_cur, colour[c_outlev]);
}

void spoutsetkdmlweak() {
    if (shown() && kdm_cur) kdmkdmlsetweak(kdm_cur);
}

void spoutflush() {
    if (shown() && kdm_cur) kdmflush(kdm_cur);
}

int spout21(const char* text) { return spoututil(text, 0); }
int spoutkdm(const char* text) { return spoututil(text, 1); }
int spoutnokdm(const char* text) { return spoututil(text, 2); }

int spouterr(const char* text) {
    c_outlev = LEV_ERROR;
    spoutsetkdmlweak();
    return spout21(text);
}

void spoutstr(int n) {
    char buf[88];
    loadstr(buf, n);
    spout21(buf);
}

int blnk() { return spout21(" "); }
int dupblnk(int n) { return dupch(' ', n); }

int spoutblnk(const char* text, int n) {
    spout21(text);
    return dupblnk(n);
}

// Long runs go out in pieces of at most 509 characters; Break ends them after a piece.
int dupch(char c, int n) {
    char buf[510];
    const bool shortblanks = c == ' ' && n <= 509;
    for (bool first = true; n > 0 && (first || !stopflag); first = false) {
        const int k = n < 509 ? n : 509;
        std::memset(buf, c, static_cast<size_t>(k));
        buf[k] = 0;
        if (shortblanks)
            spoutkdm(buf);
        else
            spout21(buf);
        n -= k;
    }
    return stopflag;
}

int dupstr(const char* text, int n) {
    for (int i = 0; i < n && (i == 0 || !stopflag); i++) spout21(text);
    return stopflag;
}

int spoutch(char c) {
    char one[2] = {c, 0};
    if (c == '\n' || c == ' ') return spoutkdm(one);
    return spout21(one);
}

int newline() { return spoutch('\n'); }

int spouthi(int mode, const char* text) {
    if (mode > 1) {
        spoutkdm("{hilite:");
        spoutkdm(text);
        return spoutkdm("}");
    }
    spoutkdm("^");
    spout21(text);
    return spoutkdm("^");
}

int spoutdiv(int mode) {
    spout_setcoloroflev();
    return spoutkdm(mode == 1 ? ".-\n" : "{.-}\n");
}

int spout20(const char* text) {
    if (!shown() || !kdm_cur) return stopflag;
    kdm_cur->linesince = 0;
    int r = spout21(text);
    kdm_cur->linesince = 0;
    return r;
}

int spoutfordo(const char* text) {
    if (!shown() || !kdm_cur) return 0;
    keep outlev(c_outlev, LEV_INPUT);
    kdm_cur->linesince = 0;
    int r = spout21(text);
    kdm_cur->linesince = 0;
    return r;
}

int spoutvbar() {
    spout_setcoloroflev();
    return spoutkdm("{c |}");
}

// ---- progress messages ------------------------------------------------------------------

static bool entertaining() { return s_outlev <= SHOW_NOTES && (entertainflg || dorir_debug); }

static void drawstatus(const char* text) {
    if (!dorir_console && frontend.drawstatus) frontend.drawstatus(text);
}

// Writes a progress text (when the netdebug or debug setting asks for it) at the text level,
// optionally ending the line, and brings the screen up to date.
static void entertain_out(const char* text, bool endline) {
    if (!entertaining()) return;
    keep outlev(c_outlev, LEV_TEXT);
    if (text) spout21(text);
    if (endline) newline();
    spoutflush();
}

void entertain(const char* text) {
    drawstatus(text);
    if (text && *text) entertain_out(text, true);
}

void entertainbegin(const char* text) {
    drawstatus(text);
    if (text && *text) entertain_out(text, false);
}

void entertaincont(const char* text) {
    if (!text) {
        drawstatus(nullptr);
        return;
    }
    if (*text) entertain_out(text, false);
}

void entertainend() {
    drawstatus(nullptr);
    entertain_out(nullptr, true);
}

// ---- formatted helpers ------------------------------------------------------------------

int spoutf(const char* fmt, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return spout21(buf);
}

int spoutkdmf(const char* fmt, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return spoutkdm(buf);
}

// The base floor writes its messages through these.
void install_spout() {
    textout = {spout21, spoutkdm, newline, spoutsetkdmlweak, spout_setcoloroflev, spoutstr, [] {
                   if (kdm_reswin) kdmflush(kdm_reswin);
               }};
}

}  // namespace dorir
