// Levels, shares and means of a factor-variable list over the marked sample, implicit
// variables and the materialisation of operator terms (fvlevels.h). The sample is the byte
// variable fastaccess0 and the weight fastaccess2 (when the command had weights), both made by
// setfa. Levels are collected in ordered maps (one node per distinct level), freed on every way
// out; the level tables live in the named-object store with the list's other records.
#include "engine/matrix/fvlevels.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/matrix/estsvc.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/output/textwidth.h"

namespace dorir {

namespace {

fvtocdf* curtoc() { return static_cast<fvtocdf*>(parinfo.toc); }

bool insample(int j) { return dorir_data(fastaccess0, j) != 0; }
// Without weights each observation counts 1, so sums of weights become plain counts and
// fastaccess2 is not read.
double weight(const cmdline& line, int j) { return line.weighted ? dorir_data(fastaccess2, j) : 1.0; }

// The integer level of factor variable var in observation j; false for a noninteger (or
// missing) value, after the message.
bool level_of(const fvtermdf* f, int j, int* out) {
    double x = dorir_data(f->varnum, j);
    // The size test must come before the cast, because converting a double outside the range of
    // int is undefined. 3 and -2 pass; 2.5, missing and 3e9 are refused.
    if (x >= misval || x != std::floor(x) || std::fabs(x) > 2147483647.0) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21((std::string("factor ") + f->fname + " contains noninteger values\n").c_str());
        return false;
    }
    *out = static_cast<int>(x);
    return true;
}

// Gives each distinct level its weighted share of the sample. Unweighted values 1, 1, 3 have sumw
// 3 and yield levels {1, 3} with means {2/3, 1/3}. The ordered map makes the levels ascend.
int fv_setflevels(const cmdline& line, fvtermdf* t, double sumw) {
    auto* info = static_cast<fvfactorinfodf*>(t->info);
    std::map<int, double> tree;
    for (int j = line.first; j <= line.last; j++) {
        if (int rc = pollbreak()) return rc;
        if (!insample(j)) continue;
        int lv;
        if (!level_of(t, j, &lv)) return RC_TIMEVALUES;
        tree[lv] += weight(line, j);
    }
    int n = static_cast<int>(tree.size());
    // Room for one element is asked for even when the sample is empty, so the request is never of
    // size zero. The count stored with the object is still n.
    auto* levels = static_cast<i32*>(dmadd("fv_factorlevels", static_cast<dmkind>(FV_FACTORLEVELS), n, sizeof(i32) * (n ? n : 1)));
    auto* means = static_cast<double*>(dmadd("fv_factormeans", static_cast<dmkind>(FV_FACTORMEANS), n, sizeof(double) * (n ? n : 1)));
    if (!levels || !means) return error(RC_STOREMEM);
    int k = 0;
    for (const auto& [lv, w] : tree) {
        levels[k] = lv;
        means[k] = w / sumw;
        k++;
    }
    // The term's record is changed only after both tables exist and are filled, so a failure above
    // leaves its old pointers and count untouched.
    info->levels = levels;
    info->means = means;
    info->nlevels = n;
    return 0;
}

// The counterpart of fv_setflevels for interactions: one cell for each combination of factor
// levels that occurs in the sample. Combinations that do not occur get no entry.
int fv_setilevels(const cmdline& line, fvtermdf* t, double sumw) {
    auto* info = static_cast<fvintinfodf*>(t->info);
    std::map<std::array<i32, FV_MAXMEMBERS>, double> tree;
    for (int j = line.first; j <= line.last; j++) {
        if (stopflag) return stopflag;
        if (!insample(j)) continue;
        // Slots past nfactors stay zero, so equal combinations compare equal as whole arrays.
        // nfactors must not exceed FV_MAXMEMBERS.
        std::array<i32, FV_MAXMEMBERS> key{};
        for (int f = 0; f < info->nfactors; f++)
            if (!level_of(info->factors[f], j, &key[static_cast<size_t>(f)])) return RC_TIMEVALUES;
        double w = weight(line, j);
        // The continuous members multiply the weight. With weight 2, levels (1, 2) and x = 4, the
        // cell (1, 2) grows by 8. Without continuous members the cell collects weights alone, as a
        // factor level does.
        for (int v = 0; v < info->nvars; v++) w *= dorir_data(info->vars[v]->varnum, j);
        tree[key] += w;
    }
    int n = static_cast<int>(tree.size());
    auto* levels = static_cast<i32*>(
        dmadd("fv_interlevels", static_cast<dmkind>(FV_INTERLEVELS), n, sizeof(i32) * FV_MAXMEMBERS * (n ? n : 1)));
    auto* means = static_cast<double*>(dmadd("fv_intermeans", static_cast<dmkind>(FV_INTERMEANS), n, sizeof(double) * (n ? n : 1)));
    if (!levels || !means) return error(RC_STOREMEM);
    int k = 0;
    for (const auto& [key, w] : tree) {
        // Each cell takes a full row of FV_MAXMEMBERS integers, whatever nfactors is, so cell k
        // starts at k * FV_MAXMEMBERS. fv_report reads the table with the same stride.
        std::memcpy(levels + static_cast<size_t>(k) * FV_MAXMEMBERS, key.data(), sizeof(i32) * FV_MAXMEMBERS);
        // The divisor is the weight of the whole sample, not of the cell, so this is the mean of
        // the cell's indicator times its continuous members.
        means[k] = w / sumw;
        k++;
    }
    info->levels = levels;
    info->means = means;
    info->nlevels = n;
    return 0;
}

int fv_setmean(const cmdline& line, fvtermdf* t, double sumw) {
    auto* info = static_cast<fvvarinfodf*>(t->info);
    // A mean already computed is kept and the data are not read again. The flag is set at the very
    // end, so a Break on the way leaves the mean to be computed by a later call.
    if (!info || info->computed) return 0;
    double s = 0;
    for (int j = line.first; j <= line.last; j++) {
        if (int rc = pollbreak()) return rc;
        if (insample(j)) s += weight(line, j) * dorir_data(t->varnum, j);
    }
    info->mean = s / sumw;
    info->computed = 1;
    return 0;
}

// The bound is nivars, dropped variables included: fv_drop moves those to the tail, where an index
// can still reach them. Outside the range the result is null.
const fvivardf* ivar(const fvtocdf* toc, int k) {
    return k >= 0 && k < toc->nivars ? static_cast<const fvivardf*>(toc->ivars[k]) : nullptr;
}

double fv_rdata(const rcpdf* recipe, int var, int obs) {
    // The recipe is evaluated only when one is given and the recipe heap is in use; otherwise the
    // stored value of var is read.
    if (recipeheap_next && recipe) return rcpxeq(recipe, var, obs);
    return dorir_data(var, obs);
}

}  // namespace

