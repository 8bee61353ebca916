// The vuro command: the command-language door to Vuro. It reads Vuro source from the command
// stream (keyboard, do-file or the lines of a running program), compiles each statement, runs
// it and reports errors, in four forms:
//   vuro statement    one statement that may go on over further lines        (form 1)
//   vuro              a block up to a line beginning with end; errors go on  (form 2)
//   vuro: statement   one statement on one line                              (form 3)
//   vuro:             a block that ends at the first error                   (form 4)
// Inside a block, a line beginning with the word vuro (or "#") is a housekeeping command handed
// back to the engine's dispatcher. The command nests, so the reader state is saved and
// restored around every use. Also Vuro's start-up and shut-down.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/rc.h"
#include "engine/base/reset.h"
#include "engine/data/dataset.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/dofile.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/program.h"
#include "engine/kernel/trace.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/cc.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/vosettings.h"
#include "vuro/compiler/vuro.h"

namespace dorir {

static std::vector<std::string> remaining;   // per depth: the rest of a line after a statement
static std::vector<std::string> pushedback;  // lines read ahead and given back, next first

// ---- the reader state ---------------------------------------------------------------------------

struct vemostatedf {
    int depth;
    int state;
    int cmdtype;
    u8 mayreadcons;
    u8 abort_on_end;
    u8 strict;
    int delimit;
    const char* prompt;
};

static bool loadingado() { return not_autoload == 0; }

static void save_vuro_state(vemostatedf* s) {
    s->depth = vuro_xeq_depth;
    s->state = vuro_state;
    s->cmdtype = vuro_cmdtype;
    s->mayreadcons = m_mayreadcons;
    s->abort_on_end = m_abort_on_end;
    s->strict = m_strict;
    s->delimit = delimit;
    s->prompt = kv_inp_prompt;
    delimit = 0;
    if (loadingado()) m_strict = 0;
}

static void restore_vuro_state(const vemostatedf* s) {
    vuro_xeq_depth = s->depth;
    vuro_state = s->state;
    vuro_cmdtype = s->cmdtype;
    m_mayreadcons = s->mayreadcons;
    m_abort_on_end = s->abort_on_end;
    if (loadingado()) m_strict = s->strict;
    delimit = s->delimit;
    kv_inp_prompt = s->prompt;
}

// Saves the reader state for a scope and puts it back on every exit.
struct vemoscope {
    vemostatedf saved;
    vemoscope() { save_vuro_state(&saved); }
    ~vemoscope() { restore_vuro_state(&saved); }
};

static std::string& remainingline() {
    if (remaining.size() <= static_cast<size_t>(vuro_xeq_depth)) remaining.resize(static_cast<size_t>(vuro_xeq_depth) + 1);
    return remaining[static_cast<size_t>(vuro_xeq_depth)];
}

// ---- reading lines ------------------------------------------------------------------------------

// The current input source: 4 a running program, 3 a do-file, 2 no keyboard, 1 the keyboard.
static int kv_input_src() {
    if (runprog) return 4;
    if (dofilep) return 3;
    if (nokbrd) return 2;
    return 1;
}

static int kv_getline(int type, int size, int nl) {
    switch (kv_input_src()) {
    case 4: return type == 4 ? pgm_nextline() : 1;
    case 3:
        if (stopflag) return 1;
        readcons(size, 1, 1, nl);
        return doeof ? 1 : 0;
    case 2:
        if (type == 1) return 1;
        [[fallthrough]];
    default: readcons(size, 1, 1, nl); return doeof ? 1 : 0;
    }
}

// Reads the next line of the command stream into console; nonzero at end of input.
static int m_getline(int type, int first, int newlinefirst) {
    if (!pushedback.empty()) {
        std::snprintf(console, static_cast<size_t>(conslen), "%s", pushedback.back().c_str());
        pushedback.pop_back();
        return 0;
    }
    if (!(type == 4 && runprog)) kv_inp_prompt = first ? ": " : "> ";
    m_linenum++;
    if (kv_getline(type, conslen, newlinefirst)) return 1;
    if (procflg) {
        const u32 before = cmdhash(console);
        rcguard(macexp);
        if (dorir_trace_flg && dorir_trace_exp && cmdhash(console) != before) tracepgm(1);
    }
    return 0;
}

static int readcontinuation(std::string* line, int) {
    if (m_getline(4, 0, 0)) return 1;
    *line = console;
    return 0;
}

static void unreadline(const std::string& line) { pushedback.push_back(line); }

// A block line: 2 at end of input, 1 when its first word is end, else 0.
static int getaline(int newlinefirst) {
    if (m_getline(4, 1, newlinefirst)) return 2;
    settok(console);
    return std::strcmp(gettok(prsestd), "end") == 0 ? 1 : 0;
}

static bool blank(const char* s) {
    while (*s == ' ' || *s == '\t') s++;
    return *s == 0;
}

// Passes over the rest of a block, from a do-file or a program, through its end; from a
// do-file the number of lines passed over is noted unless quiet.
static void skip_to_end(bool quiet = false) {
    const int src = kv_input_src();
    if (src <= 2) return;
    int n = 0;
    {
        keep<u8> silent(s_outlev);
        if (src == 3) s_outlev = SHOW_NONE;
        for (int r; (r = getaline(0)) == 0;) n++;
    }
    if (src == 3 && !quiet) {
        keep lev(c_outlev, u8{LEV_ERROR});
        char b[64];
        std::snprintf(b, sizeof b, "(%d line%s skipped)\n", n, n == 1 ? "" : "s");
        spout21(b);
    }
}

static void close_msg() {
    if (kdm_cur && kdm_cur->len > 0) newline();
    keep lev(c_outlev, u8{LEV_TEXT});
    spoutkdm("{hline}\n");
}

// ---- housekeeping commands ----------------------------------------------------------------------

struct hkworddf {
    const char* word;     // the housekeeping word
    int min;              // shortest abbreviation
    const char* command;  // the engine command run
};

static const hkworddf hkwords[] = {
    {"clear", 5, "vuro_clear"},
    {"describe", 1, "vuro_describe"},
    {"drop", 4, "vuro_drop"},
    {"help", 4, "help"},
    {"matuse", 6, "vuro_matuse"},
    {"matsave", 7, "vuro_matsave"},
    {"matdescribe", 4, "vuro_matdescribe"},
    {"memory", 6, "vuro_memory"},
    {"vlib", 4, "vuro_vlib"},
    {"mosave", 6, "vuro_mosave"},
    {"which", 5, "vuro_which"},
    {"query", 1, "query"},
    {"rename", 3, "rename"},
    {"set", 3, "set"},
    {"dorir", 5, ""},
};

static int doappline_u(const char* line, int skipfirst) {
    stopflag = altstopflag = 0;
    std::string text = line;
    settok(text.c_str());
    if (skipfirst) gettok(prsestd);
    const std::string w = gettok(prsestd);
    if (w.empty()) return 0;
    const hkworddf* hw = nullptr;
    for (const hkworddf& h : hkwords)
        if (cmdcmp(w.c_str(), h.word, h.min)) {
            hw = &h;
            break;
        }
    if (!hw) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21("unrecognized vuro preprocessor command\n");
        return RC_UNRECOGNIZED;
    }
    std::string command = hw->command;
    std::string rest;
    if (command == "rename") command = "vuro_rename";
    if (command == "query") {
        if (*peektok_chr()) return error(RC_SYNTAX);
        rest = "vuro";
    } else if (command == "set") {
        const char* r = wheretok();
        while (*r == ' ') r++;
        // Every Vuro setting is named vemo...
        if (std::strncmp(r, "vemo", 4) != 0) return error(RC_SYNTAX);
        rest = r;
    } else if (command.empty()) {
        command = gettok(prsestd);
        if (command.empty()) return 0;
        if (command.size() > 32) command.resize(32);
        rest = wheretok();
    } else {
        rest = wheretok();
    }
    vemoscope scope;
    vuro_xeq_depth--;
    std::snprintf(cmd, sizeof cmd, "%s", command.c_str());
    settok(rest.c_str());
    int rc = selreq();
    nvar = i_nvar;
    return rc;
}

