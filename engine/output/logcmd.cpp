// The log and cmdlog commands: opening, pausing, resuming, closing and querying the main log,
// named logs and the command log, the framed blocks that record when a log was written, and
// the recording of command lines in the command log.
#include "engine/output/logs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/data/dm.h"
#include "engine/data/objnames.h"
#include "engine/files/fileio.h"
#include "engine/kernel/dispatch.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/files/paths.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/base/reset.h"
#include "engine/base/version.h"
#include "engine/data/results.h"
#include "engine/output/cmdlogsvc.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Carries out the log and cmdlog commands on a main log, on any number of named logs and on one
// command log. logcmd looks at the first word: "using" goes through parse_using, which fills
// filesp and opts, then the option finders, logopt_check and an opening function, while on, off,
// close and query go to logmanip. Main and named logs are attached to the results window's stream,
// which writes them; the command log is written here by cmdlog_write. The main log is changed in
// place in log_m, but a named log is worked on as a copy of its stored handle, so changes must go
// back through updatelog or the object must be removed. Finders have to run before logopt_check,
// which refuses whatever they left.
loghdldf log_m;
u8 cmdlog_on = 0;
int cmdlog_fd = -1;
char cmdlog_finame[499];
// Set to 1 when a command log is opened and to 0 by the first short or failed write. From then on
// cmdlog_write_u writes nothing, and the log is closed with the file error when log_checkwrites or
// logmanip next looks.
u8 cmdlognoerr = 0;
// The kind of a new log when no option names one: 1 gives text, any other value gives zazi.
int dorir_log_default = 2;
void (*log_statushook)(const char*, int) = nullptr;

// Field 1 shows the main log and field 2 the command log. Named logs have no field, so callers
// test the name first.
static void statustext(const char* text, int field) {
    if (!dorir_console && log_statushook) log_statushook(text, field);
}

static const char* kindword(int kind) { return kind ? "zazi" : "text"; }

// ---- using filename [, options] -------------------------------------------------------------
// The log commands read their using clause (into filesp) and options here, with the messages of
// the standard parser and option finders: options are words, each with an optional argument in
// parentheses, taken by name and minimum abbreviation ("no" prefix for the negative form); an
// option no finder took is refused.

