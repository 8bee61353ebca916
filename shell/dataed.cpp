// The data editor's operations: each runs in one frame (switch test, output silenced while the
// dataset routines work, counts saved) around a worker that changes the data and logs what it
// did; a successful operation echoes its log as command lines, a failed one puts the counts back
// and shows its alert.
#include "shell/dataed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/rc.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/base/textout.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/memory.h"
#include "engine/data/numfmt.h"
#include "engine/data/vlabel.h"
#include "engine/files/dta/preserve.h"
#include "engine/data/sort.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/dialog/dlgpgm.h"
#include "engine/expr/genrep.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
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
    u8 hold_outlev = SHOW_ALL;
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
    keep lev(c_outlev, u8{LEV_TEXT});
    for (const editmsgdf& m : log.msgs) {
        const std::string name = m.var > 0 && m.var <= nvar ? var_name(m.var) : "";
        switch (m.code) {
        case 2:
            for (int v = m.var; v <= m.lastvar; v++) line(std::string("- gen byte ") + var_name(v) + " = .\n");
            break;
        case 3: line("- set obs " + std::to_string(m.value) + "\n"); break;
        case 4: line("- drop " + log.text + "\n"); break;
        case 5: line("- drop in " + std::to_string(m.value) + "\n"); break;
        case 6:
            if (m.var > 0 && m.var <= nvar && is_strtype(typlist[m.var - 1]))
                // A value that holds a double quote goes in compound quotes, so that the echo
                // is the command that drops those observations.
                line("- drop if " + name + " == " + quotestr(log.text) + "\n");
            else
                line("- drop if " + name + " == " + log.text + "\n");
            break;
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
        case 13: line("- rename " + log.text + " " + name + "\n"); break;
        case 14: line("- label var " + name + " \"" + log.text + "\"\n"); break;
        case 15: line("- format " + name + " " + log.text + "\n"); break;
        default: break;
        }
    }
    spoutflush();
}

void edit_on(editlogdf& log) {
    log.hold_outlev = s_outlev;
    s_outlev = SHOW_NONE;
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
    case 105:
        bigalert(1, (log.errtext + " is not a valid name").c_str(), "Names are 1-32 characters long and start with",
                 "a letter or underscore", nullptr);
        break;
    case 106: bigalert(1, ("Another variable is already named " + log.errtext).c_str(), nullptr, nullptr, nullptr); break;
    case 107:
        bigalert(1, "The new name is too long.", "Names are 1-32 characters long and start with", "a letter or underscore",
                 nullptr);
        break;
    case 108: bigalert(1, "Variable does not exist yet.", "Put some data in the column first.", nullptr, nullptr); break;
    case 109: bigalert(1, (log.errtext + " is not a valid display format.").c_str(), nullptr, nullptr, nullptr); break;
    default: bigalert(1, ("Edit:  error code " + std::to_string(log.rc)).c_str(), nullptr, nullptr, nullptr); break;
    }
}

int edit_off(editlogdf& log, int col, int flags) {
    s_outlev = log.hold_outlev;
    // An edit ends as a command does: the pages of data that shrank go back, counting the
    // observations a failed edit added and takes away again.
    givebackrows();
    onexit trimmed([] { givebackrows(); });
    if (!(flags & CH_FAILED)) {
        bumpupdata();
        // A paste echoes its changes like typing, so that the log replays it.
        if (esw & ESW_ECHO) print_msgs(log);
        return flags;
    }
    nobs = log.hold_nobs;
    nvar = log.hold_nvar;
    i_nvar = nvar;
    columns.resize(static_cast<size_t>(log.hold_ncols));
    if (log.quiet && log.rc == RC_NOTHINGTOINPUT) return 2;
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
        log.rc = RC_TOOFEWVARS;
        return CH_FAILED;
    }
    addobs(obs);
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
        log.rc = RC_NOTALLOWED;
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
        log.rc = RC_REQUIRED;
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

