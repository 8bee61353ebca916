// The dispatcher: compares the command word with the built-in words and their minimum
// abbreviations in a fixed order (grouped by first character); a word that is no built-in is
// a class-object command, a program or plug-in in memory, or an ado-file on the ado path.
#include "engine/kernel/dispatch.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/version.h"
#include "engine/data/checks.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/files/sysdirs.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/program.h"
#include "engine/net/plugin.h"
#include "engine/output/spout.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

int sysclock = 0;

// Commands run inside commands (prefixes, blocks, loops, do-files, programs) nest at most this
// deep: each level takes stack, and a line of thousands of prefixes or a do-file of thousands of
// nested blocks would otherwise run out of it.
constexpr int MAXNESTEDCMDS = 1000;
static int nestedcmds = 0;  // commands being dispatched inside one another

static const resetter reset_here({sysclock, nestedcmds});

// ---- the command table -------------------------------------------------------------------

enum guarddf : u8 { G_ANY, G_FROM8, G_BEFORE8, G_FROM6, G_BEFORE6 };
enum : u8 { F_BOTH = 3, F_WX = 1, F_CONSOLE = 2 };

struct cmdentrydf {
    const char* word;  // the full word
    int minabbrev;     // its minimum abbreviation
    u8 guard;          // version guard
    u8 programs;       // which programs have the word (F_WX, F_CONSOLE or both)
    int (*handler)();  // the handler with its constant argument
};

#define CMD(word, min, guard, flags, call) {word, min, guard, flags, []() -> int { return call; }},
static const cmdentrydf cmdtab[] = {
#include "engine/kernel/cmdtab.inc"
};
#undef CMD

static bool guard_holds(u8 g) {
    switch (g) {
    case G_FROM8: return vernum >= 800;
    case G_BEFORE8: return vernum <= 799;
    case G_FROM6: return vernum >= 600;
    case G_BEFORE6: return vernum <= 599;
    default: return true;
    }
}

static bool in_this_program(const cmdentrydf& e) { return e.programs & (dorir_console ? F_CONSOLE : F_WX); }

// The table's entries grouped by first character, in table order.
static const std::vector<int>& group(unsigned char c) {
    static std::vector<int> groups[256];
    static bool built = false;
    if (!built) {
        for (int i = 0; i < static_cast<int>(sizeof cmdtab / sizeof cmdtab[0]); i++)
            groups[static_cast<unsigned char>(cmdtab[i].word[0])].push_back(i);
        built = true;
    }
    return groups[c];
}

static const cmdentrydf* lookup(const char* word) {
    for (int i : group(static_cast<unsigned char>(word[0]))) {
        const cmdentrydf& e = cmdtab[i];
        if (!in_this_program(e) || !guard_holds(e.guard)) continue;
        if (cmdcmp(word, e.word, e.minabbrev)) return &e;
    }
    return nullptr;
}

const char* findbuiltin(const char* text) {
    if (!text || text[0] < '_' || text[0] > 'z') return nullptr;
    const cmdentrydf* e = lookup(text);
    return e ? e->word : nullptr;
}

struct byabledf {
    const char* word;
    int minabbrev;
};
static const byabledf byables[] = {
    {"_clogit", 4}, {"_cnreg", 6}, {"_logit", 6}, {"_mlogit", 7}, {"_ologit", 7}, {"_oprobit", 8},
    {"_probit", 7}, {"_regress", 8}, {"_tobit", 6}, {"anova", 2}, {"assert", 2}, {"correlate", 3},
    {"count", 3}, {"cox", 3}, {"clist", 2}, {"drop", 4}, {"factor_cmd8", 11}, {"fft", 3}, {"flist", 2},
    {"generate", 1}, {"graph", 2}, {"inspect", 3}, {"keep", 4}, {"list", 1}, {"manova", 4},
    {"oneway", 2}, {"plot", 2}, {"replace", 7}, {"summarize", 2}, {"tabdisp", 4}, {"tabulate", 2},
};

const char* findbyablebuiltin(const char* text) {
    for (const byabledf& b : byables) {
        if (std::strcmp(b.word, "graph") == 0 && vernum >= 800) continue;
        if (cmdcmp(text, b.word, b.minabbrev)) return b.word;
    }
    return nullptr;
}

// ---- dispatch -----------------------------------------------------------------------------

