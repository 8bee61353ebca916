// _byobs: a group of data-changing subcommands run observation by observation, so that a
// subcommand sees for the current observation what the earlier ones have just stored and for
// earlier observations what the whole group stored. Written over several lines of a program
// or do-file:
//   _byobs {
//       update varname = exp [if exp] [, missval(#)]
//       score varname = matname [if exp] [, missval(#) equation(eqname) missvec(matname)]
//   } [if exp] [in range]
// score stores the linear combination of the variables named by the columns of one equation
// of a row vector ("_cons" adds its coefficient). At most 128 subcommands. The group's lines
// are read and macro-expanded as command lines are; a "}" anywhere on a line ends the group.
// Every subcommand is parsed and compiled once; the literal pools of the expressions are not
// cleared while the group is parsed, so that every compiled program keeps its literals. The
// run over the observations is engine/estimation/other/byobs.cpp.
#include <cmath>
#include <cstring>
#include <memory>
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
#include "engine/data/exprhooks.h"
#include "engine/data/vartype.h"
#include "engine/estimation/other/byobs.h"
#include "engine/expr/expr.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

constexpr int BYOBS_MAX = 128;  // subcommands of one group

static std::unique_ptr<exppgmdf> newpgm() {
    auto p = std::make_unique<exppgmdf>();
    exppgm_clear(p.get());
    return p;
}

// The target and "=": varname = ...
static int read_varequal(int* var) {
    gettok(prsestd);
    if (int rc = chkname(token, 1)) return rc;
    const int v = dorir_findvar(token, 1, !dorir_varabbrev);
    if (v < 0) return RC_DEFINED;
    *var = v;
    return gtokis('=');
}

// [if exp] [, options] of a subcommand: the condition into e->cond, the options recorded for
// the finders; in is refused.
static int subclauses(byobsentrydf* e) {
    noptn = 0;
    keep op(opable, ABLE_OPTIONAL);
    gettok(prsestd);
    if (std::strcmp(token, "if") == 0) {
        e->cond = newpgm();
        if (int rc = compexp(e->cond.get(), EXP_NUMERIC, 0, 0)) return rc;
        gettok(prsestd);
    }
    if (std::strcmp(token, "in") == 0) return notalow("in range");
    if (std::strcmp(token, ",") == 0) return proption();
    if (token[0]) return invalid(("'" + std::string(token) + "' ").c_str());
    return 0;
}

static int missvalopt(byobsentrydf* e) {
    e->missval = misval;
    findoptv("missval", 1, &e->missval, 1, 1);
    return 0;
}

static int parse_update(byobsentrydf* e) {
    e->kind = 1;
    if (int rc = read_varequal(&e->var)) return rc;
    e->exp = newpgm();
    if (int rc = compexp(e->exp.get(), EXP_NUMERIC, 0, 0)) return rc;
    if (int rc = subclauses(e)) return rc;
    missvalopt(e);
    return chkopt();
}

static int parse_score(byobsentrydf* e) {
    e->kind = 2;
    if (int rc = read_varequal(&e->var)) return rc;
    keep<int> kind(dynmattype, DM_MATRIX);
    char mname[40];
    matdf B{};
    if (int rc = getmatname(mname, &B)) return rc;
    if (B.rows != 1) return error(RC_CONFORM);
    if (int rc = subclauses(e)) return rc;
    missvalopt(e);
    name_t eq, mv;
    findargname("equation", 1, eq);
    if (!eq[0]) copyz(eq, "#1");
    findargname("missvec", 7, mv);
    matdf M{};
    if (mv[0])
        if (int rc = ismatname(mv, &M)) return rc;
    if (int rc = chkopt()) return rc;
    int count = 0, first = 0, last = -1;
    const mstripedf* names = find_mstripe(mname, DM_MATCOLS, &count);
    if (!names) return error(RC_NOTFOUND);
    if (int rc = matfindeq(&first, &last, eq, count, names)) return rc;
    const int s = last - first + 1;
    if (mv[0]) {
        if (M.rows * M.cols < s) return error(RC_CONFORM);
        if (M.rows * M.cols > s) {
            keep<u8> lev(c_outlev, LEV_TEXT);
            spout21("note:  missvec() vector has more column elements than those being scored");
        }
        e->hasmissvec = true;
        // One element per scored column: element c - first of the vector.
        for (int c = 0; c < s; c++) e->missvec.push_back(M.rows == 1 ? matel(&M, 0, c) : matel(&M, c, 0));
    }
    e->vars.assign(static_cast<size_t>(s), 0);
    e->rcp.assign(static_cast<size_t>(s), rcpdf{});
    e->hasrcp.assign(static_cast<size_t>(s), 0);
    if (int rc = varlist_from_mstripe(names + first, s, 0, 0, e->vars.data(), nullptr)) return rc;
    for (int c = 0; c < s; c++) {
        e->b.push_back(matel(&B, 0, first + c));
        if (names[first + c].opname[0]) {
            if (int rc = rcpnormalize(&e->rcp[static_cast<size_t>(c)], names[first + c].opname)) return rc;
            e->hasrcp[static_cast<size_t>(c)] = 1;
        }
    }
    return 0;
}