static int doappline(const char* line, int skipfirst, int skiponerr, int closeonerr) {
    const int rc = doappline_u(line, skipfirst);
    if (rc) {
        if (skiponerr) skip_to_end();
        if (closeonerr) close_msg();
    }
    return rc;
}

// Whether the line's first word is word, followed by a blank or the end.
static bool firstword(const char* p, const char* word) {
    const size_t n = std::strlen(word);
    return std::strncmp(p, word, n) == 0 && (p[n] == 0 || p[n] == ' ' || p[n] == '\t');
}

// ---- one line ----------------------------------------------------------------------------------

static int doaline(const char* linetext, int skiponerr, int closeonerr) {
    std::string line = linetext;
    const char* p = line.c_str();
    while (*p == ' ' || *p == '\t') p++;
    if (firstword(p, "vuro") || *p == '#') return doappline(p, 1, skiponerr, closeonerr);
    if (firstword(p, "help")) return doappline(p, 0, skiponerr, closeonerr);
    m_token0(line.c_str());
    int rc = 0;
    for (;;) {
        m_advanceclock();
        vuro_state = 1;
        kv_fpeerror = 0;
        const int crc = cc_compile();
        if (crc > 0) {
            rc = RC_VURO_COMPILE;
            break;
        }
        spoutflush();
        const std::string rest = m_token0unget();
        remainingline() = blank(rest.c_str()) ? std::string() : rest;
        if (crc == 0) rc = ixeq();
        if (rc) break;
        spoutflush();
        vuro_state = 1;
        std::string& r = remainingline();
        if (r.empty()) {
            m_dropoldfcns();
            return 0;
        }
        std::string next;
        next.swap(r);
        m_token0(next.c_str());
    }
    if (skiponerr) skip_to_end();
    if (closeonerr) close_msg();
    spoutflush();
    vuro_state = 1;
    if (stopflag) rc = 1;
    remainingline().clear();
    m_dropoldfcns();
    return rc;
}

