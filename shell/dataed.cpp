// The data editor's operations: each runs in one frame (switch test, output silenced while the
// dataset routines work, counts saved) around a worker that changes the data and logs what it
// did; a successful operation echoes its log as command lines, a failed one puts the counts back
// and shows its alert.
#include "shell/dataed.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/preserve.h"
#include "engine/data/sort.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/expr/genrep.h"
#include "engine/output/spout.h"
#include "engine/parse/varlist.h"
#include "shell/alerts.h"

namespace dorir::shell {

namespace {

int esw = 0;
bool preserved = false;
int hold_preserve = -1;
std::vector<int> columns;
std::vector<int> held_columns;  // the columns when the data were preserved

void release() {
    columns.clear();
    held_columns.clear();
}
const resetter reset_here({esw, preserved, hold_preserve}, release);

// One logged change.
struct editmsgdf {
    int code;
    int var;
    int lastvar;
    int value;
};

// The log of one operation. Every message is kept (none is dropped), so that the echo replays the
// whole operation.
struct editlogdf {
    int rc = 0;
    u8 hold_outlev = 0;
    int hold_nobs = 0, hold_nvar = 0, hold_ncols = 0;
    std::string errtext;
    bool quiet = false;
    std::vector<editmsgdf> msgs;
    std::string text;
};

void setmsg(editlogdf& log, int code, int var, int value) { log.msgs.push_back({code, var, var, value}); }

void genmissing(editlogdf& log, int var) {
    if (!log.msgs.empty() && log.msgs.back().code == 2 && log.msgs.back().lastvar == var - 1)
        log.msgs.back().lastvar = var;
    else
        setmsg(log, 2, var, 0);
}

void line(const std::string& s) { spout21(s.c_str()); }

std::string typename_of(int var) { return exvtype(typlist[var - 1]); }

void print_msgs(const editlogdf& log) {
    keep lev(c_outlev, u8{1});
    for (const editmsgdf& m : log.msgs) {
        const std::string name = m.var > 0 && m.var <= nvar ? var_name(m.var) : "";
        switch (m.code) {
        case 2:
            for (int v = m.var; v <= m.lastvar; v++) line(std::string("- gen byte ") + var_name(v) + " = .\n");
            break;
        case 3: line("- set obs " + std::to_string(m.value) + "\n"); break;
        case 4: line("- drop " + log.text + "\n"); break;
        case 7: line("- sort " + name + "\n"); break;
        case 8: line("- drop " + name + "\n"); break;
        case 9:
            line("- gen " + typename_of(m.var) + " " + name + " = \"" + log.text + "\" in " + std::to_string(m.value) + "\n");
            break;
        case 10: line("- replace " + name + " = \"" + log.text + "\" in " + std::to_string(m.value) + "\n"); break;
        case 11:
            line("- gen " + typename_of(m.var) + " " + name + " = " + log.text + " in " + std::to_string(m.value) + "\n");
            break;
        case 12:
            line("- replace " + name + " = " + (log.text.empty() ? std::string(".") : log.text) + " in " +
                 std::to_string(m.value) + "\n");
            break;
        default: break;
        }
    }
    spoutflush();
}

void edit_on(editlogdf& log) {
    log.hold_outlev = s_outlev;
    s_outlev = 5;
    log.hold_nobs = nobs;
    log.hold_nvar = nvar;
    log.hold_ncols = static_cast<int>(columns.size());
    i_nvar = nvar;
}

void alert_of(const editlogdf& log, int col) {
    const std::string name = col >= 1 && col <= static_cast<int>(columns.size()) ? var_name(columns[static_cast<size_t>(col - 1)]) : "";
    switch (log.rc) {
    case 100: bigalert(1, "data full; unable to drop variable", nullptr, nullptr, nullptr); break;
    case 101: bigalert(1, "data full; no room to add more variables", nullptr, nullptr, nullptr); break;
    case 102: bigalert(1, "data full; no room to add more observations", nullptr, nullptr, nullptr); break;
    case 103: bigalert(1, "data full; unable to drop observation", nullptr, nullptr, nullptr); break;
    case 104: bigalert(1, ("No; " + name + " is a numeric variable").c_str(), nullptr, nullptr, nullptr); break;
    default: bigalert(1, ("Edit:  error code " + std::to_string(log.rc)).c_str(), nullptr, nullptr, nullptr); break;
    }
}

int edit_off(editlogdf& log, int col, int flags) {
    s_outlev = log.hold_outlev;
    if (!(flags & CH_FAILED)) {
        bumpupdata();
        if ((esw & ESW_ECHO) && !log.quiet) print_msgs(log);
        return flags;
    }
    nobs = log.hold_nobs;
    nvar = log.hold_nvar;
    i_nvar = nvar;
    columns.resize(static_cast<size_t>(log.hold_ncols));
    if (log.quiet && log.rc == 104) return 2;
    alert_of(log, col);
    return log.quiet ? 1 : 0;
}

// A typed text: 0 a number (its value in *value, missing for "" and "."), 1 a string (double
// quotes removed from text).
int class_of_input(std::string& text, double* value) {
    *value = misval;
    size_t b = text.find_first_not_of(' ');
    std::string t = b == std::string::npos ? "" : text.substr(b);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.size() > 245) t.resize(245);
    double x;
    if (!t.empty() && cnvstoz(t.c_str(), &x, 1) == 0) {
        *value = x;
        return 0;
    }
    if (t.empty() || t == ".") return 0;
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return 1;
}

// Observations up to obs: 4 when any were added, 128 when there was no room.
int extend_data_obs(editlogdf& log, int obs) {
    if (nobs >= obs) return 0;
    if (obs >= maxobs) {
        log.rc = 102;
        return CH_FAILED;
    }
    for (int v = 1; v <= nvar; v++)
        for (int j = nobs + 1; j <= obs; j++) {
            if (is_strtype(typlist[v - 1]))
                safe_sstore(v, j, "");
            else
                store(v, j, misval);
        }
    nobs = obs;
    setmsg(log, 3, 0, obs);
    return CH_NOBS;
}

// The count-th name "var#" (# from nvar + 1 up) that no variable has or abbreviates.
std::string newvarname(int count) {
    for (int k = nvar + 1;; k++) {
        std::string name = "var" + std::to_string(k);
        bool taken = false;
        for (int v = 1; v <= nvar && !taken; v++)
            taken = std::strcmp(var_name(v), name.c_str()) == 0 ||
                    (dorir_varabbrev && std::strncmp(var_name(v), name.c_str(), name.size()) == 0);
        if (!taken && --count == 0) return name;
    }
}

// Appends a new all-missing (or empty) variable of the type as the next column; 8 or 128.
int add_next_var(editlogdf& log, int type) {
    std::string name = newvarname(1);
    keep sys(sysflag, u8{1});
    if (addvar(name.c_str(), type)) {
        log.rc = 101;
        return CH_FAILED;
    }
    for (int j = 1; j <= nobs; j++) {
        if (is_strtype(type))
            safe_sstore(nvar, j, "");
        else
            store(nvar, j, misval);
    }
    i_nvar = nvar;
    columns.push_back(nvar);
    return CH_NEWVAR;
}

int extend_data_vars(editlogdf& log, int colindex) {
    int flags = 0;
    while (static_cast<int>(columns.size()) < colindex) {
        if (add_next_var(log, ST_BYTE) & CH_FAILED) return CH_FAILED;
        genmissing(log, nvar);
        flags = CH_NEWVAR;
    }
    return flags;
}

// Rebuilds variable v in type t at its place and under its name, with its type's default
// display format; the value-label set stays only for a numeric type. 0, or 128.
int retype(editlogdf& log, int v, int t) {
    if (change_vartype(v, t, nobs)) {
        log.rc = 100;
        return CH_FAILED;
    }
    dfltfmt(fmtlist[v - 1], t);
    if (is_strtype(t)) lbllist[v - 1][0] = 0;
    return 0;
}

bool has_values(int v) {
    for (int j = 1; j <= nobs; j++)
        if (!ismissing(dorir_data(v, j))) return true;
    return false;
}

int my_edit_field(editlogdf& log, int colindex, int obs, const std::string& oldtext, std::string& text) {
    if (text == oldtext) return 0;
    double value;
    const int isstr = class_of_input(text, &value);
    const int width = std::clamp(static_cast<int>(text.size()), 1, static_cast<int>(ST_STRMAX));
    int flags = extend_data_obs(log, obs);
    if (flags & CH_FAILED) return CH_FAILED;
    int f = extend_data_vars(log, colindex);
    if (f & CH_FAILED) return CH_FAILED;
    flags |= f;
    bool created = false;
    if (colindex == static_cast<int>(columns.size())) {
        int type = isstr ? width : promoted_vartype(ST_BYTE, value);
        if (add_next_var(log, type) & CH_FAILED) return CH_FAILED;
        flags |= CH_NEWVAR;
        created = true;
    }
    const int v = columns[static_cast<size_t>(colindex)];
    int k = var_in_sort(v);
    if (k >= 0) reset_sort(k);
    if (is_numtype(typlist[v - 1])) {
        if (isstr) {
            if (has_values(v)) {
                log.rc = 104;
                return CH_FAILED;
            }
            if (retype(log, v, width) & CH_FAILED) return CH_FAILED;
            safe_sstore(v, obs, text.c_str());
            setmsg(log, 8, v, 0);
            setmsg(log, 9, v, obs);
            log.text = text;
            return flags | CH_VALUE | CH_NAMES;
        }
        const int type = typlist[v - 1];
        if (type == ST_BYTE || type == ST_INT || type == ST_LONG) {
            int t = promoted_vartype(type, value);
            if (t != type && (retype(log, v, t) & CH_FAILED)) return CH_FAILED;
            if (t != type) flags |= CH_NAMES;
        }
        store(v, obs, value);
        setmsg(log, created ? 11 : 12, v, obs);
    } else {
        if (static_cast<int>(text.size()) > typlist[v - 1]) {
            if (retype(log, v, width) & CH_FAILED) return CH_FAILED;
            flags |= CH_NAMES;
        }
        safe_sstore(v, obs, text.c_str());
        setmsg(log, created ? 9 : 10, v, obs);
    }
    log.text = text;
    return flags | CH_VALUE;
}

int field(int col, int obs, bool quiet, int* status, const std::string& oldtext, std::string& text) {
    if (!(esw & ESW_EDIT) || col < 1 || obs < 1) return 0;
    editlogdf log;
    edit_on(log);
    log.quiet = quiet;
    int flags = edit_off(log, col, my_edit_field(log, col - 1, obs, oldtext, text));
    if (status) *status = log.rc == 0 ? 0 : log.rc == 104 ? 2 : 1;
    return log.rc ? CH_FAILED : flags;
}

}  // namespace