// Needs the marker and weights of setfa. The first pass finds the total weight, which must be
// complete before any term is handled, since each share and mean is divided by it.
int fv_setinfo(const cmdline& line, fvtocdf* toc) {
    int n = 0;
    double sumw = 0;
    for (int j = line.first; j <= line.last; j++) {
        if (int rc = pollbreak()) return rc;
        if (!insample(j)) continue;
        n++;
        sumw += weight(line, j);
    }
    toc->N = n;
    toc->sumw = sumw;
    for (int i = 0; i < toc->nterms; i++) {
        fvtermdf* t = toc->terms[i];
        int rc = t->type == 1   ? fv_setflevels(line, t, sumw)
                 : t->type == 2 ? fv_setilevels(line, t, sumw)
                                : fv_setmean(line, t, sumw);
        if (rc) return rc;
    }
    // Reached only when every term succeeded; after an error the state keeps its earlier value.
    toc->state = 4;
    return 0;
}

int fv_build_ivars(fvtocdf* toc) {
    int k = 0;
    for (int i = 0; i < toc->nterms; i++) {
        fvtermdf* t = toc->terms[i];
        if (t->type == 1 || t->type == 2) {
            keep lev(c_outlev, u8{LEV_ERROR});
            spout21(t->type == 1 ? "fv_build_ivars does not implement factor terms\n"
                                 : "fv_build_ivars does not implement interaction terms\n");
            return 1;
        }
        // Stops one short of matsize: with matsize 10, nine variables fit and the tenth is
        // refused.
        if (k + 1 >= matsize) return RC_MATSIZE;
        auto* iv = static_cast<fvivardf*>(dmadd(t->name, static_cast<dmkind>(FV_IVAR), 0, sizeof(fvivardf)));
        if (!iv) return RC_STOREMEM;
        iv->type = 0;
        // The term and its info are shared, not copied, so fv_drop can mark the term and fv_mean
        // sees the mean held there.
        iv->term = t;
        iv->info = t->info;
        toc->ivars[k++] = iv;
    }
    // The count and state are set once all terms are through. On an early return they keep their
    // old values, though some slots of ivars may already be replaced.
    toc->nivars = k;
    toc->ndropped = 0;
    toc->state = 5;
    return 0;
}

