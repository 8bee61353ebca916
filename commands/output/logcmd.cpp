// The log and cmdlog commands: opening, pausing, resuming, closing and querying the main log,
// named logs and the command log (the logs themselves are engine/kernel/logsvc.cpp).
#include "engine/kernel/logs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/data/dm.h"
#include "engine/data/objnames.h"
#include "engine/files/fileio.h"
#include "engine/kernel/cmdlogsvc.h"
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
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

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

std::vector<optdf> opts;

int readoptions() {
    opts.clear();
    for (;;) {
        gettok(prseopt);
        if (!token[0]) return 0;
        optdf o{token, "", false, 0};
        const char* p = wheretok();
        if (*p == '(') {
            int depth = 0;
            const char* q = p;
            for (; *q; q++) {
                if (*q == '(') depth++;
                if (*q == ')' && --depth == 0) break;
            }
            if (!*q) return error(RC_SYNTAX);
            o.arg.assign(p + 1, q);
            o.paren = true;
            settok(q + 1);
        }
        opts.push_back(o);
    }
}

int parse_using() {
    if (gettokfn(filesp)) return error(RC_FILESPEC);
    gettok(prsestd);
    if (!token[0]) {
        opts.clear();
        return 0;
    }
    if (std::strcmp(token, ",") != 0) {
        c_outlev = LEV_ERROR;
        spout21(("invalid '" + std::string(token) + "' \n").c_str());
        return RC_SYNTAX;
    }
    return readoptions();
}

// 1 when the option is given, 0 when "no" and the name are given, else the default.
int logopt_find(const char* name, int minimum, int dflt) {
    for (optdf& o : opts) {
        if (o.status == 3 || !cmdcmp(o.name.c_str(), name, minimum)) continue;
        if (o.paren) {
            o.status = 2;
            continue;
        }
        o.status = 3;
        return 1;
    }
    std::string no = std::string("no") + name;
    for (optdf& o : opts) {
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
        size_t b = a.find_first_not_of(' ');
        size_t e = a.find_last_not_of(' ');
        a = b == std::string::npos ? "" : a.substr(b, e - b + 1);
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

int logopt_check() {
    for (const optdf& o : opts) {
        if (o.status == 3) continue;
        c_outlev = LEV_ERROR;
        std::string s = "option " + o.name + (o.paren ? "() " : " ") +
                        (o.status == 2 ? "incorrectly specified" : "not allowed") + "\n";
        spout21(s.c_str());
        return RC_SYNTAX;
    }
    return 0;
}

}  // namespace

static const resetter reset_here({opts});

// ---- the commands ------------------------------------------------------------------------

static int mode_of_options() {
    if (logopt_find("replace", 7, 0)) {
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
    log_statustext("cmdlog on", 2);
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
    int proc = logopt_find("proc", 1, 1);
    if (vernum < 700 && !proc) return cmdlog_open(mode);
    // The kind: an option given fixes it; without one the log type chooses and the file's
    // suffix may still decide.
    int zazi = logopt_find("zazi", 1, -1);
    int text = logopt_find("text", 1, -1);
    int kind;
    bool fixed = true;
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
    dflttype(kind ? "zazi" : "log");
    if ((rc = log_logusing(filesp, mode, h, kind, fixed ? 1 : 0, 0))) return rc;
    if (h == &log_m) {
        char s[32];
        std::snprintf(s, sizeof s, "log on (%s)", log_kindword(h->kind));
        log_statustext(s, 1);
    }
    logmsg(h, "opened", -1);
    // A log that cannot take even its opening block (a full device, a file-size limit) fails
    // this command, closed with the file error, rather than the next line, and leaves no file
    // of its own.
    if (int wrc = log_checkwrites()) {
        log_unmake(h);
        return wrc;
    }
    setretvals(h, 0);
    return 0;
}

// Reads an optional log name; anything after it is invalid.
static int getlogname(loghdldf* h, bool* named) {
    *named = false;
    gettok(prsestd);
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

static int logmanip(int cmdlog) {
    gettok(prsestd);
    std::string word = token;
    if (word.empty() || word == "query") {
        if (cmdlog) {
            {
                keep outlev(c_outlev, LEV_TEXT);
                spout21("    cmdlog:  ");
                c_outlev = LEV_RESULT;
                if (cmdlog_fd >= 0)
                    spout21((std::string(cmdlog_finame) + ", " + (cmdlog_on ? "on" : "off")).c_str());
                else
                    spout21("(closed)");
                newline();
            }
            setretvals(nullptr, 1);
            return stopflag;
        }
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
    int what = cmdcmp(word.c_str(), "off", 2) ? 0 : word == "on" ? 1 : cmdcmp(word.c_str(), "close", 1) ? 2 : -1;
    if (what < 0) {
        c_outlev = LEV_ERROR;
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
    auto forget = [&] {
        if (!isnamed) return;
        if (void* obj = dmfind(h->name, DM_LOGHANDLE, nullptr)) dmrm(obj);
    };
    // A log that lost writes is closed with the file error whatever was asked.
    if (log_writesfailed(h)) {
        rc = log_logclose(h, 0);
        forget();
        return rc;
    }
    if (what == 0) {
        if (h->on) logmsg(h, "paused", 1);
        log_logonoff(h, 0, 0);
        updatelog(h, 0);
    } else if (what == 1) {
        bool wasoff = !h->on;
        log_logonoff(h, 1, 0);
        updatelog(h, 0);
        if (wasoff) logmsg(h, "resumed", -1);
        if ((rc = log_checkwrites())) return rc;
    } else {
        logmsg(h, "closed", 1);
        rc = log_logclose(h, 0);
        forget();
        if (rc) return rc;
    }
    setretvals(h, 0);
    return stopflag;
}

int logcmd(int cmdlog) {
    retval_clear();
    tokposdf start;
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