void edit_init(int sw, std::vector<int> cols) {
    esw = sw;
    columns = std::move(cols);
    hold_preserve = psvfctr;
    psvfctr = -1;
    preserved = false;
}

void edit_close() {
    if (preserved) {
        i_nvar = nvar;
        restore(1 + 2);
    }
    preserved = false;
    psvfctr = hold_preserve;
    hold_preserve = -1;
    esw = 0;
}

std::vector<int>& edit_columns() { return columns; }
int edit_switch() { return esw; }
bool edit_preserved() { return preserved; }

std::string edit_cell_text(int var, int obs) {
    if (var < 1 || var > nvar || obs < 1 || obs > nobs) return "";
    if (is_strtype(typlist[var - 1])) {
        char b[256];
        return skorvi_data(var, obs, b);
    }
    double x = dorir_data(var, obs);
    if (x == misval) return "";
    for (int k = 1; k <= 26; k++)
        if (x == extmisval(k)) return "." + std::string(1, static_cast<char>('a' + k - 1));
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", x);
    // The shortest text that reads back as the same number.
    for (int p = 1; p <= 17; p++) {
        std::snprintf(b, sizeof b, "%.*g", p, x);
        if (std::strtod(b, nullptr) == x) break;
    }
    return b;
}

int edit_field(int col, int obs, const std::string& oldtext, std::string& text) {
    return field(col, obs, false, nullptr, oldtext, text);
}

