// anova: analysis of variance and covariance by least squares over the full cell design.
//   anova depvar term [term ...] [if] [in] [weight] [, options]
//   anova [if] [in] [, options]                       replays the last anova fit
// A term is a variable or up to eight variables joined by * (crossed) or | (nested); a / before
// a term makes it the error term of the terms waiting for one, and a / at the end tests the
// last term against the residual. Options: category() class() continuous() repeated() bse()
// bseunit() grouping() [no]constant [no]scale level() partial sequential [no]dev [no]output
// regress [no]anova detail; aweights and fweights.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/estimation/linear/anovacmd.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/estimation/linear/anova.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

static int errmsg(const char* text, int rc) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21(text);
    return rc;
}

// repeated(): the repeated variables, categorical model variables.
static int getrep(anova_struct* m, anooptdf* o, const cmdline& line) {
    std::vector<std::string> words;
    anooptwords("repeated", 3, 4, 131, &words);
    o->nrep = 0;
    for (const std::string& w : words) {
        int v;
        if (int rc = anofindv(w.c_str(), &v)) return rc;
        int i = ano_stvn(*m, v);
        if (i < 0) return error(RC_TERMNOTINMODEL);
        if (m->vtype[static_cast<size_t>(i)] != 0) return error(RC_INCONSISTENT);
        for (int j = 0; j < o->nrep; j++)
            if (o->repvars[j] == v) return error(RC_REPEATEDTERM);
        o->repvars[o->nrep++] = v;
    }
    if (o->nrep && line.weighted && line.wgttype == AWEIGHT) return errmsg("aweights not allowed with repeated() option\n", 406);
    return 0;
}

// bse(), bseunit(), grouping().
static int getbse(anova_struct* m, anooptdf* o) {
    char text[300] = "";
    findargn("bse", 3, text, 281, 15);
    o->bseterm = -1;
    if (lastio) {
        if (!o->nrep) return errmsg("bse option allowed only with repeated option\n", 198);
        tokguard saved;
        settok(text);
        std::vector<int> vars;
        int rc = 0;
        for (;;) {
            const char* t = gettok(prsevar);
            if (!*t) break;
            int v;
            if ((rc = anofindv(t, &v))) break;
            if (ano_stvn(*m, v) < 0) {
                rc = error(RC_TERMNOTINMODEL);
                break;
            }
            vars.push_back(v);
            t = gettok(prsevar);
            if (!*t) break;
            if ((std::strcmp(t, "*") != 0 && std::strcmp(t, "|") != 0) || !*gettok(prsevar)) {
                rc = errmsg("bse option invalid\n", 198);
                break;
            }
            ungettok();
        }
        saved.restore();
        if (rc) return rc;
        for (int p = 0; p < m->nterms() && o->bseterm < 0; p++)
            if (anosamevar(*m, p, vars.data(), static_cast<int>(vars.size()))) o->bseterm = p;
        if (o->bseterm < 0) return errmsg("bse term not found in model\n", 198);
    }
    struct one {
        const char* name;
        int min;
        int* dst;
        const char* msg;
    } ones[] = {{"bseunit", 7, &o->bseunit, "bseunit option allowed only with repeated option\n"},
                {"grouping", 5, &o->grouping, "grouping option allowed only with repeated option\n"}};
    for (const one& x : ones) {
        char w[40] = "";
        findargn(x.name, x.min, w, 34, 1);
        *x.dst = -1;
        if (!lastio) continue;
        if (!o->nrep) return errmsg(x.msg, 198);
        int v;
        if (int rc = anofindv(w, &v)) return rc;
        *x.dst = v;
    }
    return 0;
}

// The model part and its options (a new model).
static int anop(anova_struct* m, anooptdf* o, const cmdline& line) {
    m->terms.clear();
    m->vars.clear();
    m->vtype.clear();
    m->ncols = 0;
    int dep;
    if (int rc = anofindv(gettok(prsevar), &dep)) return rc;
    m->depvar = static_cast<i16>(dep);
    copyz(m->depname, var_name(dep));
    if (std::strcmp(gettok(prsevar), "/") == 0) {
        errmsg("Invalid use of /\n", 198);
        return error(RC_SYNTAX);
    }
    ungettok();
    if (int rc = anoparseterms(m)) return rc;
    if (int rc = getrep(m, o, line)) return rc;
    sortterm(m);
    if (int rc = getbse(m, o)) return rc;
    m->scalewgt = !line.weighted || line.wgttype == AWEIGHT;
    m->hascons = static_cast<u8>(findopt("constant", 4, 1));
    return 0;
}