// Moves variable k behind the live ones and closes the gap. From a b c d, dropping 1 gives a c d b
// with three live; dropping 0 then gives c d a b. The next variable takes index k, so a caller
// walking the list must look at k again.
int fv_drop(fvtocdf* toc, int k) {
    int n = toc->nivars - toc->ndropped;
    if (k < 0 || k > n) return errret("internal error in factor variable routine\n", RC_SYNTAX);
    // One past the last live variable is accepted and does nothing; the return comes before that
    // slot is read.
    if (k == n) return 0;
    auto* iv = static_cast<fvivardf*>(toc->ivars[k]);
    // The mark on the term makes fv_fixvarlist leave it out when it rebuilds the command's list.
    if (iv->type == 0) iv->term->omit = 1;
    for (int i = k; i + 1 < n; i++) toc->ivars[i] = toc->ivars[i + 1];
    toc->ivars[n - 1] = iv;
    toc->ndropped++;
    return 0;
}

double fv_mean(const fvtocdf* toc, int k) {
    const fvivardf* iv = ivar(toc, k);
    if (!iv || iv->type != 0) return misval;
    return static_cast<const fvvarinfodf*>(iv->info)->mean;
}

// Recovers the weighted total from the mean: mean 2.5 and sumw 4 give 10. A missing mean is passed
// on as missing rather than multiplied.
double fv_sum(const fvtocdf* toc, int k) {
    double m = fv_mean(toc, k);
    return m >= misval ? misval : m * toc->sumw;
}

// Reads through varnum, so after fv_fixrcp it gets the work variable with the operator already
// applied.
double fv_data(const fvtocdf* toc, int k, int obs) {
    const fvivardf* iv = ivar(toc, k);
    if (!iv || iv->type != 0) return misval;
    return dorir_data(iv->term->varnum, obs);
}

int fv_fixrcp(const cmdline& line, fvtocdf* toc) {
    for (int i = 0; i < toc->nterms; i++) {
        fvtermdf* t = toc->terms[i];
        if (t->type != 0 || !t->recipe || rcpempty(t->recipe)) continue;
        // A negative result is a return code with its sign turned. Variable numbers start at 1
        // while typlist and fmtlist start at 0, hence the - 1.
        int v = addwrkvar(rcptype(typlist[t->opvar - 1], t->recipe), 1);
        if (v < 0) return -v;
        std::memcpy(fmtlist[v - 1], fmtlist[t->opvar - 1], sizeof(fmt_t));
        // Fills the whole range of the command, not just marked observations, as the sample is
        // marked later from the rebuilt list.
        for (int j = line.first; j <= line.last; j++) store(v, j, fv_rdata(t->recipe, t->opvar, j));
        // From here varnum is the work variable while opvar still names the source, which termname
        // needs to show the name the user knows.
        t->varnum = static_cast<i16>(v);
        if (int rc = pollbreak()) return rc;
        toc->rebuild = 1;
    }
    return 0;
}

