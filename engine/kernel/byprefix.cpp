// The by prefix.
//
// Grammar:
//   by varlist [, sort rc0] : command          varlist: vars [ "(" vars ")" ]
//   bysort varlist [, rc0] : command
// The variables before a parenthesised group are the by variables; the whole list is the order
// the data must be sorted by. A built-in that accepts by is dispatched once per group with the
// in-range and the frame of _n and _N set to the group (byvar 1 for the first group, 2 after,
// when the standard parser reuses what the first group parsed). A byable program is called once
// for all groups (onecall) or once per group (recall); it learns its situation from the hidden
// macros "!BY" and "!BYc", from the locals set_by_env defines and from pbs_sys.
#include "engine/kernel/byprefix.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/plainpaths.h"
#include "engine/base/guards.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/sort.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/data/labfmt.h"
#include "engine/data/numfmt.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/dispatch.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/integrity.h"
#include "engine/kernel/kernel.h"
#include "engine/base/platform.h"
#include "engine/kernel/program.h"
#include "engine/base/tmpnames.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tempnames.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"
#include "engine/base/reset.h"

namespace dorir {

bsddf curbsd;

static const resetter reset_here({curbsd});

std::string bysysname(int kind) { return std::string(kind == 1 ? "!BY" : "!BYc") + std::to_string(bylevel); }

static int errline(const std::string& text, int rc) { return errret(text.c_str(), rc); }

// ---- the part before the colon ---------------------------------------------------------------------

int parseby(int sortdefault, int* rc0) {
    char* rest = const_cast<char*>(wheretok());
    char* colon = std::strchr(rest, ':');
    if (!colon) return required(":");
    *colon = 0;
    settok(rest);
    cmdline line;
    int rc = parse(parsespec{.vable = ABLE_REQUIRED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line);
    *colon = ':';
    if (rc) return rc;
    int sorted = findopt("sort", 1, sortdefault);
    *rc0 = findopt("rc0", 3, 0);
    if ((rc = chkopt())) return rc;
    if (nblist > 1 || (nblist == 1 && blist[0] == 0)) return error(RC_SYNTAX);
    int n = nblist ? blist[0] : line.nvars;
    if (n > maxvar) return error(RC_TOOMANYBYVARS);
    if (sorted && !sortedby(sortkeys(line))) {
        // the sort orders the parsed list over the whole dataset, and stays
        bool moved = false;
        rc = syssort(sortkeys(line), 1, nobs, 0, &moved);
        if (moved) bumpupdata();
        if (rc) return rc;
    }
    if (!sortedby(sortkeys(line))) return error(RC_NOTSORTED);
    for (int k = 0; k < n; k++) sysbylist[k] = static_cast<i16>(line.var(k));
    sysbylist[n] = 0;
    nby = n;
    settok(colon + 1);
    return 0;
}

// ---- groups and headers ------------------------------------------------------------------------------

// Observations i and j agree in every by variable of vars: strings as their texts (sametext),
// numbers as their values. Cells that hold the same bytes hold the same value;
// other bytes are read as values (0 and -0, and the many bytes that read as one missing value,
// are equal).
static bool samegroup(const std::vector<int>& vars, int i, int j) {
    for (int v : vars) {
        const int t = typlist[v - 1];
        const char* a = dtaptr(v, i);
        const char* b = dtaptr(v, j);
        if (is_strtype(t)) {
            if (!sametext(a, b, t)) return false;
            continue;
        }
        switch (t) {
        case ST_BYTE:
            if (*a == *b) continue;
            break;
        case ST_INT:
            if (std::memcmp(a, b, 2) == 0) continue;
            break;
        case ST_LONG:
        case ST_FLOAT:
            if (std::memcmp(a, b, 4) == 0) continue;
            break;
        case ST_DOUBLE:
            if (std::memcmp(a, b, 8) == 0) continue;
            break;
        default: break;
        }
        // Distinct stored integers are distinct values; floating cells may still agree.
        if (t == ST_BYTE || t == ST_INT || t == ST_LONG || cell_double(a, t) != cell_double(b, t)) return false;
    }
    return true;
}

// The last observation of the group that starts at observation start, given in(j), whether
// observation j (after start) is of the group. The prefix runs on data in the order of its
// variables, so a group's observations follow one another and in holds up to the group's end
// and never after it: the first few observations are looked at one by one (where small groups
// end), and past them the step doubles until it passes the end and halves back to it, a few
// dozen looks for a group of any size instead of one an observation (which the plain path,
// "bygroups", keeps).
template <class In>
static int searchend(int start, In in) {
    constexpr int near = 16;
    int end = start;
    for (const int stop = std::min(nobs, start + near); end < stop; end++)
        if (!in(end + 1)) return end;
    if (plainpath(PLAIN_BYGROUPS)) {
        while (end < nobs && in(end + 1)) end++;
        return end;
    }
    int past = nobs + 1;  // the first observation known not to be of the group (or past the data)
    for (i64 step = near; end < nobs; step *= 2) {
        const int probe = static_cast<int>(std::min<i64>(end + step, nobs));
        if (!in(probe)) {
            past = probe;
            break;
        }
        end = probe;
    }
    while (past - end > 1) {
        const int mid = end + (past - end) / 2;
        if (in(mid))
            end = mid;
        else
            past = mid;
    }
    return end;
}

// The last observation of the group that starts at observation start. One by variable of a
// numeric type is looked at for the bytes of the group's first cell, and where they differ as
// samegroup looks.
static int groupend(const std::vector<int>& vars, int start) {
    const auto bytes = [&]<class C>(C) {
        // The cells' place and the map, held here: the reads of cells could otherwise be taken
        // for writes of them.
        const varplace at = placeof(vars[0]);
        const i32* const map = mapj;
        C first;
        std::memcpy(&first, cellat(at, maprow(start - 1)), sizeof first);
        return searchend(start, [&](int j) {
            const u32 p = static_cast<u32>(j - 1);
            C c;
            std::memcpy(&c, cellat(at, static_cast<i32>(p + static_cast<u32>(map[p]))), sizeof c);
            return c == first || samegroup(vars, start, j);
        });
    };
    if (vars.size() == 1) {
        switch (typlist[vars[0] - 1]) {
        case ST_BYTE: return bytes(u8{});
        case ST_INT: return bytes(u16{});
        case ST_LONG:
        case ST_FLOAT: return bytes(u32{});
        case ST_DOUBLE: return bytes(u64{});
        default: break;
        }
    }
    return searchend(start, [&](int j) { return samegroup(vars, start, j); });
}

static std::vector<int> byvars() { return std::vector<int>(sysbylist, sysbylist + nby); }

// The group header: a rule and "-> name = value, ..." for the group's first observation.
static void dsplhdr(const std::vector<int>& vars, int obs) {
    keep outlev(c_outlev, LEV_TEXT);
    newline();
    spoutkdm("{hline}");
    newline();
    std::string text = "-> ";
    for (size_t k = 0; k < vars.size(); k++) {
        int v = vars[k];
        if (k) text += ", ";
        text += var_name(v);
        text += " = ";
        if (is_strtype(typlist[v - 1])) {
            char buf[246];
            text += skorvi_data(v, obs, buf);
        } else {
            void* set = lbllist[v - 1][0] ? vlfind(lbllist[v - 1]) : nullptr;
            std::string s = sreforml(fmtlist[v - 1], set, dorir_data(v, obs));
            text += trimblnk(s.data());
        }
    }
    spout21(text.c_str());
    newline();
}

static void rc0note(int rc) {
    keep outlev(c_outlev, LEV_TEXT);
    char buf[64];
    std::snprintf(buf, sizeof buf, "(return code was %d)\n", rc);
    spout21(buf);
}

// Dispatches the command word word with the tokenizer at pos.
static int redispatch(const char* word, const tokposdf& pos) {
    resettok(&pos);
    const size_t n = strnlen(word, sizeof cmd - 1);
    std::memcpy(cmd, word, n);
    cmd[n] = 0;
    int rc = selreq();
    nvar = i_nvar;
    return rc;
}

// The groups of the built-in the prefix runs: its by variables, the last observation of the
// current group, and the dispatch level of the command that may take the following groups
// (bytakenext); none outside byxeq_bi.
namespace {
struct bigroups {
    const std::vector<int>* vars = nullptr;
    int end = 0;
    int level = -1;
    int dispatched = -1;             // the dispatch level of the command the prefix runs
    std::function<void()> undo;      // byonfailure's, or empty
};
bigroups running;
}  // namespace

// Makes the group that starts at observation start current: its end, the range and frame of
// its command, and the last-group flag.
static void takegroup(int start) {
    running.end = groupend(*running.vars, start);
    nobs1 = nobss1 = start;
    nobs2 = nobss2 = running.end;
    lastby = running.end == nobs ? 1 : 0;
}

void byonfailure(std::function<void()> undo) {
    if (running.vars && dispatchdepth() == running.dispatched) running.undo = std::move(undo);
}

bool bytakenext(int* first, int* last) {
    if (!running.vars || dispatchdepth() != running.level || stopflag || running.end >= nobs || plainpath(PLAIN_BYGROUPS))
        return false;
    *first = running.end + 1;
    takegroup(*first);
    *last = running.end;
    byvar = 2;
    return true;
}

// ---- built-ins ---------------------------------------------------------------------------------------

int byxeq_bi(int rc0) {
    const char* full = findbyablebuiltin(cmd);
    static const char* const quiet[] = {"generate", "replace", "drop", "keep", "assert"};
    bool headers = true;
    for (const char* q : quiet)
        if (full && std::strcmp(full, q) == 0) headers = false;
    if (!headers) rc0 = 0;
    std::string word = cmd;
    tokposdf pos;
    stattok(&pos);
    const std::vector<int> vars = byvars();
    bynvaronexit = -1;
    byvar = 1;
    // The groups are one command: the checking build checks after the whole run.
    const groupchecks once;
    // However the run ends, the data keep the variables the command asked for at its end: the
    // working variable of the groups goes, and so does the new variable of a run that stopped
    // before its last group (Break), whose groups not run would hold no values of their own.
    const onexit counts([] {
        if (bynvaronexit != -1) nvar = i_nvar = bynvaronexit;
    });
    // The groups after the first reuse only a parse of this run: one left by an earlier run
    // that stopped early is dropped.
    rmvlist();
    // The command dispatched for a group may take the groups after it (bytakenext): the next
    // group starts after the one it ended with. Commands that show headers take one at a time.
    const keep groups(running, bigroups{&vars, 0, headers ? -1 : dispatchdepth() + 1, dispatchdepth() + 1, {}});
    // A run that ends with a code puts back what the command asked to (byonfailure).
    const auto failed = [](int rc) {
        if (rc && running.undo) running.undo();
        return rc;
    };
    for (int start = 1; start <= nobs;) {
        takegroup(start);
        if (headers && s_outlev <= SHOW_TEXT) dsplhdr(vars, start);
        if (stopflag) return failed(1);
        int rc = redispatch(word.c_str(), pos);
        if (rc) {
            if (!(rc0 && rc > 1)) return failed(rc);
            rc0note(rc);
        }
        byvar = 2;
        start = running.end + 1;
    }
    // A command that took the last group itself left the programs of the groups behind.
    rmvlist();
    if (!headers) return failed(stopflag);
    // The groups' output ends with an ended line.
    keep outlev(c_outlev, LEV_TEXT);
    newline();
    return 0;
}

// ---- byable programs ---------------------------------------------------------------------------------

// "!BY": the rc0 flag, a blank and the names of the by variables.
static int setbymacro(int rc0) {
    std::string text = rc0 ? "1" : "0";
    for (int v : byvars()) {
        text += ' ';
        text += var_name(v);
    }
    return macresave(bysysname(1).c_str(), text.c_str());
}

int byxeq_ado1(int rc0) {
    if (int rc = setbymacro(rc0)) return rc;
    std::string word = cmd;
    tokposdf pos;
    stattok(&pos);
    pbs_msg = bysysdf{1, 1, nobs, 1, 1, {0, 0}};
    int rc = redispatch(word.c_str(), pos);
    pbs_msg.mode = 0;
    macerase(bysysname(1).c_str());
    return rc;
}

// Ordinal suffix of k: "st", "nd", "rd" or "th".
static const char* ordinal(int k) {
    if (k % 100 >= 11 && k % 100 <= 13) return "th";
    switch (k % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
    }
}

// The by variables named in the "!BY" macro (they may have moved); 0 or a return code.
static int lookupbyvars(std::vector<int>* vars) {
    const char* text = macptr(bysysname(1).c_str());
    if (!text) return error2(NAME_NOTFOUND, "by variables");
    vars->clear();
    const char* p = text[0] ? text + 1 : text;
    for (;;) {
        while (*p == ' ') p++;
        if (!*p) break;
        const char* e = p;
        while (*e && *e != ' ') e++;
        std::string name(p, e);
        int v = sysfindvar(name.c_str());
        if (!v) return varnotfound(name.c_str());
        vars->push_back(v);
        p = e;
    }
    return 0;
}

int byxeq_ado2(int mode, int rc0) {
    if (int rc = setbymacro(0)) return rc;
    const std::string cname = bysysname(2);
    {
        const char* line = lwheretok() ? lwheretok() : wheretok();
        if (int rc = macresave(cname.c_str(), skipblnk(line))) {
            macerase(bysysname(1).c_str());
            return rc;
        }
    }
    bsddf table;
    char marker[9];
    mktmpvn(marker);
    int rc = addvar(marker, ST_LONG);
    if (rc) {
        macerase(bysysname(1).c_str());
        macerase(cname.c_str());
        return rc;
    }
    i_nvar = nvar;
    table.marker = marker;
    {
        const std::vector<int> vars = byvars();
        const int mv = nvar;
        for (int start = 1; start <= nobs;) {
            if (pollbreak()) {
                rc = 1;
                break;
            }
            const int end = groupend(vars, start);
            table.ngroups++;
            table.first.push_back(start);
            table.last.push_back(end);
            for (int j = start; j <= end; j++) istore(mv, j, table.ngroups);
            start = end + 1;
        }
    }
    if (!rc) {
        keep context(dorir_adobycontext, u8{1});
        const groupchecks once;
        for (int k = 1; k <= table.ngroups; k++) {
            std::string line;
            if (const char* m = macptr(cname.c_str())) line = m;
            if (line.empty()) {
                rc = error(RC_BYNOLINE);
                break;
            }
            settok(line.c_str());
            take_cmd_word();
            std::string word = cmd;
            tokposdf pos;
            stattok(&pos);
            std::vector<int> vars;
            if ((rc = lookupbyvars(&vars))) break;
            int mv = sysfindvar(table.marker.c_str());
            if (!mv) {
                rc = errline("by marker variable " + table.marker + " not found\n", 111);
                break;
            }
            int at = 0;
            for (int j = 1; j <= nobs && !at; j++)
                if (dorir_data(mv, j) == k) at = j;
            if (!at) {
                rc = errline(std::to_string(k) + ordinal(k) + " by group not found\n", 111);
                break;
            }
            if (mode == 2 && s_outlev <= SHOW_TEXT) dsplhdr(vars, at);
            table.current = k;
            pbs_msg = bysysdf{k, table.first[static_cast<size_t>(k - 1)], table.last[static_cast<size_t>(k - 1)],
                              static_cast<u8>(mode), static_cast<u8>(k == table.ngroups), {0, 0}};
            curbsd = table;
            rc = redispatch(word.c_str(), pos);
            if (rc == RC_NOOBS_NOTE || rc == RC_INSUFFOBS) rc = 0;
            if (rc) {
                if (!(rc0 && rc > 1)) break;
                rc0note(rc);
                rc = 0;
            }
        }
    }
    pbs_msg.mode = 0;
    if (int mv = sysfindvar(table.marker.c_str())) dropvar(mv);
    macerase(bysysname(1).c_str());
    macerase(cname.c_str());
    curbsd = bsddf{};
    return rc;
}

void set_by_env() {
    macerase("__byvars");
    const char* text = macptr(bysysname(1).c_str());
    if (!text) return;
    std::string all = text;
    const char* names = skipblnk(all.c_str() + (all.empty() ? 0 : 1));
    macresave("__byvars", names);
    if (all[0] == '1') macresave("__byrc0", ", rc0");
    pbs_sys = pbs_msg;
    if (pbs_msg.mode != 1) macresave("__byindex", curbsd.marker.c_str());
    pbs_msg.mode = 0;
}

// ---- the prefix ----------------------------------------------------------------------------------------

// Whether the command the prefix runs is a second by prefix, typed at once or behind quietly
// and noisily (each with its optional colon). The tokenizer is left where it was.
static bool secondby() {
    tokposdf pos;
    stattok(&pos);
    std::string word = cmd;
    bool second = false;
    for (;;) {
        const char* full = findbuiltin(word.c_str());
        if (!full) break;
        if (std::strcmp(full, "by") == 0 || std::strcmp(full, "bysort") == 0) {
            second = true;
            break;
        }
        if (std::strcmp(full, "quietly") != 0 && std::strcmp(full, "noisily") != 0) break;
        gettok(prsestd);
        if (std::strcmp(token, ":") == 0) gettok(prsestd);
        word = token;
    }
    resettok(&pos);
    return second;
}

int byprefix(int sortdefault) {
    static const char* const multiple = "multiple by's not allowed\n";
    if (byvar || by_is_locked) return errret(multiple, RC_SYNTAX);
    int rc0 = 0;
    if (int rc = parseby(sortdefault, &rc0)) return rc;
    take_cmd_word();
    if (secondby()) return errret(multiple, RC_SYNTAX);
    if (findbyablebuiltin(cmd)) {
        int rc = byxeq_bi(rc0);
        byvar = 0;
        lastby = 1;
        return rc;
    }
    if (const char* full = findbuiltin(cmd)) return errline(std::string(full) + " may not be combined with by\n", 190);
    int mode = byability(cmd);
    if (mode == 9) {
        by_is_locked = 1;
        int rc = autoload("ado", 1);
        by_is_locked = 0;
        if (rc) return rc;
        mode = byability(cmd);
        if (mode == 9) return error(RC_BYABILITY);
    }
    if (mode == 0) return errline(std::string(cmd) + " may not be combined with by\n", 190);
    if (bylevel >= 100) return errret("too many nested by's\n", RC_TOOMANYMACROS);
    bylevel++;
    int rc = mode == 1 ? byxeq_ado1(rc0) : byxeq_ado2(mode, rc0);
    bylevel--;
    pbs_msg.mode = 0;
    return rc;
}

// ---- sort preservation ----------------------------------------------------------------------------------

int sort_preserve() {
    sortcounter++;
    const std::string rname = std::to_string(sortcounter);
    char idx[9];
    if (int rc = mkidxvar(idx)) {
        sortcounter--;
        return rc;
    }
    int n = 0;
    while (srtlist[n]) n++;
    char* p = static_cast<char*>(dmadd(rname.c_str(), DM_BYSORT, n, static_cast<u64>(n + 1) * 33));
    if (!p) {
        dropvar(nvar);
        sortcounter--;
        return RC_STOREMEM;
    }
    std::memset(p, 0, static_cast<size_t>(n + 1) * 33);
    for (int k = 0; k < n; k++) std::snprintf(p + 33 * k, 33, "%s", var_name(srtlist[k]));
    std::snprintf(p + 33 * n, 33, "%s", idx);
    if (int rc = macresave("__sortindex", idx)) {
        dmrm(p);
        sortcounter--;
        return rc;
    }
    return 0;
}

int sort_restore(int restore) {
    const std::string rname = std::to_string(sortcounter);
    int n = 0;
    char* p = static_cast<char*>(dmfind(rname.c_str(), DM_BYSORT, &n));
    sortcounter--;
    if (!p) return restore ? error(RC_SORTINDEX) : 0;
    std::vector<std::string> names;
    for (int k = 0; k < n; k++) names.emplace_back(p + 33 * k);
    std::string idx = p + 33 * n;
    dmrm(p);
    int rc = 0;
    if (restore) {
        std::vector<int> vars;
        for (const std::string& s : names)
            if (int v = sysfindvar(s.c_str())) vars.push_back(v);
        if (vars.size() != names.size() || !sysfindvar(idx.c_str())) {
            rc = error(RC_SORTLOST);
        } else {
            rc = sysidxsort(vars, idx.c_str(), 0);
        }
    }
    if (int v = sysfindvar(idx.c_str())) dropvar(v);
    return rc;
}

// ---- by(varname) of the legacy graph commands -------------------------------------------------------------

int byoptp() {
    name_t name;
    findargname("by", 2, name);
    if (!name[0]) return 0;
    int v = genfindvar(name);
    return v > 0 ? v : 0;
}

int byoptc(int var, int from, int* to, int* starts, int* ends, int max) {
    if (var == 0) {
        if (max < 1) return -134;
        starts[0] = from;
        ends[0] = *to;
        return 1;
    }
    const bool isstr = is_strtype(typlist[var - 1]);
    char cur[246], buf[246];
    double curx = 0;
    int groups = 0;
    for (int j = from; j <= *to; j++) {
        if (!selobs(j)) continue;
        if (isstr) {
            // Empty strings sort first: they come before the first group or out of order.
            if (groups == 0 && skorvi_data(var, j, buf)[0] == 0) continue;
        } else if (ismissing(dorir_data(var, j))) {
            // Missing values sort last: the grouping ends here.
            for (int k = j + 1; k <= *to; k++)
                if (selobs(k) && !ismissing(dorir_data(var, k))) return -error(RC_NOTSORTED);
            if (groups) ends[groups - 1] = j - 1;
            *to = j - 1;
            return groups;
        }
        int c = 1;
        if (groups > 0) {
            if (isstr) {
                c = std::strcmp(skorvi_data(var, j, buf), cur);
            } else {
                double x = dorir_data(var, j);
                c = x < curx ? -1 : x > curx ? 1 : 0;
            }
        }
        if (c < 0) return -error(RC_NOTSORTED);
        if (c > 0) {
            if (groups >= max) return -error(RC_TOOMANYVALUES);
            starts[groups++] = j;
            if (isstr)
                skorvi_data(var, j, cur);
            else
                curx = dorir_data(var, j);
        }
        ends[groups - 1] = j;
    }
    return groups;
}

}  // namespace dorir
