// The serset command: creation from the dataset and the smoothers, use, sort, summarize, drop,
// clear, discard, dir, dump, reset_id and set; and the file command's serset hooks go through
// serblock.cpp. The store itself is serset.cpp; the pass of create over the dataset, use and sort
// are engine/graphics/serdata.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/tables/sumstats.h"
#include "engine/graphics/serdata.h"
#include "engine/graphics/serset.h"
#include "engine/graphics/sersmooth.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/numlist.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"

namespace dorir {

namespace {

// Adds the newline itself, so callers pass their text without one, and hands back errret's result
// for use in a return statement.
int errs(const std::string& text, int rc) { return errret((text + "\n").c_str(), rc); }

// A negative serset_current() means that no serset is in use. Subcommands that work on the current
// serset call this before they touch it.
int needcurrent() { return serset_current() < 0 ? errs("no serset in use", 198) : 0; }

// Nothing may follow.
int noextra() { return *gettok(prsestd) ? error(RC_SYNTAX) : 0; }

// A serset variable given by the next token (name or 1-based number): its 0-based number, or
// minus the lookup's code (printed).
int getsvar(int* v) {
    std::string t = gettok(prsestd);
    if (t.empty()) return error(RC_SYNTAX);
    int r = serset_varnum(t.c_str(), 1);
    // The lookup reports failure as a negative number, which is turned into a positive return
    // code: -111 becomes 111. *v is not written on failure.
    if (r < 0) return r == -1 ? 1 : -r;
    *v = r;
    return 0;
}

void retvals() {
    retval_clear();
    serinit_set_retvals();
}

// ---- create --------------------------------------------------------------------------------

int serset_create() {
    // Old results are cleared before parsing, so a create that fails on its syntax does not leave
    // the results of an earlier command behind.
    retval_clear();
    cmdline line;
    if (int rc = parse({.vable = ABLE_REQUIRED, .opable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL}, &line)) return rc;
    if (line.nvars > SER_MAXVARS) return error(RC_TOOMANYVARS);
    // omitall stands for omitallmiss (and omitany, omitdup for theirs): seven letters suffice.
    static const char* const words[] = {"omitanymiss", "omitallmiss", "omitdupmiss", "omitnothing"};
    // The shortest forms are omitany, omitall, omitdup and omitn.
    static const int mins[] = {7, 7, 7, 5};
    // Modes count from 1 in the order of words, so the default 3 is the same as giving
    // omitdupmiss. given counts the options found, because mode alone would keep just the last of
    // them.
    int mode = 3, given = 0;
    for (int m = 0; m < 4; m++)
        if (findopt(words[m], mins[m], 0) == 1) {
            mode = m + 1;
            given++;
        }
    // At most 10 sort variables are asked for; the array starts zeroed and has one element to
    // spare.
    int sortvars[11] = {};
    int nsort = findvlist("sort", 4, sortvars, 10);
    if (int rc = chkopt()) return rc;
    if (given > 1) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spoutkdm("{p}may only specify one of options omitanymiss, omitallmiss, omitdupmiss, and omitnothing{p_end}\n");
        return RC_SYNTAX;
    }
    // This works on the current command line and not on the copy in line, which is why the copy is
    // taken again before ser_create gets it.
    if (int rc = rcpfixvarlist()) return rc;
    line = current_cmdline();  // the list with its time-series operators applied
    return ser_create(line, mode, sortvars, nsort);
}

// ---- smoothers -----------------------------------------------------------------------------

int serset_create_cspline() {
    if (int rc = needcurrent()) return rc;
    int yv, xv;
    // The two variables belong to the serset and not to the dataset, so they are taken as plain
    // tokens, y first. What parse sees after them may hold options but no variable list.
    if (int rc = getsvar(&yv)) return rc;
    if (int rc = getsvar(&xv)) return rc;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    // Without the option n is 5; a value outside 1 to 300 is refused before any work is done.
    int n = findopta("n", 1, 5);
    if (int rc = chkopt()) return rc;
    if (int rc = chkrange("n()", n, 1, 300)) return rc;
    return ser_cspline(yv, xv, n);
}

// Takes y, x and an optional third variable, then options. wv stays -1 when no third variable is
// given.
int serset_create_xmedians() {
    if (int rc = needcurrent()) return rc;
    int yv, xv, wv = -1;
    if (int rc = getsvar(&yv)) return rc;
    if (int rc = getsvar(&xv)) return rc;
    // The next token is looked at without being taken. In "y x, bands(20)" it is the comma, so wv
    // stays -1 and the comma is left for parse; in "y x w" it is w, which getsvar then reads.
    const char* p = peektok_chr();
    if (p && *p && *p != ',') {
        if (int rc = getsvar(&wv)) return rc;
    }
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    int logx = findopt("logx", 4, 0) == 1, logy = findopt("logy", 4, 0) == 1;
    // Both limits start as missing, so a limit that was not given can be told from any real
    // number.
    double xmin = misval, xmax = misval;
    findoptv("xmin", 4, &xmin, 1, 0);
    findoptv("xmax", 4, &xmax, 1, 0);
    int bands = findopta("bands", 5, 200);
    if (int rc = chkopt()) return rc;
    if (int rc = chkrange("bands()", bands, 1, 200)) return rc;
    return ser_xmedians(yv, xv, wv, logx, logy, xmin, xmax, bands);
}

// ---- use, sort, summarize ------------------------------------------------------------------

int serset_use() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    int clear = findopt("clear", 5, 0) == 1;
    if (int rc = chkopt()) return rc;
    if (int rc = needcurrent()) return rc;
    // Changed data are given up only if clear is typed, in full. The test comes before ser_use, so
    // a refusal leaves the dataset as it was.
    if (updata && !clear) return error(RC_DATALOST);
    return ser_use();
}

