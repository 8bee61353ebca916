// Factor-variable terms.
//
// Grammar (elements read with prsefv, term lists with prsefvtl):
//   list     := { element | "i(" termlist ")" }
//   element  := name ["-" name] | pattern | opelem          (as in plain variable lists)
//   termlist := { item { "*" item } }                       items joined by * form an interaction
//   item     := "c(" name ")"                               a continuous variable
//             | name ["(" base ")"]                         a factor
//   base     := integer | "freq" | "none" | label text
// The records of a list (table of contents, term table, terms and their information) live in
// the named-object store under the kinds FV_TOC .. FV_IVAR until the next list removes them.
#include "engine/parse/fvterms.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/base/errors.h"
#include "engine/parse/parse.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"
#include "engine/base/reset.h"

namespace dorir {

// Parses a variable list that may hold factor-variable terms and records what it finds. fvlist
// clears the previous records, builds a fresh table of contents and lets fv_getterms read elements
// until the list ends, sending "i(" groups to fv_gettermlist and the rest to fv_getvarlistel. Both
// paths end in the fv_save_ functions, which store a record, optionally enter it in the term table
// and append variables to the running list. The parsers share the global token, so each helper
// depends on where the one before it left the tokenizer. Failures travel up as nonzero codes to
// fvlist, which then drops the records.
u8 use_fv = 0;

static const resetter reset_here({use_fv});

// Steps through the kinds 50 apart from FV_TOC to FV_IVAR, so a new kind is removed only if it
// falls on one of those steps.
void fv_cleanup() {
    for (int k = FV_TOC; k <= FV_IVAR; k += 50) dmzap(k);
}

// use_fv is cleared first, so it stays 0 when there is no table or the table is not ready. fvlist
// leaves state at 2, which still gives RC_FVINCOMPLETE here; state must pass 3 before factors or
// interactions turn use_fv on.
int fv_set_use_fv() {
    use_fv = 0;
    const fvtocdf* toc = static_cast<const fvtocdf*>(parinfo.toc);
    if (!toc) return 0;
    if (toc->state <= 3) return RC_FVINCOMPLETE;
    use_fv = (toc->nfactors || toc->ninteractions) ? 1 : 0;
    return 0;
}

// The result lives in one static buffer that the next call overwrites, so a caller that keeps the
// name must copy it, as fv_rcpattach does.
const char* fv_realopvarname(const rcpdf* recipe, int var) {
    static char buf[56];
    if (rcpempty(recipe))
        std::snprintf(buf, sizeof buf, "%s", varlist[var - 1]);
    else
        std::snprintf(buf, sizeof buf, "%s%s", rcpstr(recipe, 1), varlist[var - 1]);
    return buf;
}

// A null return can leave some of the records already added; fvlist removes them with fv_cleanup.
// State becomes 1 only once both pointer tables exist and are zeroed.
fvtocdf* fv_new_toc() {
    auto* toc = static_cast<fvtocdf*>(dmadd("fv_toc", FV_TOC, 0, sizeof(fvtocdf)));
    if (!toc) return nullptr;
    std::memset(toc, 0, sizeof *toc);
    size_t nt = sizeof(fvtermdf*) * static_cast<size_t>(maxvrl);
    size_t ni = sizeof(void*) * static_cast<size_t>(matsize);
    void* terms = dmadd("fv_termlocs", FV_TERMLOCS, maxvrl, nt);
    void* ivars = dmadd("fv_ivarlocs", FV_IVARLOCS, matsize, ni);
    if (!terms || !ivars) return nullptr;
    std::memset(terms, 0, nt);
    std::memset(ivars, 0, ni);
    toc->terms = static_cast<fvtermdf**>(terms);
    toc->ivars = static_cast<void**>(ivars);
    toc->state = 1;
    return toc;
}

fvtermdf* fv_new_interaction() {
    auto* t = static_cast<fvtermdf*>(dmadd("fv_interaction", FV_INTER, 0, sizeof(fvtermdf)));
    auto* info = static_cast<fvintinfodf*>(dmadd("fv_interactioninfo", FV_INTERINFO, 0, sizeof(fvintinfodf)));
    if (!t || !info) return nullptr;
    std::memset(t, 0, sizeof *t);
    std::memset(info, 0, sizeof *info);
    t->type = 2;
    t->info = info;
    return t;
}

static int addterm(fvtocdf* toc, fvtermdf* t) {
    // The last slot is never filled: with maxvrl at 10, the tenth term is refused when nterms is
    // 9.
    if (toc->nterms + 1 >= maxvrl) return error(RC_TOOMANYVARS);
    toc->terms[toc->nterms++] = t;
    return 0;
}

// With addtotable the variable becomes a term of its own and is appended to the variable list even
// if seen before, so naming it twice gives two terms and two entries. Without it, as for a member
// of an interaction, only a name not yet stored is appended.
int fv_save_var(fvtermdf** out, fvtocdf* toc, int varnum, const char* name, int addtotable) {
    auto* existing = static_cast<fvtermdf*>(dmfind(name, FV_VARTERM, nullptr));
    if (existing && !addtotable && !out) return 0;
    auto* t = static_cast<fvtermdf*>(dmadd(name, FV_VARTERM, 0, sizeof(fvtermdf)));
    if (!t) return RC_STOREMEM;
    if (existing) {
        // The new record takes over the info pointer too, so repeated records of one name share a
        // single info record.
        std::memcpy(t, existing, sizeof *t);
    } else {
        std::memset(t, 0, sizeof *t);
        auto* info = static_cast<fvvarinfodf*>(dmadd("fv_varinfo", FV_VARINFO, 0, sizeof(fvvarinfodf)));
        if (!info) return RC_STOREMEM;
        std::memset(info, 0, sizeof *info);
        t->type = 0;
        t->varnum = t->opvar = static_cast<i16>(varnum);
        std::snprintf(t->name, sizeof t->name, "%s", name);
        t->info = info;
    }
    if (addtotable) {
        if (int rc = addterm(toc, t)) return rc;
        toc->nvars++;
    }
    if (!existing || addtotable)
        if (int rc = vlappend(varnum)) return rc;
    if (out) *out = t;
    return 0;
}

int fv_save_factor(fvtermdf** out, fvtocdf* toc, const fvtermdf* term, const fvfactorinfodf* info, int addtotable) {
    // Looked up before the saves below, since afterwards the factor just stored would be found and
    // its variable never appended.
    bool existed = dmfind(term->fname, FV_FACTOR, nullptr) != nullptr;
    auto* ni = static_cast<fvfactorinfodf*>(dmsave("fv_factorinfo", FV_FACTORINFO, 0, info, sizeof *info));
    auto* t = static_cast<fvtermdf*>(dmsave(term->fname, FV_FACTOR, 0, term, sizeof *term));
    if (!ni || !t) return RC_STOREMEM;
    t->type = 1;
    // fv_getfactor leaves the info pointer zeroed, so the link between term and base information
    // is first made here.
    t->info = ni;
    if (addtotable) {
        if (int rc = addterm(toc, t)) return rc;
        toc->nfactors++;
    }
    // Unlike fv_save_var, a repeated factor is not appended again even when it enters the table:
    // i(a a) counts two factors but appends the variable once.
    if (!existed)
        if (int rc = vlappend(term->varnum)) return rc;
    if (out) *out = t;
    return 0;
}

// Members were saved without entering the table, so i(a*b) adds one term and one interaction and
// leaves nfactors at 0.
int fv_save_interaction(fvtocdf* toc, fvtermdf* interaction) {
    if (int rc = addterm(toc, interaction)) return rc;
    toc->ninteractions++;
    return 0;
}

int fv_rcpattach(fvtocdf* toc, int varnum, const rcpdf* recipe) {
    std::string name = fv_realopvarname(recipe, varnum);
    fvtermdf* t = nullptr;
    if (int rc = fv_save_var(&t, toc, varnum, name.c_str(), 1)) return rc;
    // Saving with addtotable set has just appended an entry, so lnvar - 1 is its index. The recipe
    // must be attached before the term picks up its pointer from that entry.
    if (int rc = rcpattach(recipe, lnvar - 1)) return rc;
    t->opvar = static_cast<i16>(varnum);
    t->recipe = varlist_rcp[lnvar - 1].recipe;
    return 0;
}

// ---- items of term lists ------------------------------------------------------------------------

int fv_getcontvar(int* varnum, std::span<char> name) {
    // Moves past the two characters of "c(" and reads the name afresh, however much the first
    // token covered.
    settok(lwheretok() + 2);
    gettok(prsefvtl);
    if (std::strlen(token) > 32) return notalow(token);
    copyz(name, token);
    int v = dorir_findvar(name.data(), 1, !dorir_varabbrev);
    if (v < 0) return -v;
    if (std::strcmp(gettok(prsefvtl), ")") != 0) return notalow(token);
    *varnum = v;
    return 0;
}

// Sets basepref to 1 for freq, 2 for a given value and 3 for none; fv_getfactor's zero remains
// when no base is written. Label text is turned into its number: if the variable's value label
// gives "high" the value 3, the result is basepref 2 with baseval 3.
int fv_getbasecat(fvfactorinfodf* info, int varnum) {
    gettok(prsenum);
    std::string t = token[0] == '"' ? token + 1 : token;
    long n;
    // A quoted number skips this branch and is looked up as label text.
    if (token[0] != '"' && cnvstol(t.c_str(), &n) == 0) {
        info->basepref = 2;
        info->baseval = static_cast<i32>(n);
    } else if (token[0] == '#') {
        return error(RC_SYNTAX);
    } else if (t == "freq") {
        info->basepref = 1;
    } else if (t == "none") {
        info->basepref = 3;
    } else {
        const char* set = lbllist[varnum - 1];
        if (!set[0]) return errret(("variable " + std::string(varlist[varnum - 1]) + " does not have a value label\n").c_str(), RC_NOTFOUND);
        void* vl = vlfind(set);
        if (!vl) return errret((t + " not found\n").c_str(), RC_NOTFOUND);
        double x = vlsearch(vl, t.c_str());
        if (x >= misval) return errret(("\"" + t + "\" not found in value label " + set + "\n").c_str(), RC_NOTFOUND);
        info->basepref = 2;
        info->baseval = static_cast<i32>(x);
    }
    if (std::strcmp(gettok(prsenum), ")") != 0) return notalow(token);
    return 0;
}

int fv_getfactor(fvtermdf* term, fvfactorinfodf* info) {
    std::memset(term, 0, sizeof *term);
    std::memset(info, 0, sizeof *info);
    // The token may carry the start of a base with it. For rep78(3) the parenthesis is at offset
    // 5, so the name is the first five characters and reading resumes at offset 6, on the 3.
    const char* open = token[0] ? std::strchr(token + 1, '(') : nullptr;
    std::string name = open ? std::string(static_cast<const char*>(token), open) : std::string(token);
    if (name.size() > 32) return notalow(name.c_str());
    int v = dorir_findvar(name.c_str(), 1, !dorir_varabbrev);
    if (v < 0) return -v;
    term->type = 1;
    term->varnum = static_cast<i16>(v);
    copyz(term->fname, name.c_str());
    if (!open) return 0;
    settok(lwheretok() + (open - token) + 1);
    return fv_getbasecat(info, v);
}

// One item of a term list: a continuous variable (name and number) or a factor.
struct itemdf {
    // Selects the valid members: varnum and name when true, term and info when false. The others
    // are not filled.
    bool cont;
    int varnum;
    char name[40];
    fvtermdf term;
    fvfactorinfodf info;
};

static int getitem(itemdf* it) {
    // The parenthesis must follow directly, so a plain c is still read as a factor, while c(3) is
    // taken as the continuous form and not as a base.
    it->cont = (token[0] == 'c' || token[0] == 'C') && token[1] == '(';
    if (it->cont) return fv_getcontvar(&it->varnum, it->name);
    return fv_getfactor(&it->term, &it->info);
}

// Stores an item as a member of the interaction.
static int addmember(fvtocdf* toc, fvtermdf* inter, itemdf* it) {
    auto* info = static_cast<fvintinfodf*>(inter->info);
    // A reference into the interaction's own counter, so the limit applies to continuous and
    // factor members separately, and a failed save leaves the count unchanged.
    int& n = it->cont ? info->nvars : info->nfactors;
    if (n >= FV_MAXMEMBERS) return errret("too many terms in interaction\n", RC_TOOMANYVARS);
    fvtermdf* t = nullptr;
    int rc = it->cont ? fv_save_var(&t, toc, it->varnum, it->name, 0) : fv_save_factor(&t, toc, &it->term, &it->info, 0);
    if (rc) return rc;
    (it->cont ? info->vars : info->factors)[n++] = t;
    return 0;
}

// Reads one token beyond each item, because only a following "*" tells whether the item belongs to
// an interaction. In i(a*b d), "*" opens an interaction with a; the token after b is d, so b
// closes it; d is then already current and is saved alone. An empty i() adds nothing.
int fv_gettermlist(fvtocdf* toc) {
    settok(lwheretok() + 2);
    gettok(prsefvtl);
    if (std::strcmp(token, ")") == 0) return 0;
    fvtermdf* inter = nullptr;
    for (;;) {
        // The command ended before the closing parenthesis.
        if (!token[0]) return error(RC_SYNTAX);
        itemdf it;
        if (int rc = getitem(&it)) return rc;
        gettok(prsefvtl);
        if (std::strcmp(token, "*") == 0) {
            if (!inter && !(inter = fv_new_interaction())) return RC_STOREMEM;
            if (int rc = addmember(toc, inter, &it)) return rc;
            gettok(prsefvtl);
            if (std::strcmp(token, ")") == 0) return 0;
            continue;
        }
        if (inter) {
            if (int rc = addmember(toc, inter, &it)) return rc;
            if (int rc = fv_save_interaction(toc, inter)) return rc;
            inter = nullptr;
        } else {
            int rc = it.cont ? fv_save_var(nullptr, toc, it.varnum, it.name, 1)
                             : fv_save_factor(nullptr, toc, &it.term, &it.info, 1);
            if (rc) return rc;
        }
        if (std::strcmp(token, ")") == 0) return 0;
    }
}

// ---- elements outside term lists ------------------------------------------------------------------

int fv_opervlist(fvtocdf* toc) {
    // The table is handed through ctx, so the callback needs no capture; each variable and recipe
    // it receives becomes a separate term.
    return operelement_each(
        [](int var, const rcpdf* r, void* ctx) { return fv_rcpattach(static_cast<fvtocdf*>(ctx), var, r); }, toc);
}

int fv_getvarlistel(fvtocdf* toc) {
    if (cvtype(token) || std::strcmp(token, "_skip") == 0) return notalow(token);
    if (token[0] && std::strchr(token + 1, '(')) {
        // Rereads the element under prsestd2 to see whether a parenthesis really follows the word.
        // If not, the checks below work on the reread token.
        ungettok();
        gettok(prsestd2);
        if (gettok_next_char() == '(') return fv_opervlist(toc);
    }
    // Operator elements leave before the length test, since a prefix can make the token longer
    // than the 32 characters allowed for a name.
    if (token[0] && std::strchr(token + 1, '.')) return fv_opervlist(toc);
    if (std::strlen(token) > 32) return notalow(token);
    std::string tok = token;
    if (tok.find_first_of("*?~") != std::string::npos) {
        std::vector<int> vars(static_cast<size_t>(nvar) + 1);
        int n = 0;
        if (int rc = varlistpattern(tok.c_str(), vars.data(), &n, nvar + 1)) return rc;
        for (int i = 0; i < n; i++) {
            int v = vars[static_cast<size_t>(i)];
            if (int rc = fv_save_var(nullptr, toc, v, varlist[v - 1], 1)) return rc;
        }
        return 0;
    }
    int first = dorir_findvar(tok.c_str(), 1, !dorir_varabbrev);
    if (first < 0) return -first;
    if (int rc = fv_save_var(nullptr, toc, first, tok.c_str(), 1)) return rc;
    int last;
    if (int rc = vlrangeend(first, prsefv, &last)) return rc;
    // The first variable is already saved, so a range ending there adds nothing more. Variables
    // that isesample picks out are passed over here, though one named as the start is kept.
    for (int v = first + 1; v <= last; v++)
        if (!isesample(v))
            if (int rc = fv_save_var(nullptr, toc, v, varlist[v - 1], 1)) return rc;
    return 0;
}

int fv_getterms(fvtocdf* toc) {
    lnvar = 0;
    for (;;) {
        gettok(prsefv);
        if (!token[0]) return 0;
        if (std::strcmp(token, ",") == 0 || iskeyorb(token)) {
            // The comma or keyword is pushed back for whoever parses the rest of the command.
            ungettok();
            return 0;
        }
        int rc = ((token[0] == 'i' || token[0] == 'I') && token[1] == '(') ? fv_gettermlist(toc) : fv_getvarlistel(toc);
        if (rc) return rc;
    }
}

// Old records and the recipe heap are cleared before anything is read. An empty list fails only
// when vable is ABLE_REQUIRED.
int fvlist() {
    fv_cleanup();
    recipeheap_next = 0;
    nblist = 0;
    std::memset(blist, 0, sizeof blist);
    fvtocdf* toc = fv_new_toc();
    if (!toc) {
        fv_cleanup();
        return error(RC_STOREMEM);
    }
    int rc = fv_getterms(toc);
    if (!rc) {
        toc->state = 2;
        // Slot 0 of blist carries the number of variables appended.
        blist[0] = lnvar;
        if (vable == ABLE_REQUIRED && toc->nterms == 0) rc = required("varlist");
    }
    if (!rc && toc->nterms) vrange = 1;
    if (!rc && recipeheap_next) rc = rcpxeqinit();
    if (rc) {
        fv_cleanup();
        return rc;
    }
    // Reached only on success, so a table that failed part way is never published.
    parinfo.toc = toc;
    return 0;
}

// ---- testfv and dumpfv -----------------------------------------------------------------------------

}  // namespace dorir