int my_edit_field(editlogdf& log, int colindex, int obs, std::string& text) {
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
                log.rc = RC_NOTHINGTOINPUT;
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

// Whether the cell holds the number text reads as already, as its storage type keeps it (70.0
// over 70, "" over the missing value that shows as "."): storing it would change nothing.
bool holds_already(int col, int obs, const std::string& text) {
    const int v = column_var(col);
    if (!v || obs > nobs || !is_numtype(typlist[v - 1])) return false;
    std::string t = text;
    double x;
    if (class_of_input(t, &x) != 0) return false;
    const double now = dorir_data(v, obs);
    const int type = typlist[v - 1];
    if (type == ST_FLOAT || type == ST_OLDFLOAT) return static_cast<float>(x) == static_cast<float>(now);
    return x == now;
}

int field(int col, int obs, bool quiet, int* status, const std::string& oldtext, std::string& text) {
    if (!(esw & ESW_EDIT) || col < 1 || obs < 1) return 0;
    // The text the cell shows, typed back, is no change: not even the data's changed mark
    // moves (the frame's end counts every operation that ran as a change).
    if (text == oldtext || holds_already(col, obs, text)) {
        if (status) *status = 0;
        return 0;
    }
    editlogdf log;
    edit_on(log);
    log.quiet = quiet;
    int flags = edit_off(log, col, my_edit_field(log, col - 1, obs, text));
    if (status) *status = log.rc == 0 ? 0 : log.rc == RC_NOTHINGTOINPUT ? 2 : 1;
    return log.rc ? CH_FAILED : flags;
}

// Makes list the parsed variable list while a dataset routine that works on it runs, then puts
// the user's list back.
struct punlist {
    std::vector<int> vr;
    std::vector<rcpvardf> rcp;
    int n;
    explicit punlist(const std::vector<int>& list)
        : vr(varlist_vr, varlist_vr + lnvar), rcp(varlist_rcp, varlist_rcp + lnvar), n(lnvar) {
        for (size_t i = 0; i < list.size(); i++) {
            varlist_vr[i] = list[i];
            varlist_rcp[i] = {nullptr, list[i]};
        }
        lnvar = static_cast<int>(list.size());
    }
    ~punlist() {
        std::copy(vr.begin(), vr.end(), varlist_vr);
        std::copy(rcp.begin(), rcp.end(), varlist_rcp);
        lnvar = n;
    }
    punlist(const punlist&) = delete;
    punlist& operator=(const punlist&) = delete;
};

std::string trimmed(const std::string& t) {
    size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = t.find_last_not_of(' ');
    return t.substr(a, b - a + 1);
}

// Drops the work variables a dataset routine left after the editor's own variables.
void drop_work_vars(int keepn) {
    while (nvar > keepn) dropvar(nvar);
    i_nvar = nvar;
}

int my_format(editlogdf& log, int v, std::string fmt) {
    if (!v) return 0;
    fmt = trimmed(fmt);
    if (fmt == fmtlist[v - 1]) return 0;
    fmtinfodf fi;
    if (chkfmt(fmt.c_str(), is_strtype(typlist[v - 1]) ? 12 : 11, &fi)) {
        log.errtext = fmt.substr(0, 50);
        log.rc = RC_TYPEMISMATCH;
        return CH_FAILED;
    }
    copyz(fmtlist[v - 1], fmt);
    setmsg(log, 15, v, 0);
    log.text = fmt;
    return CH_VALUE | CH_NAMES;
}

int my_vlabel(editlogdf& log, int v, const std::string& label) {
    if (!v) return 0;
    std::string t;
    for (char c : label)
        if (c != '"') t += c;
    if (t.size() > VARLAB_MAX) t.resize(VARLAB_MAX);
    const char* cur = getvarlab(var_name(v));
    if (t == (cur ? cur : "")) return 0;
    putvarlab(var_name(v), t.c_str());
    setmsg(log, 14, v, 0);
    log.text = t;
    return 0;
}

int my_rename(editlogdf& log, int v, std::string name) {
    if (!v) {
        log.rc = RC_STRINGVAR;
        return CH_FAILED;
    }
    name = trimmed(name);
    if (name == var_name(v)) return 0;
    log.text = var_name(v);
    int rc = name.find(' ') != std::string::npos || name.empty() ? 198 : sysrenam(v, name.c_str());
    if (rc == 0) {
        setmsg(log, 13, v, 0);
        return CH_NAMES;
    }
    log.errtext = name;
    log.rc = name.size() > 32 ? 107 : rc == RC_DEFINED ? 106 : 105;
    return CH_FAILED;
}

int my_dropvar(editlogdf& log, int col, bool logit) {
    const int v = col >= 1 && col <= static_cast<int>(columns.size()) ? columns[static_cast<size_t>(col - 1)] : 0;
    if (!v) return 0;
    const int n0 = nobs;
    if (logit) log.text = var_name(v);
    dropvar(v);
    i_nvar = nvar;
    columns.erase(columns.begin() + (col - 1));
    for (int& c : columns)
        if (c > v) c--;
    if (logit) setmsg(log, 4, 0, 0);
    return nobs != n0 ? CH_VALUE | CH_NAMES | CH_NOBS : CH_VALUE | CH_NAMES;
}

// Deletes observations through stdelete: mode 0 the range lo..hi, mode 3 those whose value of
// var equals that of obs. 0 or 128.
int delete_obs(editlogdf& log, int mode, int var, int obs, int lo, int hi) {
    cmdline range;  // observations lo..hi, no if condition
    range.first = lo;
    range.last = hi;
    keep by(byvar, 0);
    const int n = nvar;
    int rc = stdelete(range, mode, var, obs);
    drop_work_vars(n);
    if (rc) {
        log.rc = RC_TOOMANYVARS;
        return CH_FAILED;
    }
    return 0;
}

}  // namespace