// Reads variables until the line ends, in the order that ser_sort is to get them. An empty list is
// passed on as it is.
int serset_sort() {
    if (int rc = needcurrent()) return rc;
    std::vector<int> svars;
    for (;;) {
        const char* p = peektok_chr();
        if (!p || !*p) break;
        int v;
        if (int rc = getsvar(&v)) return rc;
        // Tested before the push, so ten variables are taken and an eleventh stops the command
        // before anything is sorted.
        if (svars.size() == 10) return error(RC_TOOMANYVARS);
        svars.push_back(v);
    }
    return ser_sort(svars);
}

// Lends one serset variable to the ordinary summary routines: side_load_vars loads it, the globals
// are pointed at it, univar or stats1 does the work, and side_restore puts the former state back.
int serset_summarize() {
    if (int rc = needcurrent()) return rc;
    int v;
    if (int rc = getsvar(&v)) return rc;
    sidesavedf saved;
    int first;
    int list[1] = {v};
    if (int rc = side_load_vars(&saved, 1, list, &first)) return rc;
    // The destructor runs side_restore on every return below, whether parsing fails or the summary
    // ends. It is declared after the load succeeded, so a failed load is not followed by a
    // restore.
    struct restore {
        sidesavedf* s;
        ~restore() { side_restore(s); }
    } back{&saved};
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    int detail = findopt("detail", 1, 0) == 1;
    if (int rc = chkopt()) return rc;
    // The command line may not name variables, so the list is set by hand to the loaded one, and
    // the range to observations 1 through the serset's count. These must be set before line is
    // copied again below, as the summary routines work from that copy.
    lnvar = 1;
    varlist_vr[0] = first;
    nobs1 = 1;
    nobs2 = serset_no();
    // The level is raised to SHOW_ERRORS if it is lower; max keeps a level that is already higher.
    keep quiet(s_outlev, std::max(s_outlev, u8{SHOW_ERRORS}));
    line = current_cmdline();
    return detail ? univar(line, 0) : stats1(line, 0, 0, 0);
}

// ---- drop, dir, dump, ids ------------------------------------------------------------------

