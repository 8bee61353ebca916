// The commands return, sreturn and ereturn (and estimates before version 8), the listings of
// stored results (return list, ereturn list, sreturn list), the name lists of the extended
// macro functions r(scalars) and kin, and the debug report of the internal r() table.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/matrix/matrixsubs.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/expr/expr.h"
#include "engine/data/numfmt.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/dofile.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/kernel/settings.h"
#include "engine/matrix/estheld.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matcmd.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matlib.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"

namespace dorir {

// Runs the commands that fill, clear and list the stored results of the r(), e() and s() families.
// retcmd, sretcmd and estimate each read one word, match it or its abbreviation, and test
// program_class before a program may store a value; listing and clearing need no class. The list
// words go through retval_parse_and_list, which prints everything by way of listall or just the
// names given. Output is styled through the shared c_outlev, which is set along the way and not
// put back here.
static int lhs_sclr(int family) { return family == RF_R ? DM_RSCALAR : DM_ESCALAR; }
static int lhs_macro(int family) { return family == RF_R ? DM_RMACRO : family == RF_E ? DM_EMACRO : DM_SMACRO; }
// Every family but RF_R gives the e() kind here, as in lhs_sclr, so RF_S has to be kept out first:
// listall and lhs_are_scalars test for it before they ask.
static int lhs_matrix(int family) { return family == RF_R ? DM_RMATRIX : DM_EMATRIX; }
static bool haskind(int kind) { return dmnext(nullptr, {}, kind, nullptr) != nullptr; }

static bool lhs_are_scalars(int family) {
    if (family == RF_S) return false;
    char name[40];
    double x;
    return lhs_get_internal_scalar(family, 0, name, &x) || haskind(lhs_sclr(family));
}

static std::string lhs_bind(int family, const char* name) {
    const char* w = family == RF_R ? "r" : family == RF_RETURN ? "return" : family == RF_E ? "e" : "s";
    return std::string(w) + "(" + name + ")";
}

static std::string valuetext(double x) { return strtrim(sreforms("%18.0g", x)); }

// ---- listings ------------------------------------------------------------------------------------

static void display_scalar(int family, const char* name, double x) {
    display_name(name, family, '=');
    spout21(" ");
    c_outlev = LEV_RESULT;
    spout21(valuetext(x).c_str());
    newline();
}

static void display_string(int family, const char* name, const char* text) {
    display_name(name, family, ':');
    c_outlev = LEV_TEXT;
    spout21("\"");
    // The room for text follows the line width but stays within 10 to 246: a width of 80 gives 51,
    // and a width of 30 gives 10 instead of 1. Longer text loses its tail, and two dots mark the
    // loss.
    int cut = dorir_linewidth - 29;
    if (cut < 10) cut = 10;
    if (cut > 246) cut = 246;
    std::string t = text;
    if (static_cast<int>(t.size()) > cut) t = t.substr(0, static_cast<size_t>(cut - 1)) + "..";
    c_outlev = LEV_RESULT;
    spout21(t.c_str());
    c_outlev = LEV_TEXT;
    spout21("\"\n");
}

static int listall(int family) {
    char name[40];
    if (family != RF_S && lhs_are_scalars(family)) {
        c_outlev = LEV_TEXT;
        newline();
        spout21("scalars:\n");
        double x;
        for (int i = 0; lhs_get_internal_scalar(family, i, name, &x); i++) display_scalar(family, name, x);
        for (void* p = dmnext(nullptr, name, lhs_sclr(family), nullptr); p; p = dmnext(p, name, lhs_sclr(family), nullptr)) {
            std::memcpy(&x, p, sizeof x);
            display_scalar(family, name, x);
        }
    }
    int mk = lhs_macro(family);
    if (haskind(mk)) {
        c_outlev = LEV_TEXT;
        newline();
        spout21("macros:\n");
        for (void* p = dmnext(nullptr, name, mk, nullptr); p; p = dmnext(p, name, mk, nullptr)) {
            display_string(family, name, static_cast<const char*>(p));
            if (int rc = pollbreak()) return rc;
        }
    }
    if (family != RF_S)
        if (int rc = matdirforretval(family, lhs_matrix(family))) return rc;
    // The function e(sample) is listed just for e(), and only while lastest is set and the
    // variable named by esamplename can be found.
    if (family == RF_E && lastest && sysfindvar(esamplename)) {
        c_outlev = LEV_TEXT;
        newline();
        spout21("functions:\n");
        display_name("sample", family, ' ');
        newline();
    }
    return stopflag;
}

static int retval_parse_and_list(int family) {
    std::string rest = wheretok();
    rest = strtrim(rest);
    if (rest.empty()) return listall(family);
    tokposdf start;
    stattok(&start);
    gettok(prsestd);
    if (std::strcmp(token, "_all") == 0) {
        if (*gettok(prsestd)) return error(RC_SYNTAX);
        return listall(family);
    }
    resettok(&start);
    // The first pass checks every name and prints nothing, so a list with one missing name stops
    // with the error before any value is shown.
    while (*gettok(prsestd)) {
        if (int rc = chkname(token, 1)) return rc;
        if (!gretval_find(family, token)) {
            c_outlev = LEV_ERROR;
            return gnrnotfound(lhs_bind(family, token).c_str());
        }
    }
    resettok(&start);
    while (*gettok(prsestd)) {
        if (int rc = pollbreak()) return rc;
        std::string bound = lhs_bind(family, token);
        // Pads the name to nine columns so that the values line up: mean is four wide and gets
        // five blanks.
        int pad = 9 - tw_width(token, std::strlen(token));
        // The lookup is repeated because retval_get_as_double and retval_get_strptr take no name:
        // they read what the latest find selected, and the first pass left the last name there.
        int found = gretval_find(family, token);
        c_outlev = LEV_TEXT;
        if (found == RFOUND_SCALAR) {
            spout21(("scalar " + bound).c_str());
            dupblnk(pad);
            spout21("=  ");
            c_outlev = LEV_RESULT;
            spout21(valuetext(retval_get_as_double()).c_str());
            newline();
        } else if (found == RFOUND_MACRO) {
            spout21(("local " + bound).c_str());
            dupblnk(pad);
            spout21(": \"");
            c_outlev = LEV_RESULT;
            spout21(retval_get_strptr());
            c_outlev = LEV_TEXT;
            spout21("\"\n");
        } else {
            spout21(("matrix " + bound + "\n").c_str());
        }
    }
    return stopflag;
}

// ---- return scalar / ereturn scalar --------------------------------------------------------------

static int setscalar(bool est) {
    gettok(prsestd);
    if (!token[0]) return error(RC_SYNTAX);
    char name[40];
    // The name is copied out of the shared token before parse reads on, and cut to 39 characters
    // to fit the buffer with its closing null.
    std::snprintf(name, sizeof name, "%.39s", token);
    if (int rc = chkname(name, 1)) return rc;
    // This and the next line must come before parse, which compiles the expression under the type
    // set in wprogtype.
    initialize_compexp_shared();
    wprogtype = EXP_NUMERIC;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .wable = ABLE_REQUIRED}, &line)) return rc;
    double x = xeq(wepgm, line.first);
    return est ? estval_reset_scalar(name, x) : myretval_reset_scalar(name, x);
}