int paste_edit_field(int col, int obs, int* status, const std::string& oldtext, std::string& text) {
    return field(col, obs, true, status, oldtext, text);
}

int edit_sort(int col) {
    if (!(esw & ESW_SORT) || col < 1 || col > static_cast<int>(columns.size())) return 0;
    editlogdf log;
    edit_on(log);
    const int v = columns[static_cast<size_t>(col - 1)];
    std::vector<int> keys{v};
    for (int i = 0; srtlist[i]; i++)
        if (srtlist[i] != v) keys.push_back(srtlist[i]);
    std::vector<int> saved(varlist_vr, varlist_vr + lnvar);
    std::vector<rcpvardf> savedr(varlist_rcp, varlist_rcp + lnvar);
    const int savedn = lnvar, s1 = nobs1, s2 = nobs2;
    for (size_t i = 0; i < keys.size(); i++) {
        varlist_vr[i] = keys[i];
        varlist_rcp[i] = {nullptr, keys[i]};
    }
    lnvar = static_cast<int>(keys.size());
    nobs1 = 1;
    nobs2 = nobs;
    int rc = syssort(1);
    std::copy(saved.begin(), saved.end(), varlist_vr);
    std::copy(savedr.begin(), savedr.end(), varlist_rcp);
    lnvar = savedn;
    nobs1 = s1;
    nobs2 = s2;
    if (rc) log.rc = rc;
    else setmsg(log, 7, v, 0);
    return edit_off(log, col, rc ? CH_FAILED : CH_VALUE | CH_NAMES | CH_NOBS);
}

int edit_preserve() {
    i_nvar = nvar;
    if (preserved) {
        restore(1 + 2);
        preserved = false;
    }
    int rc;
    {
        keep lev(s_outlev, u8{5});
        rc = syspreserve(1);
    }
    if (rc) {
        bigalert(1, "Could not preserve; temporary file system error.", "Exit the editor and type verinst.",
                 "See installation instructions.", nullptr);
        return 1;
    }
    preserved = true;
    held_columns = columns;
    keep lev(c_outlev, u8{1});
    line("- preserve\n");
    spoutflush();
    return 0;
}

int edit_restore() {
    if (!preserved) return 0;
    i_nvar = nvar;
    int rc;
    {
        keep lev(s_outlev, u8{5});
        rc = restore(1 + 4);
    }
    if (rc) return 0;
    columns = held_columns;
    keep lev(c_outlev, u8{1});
    line("- restore\n");
    spoutflush();
    return CH_VALUE | CH_NAMES;
}

}  // namespace dorir::shell