namespace {

struct optdf {
    std::string name;  // as typed
    std::string arg;   // the text between the parentheses
    bool paren;        // written with parentheses
    int status;        // 0 not matched, 2 matched in the wrong form, 3 taken
};

// Options of the command being read. The finders record their findings in status, so the list must
// be filled or cleared for each command before any finder runs.
std::vector<optdf> opts;

// Reads options until the tokens run out, taking an argument as raw text so that it may hold
// characters the tokenizer would split.
int readoptions() {
    opts.clear();
    for (;;) {
        gettok(prseopt);
        if (!token[0]) return 0;
        optdf o{token, "", false, 0};
        const char* p = wheretok();
        if (*p == '(') {
            // Nested parentheses are counted so that the argument ends at its own closing one: for
            // (a(b)c) the depth runs 1, 2, 1, 0 and arg becomes a(b)c.
            int depth = 0;
            const char* q = p;
            for (; *q; q++) {
                if (*q == '(') depth++;
                if (*q == ')' && --depth == 0) break;
            }
            // The text ended before the depth came back to 0, so a parenthesis is unclosed.
            if (!*q) return error(RC_SYNTAX);
            o.arg.assign(p + 1, q);
            o.paren = true;
            // Reading goes on after the closing parenthesis; otherwise the argument would be read
            // again as options.
            settok(q + 1);
        }
        opts.push_back(o);
    }
}

int parse_using() {
    if (gettokfn(filesp)) return error(RC_FILESPEC);
    gettok(prsestd);
    if (!token[0]) {
        // Without options the list must still be emptied, or the finders would see those of an
        // earlier command.
        opts.clear();
        return 0;
    }
    if (std::strcmp(token, ",") != 0) {
        c_outlev = 3;
        spout21(("invalid '" + std::string(token) + "' \n").c_str());
        return RC_SYNTAX;
    }
    return readoptions();
}

// 1 when the option is given, 0 when "no" and the name are given, else the default.
int logopt_find(const char* name, int minimum, int dflt) {
    // The positive form is searched first, wherever it stands. Only the first match is taken, so
    // in "replace replace" the second stays at status 0 and logopt_check refuses it; the same
    // happens to "noappend" given beside "append".
    for (optdf& o : opts) {
        if (o.status == 3 || !cmdcmp(o.name.c_str(), name, minimum)) continue;
        if (o.paren) {
            // A switch takes no parentheses. The search goes on, but even if a correct one
            // follows, this entry stays at 2 and is refused later.
            o.status = 2;
            continue;
        }
        o.status = 3;
        return 1;
    }
    std::string no = std::string("no") + name;
    for (optdf& o : opts) {
        // The two letters of "no" are added to the minimum: "append" with 6 needs all 8 letters of
        // "noappend", while "proc" with 1 is negated by "nop".
        if (o.status == 3 || !cmdcmp(o.name.c_str(), no.c_str(), minimum + 2)) continue;
        if (o.paren) {
            o.status = 2;
            continue;
        }
        o.status = 3;
        return 0;
    }
    return dflt;
}

// The one-word argument of name(word) into *arg; false when the option is absent.
bool logopt_arg(const char* name, int minimum, std::string* arg) {
    for (optdf& o : opts) {
        if (o.status == 3 || !cmdcmp(o.name.c_str(), name, minimum)) continue;
        std::string a = o.arg;
        // Blanks at both ends are cut: " main " has b = 1 and e = 4, which leaves 4 characters,
        // "main". An argument of blanks alone becomes empty and is still taken, so the caller must
        // check the word.
        size_t b = a.find_first_not_of(' ');
        size_t e = a.find_last_not_of(' ');
        a = b == std::string::npos ? "" : a.substr(b, e - b + 1);
        // A missing parenthesis or a blank inside the trimmed argument is the wrong form, since
        // one word is wanted.
        if (!o.paren || a.find(' ') != std::string::npos) {
            o.status = 2;
            continue;
        }
        o.status = 3;
        *arg = a;
        return true;
    }
    return false;
}

// Call this after the last finder and before anything is opened, so that a bad option leaves no
// file behind. Only the first option not taken is reported.
int logopt_check() {
    for (const optdf& o : opts) {
        if (o.status == 3) continue;
        c_outlev = 3;
        std::string s = "option " + o.name + (o.paren ? "() " : " ") +
                        (o.status == 2 ? "incorrectly specified" : "not allowed") + "\n";
        spout21(s.c_str());
        return RC_SYNTAX;
    }
    return 0;
}

}  // namespace

// ---- attaching --------------------------------------------------------------------------

int turnlogonoff(loghdldf* h, int on) {
    // With no results window there is no stream to attach to; log_logusing treats the 1 as a
    // refusal.
    if (!kdm_reswin) return 1;
    // Output still held belongs to the time before the change, so it is flushed before the set of
    // logs is altered.
    kdmflush(kdm_reswin);
    int op = on ? 1 : 2;
    return h->kind ? kdmset_log_input(kdm_reswin, h->fd, op) : kdmset_log_output(kdm_reswin, h->fd, op);
}

// h is not read when cmdlog is set, so it may be null then.
int checkopen(const loghdldf* h, int cmdlog) {
    if (cmdlog) return cmdlog_fd >= 0 ? 0 : error(RC_NOCMDLOG);
    return h->open() ? 0 : error(RC_NOLOG);
}

// Gives the caller a copy, which stays usable after the stored object is removed.
int findlog(const char* name, loghdldf* h) {
    loghdldf* stored = static_cast<loghdldf*>(dmfind(name, DM_LOGHANDLE, nullptr));
    if (!stored) {
        c_outlev = 3;
        spout21(("log " + std::string(name) + " not found\n").c_str());
        return RC_NOTFOUND;
    }
    *h = *stored;
    return 0;
}

int updatelog(const loghdldf* h, int quiet) {
    // The main log has no name and no stored object; log_m itself was changed already.
    if (!h->name[0]) return 0;
    loghdldf* stored = static_cast<loghdldf*>(dmfind(h->name, DM_LOGHANDLE, nullptr));
    if (!stored) {
        if (!quiet) {
            c_outlev = 3;
            spout21(("log " + std::string(h->name) + " not found\n").c_str());
        }
        return RC_NOTFOUND;
    }
    *stored = *h;
    return 0;
}