static int restnotallowed() {
    gettok(prsestd);
    if (token[0]) return notalow(token);
    return 0;
}

// ---- the commands ------------------------------------------------------------------------------------

int retcmd() {
    std::string w = gettok(prsestd);
    const char* s = w.c_str();
    bool rclass = program_class == 1;
    // The class is tested only once the word has matched, so an unknown word gets the syntax error
    // and not RC_NOTRCLASS.
    if (cmdcmp(s, "local", 3)) return rclass ? macgen(4) : error(RC_NOTRCLASS);
    if (cmdcmp(s, "scalar", 3)) return rclass ? setscalar(false) : error(RC_NOTRCLASS);
    if (cmdcmp(s, "matrix", 3)) return rclass ? postmatrixcmd('R') : error(RC_NOTRCLASS);
    if (cmdcmp(s, "dir", 3)) {
        if (int rc = restnotallowed()) return rc;
        return RC_BADCALL;
    }
    if (cmdcmp(s, "list", 2)) return retval_parse_and_list(RF_R);
    if (cmdcmp(s, "drop", 4)) return rclass ? 9999 : error(RC_NOTRCLASS);
    if (cmdcmp(s, "clear", 5)) {
        if (int rc = restnotallowed()) return rc;
        myretval_clear();
        return 0;
    }
    if (cmdcmp(s, "add", 3)) {
        if (!rclass) return error(RC_NOTRCLASS);
        if (*gettok(prsestd)) return error(RC_SYNTAX);
        return myretval_add();
    }
    return error(RC_SYNTAX);
}

// Works like retcmd for s(), with class 2 as the one that may store. There is no scalar, matrix or
// add here, and listall shows macros alone for this family.
int sretcmd() {
    std::string w = gettok(prsestd);
    const char* s = w.c_str();
    bool sclass = program_class == 2;
    if (cmdcmp(s, "local", 3)) return sclass ? macgen(6) : error(RC_NOTSCLASS);
    if (cmdcmp(s, "drop", 4)) return sclass ? 9999 : error(RC_NOTSCLASS);
    if (cmdcmp(s, "list", 2)) return retval_parse_and_list(RF_S);
    if (cmdcmp(s, "clear", 5)) {
        if (int rc = restnotallowed()) return rc;
        sretval_clear();
        return 0;
    }
    return error(RC_SYNTAX);
}

// The form picks which words are open: 3 skips the first group and goes straight to estiheldword,
// 2 takes the first group but never estiheldword, and other values try both in turn. Storing a
// local, scalar or matrix needs class 3; the other words are passed on without that test.
int estimate(int form) {
    c_outlev = LEV_TEXT;
    std::string w = gettok(prsestd);
    const char* s = w.c_str();
    bool eclass = program_class == 3;
    if (form != 3) {
        if (cmdcmp(s, "local", 3)) return eclass ? macgen(5) : error(RC_NOTECLASS);
        if (cmdcmp(s, "scalar", 3)) return eclass ? setscalar(true) : error(RC_NOTECLASS);
        if (cmdcmp(s, "matrix", 3)) return eclass ? postmatrixcmd('e') : error(RC_NOTECLASS);
        if (cmdcmp(s, "list", 2)) return retval_parse_and_list(RF_E);
        if (cmdcmp(s, "clear", 5)) {
            if (*gettok(prsestd)) return error(RC_SYNTAX);
            ab_est(1);
            return stopflag;
        }
        if (cmdcmp(s, "display", 2)) return matout();
        if (cmdcmp(s, "post", 4)) return mlpost();
        if (cmdcmp(s, "repost", 6)) return mlrepost();
    }
    int rc = 0;
    // The result of estiheldword tells whether it took the word, and rc how that went, so a word
    // it took can still fail while an unclaimed one becomes a syntax error.
    if (form != 2 && estiheldword(s, form, &rc)) return rc;
    return error(RC_SYNTAX);
}

}  // namespace dorir