// The display and sums-of-squares options (every run).
static int anorp(anova_struct* m, anooptdf* o) {
    if (int rc = findlevel(1)) return rc;
    int partial = findopt("partial", 1, 0);
    int sequential = findopt("sequential", 2, 0);
    m->sstype = partial ? 1 : sequential ? 2 : 1;
    m->dev = static_cast<u8>(findopt("dev", 3, 1));
    m->ymean = 0;
    o->output = static_cast<u8>(findopt("output", 1, 1));
    o->regress = static_cast<u8>(findopt("regress", 1, 0));
    o->anova = static_cast<u8>(findopt("anova", 2, o->regress ? 0 : 1));
    o->detail = static_cast<u8>(findopt("detail", 1, 0));
    if (!o->output) o->regress = o->detail = o->anova = 0;
    return chkopt();
}

// The parser settings anova and manova share: varlists and by (replay only under by), options,
// aweights and fweights for a new fit; then the line is parsed.
int anoparseline(bool replay, cmdline* line) {
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .wgtable = replay ? ABLE_OPTIONAL : ABLE_REQUIRED, .opable = ABLE_REQUIRED, .byable = replay ? ABLE_NOTALLOWED : ABLE_REQUIRED, .wgtallowt = AWEIGHT | FWEIGHT},
                       line))
        return rc;
    if (byvar) resetopt();
    if (!replay && line->weighted) findscal(AWEIGHT, line);
    return 0;
}

static int anoprse(anova_struct* m, anooptdf* o, int* replay) {
    const char* start = wheretok();
    const char* t = gettok(prsevar);
    *replay = iskeyorb(t);
    ungettok();
    std::string rest = start;
    if (*replay) {
        if (lastest != 2) return error(RC_NOESTIMATES);
        if (!malloc_and_load_anova_struct(m)) return error(RC_NOMEM);
    } else {
        anonew(m);
        m->cmdline = "anova" + rest;
        for (;;) {
            t = gettok(prsevar);
            if (iskeyorb(t)) break;
        }
        ungettok();
    }
    cmdline line;
    if (int rc = anoparseline(*replay != 0, &line)) return rc;
    settok(start);
    if (!*replay)
        if (int rc = anop(m, o, line)) return rc;
    return anorp(m, o);
}

// The fit of a new model: design, levels, column order, inverse, repeated measures.
static int build(anova_struct* m, const anooptdf& o, std::vector<double>* A) {
    std::vector<double> xx;
    std::vector<int> sample;
    std::vector<double> wfac;
    int ld = 0;
    const cmdline line = current_cmdline();
    if (int rc = anobuild(line, m, o, &xx, &ld, &sample, &wfac)) return rc;
    if (int rc = anonumb(m)) return rc;
    if (o.detail) {
        std::vector<std::string> vn;
        for (i16 v : m->vars) vn.push_back(var_name(v));
        if (int rc = anorptlv(*m, vn)) return rc;
    }
    if (int rc = anormat(m, &xx, ld)) return rc;
    if (int rc = anohermi(line, m, xx, ld, A)) return rc;
    if (o.nrep > 0) {
        if (int rc = dorep(*m, o, sample, wfac)) {
            return rc;
        }
    }
    return 0;
}

static int eset_varnames(const anova_struct& m) {
    if (m.nvars() == 0) return 0;
    std::string s;
    for (i16 v : m.vars) {
        if (!s.empty()) s += ' ';
        s += var_name(v);
    }
    return estval_set_local("varnames", s.c_str());
}

static int make_colnames(int k) {
    mstripedf* s = make_mstripe("colnames", DM_ECOLNAMES, k);
    if (!s) return RC_STOREMEM;
    for (int i = 0; i < k; i++) put_simple_siname(&s[i], ("c" + std::to_string(i + 1)).c_str());
    return 0;
}

static int anova_u(anova_struct* m, anooptdf* o) {
    if (int rc = dclestcmd()) return rc;
    int replay = 0;
    if (int rc = anoprse(m, o, &replay)) return rc;
    if (!replay) {
        esttxn post;  // a failure before the fit clears the previous results puts them back
        std::vector<double> A;
        if (int rc = build(m, *o, &A)) {
            if (rc == RC_NOOBS_NOTE || rc == RC_INSUFFOBS) errsay(rc);
            return ret2000(rc);
        }
        if (int rc = anoreg2(m->ymean, &A)) return rc;
        if (int rc = anotab(*m, 0)) return rc;
        if (int rc = eset_varnames(*m)) return rc;
        if (int rc = estval_set_local("properties", "b_nonames V_nonames")) return rc;
        if (int rc = make_colnames(m->k())) return rc;
        if (int rc = postcmd("anova", m->depvar)) return rc;
        lastest = 2;
        lastest_op = 0;
        if (int rc = estval_set_local("cmdline", m->cmdline.c_str())) return rc;
        post.commit();
    } else if (o->detail) {
        std::vector<std::string> vn;
        loadvn(&vn);
        if (int rc = anorptlv(*m, vn)) return rc;
    }
    if (o->regress)
        if (int rc = anoreg3(*m)) return rc;
    if (o->anova) return anotab(*m, 1);
    return 0;
}

int anova() {
    anova_struct m;
    anooptdf o;
    return anova_u(&m, &o);
}

}  // namespace dorir