int serset_dropcmd() {
    // Three forms: nothing drops the current serset, _all drops the whole store, and anything else
    // is read as a list of ids.
    const char* p = peektok_chr();
    if (!p || !*p) {
        if (int rc = needcurrent()) return rc;
        serset_drop(serset_current());
        return 0;
    }
    std::string t = gettok(prsestd);
    if (t == "_all") {
        if (*gettok(prsestd)) return error(RC_SYNTAX);
        serset_discard();
        return 0;
    }
    // The token was taken only to compare it with _all. It goes back so that inumlist reads the
    // list from its first number.
    ungettok();
    int ids[SER_MAXSETS];
    // Ids must lie in 0 to SER_MAXSETS - 1, and at most as many are accepted as ids can hold.
    int n = inumlist(ids, 1, SER_MAXSETS, NL_LOWER | NL_UPPER, 0, SER_MAXSETS - 1, "");
    if (n < 0) return error(RC_SYNTAX);
    // The whole line is checked before the first drop, so a list with something wrong after it
    // drops nothing.
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    for (int i = 0; i < n; i++) serset_drop(ids[i]);
    return 0;
}

int serset_dir() {
    if (int rc = noextra()) return rc;
    int saved;
    // The loop makes each serset current in turn in order to read its header, so the one in use is
    // noted here and given back by serset_return at the end.
    serset_borrow(&saved);
    int rc = 0;
    for (int id = 0; id < SER_MAXSETS && !rc; id++) {
        int seq, created;
        serset_slot(id, &seq, &created);
        // A seq of 0 marks an empty slot. A serset that cannot be made current is passed over and
        // does not end the listing.
        if (!seq || serset_set(id)) continue;
        // A break leaves the loop and not the function; returning from here would skip
        // serset_return and leave another serset in use.
        if ((rc = pollbreak())) break;
        int N = serset_no(), nv = serset_nv();
        {
            keep lev(c_outlev, u8{LEV_TEXT});
            spout21("\n");
            // One-digit ids are indented by one more column, so the periods of 9. and 10. stand
            // under each other.
            spoutkdm(id <= 9 ? "{p 2 6}" : "{p 1 6}");
            c_outlev = LEV_RESULT;
            spout21((std::to_string(id) + ".  ").c_str());
            c_outlev = LEV_TEXT;
            std::string t = std::to_string(N) + " observation" + (N == 1 ? "" : "s") + " on " + std::to_string(nv) +
                            " variable" + (nv == 1 ? "" : "s");
            spout21(t.c_str());
            if (nv > 0) {
                spoutkdm("{break}");
                for (int v = 0; v < nv; v++) {
                    spout21(serhdr.name[v]);
                    spoutkdm("{break}");
                }
            }
            spoutkdm("{p_end}\n");
        }
    }
    serset_return(saved);
    return rc;
}

// The text is returned as a string of its own, since b is gone when the function ends.
std::string g9(double v) {
    char b[512];
    return safereforms(b, "%9.0g", v);
}

