// The describe command (built-in word _describe; sysdir's describe.ado passes its line here):
// the description of the dataset in memory, through the line printers it shares with describe
// using (engine/files/dta/describe.h). "using" hands the line to the dataset-file reader.
#include "engine/files/dta/describe.h"
#include "commands/files/dta/dusingcmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/estimation/tables/stringpiece.h"
#include "engine/kernel/settings.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/files/dta/dta.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"

namespace dorir {

namespace {

void atlevel(int level, const std::string& text) {
    c_outlev = static_cast<u8>(level);
    spout21(text.c_str());
}

}  // namespace

// The percentage of the data area still free for observations.
static double memfree(int fullwidth) {
    const double span = static_cast<double>(cddaptr - begin_of_memory);
    const double room = span - static_cast<double>(nobs) * (fullwidth + 4);
    const double total = dorir_console ? static_cast<double>(totalmemory) : span;
    double pct = total > 0 ? 100.0 * room / total : 0;
    if (pct > 99.9 && nvar && nobs) pct = 99.9;
    return pct;
}

// _describe [varlist] [using filename] [, short detail nodate all varlist numbers fullnames]:
// the dataset in memory, or a dataset file when "using" comes before the comma.
int stdesccmd() {
    tokposdf start;
    stattok(&start);
    retval_clear();
    // A file described posts its own figures, not those of the data in memory.
    for (;;) {
        std::string t = gettok(prsestd);
        if (t.empty() || t == ",") break;
        if (t == "using") {
            resettok(&start);
            return contfile(&start);
        }
    }
    resettok(&start);
    const int fullwidth = nvar ? bytlen(1, nvar) : 0;
    const long nmax = std::max<long>(nobs, reparmaxobs() - 1);
    retval_set_scalar("N", nobs);
    retval_set_scalar("k", nvar);
    retval_set_scalar("width", fullwidth);
    retval_set_scalar("N_max", static_cast<double>(nmax));
    retval_set_scalar("k_max", reparmaxvar());
    retval_set_scalar("widthmax", reparmaxwidth());
    retval_set_scalar("changed", updata >= 1 ? 1 : 0);
    cmdline line;
    if (int rc = parse({.oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    const int shrt = findopt("short", 1, 0), detail = findopt("detail", 1, 0), date = findopt("date", 2, 1),
              all = findopt("all", 3, 0), vl = findopt("varlist", 4, 0), numbers = findopt("numbers", 1, 0),
              fullnames = findopt("fullnames", 1, 0);
    if (numbers && fullnames) return errret("options numbers and fullnames may not be combined\n", RC_SYNTAX);
    if (int rc = chkopt()) return rc;
    const int style = numbers ? 1 : fullnames ? 2 : 0;
    const bool typed = vrange != 0;
    std::vector<int> vars;
    if (typed) {
        vars.assign(line.vars, line.vars + line.nvars);
    } else {
        for (int v = 1; v <= nvar; v++) vars.push_back(v);
    }
    keep lev(c_outlev);
    newline();
    int esample = 0;
    for (int v = 1; v <= nvar; v++)
        if (std::strcmp(varlist[v - 1], "(e)") == 0) esample = v;
    int k = nvar, width = fullwidth;
    if (esample && !all) {
        k--;
        width--;
        // Replaced, not posted again: a second r(k) would leave the first (counting "(e)") in force.
        retval_reset_scalar("k", k);
        retval_reset_scalar("width", width);
    }
    if (!typed) {
        atlevel(1, "Contains data");
        const char* fn = macptr("S_FN");
        if (fn && *fn) {
            atlevel(1, " from ");
            atlevel(0, fn);
        }
        atlevel(1, "\n");
        std::string buf(CHARLEN, '\0');
        const char* note = !shrt && *charload("_dta", "note0", buf) ? "  (_dta has notes)" : "";
        const char* fd = date ? macptr("S_FNDATE") : nullptr;
        std::string ts = fd ? fd : "";
        ts.erase(0, ts.find_first_not_of(' ') == std::string::npos ? ts.size() : ts.find_first_not_of(' '));
        const int lw = dorir_linewidth;
        const std::string dl = datalbl;
        if (tw_width(dl) >= lw - 46 && lw - 48 > 0) {
            descline("  obs:", nobs, detail, nmax, stringpiece(1, lw - 48, dl, 1).c_str());
            for (int i = 2;; i++) {
                std::string piece = stringpiece(i, lw - 48, dl, 1);
                if (piece.empty()) break;
                atlevel(0, std::string(48, ' ') + piece + "\n");
            }
        } else {
            descline("  obs:", nobs, detail, nmax, dl.c_str());
        }
        descline(" vars:", k, detail, reparmaxvar(), ts.c_str());
        const long size = static_cast<long>(width + 4) * nobs;
        if (detail) {
            descline("width:", width, detail, reparmaxwidth(), "");
            descline(" size:", size, detail, static_cast<long>(cddaptr - begin_of_memory), note);
        } else {
            char num[64], pct[32];
            atlevel(1, " size:");
            atlevel(0, sprcomma(num, static_cast<unsigned long>(size), 14));
            std::snprintf(pct, sizeof pct, "%5.1f", memfree(fullwidth));
            std::string p = trimblnk(pct);
            atlevel(1, " (" + p + "% of memory free)");
            if (*note) atlevel(1, std::string(p.size() < 5 ? 5 - p.size() : 0, ' ') + note);
            atlevel(1, "\n");
        }
        if (!shrt && !vars.empty()) mydivline();
    }
    if (stopflag) return stopflag;
    std::string names;
    bool anynotes = false;
    if (!shrt || vl) {
        if (!shrt && !vars.empty()) descheader(style);
        for (int v : vars) {
            const bool hidden = v == esample && !all;  // "(e)" is no name a program could use
            if (!hidden && static_cast<int>(names.size() + std::strlen(varlist[v - 1]) + 1) <= macrolen)
                names += std::string(varlist[v - 1]) + " ";
            if (shrt || hidden) continue;
            int number = v - (esample && esample < v && !all ? 1 : 0);
            std::string buf(CHARLEN, '\0');
            bool notes = *charload(varlist[v - 1], "note0", buf) != 0;
            anynotes = anynotes || notes;
            descrvar(style, number, varlist[v - 1], typlist[v - 1], fmtlist[v - 1], lbllist[v - 1],
                     getvarlab(varlist[v - 1]), notes);
            if (stopflag) return stopflag;
        }
    }
    if (vl) retval_set_local("varlist", trimblnk(names.data()));
    if (anynotes && !typed) atlevel(1, std::string(44, ' ') + "* indicated variables have notes\n");
    std::string sorted;
    for (int i = 0; srtlist[i]; i++) sorted += std::string(i ? " " : "") + varlist[srtlist[i] - 1];
    if (vl) retval_set_local("sortlist", sorted.c_str());
    if (!typed) {
        if (!shrt && !vars.empty()) mydivline();
        atlevel(1, "Sorted by:  ");
        for (int i = 0; srtlist[i]; i++) atlevel(0, std::string(i ? "  " : "") + varlist[srtlist[i] - 1]);
        atlevel(1, "\n");
        if (updata) atlevel(0, "     Note:  dataset has changed since last saved\n");
    }
    return stopflag;
}

}  // namespace dorir