// ---- the forms --------------------------------------------------------------------------------

// Runs f; an exit from the tokenizer (mexit) arrives as the code it carries, with m_exiting set.
template <class F>
static int armed(F&& f, bool* exited) {
    *exited = false;
    try {
        return f();
    } catch (const rcerror& e) {
        if (!m_exiting) throw;
        m_exiting = 0;
        *exited = true;
        remainingline().clear();
        vuro_state = 1;
        return e.rc;
    }
}

static int vemocmd1(const std::string& rest) {
    m_mayreadcons = 1;
    m_abort_on_end = 0;
    bool exited;
    return armed([&] { return doaline(rest.c_str(), 0, 0); }, &exited);
}

static int vemocmd3(const std::string& rest) {
    m_mayreadcons = 0;
    m_abort_on_end = 0;
    bool exited;
    const int rc = armed([&] { return doaline(rest.c_str(), 0, 0); }, &exited);
    if (exited) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21("<istmt> incomplete\n");
        return RC_VURO_COMPILE;
    }
    return rc;
}

static void endoffile() {
    keep lev(c_outlev, u8{LEV_ERROR});
    spout21("unexpected end of file (end statement missing)\n");
}

static void rclink(int rc) {
    keep lev(c_outlev);
    if (rc == 1) {
        c_outlev = LEV_ERROR;
        spout_setcoloroflev();
        spoutkdm("{hline 2}Break{hline 2}\n");
    }
    c_outlev = LEV_NOTE;
    spout_setcoloroflev();
    char b[64];
    std::snprintf(b, sizeof b, "{search r(%d):r(%d);}\n", rc, rc);
    spoutkdm(b);
}

// The block forms: form 2 goes on after errors, form 4 ends at the first.
static int vemocmdblock(bool stoponerror) {
    bool opened = false;
    if (kv_input_src() != 4 && s_outlev <= SHOW_NOTES) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spoutkdm("{hline 49} vuro (type {cmd:end} to exit) {hline}\n");
        opened = true;
    }
    m_mayreadcons = 1;
    m_abort_on_end = 1;
    bool ran = false;
    bool exited;
    const int rc = armed(
        [&]() -> int {
            for (;;) {
                vuro_state = 1;
                int r;
                while ((r = getaline(ran ? 1 : 0)) == 0 && blank(console)) {
                }
                if (r == 2) {
                    if (stoponerror) skip_to_end();
                    if (opened) close_msg();
                    endoffile();
                    return RC_UNEXPECTEDEOF;
                }
                if (r == 1) {
                    if (opened) close_msg();
                    return 0;
                }
                const std::string line = console;
                const int lrc = stoponerror ? doaline(line.c_str(), 1, opened) : doaline(line.c_str(), 0, 0);
                ran = true;
                if (lrc == 0) continue;
                if (stoponerror) return lrc;
                rclink(lrc);
            }
        },
        &exited);
    if (exited) {
        if (stoponerror) skip_to_end();
        if (opened) close_msg();
    }
    return rc;
}

int vemocmd() {
    search_event_now();
    if (m_libpath_notinited) init_m_libpath();
    vemoscope scope;
    vuro_xeq_depth++;
    const char* rest = wheretok();
    while (*rest == ' ') rest++;
    int form;
    std::string text;
    if (!*rest) {
        form = 2;
    } else if (*rest == ':') {
        rest++;
        while (*rest == ' ') rest++;
        form = *rest ? 3 : 4;
        text = rest;
    } else {
        form = 1;
        text = rest;
    }
    vuro_cmdtype = form;
    int rc = 0;
    if (!procflg) {
        if (form == 2 || form == 4) {
            m_abort_on_end = 1;
            skip_to_end(true);
        }
    } else if (form == 1) {
        rc = vemocmd1(text);
    } else if (form == 3) {
        rc = vemocmd3(text);
    } else {
        rc = vemocmdblock(form == 4);
    }
    i_nvar = nvar;
    return rc;
}

void install_vurocmd() {
    m_readline = readcontinuation;
    m_unreadline = unreadline;
}

static const resetter reset_here({remaining, pushedback});

}  // namespace dorir
