// Logs and the command log: the main log and named logs attached to the results stream, the
// framed blocks that record when a log was written, the recording of command lines in the
// command log, and the closing of logs whose writes failed (see logs.h; the log
// and cmdlog commands are commands/output/logcmd.cpp). It stands on the kernel's floor: a log is
// a file and a named object.
#include "engine/kernel/logs.h"

#include <sys/stat.h>
#include <unistd.h>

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

loghdldf log_m;
u8 cmdlog_on = 0;
int cmdlog_fd = -1;
char cmdlog_finame[499];
u8 cmdlognoerr = 0;
int dorir_log_default = 2;
void (*log_statushook)(const char*, int) = nullptr;

void log_statustext(const char* text, int field) {
    if (!dorir_console && log_statushook) log_statushook(text, field);
}

const char* log_kindword(int kind) { return kind ? "zazi" : "text"; }

// ---- attaching --------------------------------------------------------------------------

int turnlogonoff(loghdldf* h, int on) {
    if (!kdm_reswin) return 1;
    kdmflush(kdm_reswin);
    int op = on ? 1 : 2;
    return h->kind ? kdmset_log_input(kdm_reswin, h->fd, op) : kdmset_log_output(kdm_reswin, h->fd, op);
}

int checkopen(const loghdldf* h, int cmdlog) {
    if (cmdlog) return cmdlog_fd >= 0 ? 0 : error(RC_NOCMDLOG);
    return h->open() ? 0 : error(RC_NOLOG);
}

int findlog(const char* name, loghdldf* h) {
    loghdldf* stored = static_cast<loghdldf*>(dmfind(name, DM_LOGHANDLE, nullptr));
    if (!stored) {
        c_outlev = LEV_ERROR;
        spout21(("log " + std::string(name) + " not found\n").c_str());
        return RC_NOTFOUND;
    }
    *h = *stored;
    return 0;
}

int updatelog(const loghdldf* h, int quiet) {
    if (!h->name[0]) return 0;
    loghdldf* stored = static_cast<loghdldf*>(dmfind(h->name, DM_LOGHANDLE, nullptr));
    if (!stored) {
        if (!quiet) {
            c_outlev = LEV_ERROR;
            spout21(("log " + std::string(h->name) + " not found\n").c_str());
        }
        return RC_NOTFOUND;
    }
    *stored = *h;
    return 0;
}

// ---- logs -------------------------------------------------------------------------------

int log_logusing(const char* name, int mode, loghdldf* h, int kind, int fixed, int quiet) {
    if (h->name[0] ? dmfind(h->name, DM_LOGHANDLE, nullptr) != nullptr : h->open()) {
        if (!quiet) errsay(RC_LOGOPEN);
        return RC_LOGOPEN;
    }
    std::string full = dorir2fullpath(name);
    if (!fixed) {
        size_t slash = full.rfind('/');
        size_t dot = full.rfind('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            std::string suffix = full.substr(dot + 1);
            for (char& c : suffix)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (suffix == "log") kind = 0;
            if (suffix == "zazi") kind = 1;
        }
    }
    int flags = mode == 2 ? (KV_WRITE | KV_REPLACE) : mode == 3 ? (KV_WRITE | KV_APPEND) : KV_WRITE;
    if (quiet) flags |= KV_NOMSG;
    struct stat before;
    const bool there = ::lstat(full.c_str(), &before) == 0;
    int fd = kv_open(full.c_str(), flags);
    if (fd < 0) return -fd;
    fdguard file(fd);  // closed on failure
    h->fd = fd;
    h->made = there ? 0 : 1;
    h->kind = static_cast<u8>(kind);
    copyz(h->finame, sizeof h->finame, full);
    h->on = 1;
    if (turnlogonoff(h, 1)) {
        h->fd = -1;
        h->on = 0;
        h->kind = 0;
        if (!quiet) {
            keep outlev(c_outlev, LEV_ERROR);
            spout21("zazi refused log request -- log not opened\n");
        }
        return RC_FILEOPEN;
    }
    if (h->name[0] && !dmsave(h->name, DM_LOGHANDLE, 0, h, sizeof *h)) {
        turnlogonoff(h, 0);
        h->fd = -1;
        h->on = 0;
        h->kind = 0;
        return RC_STOREMEM;
    }
    file.release();
    return 0;
}