int edit_format(int col, const std::string& fmt) {
    if (!(esw & ESW_EDIT)) return 0;
    editlogdf log;
    edit_on(log);
    return edit_off(log, col, my_format(log, column_var(col), fmt));
}

int edit_vlabel(int col, const std::string& label) {
    if (!(esw & ESW_EDIT)) return 0;
    editlogdf log;
    edit_on(log);
    return edit_off(log, col, my_vlabel(log, column_var(col), label));
}

int edit_rename(int col, const std::string& name) {
    if (!(esw & ESW_EDIT)) return 0;
    editlogdf log;
    edit_on(log);
    return edit_off(log, col, my_rename(log, column_var(col), name));
}

int edit_dropvar(int col) {
    if (!(esw & ESW_DROP)) return 0;
    editlogdf log;
    edit_on(log);
    return edit_off(log, col, my_dropvar(log, col, true));
}

int edit_dropobs(int obs) {
    if (!(esw & ESW_DROP) || obs < 1 || obs > nobs) return 0;
    editlogdf log;
    edit_on(log);
    int f = delete_obs(log, 0, 0, 0, obs, obs);
    if (!f) setmsg(log, 5, 0, obs);
    return edit_off(log, 0, f ? f : CH_VALUE | CH_NOBS);
}

int edit_dropall(int col, int obs, const std::string& valuetext) {
    const int v = column_var(col);
    if (!(esw & ESW_DROP) || !v || obs < 1 || obs > nobs) return 0;
    editlogdf log;
    edit_on(log);
    log.text = valuetext;
    int f = delete_obs(log, 3, v, obs, 1, nobs);
    if (!f) setmsg(log, 6, v, 0);
    return edit_off(log, col, f ? f : CH_VALUE | CH_NOBS);
}

std::vector<char> edit_equal_marks(int col, int obs) {
    const int v = column_var(col);
    std::vector<char> m(static_cast<size_t>(nobs) + 1, 0);
    if (!v || obs < 1 || obs > nobs) return m;
    const bool str = is_strtype(typlist[v - 1]);
    const double x = str ? 0 : dorir_data(v, obs);
    for (int j = 1; j <= nobs; j++)
        m[static_cast<size_t>(j)] = str ? sametext(dtaptr(v, j), dtaptr(v, obs), typlist[v - 1])
                                        : dorir_data(v, j) == x;
    return m;
}

int edit_count_to_del(int col, int obs) {
    std::vector<char> m = edit_equal_marks(col, obs);
    return static_cast<int>(std::count(m.begin(), m.end(), 1));
}

int edit_label_values(int col, const std::string& set) {
    const int v = column_var(col);
    if (!(esw & ESW_EDIT) || !v || !is_numtype(typlist[v - 1])) return 0;
    if (set == lbllist[v - 1]) return 0;
    copyz(lbllist[v - 1], set);
    bumpupdata();
    if (esw & ESW_ECHO) {
        keep lev(c_outlev, u8{LEV_TEXT});
        line("- label values " + std::string(var_name(v)) + (set.empty() ? "" : " " + set) + "\n");
        spoutflush();
    }
    return CH_VALUE;
}

int column_var(int col) {
    return col >= 1 && col <= static_cast<int>(columns.size()) ? columns[static_cast<size_t>(col - 1)] : 0;
}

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

void edit_order() {
    if (static_cast<int>(columns.size()) != nvar) return;
    keep lev(s_outlev, SHOW_NONE);
    punlist pun(columns);
    vorder(current_cmdline());
}
int edit_switch() { return esw; }
bool edit_preserved() { return preserved; }