// Prints the inner state of the store: the table of used slots, then the header, file state and
// data of the current serset. Without a current serset it stops after the table and the in-use
// flag, and still returns 0.
int serset_dump() {
    if (int rc = noextra()) return rc;
    keep lev(c_outlev, u8{LEV_TEXT});
    std::string out = "\ntoc:\n";
    for (int id = 0; id < SER_MAXSETS; id++) {
        int seq, created;
        serset_slot(id, &seq, &created);
        if (seq) out += std::to_string(id) + ".  " + std::to_string(seq) + " " + std::to_string(created) + "\n";
    }
    out += "\nser_inuse = " + std::string(serset_current() >= 0 ? "1" : "0") + "\n";
    spout21(out.c_str());
    if (serset_current() < 0) return 0;
    serstatview st = serset_stat();
    out = "\nHeader:\nnv=" + std::to_string(serhdr.nv) + "  no=" + std::to_string(serhdr.no) +
          "  dirty=" + std::to_string(serhdr.dirty) + "\n";
    for (int v = 0; v < serhdr.nv; v++) {
        // The header text is collected in out and printed only once complete, so a break here
        // shows none of it.
        if (int rc = pollbreak()) return rc;
        char b[32];
        std::snprintf(b, sizeof b, "%02d.  |", v);
        // A numeric type is held as the code of its letter and a string type as its length, so 12
        // is shown as str12.
        int t = serhdr.type[v];
        out += b + std::string(serhdr.name[v]) + "| type=" +
               (is_numtype(t) ? std::string(1, static_cast<char>(t)) : "str" + std::to_string(t)) +
               " min=" + g9(serhdr.min[v]) + " max=" + g9(serhdr.max[v]) + "\n";
    }
    out += "\nStat:\ntocidx=" + std::to_string(st.tocidx) + " fobs=" + std::to_string(st.fobs) +
           " lrecl=" + std::to_string(st.lrecl) + " dirty=" + std::to_string(st.dirty) + "\n";
    // A negative fd is shown as 0.
    out += "fd=" + std::to_string(st.fd < 0 ? 0 : st.fd) + " fn=|" + st.fn + "|\noffsets =";
    for (int v = 0; v < serhdr.nv; v++) out += " " + std::to_string(serset_offset(v));
    out += "\nData:\n";
    spout21(out.c_str());
    char buf[256];
    // Observations and variables are numbered from 0 in this listing, while getsvar takes variable
    // numbers from 1.
    for (int i = 0; i < serhdr.no; i++) {
        char b[32];
        std::snprintf(b, sizeof b, "%3d.", i);
        std::string line = b;
        for (int v = 0; v < serhdr.nv; v++) {
            if (int rc = pollbreak()) return rc;
            // buf is used again for each string cell, which works because the text is appended to
            // line before the next call.
            line += "  ";
            line += is_numtype(serhdr.type[v]) ? g9(serset_data(v, i)) : serset_sdata(v, i, buf);
        }
        spout21((line + "\n").c_str());
    }
    return 0;
}

// A missing token, one that is not an integer and one that cnvstoi cannot convert all give the
// same syntax error. *out may be used only after a 0 return.
int readint(int* out) {
    std::string t = gettok(prsestd);
    if (t.empty() || chkifint(t.c_str()) || cnvstoi(t.c_str(), out)) return error(RC_SYNTAX);
    return 0;
}

// Reached from "serset set 3" and from plain "serset 3". Results are cleared before the lookup, so
// after "not found" no results of the earlier serset remain.
int serset_setcmd(int id) {
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    retval_clear();
    if (serset_set(id)) return errs("series " + std::to_string(id) + " not found", 111);
    serinit_set_retvals();
    return 0;
}

}  // namespace

// serset [subcommand ...]
int sersetcmd() {
    std::string w = gettok(prsestd);
    const char* c = w.c_str();
    if (w.empty()) {
        // A bare serset changes no serset; it only fills the results again from the current state.
        retvals();
        return 0;
    }
    if (cmdcmp(c, "create", 2)) return serset_create();
    if (w == "create_xmedians") return serset_create_xmedians();
    if (w == "create_cspline") return serset_create_cspline();
    if (w == "use") return serset_use();
    if (w == "sort") return serset_sort();
    if (cmdcmp(c, "summarize", 2)) return serset_summarize();
    if (w == "drop") return serset_dropcmd();
    if (w == "clear") {
        if (int rc = noextra()) return rc;
        // The names cross over here: the word clear calls serset_discard, while the word discard
        // calls serset_close and passes on its return code.
        serset_discard();
        return 0;
    }
    if (w == "discard") {
        if (int rc = noextra()) return rc;
        return serset_close();
    }
    if (w == "dir") return serset_dir();
    if (w == "dump") return serset_dump();
    if (cmdcmp(c, "reset_id", 5)) {
        // The new id applies to the current serset, so one must be in use before the number is
        // read.
        if (int rc = needcurrent()) return rc;
        int id;
        if (int rc = readint(&id)) return rc;
        if (*gettok(prsestd)) return error(RC_SYNTAX);
        return serset_reset_id(id);
    }
    if (w == "set") {
        int id;
        if (int rc = readint(&id)) return rc;
        return serset_setcmd(id);
    }
    int id;
    // Tried last, after all the names: a word that is an integer selects that serset. One that
    // cnvstoi cannot convert falls through to the "not recognized" error.
    if (chkifint(c) == 0 && cnvstoi(c, &id) == 0) return serset_setcmd(id);
    return errs("serset subcommand " + w + " not recognized", 199);
}

}  // namespace dorir