// ---- logs -------------------------------------------------------------------------------

int log_logusing(const char* name, int mode, loghdldf* h, int kind, int fixed, int quiet) {
    // A named log arrives as a new handle, so its name is looked up among the stored ones; the
    // main log is busy when its own file is open.
    if (h->name[0] ? dmfind(h->name, DM_LOGHANDLE, nullptr) != nullptr : h->open()) {
        if (!quiet) errsay(RC_LOGOPEN);
        return RC_LOGOPEN;
    }
    std::string full = dorir2fullpath(name);
    if (!fixed) {
        size_t slash = full.rfind('/');
        size_t dot = full.rfind('.');
        // The dot must come after the last slash: in /a.b/c the dot is at 2 and the slash at 4, so
        // there is no suffix. A suffix of LOG is lowered and selects text.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            std::string suffix = full.substr(dot + 1);
            for (char& c : suffix)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (suffix == "log") kind = 0;
            if (suffix == "zazi") kind = 1;
        }
    }
    // Mode 2 replaces, mode 3 appends, and any other mode asks for plain writing.
    int flags = mode == 2 ? (KV_WRITE | KV_REPLACE) : mode == 3 ? (KV_WRITE | KV_APPEND) : KV_WRITE;
    if (quiet) flags |= KV_NOMSG;
    int fd = kv_open(full.c_str(), flags);
    // A failed open returns the negated return code, so -fd is the code to pass on.
    if (fd < 0) return -fd;
    fdguard file(fd);  // closed on failure
    h->fd = fd;
    h->kind = static_cast<u8>(kind);
    copyz(h->finame, sizeof h->finame, full);
    h->on = 1;
    if (turnlogonoff(h, 1)) {
        // The guard closes the descriptor on return, so the handle must stop naming it; a later
        // open() test or close would otherwise act on a dead number.
        h->fd = -1;
        h->on = 0;
        h->kind = 0;
        if (!quiet) {
            keep outlev(c_outlev, 3);
            spout21("zazi refused log request -- log not opened\n");
        }
        return RC_FILEOPEN;
    }
    // The handle is saved after attaching, when its descriptor, kind, file name and on state are
    // all set.
    if (h->name[0] && !dmsave(h->name, DM_LOGHANDLE, 0, h, sizeof *h)) {
        // Detach before clearing the fields, because turnlogonoff needs both the descriptor and
        // the kind.
        turnlogonoff(h, 0);
        h->fd = -1;
        h->on = 0;
        h->kind = 0;
        return RC_STOREMEM;
    }
    // From here the handle owns the descriptor, and log_logclose closes it.
    file.release();
    return 0;
}

// Whether a write to the log has failed since it was attached (what the stream holds for it is
// written first).
static bool writesfailed(const loghdldf* h) {
    // A paused log is detached from the stream, so there is nothing to ask about it.
    if (!kdm_reswin || !h->open() || !h->on) return false;
    kdmflushlogs(kdm_reswin);
    return kdmlog_failed(kdm_reswin, h->fd) != 0;
}

int log_logclose(loghdldf* h, int quiet) {
    if (!h->open()) {
        if (!quiet) errsay(RC_NOLOG);
        return RC_NOLOG;
    }
    // The order matters: failures are asked for while the log is attached, and it is detached
    // before its file closes so that the stream does not write to a closed descriptor.
    bool lost = writesfailed(h);
    turnlogonoff(h, 0);
    if (!h->name[0]) statustext("", 1);
    // kv_close stands first in the condition so that the file is closed even when writes were
    // already lost.
    lost = kv_close(h->fd) != 0 || lost;
    h->fd = -1;
    h->on = 0;
    h->kind = 0;
    if (!lost) return 0;
    return quiet ? 693 : fierr(693, h->finame);
}