// Rewrites the command's list from the terms, in term order, when fv_fixrcp has replaced a
// variable. Otherwise the list stays as it is.
int fv_fixvarlist(cmdline* line, fvtocdf* toc) {
    if (!toc->rebuild) return 0;
    while (line->nvars) cmdline_erase(line, line->nvars - 1);
    // Appends one variable at the end. The limit is tested first, so at most maxvrl - 1 variables
    // go in. Without a recipe the variable stands as its own source.
    auto add = [line](int var, rcpdf* r, int opvar) {
        if (line->nvars + 1 >= maxvrl) return error(RC_TOOMANYVARS);
        cmdline_insert(line, line->nvars, var, {r, r ? opvar : var});
        return 0;
    };
    for (int i = 0; i < toc->nterms; i++) {
        fvtermdf* t = toc->terms[i];
        if (t->omit) continue;
        int rc = 0;
        if (t->type == 0) {
            rc = add(t->varnum, t->recipe, t->opvar);
        } else if (t->type == 1) {
            rc = add(t->varnum, nullptr, 0);
        } else {
            auto* info = static_cast<fvintinfodf*>(t->info);
            // An interaction adds the variables of its members, factors first. The test of rc in
            // each loop condition stops at the first failure.
            for (int f = 0; f < info->nfactors && !rc; f++) rc = add(info->factors[f]->varnum, nullptr, 0);
            for (int v = 0; v < info->nvars && !rc; v++) rc = add(info->vars[v]->varnum, nullptr, 0);
        }
        if (rc) return rc;
    }
    // Cleared only when the list is complete; an early return leaves the request to rebuild
    // standing.
    toc->rebuild = 0;
    return 0;
}

// ---- the accessors ---------------------------------------------------------------------------------

int fv_parinfo_lnvar(const cmdline& line) {
    // Dropped variables are not counted, so indexes below this number are the live ones in
    // fv_parinfo_data. Without a factor-variable list the command's own list is counted.
    fvtocdf* toc = curtoc();
    return use_fv && toc ? toc->nivars - toc->ndropped : line.nvars;
}

double fv_parinfo_data(const cmdline& line, int i, int obs) {
    fvtocdf* toc = curtoc();
    return use_fv && toc ? fv_data(toc, i, obs) : dorir_data(line.var(i), obs);
}

// With no factor-variable list in use this reports success and drops nothing; the caller's own
// list is not touched.
int fv_parinfo_drop(int i) {
    fvtocdf* toc = curtoc();
    return use_fv && toc ? fv_drop(toc, i) : 0;
}

int fv_parinfo_ivars() {
    fvtocdf* toc = curtoc();
    return use_fv && toc ? fv_build_ivars(toc) : 0;
}

int fv_parinfo_setinfo(const cmdline& line) {
    fvtocdf* toc = curtoc();
    if (!toc) return 0;
    // Any state from 2 on will do here, whereas fv_parinfo_fixrcp insists on exactly 2. Operator
    // terms must therefore be made into variables before this call, which moves the state to 4.
    if (toc->state < 2) return RC_FVNOTPARSED;
    return fv_setinfo(line, toc);
}

int fv_parinfo_fixrcp(cmdline* line) {
    fvtocdf* toc = curtoc();
    if (!toc) return rcpfixvarlist();
    if (toc->state != 2) return RC_FVNOTPARSED;
    if (int rc = fv_fixrcp(*line, toc)) return rc;
    // The list of the terms' variables becomes the command's list, which the sample marking
    // and the later steps of the command read.
    int rc = fv_fixvarlist(line, toc);
    // Published even when the rebuild failed, so the command's list and the published one agree;
    // the code is returned afterwards.
    publish_cmdline(*line);
    return rc;
}

// ---- the report ------------------------------------------------------------------------------------