std::string edit_cell_text(int var, int obs) {
    if (var < 1 || var > nvar || obs < 1 || obs > nobs) return "";
    const int t = typlist[var - 1];
    if (is_strtype(t)) {
        char b[256];
        return skorvi_data(var, obs, b);
    }
    // The number as the cell shows it: "%15.0g" for long and double, "%9.0g" for the narrower
    // types, so that 70 reads "70" (the shortest text that reads back, "7e+01", is no text a
    // user typed). Always with a decimal point, even under set dp comma: the field's text is
    // read back as a number, and "21,4" would read as a string.
    const bool wide = t == ST_LONG || t == ST_DOUBLE || t == ST_OLDLONG || t == ST_OLDDOUBLE;
    keep point(dorir_dpc, u8{0});
    const std::string s = sreforms(wide ? "%15.0g" : "%9.0g", dorir_data(var, obs));
    const size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a);
}

std::string edit_value_text(int var, int obs) {
    if (var < 1 || var > nvar || obs < 1 || obs > nobs) return "";
    if (is_strtype(typlist[var - 1])) return edit_cell_text(var, obs);
    const double x = dorir_data(var, obs);
    if (ismissing(x)) return mvprform(x);
    char b[40];
    // A whole number as its digits (70, not 7e+01); else the shortest text that reads back as
    // the same number: for a float variable, the same float (21.4, not the
    // 21.399999618530273 that the float is as a double).
    if (x == std::floor(x) && std::fabs(x) < 1e15) {
        std::snprintf(b, sizeof b, "%.0f", x);
        return b;
    }
    const int t = typlist[var - 1];
    const bool single = t == ST_FLOAT || t == ST_OLDFLOAT;
    for (int p = 1; p <= 17; p++) {
        std::snprintf(b, sizeof b, "%.*g", p, x);
        const double back = std::strtod(b, nullptr);
        if (single ? static_cast<float>(back) == static_cast<float>(x) : back == x) break;
    }
    return b;
}

int edit_field(int col, int obs, const std::string& oldtext, std::string& text) {
    return field(col, obs, false, nullptr, oldtext, text);
}

int paste_edit_field(int col, int obs, int* status, const std::string& oldtext, std::string& text) {
    return field(col, obs, true, status, oldtext, text);
}

int edit_sort(int col, std::vector<int>* order) {
    if (!(esw & ESW_SORT) || col < 1) return 0;
    editlogdf log;
    edit_on(log);
    const int v = column_var(col);
    if (!v) {
        log.rc = RC_STRINGVAR;
        return edit_off(log, col, CH_FAILED);
    }
    // The keys: the column's variable, then the earlier keys; a work variable holding each
    // observation's number comes last, so that ties keep their order and the caller learns
    // where each observation went.
    std::vector<int> keys{v};
    for (int i = 0; srtlist[i]; i++)
        if (srtlist[i] != v) keys.push_back(srtlist[i]);
    const int n = nvar;
    const int w = addwrkvar(ST_LONG, 1);
    if (w < 0) {
        log.rc = RC_NOTALLOWED;
        return edit_off(log, col, CH_FAILED);
    }
    for (int j = 1; j <= nobs; j++) istore(w, j, j);
    keys.push_back(w);
    const int rc = syssort_u(keys, 1, nobs, 1);
    if (order) {
        order->assign(static_cast<size_t>(nobs) + 1, 0);
        for (int j = 1; j <= nobs; j++) (*order)[static_cast<size_t>(j)] = idata(w, j);
    }
    drop_work_vars(n);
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
        keep lev(s_outlev, SHOW_NONE);
        rc = syspreserve(1);
    }
    if (rc) {
        bigalert(1, "Could not preserve; temporary file system error.", "Exit the editor and type verinst.",
                 "See installation instructions.", nullptr);
        return 1;
    }
    preserved = true;
    held_columns = columns;
    keep lev(c_outlev, u8{LEV_TEXT});
    line("- preserve\n");
    spoutflush();
    return 0;
}

int edit_restore() {
    if (!preserved) return 0;
    i_nvar = nvar;
    int rc;
    {
        keep lev(s_outlev, SHOW_NONE);
        rc = restore(1 + 4);
    }
    if (rc) return 0;
    columns = held_columns;
    keep lev(c_outlev, u8{LEV_TEXT});
    line("- restore\n");
    spoutflush();
    return CH_VALUE | CH_NAMES;
}

}  // namespace dorir::shell