// A log or command log whose writes failed is closed and the file error reported, once.
int log_checkwrites() {
    int rc = 0;
    if (writesfailed(&log_m)) rc = log_logclose(&log_m, 0);
    // Names are collected first and the logs closed afterwards, because removing an object during
    // the walk would take away the one dmnext continues from.
    std::vector<std::string> lost;
    char name[33];
    for (void* p = dmnext(nullptr, name, DM_LOGHANDLE, nullptr); p; p = dmnext(p, name, DM_LOGHANDLE, nullptr))
        if (writesfailed(static_cast<loghdldf*>(p))) lost.emplace_back(name);
    for (const std::string& n : lost) {
        void* p = dmfind(n.c_str(), DM_LOGHANDLE, nullptr);
        if (!p) continue;
        // The handle is copied out before dmrm, since the stored one is gone after it. When
        // several logs failed, rc ends as the code of the last one closed.
        loghdldf h = *static_cast<loghdldf*>(p);
        dmrm(p);
        rc = log_logclose(&h, 0);
    }
    if (cmdlog_fd >= 0 && !cmdlognoerr) rc = cmdlog_logclose(0);
    return rc;
}

int log_logonoff(loghdldf* h, int on, int quiet) {
    if (!h->open()) {
        if (!quiet) errsay(RC_NOLOG);
        return RC_NOLOG;
    }
    // A log already in the wanted state is left alone, so it is not attached to the stream twice.
    if (h->on == (on ? 1 : 0)) {
        if (!quiet) spoutkdm(on ? "{txt}(log already on)\n" : "{txt}(log already off)\n");
        return 0;
    }
    h->on = on ? 1 : 0;
    turnlogonoff(h, on);
    if (!h->name[0]) {
        char s[32];
        std::snprintf(s, sizeof s, on ? "log on (%s)" : "log off (%s)", kindword(h->kind));
        statustext(s, 1);
    }
    return 0;
}

void log_logquery(const loghdldf* h, char* out, int size) {
    if (!h->open())
        std::snprintf(out, static_cast<size_t>(size), "(closed)");
    else
        std::snprintf(out, static_cast<size_t>(size), "%s, %s", h->finame, h->on ? "on" : "off");
}

// frame places the rule: -1 above the block (opened, resumed), 1 below it (paused, closed), 0
// none. Without a word the state follows the file name and no time line is written. Labels go out
// at level 1, values at level 0.
void logmsg(const loghdldf* h, const char* word, int frame) {
    if (s_outlev > 2) return;
    keep outlev(c_outlev);
    if (frame == -1) {
        c_outlev = 1;
        spoutdiv(0);
    }
    c_outlev = 1;
    spout21("       log:  ");
    c_outlev = 0;
    spout21(h->finame);
    if (!word) spout21(h->on ? ", on" : ", off");
    newline();
    c_outlev = 1;
    spout21("  log type:  ");
    c_outlev = 0;
    spout21(kindword(h->kind));
    newline();
    if (word) {
        c_outlev = 1;
        // Pads the word to 7 columns: "opened" gets 1 blank, "resumed" none. With " on:  " that
        // makes 13, the width of the two labels above, so the values line up.
        dupblnk(7 - static_cast<int>(std::strlen(word)));
        spout21(word);
        spout21(" on:  ");
        c_outlev = 0;
        char date[32], time[32];
        gettimeordate(date, 0);
        gettimeordate(time, 1);
        spout21((std::string(date) + ", " + time).c_str());
        newline();
    }
    if (frame == 1) {
        c_outlev = 1;
        spoutkdm("{txt}{.-}\n");
    }
}

void setretvals(const loghdldf* h, int cmdlog) {
    if (cmdlog) {
        // A closed log sets no results, so after a close the ones cleared by logcmd stay empty. h
        // is not read for the command log and may be null.
        if (cmdlog_fd < 0) return;
        retval_set_local("filename", cmdlog_finame);
        retval_set_local("status", cmdlog_on ? "on" : "off");
        retval_set_local("type", "text");
        return;
    }
    if (!h->open()) return;
    retval_set_local("filename", h->finame);
    retval_set_local("status", h->on ? "on" : "off");
    retval_set_local("type", kindword(h->kind));
}

// ---- command log -------------------------------------------------------------------------

void cmdlog_write_init() { cmdlognoerr = 1; }

