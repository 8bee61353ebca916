// The command syntax of generate and replace, read here until the standard command parser
// serves them:
//   generate [type] newvar = exp [if exp] [in range]
//   replace  oldvar = exp [if exp] [in range] [, options]
// It leaves the same results the standard parser leaves (the variable list, ifpgm and wepgm,
// the range and frame, the option table) and creates generate's new variable, not yet visible.
// Options are matched by genrep_option and genrep_chkopt over the recorded table.
#include "engine/expr/genparse.h"

#include <cstring>
#include <string>

#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/errors.h"
#include "engine/output/spout.h"
#include "engine/parse/checks.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

static bool is(const char* t, const char* w) { return std::strcmp(t, w) == 0; }

static bool endofvarlist(const char* t) {
    return !*t || is(t, "=") || is(t, "if") || is(t, "in") || is(t, ",") || is(t, "using") || is(t, "with") ||
           t[0] == '[';
}

static void errtext(const std::string& s) {
    c_outlev = 3;
    spout21(s.c_str());
}

// An observation number from the current token; -1 after the message when invalid.
static int mkobsno() {
    if (is(token, "f") || is(token, "F")) return 1;
    if (is(token, "l") || is(token, "L")) return nobs;
    int n;
    if (chkifint(token) == 0 && cnvstoi(token, &n) == 0) {
        if (n < 0) n = nobs + 1 + n;
        if (n > 0) return n;
    }
    errtext(std::string("'") + token + "' invalid obs no\n");
    return -1;
}

static int prin() {
    if (orange) return error(198);
    gettok(prsenum);
    int first = mkobsno();
    if (first < 0) return 198;
    int last = first;
    gettok(prsenum);
    if (is(token, "/")) {
        gettok(prsenum);
        last = mkobsno();
        if (last < 0) return 198;
    } else {
        ungettok();
    }
    if (last < first || first <= 0 || last > nobs) {
        errtext("Obs. nos. out of range\n");
        return 198;
    }
    nobs1 = first;
    nobs2 = last;
    orange = 1;
    return 0;
}

// Records the options after the comma by the position of their names.
static int proption(int allowed) {
    if (!allowed) {
        errtext("options not allowed\n");
        return 101;
    }
    for (;;) {
        gettok(prseopt);
        if (!*token || is(token, ",")) return 0;
        if (noptn >= MAXOPTS) return error(1003);
        optlist[noptn] = lwheretok();
        optavbl[noptn] = 0;
        noptn++;
        gettok(prseopt);
        if (is(token, "(")) {
            int depth = 1;
            while (depth > 0) {
                gettok(prsestd);
                if (!*token) return required(")");
                if (is(token, "(")) depth++;
                if (is(token, ")")) depth--;
            }
        } else {
            ungettok();
        }
    }
}

int genrep_parse(int newvar, int opable) {
    exppgm_clear(ifpgm);
    exppgm_clear(wepgm);
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    orange = ifclause = weclause = 0;
    vrange = 0;
    noptn = 0;
    lnvar = 0;
    filesp[0] = 0;
    initialize_compexp_shared();
    u8 savelev = c_outlev;
    int type = ST_FLOAT;  // the default storage type of new variables
    for (;;) {
        gettok(prsestd);
        if (endofvarlist(token)) {
            ungettok();
            break;
        }
        std::string name = token;
        if (newvar) {
            int t = cvtype(token);
            if (t) {
                type = t;
                continue;
            }
            int rc = addvar(name.c_str(), type);
            if (rc) return rc;
            varlist_vr[lnvar++] = nvar;
            type = ST_FLOAT;
        } else {
            int v = dorir_findvar(name.c_str(), 1, !dorir_varabbrev);
            if (v < 0) return -v;
            varlist_vr[lnvar++] = v;
        }
        vrange = 1;
    }
    for (;;) {
        gettok(prsestd);
        if (!*token) break;
        int rc = 0;
        if (is(token, "if")) {
            if (ifclause) return error(198);
            rc = compexp(ifpgm, EXP_NUMERIC, 0, 0);
            ifclause = 1;
        } else if (is(token, "in")) {
            rc = prin();
        } else if (is(token, "=")) {
            if (weclause) return error(198);
            rc = compexp(wepgm, EXP_ANY, 0, 0);
            weclause = 1;
        } else if (is(token, ",")) {
            rc = proption(opable);
        } else {
            errtext(std::string("invalid '") + token + "' \n");
            return 198;
        }
        if (rc) return rc;
    }
    if (!weclause) {
        errtext("=exp required\n");
        return 100;
    }
    c_outlev = savelev;
    return 0;
}

int genrep_option(const char* name, int minabbrev, int dflt) {
    for (int i = 0; i < noptn; i++) {
        if (optavbl[i] == 3) continue;
        tokposdf pos;
        stattok(&pos);
        settok(optlist[i]);
        std::string word = gettok(prseopt);
        resettok(&pos);
        int r = -1;
        if (cmdcmp(word.c_str(), name, minabbrev))
            r = 1;
        else if (word.size() > 2 && word.compare(0, 2, "no") == 0 && cmdcmp(word.c_str() + 2, name, minabbrev))
            r = 0;
        if (r >= 0) {
            optavbl[i] = 3;
            return r;
        }
    }
    return dflt;
}

int genrep_chkopt() {
    for (int i = 0; i < noptn; i++) {
        if (optavbl[i] == 3) continue;
        tokposdf pos;
        stattok(&pos);
        settok(optlist[i]);
        std::string word = gettok(prseopt);
        resettok(&pos);
        errtext("option " + word + " not allowed\n");
        return 198;
    }
    return 0;
}

}  // namespace dorir
