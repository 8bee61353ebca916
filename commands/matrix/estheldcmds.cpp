// The held-estimates words of _estimates (and of estimates before version 8):
//   _estimates hold name [, copy restore nullok estimates estsystem varname(name)]
//   _estimates unhold name [, not]
//   _estimates drop name [name ...] | _all
//   _estimates dir [, estimates]
//   _estimates clear
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/matrix/matrixsubs.h"
#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/tmpnames.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/kernel/dispatch.h"
#include "engine/matrix/estheld.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

// Parses the rest of the line as options only.
static int optionsonly() {
    cmdline line;
    return parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line);
}

// The held set's name after the subcommand word; 198 when none follows.
static int heldname(std::string* name) {
    gettok(prsestd);
    if (!token[0] || std::strcmp(token, ",") == 0) return error(RC_SYNTAX);
    *name = token;
    return 0;
}

// Copies every object of kind (only "S_E_" names with see) into newkind.
static bool copykind(int kind, int newkind, bool see) {
    char name[40];
    for (void* p = dmnext(nullptr, name, kind, nullptr); p; p = dmnext(p, name, kind, nullptr)) {
        if (see && std::strncmp(name, "S_E_", 4) != 0) continue;
        if (!dmcp(name, newkind, name, kind, 0)) return false;
    }
    return true;
}

// The objects of the current results with the slot group each goes to (see estheld.h), in the
// order they are held: the saved state, the "S_E_" globals, e(), "S_E_" scalars and matrices
// with their stripes, the coefficient names.
struct heldkinddf {
    int kind;  // the kind of the current results
    int group; // the slot group
    bool see;  // only the objects whose names begin with "S_E_"
};
static const heldkinddf heldkinds[] = {
    {DM_ESTRESULT, 10, false}, {DM_GLOBAL, 10, true},  {DM_ESCALAR, 0, false},  {DM_EMACRO, 1, false},
    {DM_EMATRIX, 2, false},    {DM_EMATROWS, 3, false}, {DM_EMATCOLS, 4, false}, {DM_SCALAR, 8, true},
    {DM_MATRIX, 7, true},      {DM_MATROWS, 6, true},   {DM_MATCOLS, 5, true},   {DM_ECOLNAMES, 9, false},
};

static int estihold() {
    std::string name;
    if (int rc = heldname(&name)) return rc;
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (find_esti_name(name.c_str()) >= 0) return error2(NAME_DEFINED, name.c_str());
    if (int rc = optionsonly()) return rc;
    const bool copy = findopt("copy", 1, 0) == 1;
    const bool restore = findopt("restore", 1, 0) == 1;
    const bool nullok = findopt("nullok", 1, 0) == 1;
    const int estimates = findopt("estimates", 9, 0) == 1;
    const int estsystem = findopt("estsystem", 9, 0) == 1;
    name_t vname;
    findargname("varname", 3, vname);
    if (int rc = chkopt()) return rc;
    std::string sname = vname[0] ? vname : name;
    if (int rc = chkname(sname.c_str(), 1)) return rc;
    if (int v = dorir_findvar(sname.c_str(), 0, 1); v < 0) return -v;
    if (lastest == 0 && !nullok) return error(RC_NOESTIMATES);
    if (restore && estrestore) return errret("already exist held estimates for automatic restore\n", RC_PRESERVED);
    const int f = find_esti_slot(estsystem);
    if (f < 0) return error(RC_SYSLIMIT);
    estflag[f] = static_cast<u8>(estimates);
    std::snprintf(enames[f], sizeof enames[f], "%s", name.c_str());
    std::snprintf(vnames[f], sizeof vnames[f], "%s", sname.c_str());

    if (lastest == 0) {
        esttype[f] = -1;
        esttype_op[f] = 0;
    } else {
        if (estval_internal_to_dynamic()) {
            estflag[f] = 0;
            return error(RC_STOREMEM);
        }
        const int es = sysfindvar(esamplename);
        if (copy) {
            if (es) {
                if (int rc = addvar(sname.c_str(), ST_BYTE)) {
                    estflag[f] = 0;
                    return rc;
                }
                for (int j = 1; j <= nobs; j++) bstore(nvar, j, bdata(es, j));
                seteslabel(nvar, estimates);
                i_nvar = nvar;
            }
            for (const heldkinddf& k : heldkinds) {
                if (!copykind(k.kind, estikind(f, k.group), k.see)) {
                    // The copies go; the sample variable made above stays.
                    for (int i = 0; i <= 10; i++) dmzap(estikind(f, i));
                    esttype[f] = 0;
                    estflag[f] = 0;
                    return error(RC_STOREMEM);
                }
            }
            esttype[f] = lastest;
            esttype_op[f] = lastest_op;
        } else {
            if (es) {
                std::snprintf(varlist[es - 1], sizeof(varname_t), "%s", sname.c_str());
                seteslabel(es, estimates);
            }
            for (const heldkinddf& k : heldkinds) {
                if (k.see)
                    mv_s_e(k.kind, estikind(f, k.group));
                else
                    dmretypeall(k.kind, estikind(f, k.group));
            }
            esttype[f] = lastest;
            esttype_op[f] = lastest_op;
            lastest = 0;
            lastest_op = 0;
        }
    }
    if (restore) estrestore = f + 1;
    if (istmpvn(name.c_str(), 0)) hastmp_estheld = 1;
    return 0;
}