void cmdlog_write_u(const char* data, int n) {
    if (!cmdlognoerr || cmdlog_fd < 0 || n <= 0) return;
    // A short count is a failure too, as part of the line is missing.
    if (dorir_write(cmdlog_fd, data, static_cast<size_t>(n)) < n) cmdlognoerr = 0;
}

void cmdlog_write(const char* line) {
    if (!cmdlog_on || cmdlog_fd < 0 || c_outlev < s_outlev) return;
    // p skips leading blanks for the test below only; the line is recorded with its blanks.
    // "cmdlog off" is left out, while a word that merely begins with cmdlog is kept.
    const char* p = line;
    while (*p == ' ') p++;
    // The command log does not record its own commands.
    if (std::strncmp(p, "cmdlog", 6) == 0 && (p[6] == ' ' || p[6] == 0)) return;
    cmdlog_write_u(line, static_cast<int>(std::strlen(line)));
    cmdlog_write_u(eolchar, szeolchar);
}

void cmdlogmsg(const char* word) {
    keep outlev(c_outlev, 1);
    spout21(("(cmdlog " + std::string(cmdlog_finame) + " " + word + ")\n").c_str());
}

int cmdlog_logusing(const char* name, int mode, int quiet) {
    if (cmdlog_fd >= 0) {
        if (!quiet) errsay(RC_LOGOPEN);
        return RC_LOGOPEN;
    }
    std::string full = dorir2fullpath(name);
    int flags = mode == 2 ? (KV_WRITE | KV_REPLACE) : mode == 3 ? (KV_WRITE | KV_APPEND) : KV_WRITE;
    if (quiet) flags |= KV_NOMSG;
    int fd = kv_open(full.c_str(), flags);
    if (fd < 0) return -fd;
    cmdlog_fd = fd;
    copyz(cmdlog_finame, sizeof cmdlog_finame, full);
    cmdlog_on = 1;
    // Clears a failure left by an earlier command log, which would otherwise keep this one from
    // recording anything.
    cmdlog_write_init();
    return 0;
}

int cmdlog_logclose(int quiet) {
    if (cmdlog_fd < 0) {
        if (!quiet) errsay(RC_NOCMDLOG);
        return RC_NOCMDLOG;
    }
    // The close comes first so that it happens even after failed writes.
    bool lost = kv_close(cmdlog_fd) != 0 || !cmdlognoerr;
    statustext("", 2);
    cmdlog_fd = -1;
    cmdlog_on = 0;
    if (!lost) return 0;
    return quiet ? 693 : fierr(693, cmdlog_finame);
}

// Every log and the command log are closed without a word.
static void closelogs() {
    if (log_m.open()) log_logclose(&log_m, 1);
    // Each round starts again at the first object, since the previous one was removed. The dmrm is
    // what ends the loop.
    while (void* obj = dmnext(nullptr, {}, DM_LOGHANDLE, nullptr)) {
        loghdldf* h = static_cast<loghdldf*>(obj);
        if (h->open()) log_logclose(h, 1);
        dmrm(obj);
    }
    if (cmdlog_fd >= 0) cmdlog_logclose(1);
}

// closelogs goes with the variables because resetting the descriptors alone would leave their
// files open.
static const resetter reset_here({log_m, cmdlog_on, cmdlog_fd, cmdlog_finame, cmdlognoerr, dorir_log_default,
                                  log_statushook, opts},
                                 closelogs);

int cmdlog_logonoff(int on, int quiet) {
    if (cmdlog_fd < 0) {
        if (!quiet) errsay(RC_NOCMDLOG);
        return RC_NOCMDLOG;
    }
    if (cmdlog_on == (on ? 1 : 0)) {
        if (!quiet) spoutkdm(on ? "{txt}(cmdlog already on)\n" : "{txt}(cmdlog already off)\n");
        return 0;
    }
    // Only the flag changes: the file stays open and cmdlog_write looks at the flag for each line.
    cmdlog_on = on ? 1 : 0;
    statustext(on ? "cmdlog on" : "cmdlog off", 2);
    return 0;
}

// ---- the commands ------------------------------------------------------------------------