// Whether a write to the log has failed since it was attached (what the stream holds for it is
// written first).
bool log_writesfailed(const loghdldf* h) {
    if (!kdm_reswin || !h->open() || !h->on) return false;
    kdmflushlogs(kdm_reswin);
    return kdmlog_failed(kdm_reswin, h->fd) != 0;
}

int log_logclose(loghdldf* h, int quiet) {
    if (!h->open()) {
        if (!quiet) errsay(RC_NOLOG);
        return RC_NOLOG;
    }
    bool lost = log_writesfailed(h);
    turnlogonoff(h, 0);
    if (!h->name[0]) log_statustext("", 1);
    lost = kv_close(h->fd) != 0 || lost;
    h->fd = -1;
    h->on = 0;
    h->kind = 0;
    if (!lost) return 0;
    return quiet ? 693 : fierr(RC_WRITEERR, h->finame);
}

// The note that a log whose writes failed was closed: "(log FILE closed: I/O error on write)".
static void lostnote(const char* word, const char* finame) {
    keep outlev(c_outlev, LEV_TEXT);
    spout21(("(" + std::string(word) + " " + finame + " closed: I/O error on write)\n").c_str());
}

// Every log and the command log whose writes failed is closed, once; each is reported by the
// file error (693, the result), or by a note when asnote.
static int closelost(bool asnote) {
    int rc = 0;
    auto closeone = [&](loghdldf* h) {
        const std::string finame = h->finame;
        const int closed = log_logclose(h, asnote ? 1 : 0);
        if (!closed) return;
        rc = closed;
        if (asnote) lostnote("log", finame.c_str());
    };
    if (log_writesfailed(&log_m)) closeone(&log_m);
    std::vector<std::string> lost;
    char name[33];
    for (void* p = dmnext(nullptr, name, DM_LOGHANDLE, nullptr); p; p = dmnext(p, name, DM_LOGHANDLE, nullptr))
        if (log_writesfailed(static_cast<loghdldf*>(p))) lost.emplace_back(name);
    for (const std::string& n : lost) {
        void* p = dmfind(n.c_str(), DM_LOGHANDLE, nullptr);
        if (!p) continue;
        loghdldf h = *static_cast<loghdldf*>(p);
        dmrm(p);
        closeone(&h);
    }
    if (cmdlog_fd >= 0 && !cmdlognoerr) {
        const std::string finame = cmdlog_finame;
        rc = cmdlog_logclose(asnote ? 1 : 0);
        if (asnote) lostnote("cmdlog", finame.c_str());
    }
    return rc;
}

int log_checkwrites() { return closelost(false); }

void log_unmake(const loghdldf* h) {
    // Closed: the main log's descriptor is gone, a named log's record left the store.
    const bool closed = h->name[0] ? dmfind(h->name, DM_LOGHANDLE, nullptr) == nullptr : !log_m.open();
    if (closed && h->made && h->finame[0]) ::unlink(h->finame);
}

// The logs lost are closed with a note only: what failed is the record of the work, not the
// work, so the command, a capture around it and the do-file that runs it go on, and the data
// and the other logs are left as they are.
void log_droplost() { closelost(true); }

int log_logonoff(loghdldf* h, int on, int quiet) {
    if (!h->open()) {
        if (!quiet) errsay(RC_NOLOG);
        return RC_NOLOG;
    }
    if (h->on == (on ? 1 : 0)) {
        if (!quiet) spoutkdm(on ? "{txt}(log already on)\n" : "{txt}(log already off)\n");
        return 0;
    }
    h->on = on ? 1 : 0;
    turnlogonoff(h, on);
    if (!h->name[0]) {
        char s[32];
        std::snprintf(s, sizeof s, on ? "log on (%s)" : "log off (%s)", log_kindword(h->kind));
        log_statustext(s, 1);
    }
    return 0;
}

void log_logquery(const loghdldf* h, char* out, int size) {
    if (!h->open())
        std::snprintf(out, static_cast<size_t>(size), "(closed)");
    else
        std::snprintf(out, static_cast<size_t>(size), "%s, %s", h->finame, h->on ? "on" : "off");
}

