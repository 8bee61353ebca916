// input [varlist] [, label automatic clear]: observations typed one line at a time until a line
// that begins with "end". Without variable names the lines add observations to the variables
// in memory; with new names (each optionally after a storage type) the variables are created
// and their values asked observation by observation (or, on an empty dataset, for as many new
// observations as are typed). Every completed line is kept whatever happens later; new
// variables over the observations in memory keep the sort order, new observations forget it.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/platform.h"
#include "engine/data/checks.h"
#include "commands/data/clistcmd.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/labfmt.h"
#include "engine/data/numfmt.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// Makes the variables first..last the parsed list and prints their header.
int pr_hdr(int first, int last) {
    lnvar = 0;
    for (int v = first; v <= last; v++) {
        if (std::strcmp(varlist[v - 1], "(e)") == 0) continue;
        if (varlist_rcp) varlist_rcp[lnvar] = rcpvardf{nullptr, v};
        varlist_vr[lnvar++] = v;
    }
    return pr_hdr2(current_cmdline(), 1);
}

// Reads one line of values for observation obs into the parsed list: 0 stored, -1 "end", or a
// return code.
int iline(int obs, std::vector<void*>* table, int automatic) {
    if (maxobs < obs + 1)
        if (int rc = repartobs(obs + 1 - maxobs)) return rc;
    std::string word(static_cast<size_t>(macrolen) + 1, '\0');
    for (;;) {
        {
            keep lev(c_outlev, u8{LEV_TEXT});
            spoutf("%3d", obs);
        }
        if (getreq(0, 0)) {
            newline();
            pollbreak();
            return stopflag ? stopflag : 612;
        }
        gettoklong(word, prsenum, 0);
        if (std::strcmp(word.c_str(), "end") == 0) return -1;
        bool bad = false;
        const cmdline line = current_cmdline();  // the list this command reads into
        for (int i = 0; i < line.nvars && !bad; i++) {
            const int v = line.var(i);
            const char* w = word.c_str();
            if (is_strtype(typlist[v - 1])) {
                std::memset(dtaptr(v, obs), 0, static_cast<size_t>(typlist[v - 1]));
                safe_sstore(v, obs, w[0] == '"' ? w + 1 : w);
            } else {
                double x;
                if (mkfltno(line, w, &x, table->empty() ? nullptr : table->data(), i, automatic, 0)) bad = true;
                store(v, obs, x);
            }
            gettoklong(word, prsenum, 0);
        }
        if (bad) continue;
        if (nobs < obs) nobs = obs;
        return 0;
    }
}


// Missing or empty cells for the variables of the parsed list in observations from..to.
void blankcells(int from, int to) {
    const cmdline line = current_cmdline();  // the list this command reads into
    for (int j = from; j <= to; j++)
        for (int i = 0; i < line.nvars; i++) {
            const int v = line.var(i);
            if (is_strtype(typlist[v - 1]))
                std::memset(dtaptr(v, j), 0, static_cast<size_t>(typlist[v - 1]));
            else
                store(v, j, misval);
        }
}

}  // namespace

int input() {
    tokposdf start;
    stattok(&start);
    optionallyclear();
    resettok(&start);
    const int n0 = nobs, nv0 = nvar;
    const int users = mvesvartoend();
    vexists = 0;
    cmdline line;
    if (int rc = parse({.oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    const int automatic = findopt("automatic", 1, 0);
    const int labels = automatic || findopt("label", 1, 0);
    findopt("clear", 5, 0);
    if (int rc = chkopt()) return rc;
    std::vector<void*> table;
    int rc = 0;
    if (line.nvars == 0) {
        if (users == 0) return error(RC_NOTHINGTOINPUT);
        if (pr_hdr(1, users)) return 1;
        if ((rc = deflaba(current_cmdline(), labels, &table))) return rc;
        for (int obs = nobs + 1; !(rc = iline(obs, &table, automatic)); obs++) {
        }
        if (nobs > n0) {
            bumpupdata();
            srtlist[0] = 0;
            for (int v = 1; v <= nvar; v++)
                if (std::strcmp(varlist[v - 1], "(e)") == 0)
                    for (int j = n0 + 1; j <= nobs; j++) store(v, j, 0);
        }
        if (automatic) fixfmts(1, nvar);
        return rc == -1 ? 0 : error(rc);
    }
    const int first = nv0 + 1, last = nvar;
    if (pr_hdr(first, last)) return 1;
    if ((rc = deflaba(current_cmdline(), labels, &table))) return rc;
    bumpupdata();
    if (n0 > 0 || nv0 > 0) {
        int obs = 1;
        for (; obs <= n0; obs++)
            if ((rc = iline(obs, &table, automatic))) break;
        if (obs <= n0) blankcells(obs, n0);
        i_nvar = nvar;
        if (automatic) fixfmts(first, last);
    } else {
        int obs = 1;
        while (!(rc = iline(obs, &table, automatic))) obs++;
        if (nobs == 0) {
            updata = 0;
            newdata = 1;
        } else {
            i_nvar = nvar;
            if (automatic) fixfmts(first, last);
        }
        srtlist[0] = 0;
    }
    return rc == 0 || rc == -1 ? 0 : error(rc);
}

}  // namespace dorir