// The words compared while a block is being skipped.
static int skipdispatch() {
    struct skipdf {
        const char* word;
        int min;
        int (*fn)();
    };
    static const skipdf skips[] = {
        {"_byobs", 6, [] { return byobs(); }},
        {"_cls", 4, [] { return cls(); }},
        {"break", 5, [] { return breakon(1); }},
        {"capture", 3, [] { return capture(); }},
        {"class", 5, [] { return stclass(); }},
        {"else", 4, [] { return elsecmd(); }},
        {"foreach", 7, [] { return foreach(); }},
        {"forvalues", 4, [] { return forvals(); }},
        {"if", 2, [] { return ifcmd(0); }},
        {"m", 1, [] { return vemocmd(); }},
        {"vuro", 4, [] { return vemocmd(); }},
        {"noisily", 1, [] { return quietly(0); }},
        {"nobreak", 7, [] { return breakon(0); }},
        {"quietly", 3, [] { return quietly(1); }},
        {"version", 4, [] { return vercmd(); }},
        {"while", 2, [] { return ifcmd(1); }},
    };
    if (cmd[0] == '{') return opbrace();
    for (const skipdf& s : skips) {
        int min = s.min;
        if (std::strcmp(s.word, "quietly") == 0 && vernum >= 800) min = 1;
        if (cmdcmp(cmd, s.word, min)) return s.fn();
    }
    return 0;
}

// Runs the command named by cmd: a built-in, a class-object command, a program or plug-in in
// memory, or an ado-file.
static int dispatch() {
    if (cmd[0] == 0 || cmd[0] == '*') return 0;
    if (!procflg) return skipdispatch();
    if (cmd[0] == '!') return command();
    if (cmd[0] == '{') return opbrace();
    if (const cmdentrydf* e = lookup(cmd)) return e->handler();
    if (int rc = 0; frontend.command && frontend.command(&rc)) return rc;
    if (cmd[0] == '.') return cls_clscmd();
    if (void* obj = pgmfind(cmd, sys_pgmclass, 3)) {
        if (dmheader(obj)->kind == DM_PLUGIN) {
            plugindf copy = *static_cast<plugindf*>(obj);
            return pluginxeq_wrk(&copy, 1, 0, nullptr);
        }
        return godo(3, 0);
    }
    if (int rc = autoload("ado", 1)) return rc;
    return godo(3, 0);
}

int cmdguard(int (*step)()) {
    char* scratch = allocchar_s;
    try {
        return step();
    } catch (...) {
        freechar(scratch);
        return rc_caught();
    }
}

int selreq() {
    cmdinit();
    sysclock = sysclock >= 2147483646 ? 1 : sysclock + 1;
    keep nest(nestedcmds, nestedcmds + 1);
    // Blocks passed over still nest; only the first refusal, where commands run, is reported.
    if (nestedcmds > MAXNESTEDCMDS) return procflg ? error(RC_SYSLIMIT) : RC_SYSLIMIT;
    if (!dorir_console) search_event();
    // Whatever a command throws ends that command with a return code; the session and the data
    // in memory go on.
    return cmdguard(dispatch);
}

// ---- unabcmd ------------------------------------------------------------------------------

int unabcmd() {
    char* t = gettok(prsestd);
    rclear();
    if (!*t) return error(RC_SYNTAX);
    std::string word = t;
    if (chkname(word.c_str(), 0) && word != ".") {
        c_outlev = 3;
        spout21((word + " is an invalid command name\n").c_str());
        return RC_SYNTAX;
    }
    t = gettok(prsestd);
    if (*t) {
        c_outlev = 3;
        spout21(("\"" + word + " " + t + "\" is an invalid command name\n").c_str());
        return RC_SYNTAX;
    }
    const char* full = word == "." ? "." : findbuiltin(word.c_str());
    if (!full) {
        struct oldest {
            const char* w;
            int min;
        };
        static const oldest olds[] = {{"cnreg", 3},  {"logit", 4}, {"mlogit", 4}, {"ologit", 4},
                                      {"oprobit", 5}, {"probit", 4}, {"regress", 3}, {"tobit", 3}};
        for (const oldest& o : olds)
            if (cmdcmp(word.c_str(), o.w, o.min)) {
                full = o.w;
                break;
            }
    }
    std::string found;
    if (full) {
        found = full;
    } else {
        std::string path;
        if (srchado(word.c_str(), "ado", 1, &path)) found = word;
    }
    if (found.empty()) {
        c_outlev = 3;
        spout21(("command " + word + " not found as either built-in or ado-file\n").c_str());
        return RC_NOTFOUND;
    }
    rmacsave("cmd", found.c_str());
    return 0;
}

}  // namespace dorir