static int estiunh() {
    std::string name;
    if (int rc = heldname(&name)) return rc;
    const int f = find_esti_name(name.c_str());
    if (f < 0) {
        spouterrblnk("estimates");
        return gnrnotfound(name.c_str());
    }
    if (int rc = optionsonly()) return rc;
    const bool keepheld = findopt("not", 3, 0) == 1;
    if (int rc = chkopt()) return rc;
    if (keepheld) {
        if (estrestore != f + 1)
            return errret(("estimates " + name + " not preserved with restore option\n").c_str(), RC_SYNTAX);
        estrestore = 0;
        return 0;
    }
    estirestore(f);
    return 0;
}

static int estidrop() {
    std::vector<bool> drop(ESTI_SLOTS, false);
    bool any = false;
    while (*gettok(prsestd)) {
        any = true;
        if (std::strcmp(token, "_all") == 0) {
            for (int f = 0; f < ESTI_SLOTS; f++) drop[static_cast<size_t>(f)] = esttype[f] != 0;
            continue;
        }
        const int f = find_esti_name(token);
        if (f < 0) return error(RC_SYNTAX);
        drop[static_cast<size_t>(f)] = true;
    }
    if (!any) return error(RC_SYNTAX);
    for (int f = 0; f < ESTI_SLOTS; f++)
        if (drop[static_cast<size_t>(f)]) estikill(f);
    return 0;
}

static int estidir() {
    if (int rc = optionsonly()) return rc;
    const bool onlyest = findopt("estimates", 9, 0) == 1;
    if (int rc = chkopt()) return rc;
    retval_clear();
    std::string names, vars;
    // A name that would make a list longer than a macro holds is left out of that list.
    auto add = [](std::string* list, const char* word) {
        size_t n = list->size() + (list->empty() ? 0 : 1) + std::strlen(word);
        if (n >= static_cast<size_t>(macrolen)) return;
        if (!list->empty()) *list += ' ';
        *list += word;
    };
    for (int f = 0; f < ESTI_SLOTS; f++) {
        if (esttype[f] == 0 || (onlyest && !estflag[f])) continue;
        c_outlev = LEV_TEXT;
        spout21(enames[f]);
        spout21("\n");
        add(&names, enames[f]);
        add(&vars, vnames[f]);
    }
    if (!names.empty())
        if (int rc = retval_set_local("names", names.c_str())) return rc;
    if (!vars.empty())
        if (int rc = retval_set_local("varnames", vars.c_str())) return rc;
    return stopflag;
}

bool estiheldword(const char* word, int form, int* rc) {
    if (cmdcmp(word, "unhold", 1)) {
        *rc = estiunh();
    } else if (cmdcmp(word, "hold", 1)) {
        *rc = estihold();
    } else if (cmdcmp(word, "drop", 4)) {
        *rc = estidrop();
    } else if (cmdcmp(word, "dir", 3)) {
        *rc = estidir();
    } else if (form == 3 && cmdcmp(word, "clear", 5)) {
        *rc = *gettok(prsestd) ? error(RC_SYNTAX) : (zapesti(), 0);
    } else {
        return false;
    }
    return true;
}

}  // namespace dorir