static int mode_of_options() {
    if (logopt_find("replace", 7, 0)) {
        // The answer is dropped; the call marks append as taken so that "replace append" passes
        // logopt_check, with replace winning.
        logopt_find("append", 6, 0);
        return 2;
    }
    return logopt_find("append", 6, 0) ? 3 : 1;
}

// Opens the command log once its options are read.
static int cmdlog_open(int mode) {
    int rc = logopt_check();
    if (rc) return rc;
    dflttype("txt");
    if ((rc = cmdlog_logusing(filesp, mode, 0))) return rc;
    statustext("cmdlog on", 2);
    cmdlogmsg("opened");
    setretvals(nullptr, 1);
    return 0;
}

static int cmdlog_using() {
    int rc = parse_using();
    if (rc) return rc;
    return cmdlog_open(mode_of_options());
}

static int log_using() {
    int rc = parse_using();
    if (rc) return rc;
    int mode = mode_of_options();
    // proc counts as given by default. From version 700 on it is accepted without effect; before
    // that, "noproc" opens the command log instead.
    int proc = logopt_find("proc", 1, 1);
    if (vernum < 700 && !proc) return cmdlog_open(mode);
    // The kind: an option given fixes it; without one the log type chooses and the file's
    // suffix may still decide.
    int zazi = logopt_find("zazi", 1, -1);
    // Both kind options are looked up before either is used, so that both count as taken. -1 means
    // not given, 0 the negated form, so "notext" gives zazi and "nozazi" gives text.
    int text = logopt_find("text", 1, -1);
    int kind;
    bool fixed = true;
    // When both options are given, the one that departs from the default wins: "zazi text" gives
    // zazi under default 1 and text otherwise.
    if (dorir_log_default == 1) {
        if (zazi >= 0)
            kind = zazi;
        else if (text >= 0)
            kind = !text;
        else {
            kind = 0;
            fixed = false;
        }
    } else {
        if (text >= 0)
            kind = !text;
        else if (zazi >= 0)
            kind = zazi;
        else {
            kind = 1;
            fixed = false;
        }
    }
    loghdldf named{};
    loghdldf* h = &log_m;
    std::string lname;
    if (logopt_arg("name", 4, &lname)) {
        if (chkname(lname.c_str(), 1)) return RC_SYNTAX;
        copyz(named.name, sizeof named.name, lname);
        h = &named;
    }
    if ((rc = logopt_check())) return rc;
    // The default suffix matches the kind, so the suffix rule in log_logusing confirms it. A
    // suffix typed by the user can still change an unfixed kind.
    dflttype(kind ? "zazi" : "log");
    if ((rc = log_logusing(filesp, mode, h, kind, fixed ? 1 : 0, 0))) return rc;
    if (h == &log_m) {
        char s[32];
        std::snprintf(s, sizeof s, "log on (%s)", kindword(h->kind));
        statustext(s, 1);
    }
    // Written once the log is attached, so the block also goes into the log itself.
    logmsg(h, "opened", -1);
    // A log that cannot take even its opening block (a full device, a file-size limit) fails
    // this command, closed with the file error, rather than the next line.
    if (int wrc = log_checkwrites()) return wrc;
    setretvals(h, 0);
    return 0;
}

// Reads an optional log name; anything after it is invalid.
static int getlogname(loghdldf* h, bool* named) {
    *named = false;
    gettok(prsestd);
    // Without a name *h keeps what the caller put there, and *named tells the caller to use the
    // main log.
    if (!token[0]) return 0;
    std::string name = token;
    if (chkname(name.c_str(), 1)) return RC_SYNTAX;
    gettok(prsestd);
    if (token[0]) return error(RC_SYNTAX);
    int rc = findlog(name.c_str(), h);
    if (rc) return rc;
    *named = true;
    return 0;
}