namespace {

std::string num(const char* f, double v) { return sreforms(f, v); }

void labelled(const char* label, double v, const char* f) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21(label);
    c_outlev = LEV_RESULT;
    spout21((num(f, v) + "\n").c_str());
}

void item(const std::string& label, const std::string& value) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21(("  " + tw_pad(label, 23, -1) + " = ").c_str());
    c_outlev = LEV_RESULT;
    spout21((value + "\n").c_str());
}

// A term with a recipe is named from its source variable, not from the work variable that may
// stand in varnum.
const char* termname(const fvtermdf* t) { return fv_realopvarname(t->recipe, t->recipe ? t->opvar : t->varnum); }

}  // namespace

// Lists the totals, then each term, then the implicit variables if they have been built. The level
// and mean lines come from the tables filled by fv_setinfo.
void fv_report(const fvtocdf* toc) {
    labelled("No. of observations       = ", toc->N, "%11.0f");
    labelled("Sum of weights            = ", toc->sumw, "%11.0g");
    labelled("No. of terms              = ", toc->nterms, "%11.0f");
    labelled("No. of variables          = ", toc->nvars, "%11.0f");
    labelled("No. of factor variables   = ", toc->nfactors, "%11.0f");
    labelled("No. of interaction terms  = ", toc->ninteractions, "%11.0f");
    for (int i = 0; i < toc->nterms; i++) {
        const fvtermdf* t = toc->terms[i];
        {
            keep lev(c_outlev, u8{LEV_TEXT});
            spoutf("Term %d:\n", i + 1);
        }
        if (t->type == 1) {
            const auto* info = static_cast<const fvfactorinfodf*>(t->info);
            item("type", "factor");
            item("varname", t->fname);
            item("nlevels", num("%11.0g", info->nlevels));
            for (int j = 0; j < info->nlevels; j++) {
                item("level[" + std::to_string(j) + "]", num("%11.0g", info->levels[j]));
                item("mean[" + std::to_string(j) + "]", num("%11.0g", info->means[j]));
            }
        } else if (t->type == 2) {
            const auto* info = static_cast<const fvintinfodf*>(t->info);
            item("type", "interaction");
            item("nlevels", num("%11.0g", info->nlevels));
            for (int j = 0; j < info->nlevels; j++) {
                // The levels of one cell are joined by blanks in factor order, so levels 1 and 2
                // print as "1 2".
                std::string lv;
                for (int f = 0; f < info->nfactors; f++)
                    lv += (f ? " " : "") + std::to_string(info->levels[static_cast<size_t>(j) * FV_MAXMEMBERS + f]);
                item("level[" + std::to_string(j) + "]", lv);
                item("mean[" + std::to_string(j) + "]", num("%11.0g", info->means[j]));
            }
        } else if (t->type == 0) {
            item("type", "variable");
            item("varname", termname(t));
            item("mean", num("%11.0g", static_cast<const fvvarinfodf*>(t->info)->mean));
        } else {
            // A term of another type gets its heading only, without the omit line.
            continue;
        }
        item("omit", t->omit ? "yes" : "no");
    }
    // State 5 is set by fv_build_ivars; in other states there are no implicit variables to show.
    // The loop below stops before the dropped ones at the tail.
    if (toc->state != 5) return;
    for (int k = 0; k < toc->nivars - toc->ndropped; k++) {
        const auto* iv = static_cast<const fvivardf*>(toc->ivars[k]);
        {
            keep lev(c_outlev, u8{LEV_TEXT});
            spoutf("Implicit variable %d:\n", k + 1);
        }
        if (iv->type == 0) {
            item("type", "variable");
            item("varname", termname(iv->term));
            item("mean", num("%11.0g", fv_mean(toc, k)));
        } else {
            keep lev(c_outlev, u8{LEV_ERROR});
            spout21(iv->type == 1 ? "fv_report does not implement implicit factor variables\n"
                                  : "fv_report does not implement implicit interaction variables\n");
        }
    }
}

}  // namespace dorir