void logmsg(const loghdldf* h, const char* word, int frame) {
    if (s_outlev > SHOW_NOTES) return;
    keep outlev(c_outlev);
    if (frame == -1) {
        c_outlev = LEV_TEXT;
        spoutdiv(0);
    }
    c_outlev = LEV_TEXT;
    spout21("       log:  ");
    c_outlev = LEV_RESULT;
    spout21(h->finame);
    if (!word) spout21(h->on ? ", on" : ", off");
    newline();
    c_outlev = LEV_TEXT;
    spout21("  log type:  ");
    c_outlev = LEV_RESULT;
    spout21(log_kindword(h->kind));
    newline();
    if (word) {
        c_outlev = LEV_TEXT;
        dupblnk(7 - static_cast<int>(std::strlen(word)));
        spout21(word);
        spout21(" on:  ");
        c_outlev = LEV_RESULT;
        char date[32], time[32];
        gettimeordate(date, 0);
        gettimeordate(time, 1);
        spout21((std::string(date) + ", " + time).c_str());
        newline();
    }
    if (frame == 1) {
        c_outlev = LEV_TEXT;
        spoutkdm("{txt}{.-}\n");
    }
}

void setretvals(const loghdldf* h, int cmdlog) {
    if (cmdlog) {
        if (cmdlog_fd < 0) return;
        retval_set_local("filename", cmdlog_finame);
        retval_set_local("status", cmdlog_on ? "on" : "off");
        retval_set_local("type", "text");
        return;
    }
    if (!h->open()) return;
    retval_set_local("filename", h->finame);
    retval_set_local("status", h->on ? "on" : "off");
    retval_set_local("type", log_kindword(h->kind));
}

// ---- command log -------------------------------------------------------------------------

void cmdlog_write_init() { cmdlognoerr = 1; }

void cmdlog_write_u(const char* data, int n) {
    if (!cmdlognoerr || cmdlog_fd < 0 || n <= 0) return;
    if (dorir_write(cmdlog_fd, data, static_cast<size_t>(n)) < n) cmdlognoerr = 0;
}

void cmdlog_write(const char* line) {
    if (!cmdlog_on || cmdlog_fd < 0 || c_outlev < s_outlev) return;
    const char* p = line;
    while (*p == ' ') p++;
    // The command log does not record its own commands.
    if (std::strncmp(p, "cmdlog", 6) == 0 && (p[6] == ' ' || p[6] == 0)) return;
    cmdlog_write_u(line, static_cast<int>(std::strlen(line)));
    cmdlog_write_u(eolchar, szeolchar);
}

void cmdlogmsg(const char* word) {
    keep outlev(c_outlev, LEV_TEXT);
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
    cmdlog_write_init();
    return 0;
}

int cmdlog_logclose(int quiet) {
    if (cmdlog_fd < 0) {
        if (!quiet) errsay(RC_NOCMDLOG);
        return RC_NOCMDLOG;
    }
    bool lost = kv_close(cmdlog_fd) != 0 || !cmdlognoerr;
    log_statustext("", 2);
    cmdlog_fd = -1;
    cmdlog_on = 0;
    if (!lost) return 0;
    return quiet ? 693 : fierr(RC_WRITEERR, cmdlog_finame);
}

// Every log and the command log are closed without a word.
static void closelogs() {
    if (log_m.open()) log_logclose(&log_m, 1);
    while (void* obj = dmnext(nullptr, {}, DM_LOGHANDLE, nullptr)) {
        loghdldf* h = static_cast<loghdldf*>(obj);
        if (h->open()) log_logclose(h, 1);
        dmrm(obj);
    }
    if (cmdlog_fd >= 0) cmdlog_logclose(1);
}

static const resetter reset_here({log_m, cmdlog_on, cmdlog_fd, cmdlog_finame, cmdlognoerr, dorir_log_default,
                                  log_statushook},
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
    cmdlog_on = on ? 1 : 0;
    log_statustext(on ? "cmdlog on" : "cmdlog off", 2);
    return 0;
}

}  // namespace dorir