int logmanip(int cmdlog) {
    gettok(prsestd);
    std::string word = token;
    if (word.empty() || word == "query") {
        if (cmdlog) {
            {
                keep outlev(c_outlev, 1);
                spout21("    cmdlog:  ");
                c_outlev = 0;
                if (cmdlog_fd >= 0)
                    spout21((std::string(cmdlog_finame) + ", " + (cmdlog_on ? "on" : "off")).c_str());
                else
                    spout21("(closed)");
                newline();
            }
            setretvals(nullptr, 1);
            return stopflag;
        }
        // A copy, so that getlogname can put a named log's handle here without touching log_m.
        loghdldf h = log_m;
        bool named;
        int rc = getlogname(&h, &named);
        if (rc) return rc;
        if (h.open()) {
            logmsg(&h, nullptr, 0);
        } else {
            spout21("(closed)");
            newline();
        }
        setretvals(&h, 0);
        return stopflag;
    }
    // Under old versions the log command acts on an open command log when no log is open.
    if (!cmdlog && vernum < 700 && !log_m.open() && cmdlog_fd >= 0) cmdlog = 1;
    // "on" must be written out, while "of" is enough for off and "c" for close.
    int what = cmdcmp(word.c_str(), "off", 2) ? 0 : word == "on" ? 1 : cmdcmp(word.c_str(), "close", 1) ? 2 : -1;
    if (what < 0) {
        c_outlev = 3;
        spout21((word + " invalid\n").c_str());
        return RC_SYNTAX;
    }
    if (cmdlog) {
        int rc = checkopen(nullptr, 1);
        if (rc) return rc;
        // A command log that lost writes is closed with the file error whatever was asked.
        if (!cmdlognoerr) return cmdlog_logclose(0);
        if (what == 0) {
            if (cmdlog_on) cmdlogmsg("paused");
            cmdlog_logonoff(0, 0);
        } else if (what == 1) {
            // Read before the switch, as afterwards a resumed log looks like one that was on all
            // along.
            bool wasoff = !cmdlog_on;
            cmdlog_logonoff(1, 0);
            if (wasoff) cmdlogmsg("resumed");
        } else {
            cmdlogmsg("closed");
            if ((rc = cmdlog_logclose(0))) return rc;
        }
        setretvals(nullptr, 1);
        return stopflag;
    }
    loghdldf named{};
    bool isnamed = false;
    int rc = getlogname(&named, &isnamed);
    if (rc) return rc;
    loghdldf* h = isnamed ? &named : &log_m;
    if ((rc = checkopen(h, 0))) return rc;
    // Removes the stored handle of a closed named log; left in place, it would make log_logusing
    // report the name as open. h is a copy, so it can still be used afterwards.
    auto forget = [&] {
        if (!isnamed) return;
        if (void* obj = dmfind(h->name, DM_LOGHANDLE, nullptr)) dmrm(obj);
    };
    // A log that lost writes is closed with the file error whatever was asked.
    if (writesfailed(h)) {
        rc = log_logclose(h, 0);
        forget();
        return rc;
    }
    if (what == 0) {
        // The block is written while the log is still attached, so that it is the last thing
        // recorded before the pause.
        if (h->on) logmsg(h, "paused", 1);
        log_logonoff(h, 0, 0);
        updatelog(h, 0);
    } else if (what == 1) {
        bool wasoff = !h->on;
        log_logonoff(h, 1, 0);
        // The stored handle must say on before log_checkwrites runs, since that function reads
        // stored handles and passes over paused ones.
        updatelog(h, 0);
        if (wasoff) logmsg(h, "resumed", -1);
        if ((rc = log_checkwrites())) return rc;
    } else {
        // Must come before the close to reach the file. A paused log is detached, so its closing
        // block does not enter it.
        logmsg(h, "closed", 1);
        rc = log_logclose(h, 0);
        // The name is given up even when the close reported an error, because the file is closed
        // either way.
        forget();
        if (rc) return rc;
    }
    setretvals(h, 0);
    return stopflag;
}

int logcmd(int cmdlog) {
    retval_clear();
    tokposdf start;
    // Remembers where the first word starts: if it is none of the words below, the parser is put
    // back and logmanip reads it again.
    stattok(&start);
    gettok(prsestd);
    std::string word = token;
    if (word == "using") return cmdlog ? cmdlog_using() : log_using();
    if (cmdcmp(word.c_str(), "translate", 2)) return logtrans(cmdlog, 0);
    if (word == "texman") return logtrans(cmdlog, 1);
    if (word == "html") return logtrans(cmdlog, 2);
    if (word == "webhtml") return logtrans(cmdlog, 3);
    resettok(&start);
    return logmanip(cmdlog);
}

}  // namespace dorir