// One subcommand from the text of a line; nothing for an empty text or a comment.
static int parse_command(const std::string& text, std::vector<byobsentrydf>* list, bool* parsed) {
    *parsed = false;
    settok(text.c_str());
    gettok(prsestd);
    if (!token[0] || std::strcmp(token, "*") == 0) return 0;
    byobsentrydf e;
    int rc;
    if (cmdcmp(token, "update", 1))
        rc = parse_update(&e);
    else if (cmdcmp(token, "score", 1))
        rc = parse_score(&e);
    else
        return errret("command not allowed in a byobs { ... } group\n", RC_SYNTAX);
    if (rc) return rc;
    list->push_back(std::move(e));
    *parsed = true;
    return 0;
}

// Reads lines up to the one holding "}" (expand: with macro expansion); 612 at the end of
// the input.
static int read_to_brace(bool expand) {
    for (;;) {
        if (getreq(1, 0)) return RC_UNEXPECTEDEOF;
        if (expand)
            if (int rc = macexp()) return rc;
        if (std::strchr(console, '}')) return 0;
    }
}

static int realbyobs() {
    gettok(prsestd);
    if (std::strcmp(token, "{") != 0) {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21("_byobs synax is:\n");
        spout21("byobs {\n");
        spout21("    byobs_subcommand ...\n");
        spout21("    ... \n");
        spout21("}\n");
        return error(RC_SYNTAX);
    }
    exprhooks.clearpools();
    std::vector<byobsentrydf> list;
    std::string text = wheretok(), trailer;
    bool reached = false;
    int rc = 0;
    for (;;) {
        std::string sub = text;
        const size_t at = text.find('}');
        if (at != std::string::npos) {
            sub = text.substr(0, at);
            trailer = text.substr(at + 1);
            reached = true;
        }
        bool parsed;
        rc = parse_command(sub, &list, &parsed);
        if (rc) break;
        if (static_cast<int>(list.size()) > BYOBS_MAX) {
            rc = errret("too many commands in a byobs {...} group\n", RC_SYNTAX);
            break;
        }
        if (reached) break;
        if (getreq(1, 0)) {
            rc = error(RC_UNEXPECTEDEOF);
            break;
        }
        if ((rc = macexp())) break;
        text = console;
    }
    if (rc) {
        // The rest of the group is passed over, so that the program goes on after it.
        if (!reached && rc != RC_UNEXPECTEDEOF) {
            if (read_to_brace(true) == 612) errsay(RC_UNEXPECTEDEOF);
        }
        return rc;
    }
    // The group's own [if exp] [in range].
    std::unique_ptr<exppgmdf> gcond;
    settok(trailer.c_str());
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    orange = 0;
    {
        keep o(oable, ABLE_OPTIONAL);
        for (;;) {
            gettok(prsestd);
            if (!token[0]) break;
            if (std::strcmp(token, "if") == 0 && !gcond) {
                gcond = newpgm();
                if (int r = compexp(gcond.get(), EXP_NUMERIC, 0, 0)) return r;
            } else if (std::strcmp(token, "in") == 0) {
                if (int r = prin()) return r;
            } else if (std::strcmp(token, ",") == 0) {
                return notalow("options");
            } else {
                return invalid(("'" + std::string(token) + "' ").c_str());
            }
        }
    }
    return byobs_run(list, gcond.get());
}

int byobs() {
    if (!procflg) {
        // A branch not taken: pass over the group's lines unparsed.
        const char* rest = wheretok();
        const char* open = std::strchr(rest, '{');
        if (!open) return error(RC_SYNTAX);
        if (std::strchr(open, '}')) return 0;
        return read_to_brace(false) ? error(RC_SYNTAX) : 0;
    }
    return realbyobs();
}

}  // namespace dorir
