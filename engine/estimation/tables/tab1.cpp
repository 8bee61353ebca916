// The one-way frequency table (tab1): the distinct values of one variable with their
// frequencies, percentages and cumulative percentages, or a bar plot; indicator variables,
// a category variable and result matrices.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/checks.h"
#include "engine/data/drop.h"
#include "engine/data/exprhooks.h"
#include "engine/data/results.h"
#include "engine/data/varchange.h"
#include "engine/data/vlabel.h"
#include "engine/data/datefmt.h"
#include "engine/data/labfmt.h"
#include "engine/estimation/tables/tab.h"
#include "engine/estimation/tables/tabmach.h"
#include "engine/estimation/tables/tabout.h"
#include "engine/output/textwidth.h"
#include "engine/matrix/matstore.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

// Counts one variable in a pass over the data, then draws a table or bar plot, fills matrices and
// makes variables from the same result. tab1_u keeps a tbvals of distinct values beside a vector
// of counts, both indexed by the number vals gives a value. The display order is a permutation of
// those indexes, and table, the matrices and makevars all go through it. So table row p, matrix
// row p and the category number p + 1 stand for the same value. Stored results are set before the
// table is drawn, and variables are made last.
constexpr int TAB1_MAX = 12000;  // distinct values of a one-way table

struct tab1opts {
    int plot, label, missing, freq, sort;
    name_t gen = "", cgen = "", matcell = "", matrow = "";
    int subpop = 0;  // variable, 0 none
};

// Labels the newest variable "name==value" for the value of var in obs.
void tlabset(int var, int obs, void* set) {
    std::string text = std::string(var_name(var)) + "==";
    if (is_strtype(typlist[var - 1])) {
        char buf[256];
        text += skorvi_data(var, obs, buf);
    } else {
        const double x = dorir_data(var, obs);
        // "." skips the label lookup and gets fixed text; the other missing values can still show
        // a label.
        const char* lab = set && x != misval ? vlfindzval(set, x) : nullptr;
        if (x == misval)
            text += "      .";
        else if (lab)
            text += lab;
        else
            text += sreforms("%11.4f", x);
    }
    // A label holds at most 80 bytes, cut between characters.
    if (text.size() > 80) text.resize(tw_cut(text, 80, 80, nullptr));
    // The label goes to variable nvar, so the call must follow the addvar that made the variable
    // before another is added.
    putvarlab(var_name(nvar), text.c_str());
}

// The one-way rule.
void drawl2(int plot, int h) {
    // With a plot the rule is h + 1 + 12 + 1 + (65 - h) = 79 columns whatever h is. Without one,
    // 35 covers the count and two percentages of 11 columns each, with a blank before each
    // percentage.
    tbkdm(LEV_TEXT, "{hline " + std::to_string(h) + "}{c +}" +
                        (plot ? "{hline 12}{c +}{hline " + std::to_string(65 - h) + "}" : std::string("{hline 35}")) + "\n");
}

int table(const tbvals& vals, const std::vector<int>& order, const std::vector<double>& counts, double total,
          int used, const tab1opts& o, void* set) {
    const int var = vals.var(), n = vals.size();
    // For a string variable the type code itself serves as the width of its values.
    const int j = is_strtype(typlist[var - 1]) ? typlist[var - 1] : (o.label ? tblabmax(set) : 0);
    // One column more than the widest text, for the blank before the bar: a widest label of 20
    // gives h = 21, and tbvalue below gets 20.
    const int h = std::min(std::max(j + 1, 12), 40);
    char F[sizeof(fmt_t)];
    suformd("%9.0g", fmtlist[var - 1], F);
    tabstub(var, h, "", 10);
    tbtext(LEV_TEXT, o.plot ? "      Freq.\n" : "      Freq.     Percent        Cum.\n");
    drawl2(o.plot, h);
    double maxc = 0;
    for (int k = 0; k < n; k++) maxc = std::max(maxc, counts[static_cast<size_t>(k)]);
    double cum = 0;
    for (int p = 0; p < n; p++) {
        const int k = order[static_cast<size_t>(p)];
        const double cnt = counts[static_cast<size_t>(k)];
        tbvalue(vals, k, F, o.label ? set : nullptr, h - 1);
        tbtext(LEV_TEXT, " ");
        tbkdm(LEV_TEXT, "{c |}");
        c_outlev = LEV_RESULT;
        tabcomma(11, cnt);
        if (!o.plot) {
            // the percentages and the blanks before them in one piece of text, as they share
            // the level and the colour of the count
            cum += cnt;
            // used is 0 when subpop() leaves out every observation although values were found; the
            // percentages are then missing instead of 0 / 0.
            tbtext(LEV_RESULT, " " + tbfmt("%11.2f", used ? 100 * cnt / total : misval) + " " +
                                   tbfmt("%11.2f", used ? 100 * cum / total : misval));
        } else {
            tbblanks(LEV_RESULT, 1);
            const int room = 65 - h;
            // One star per unit while the largest count fits, else scaled so that the largest
            // fills the room. With h = 13 the room is 52; if the largest count is 208, a count of
            // 10 gives floor(2.5 + 0.5) = 3 stars.
            const double stars = maxc <= room ? std::trunc(cnt) : std::floor(cnt * room / maxc + 0.5);
            tbkdm(LEV_TEXT, "{c |}");
            c_outlev = LEV_RESULT;
            if (stars > 0) dupch('*', static_cast<int>(stars));
        }
        if (int rc = tbendl()) return rc;
    }
    drawl2(o.plot, h);
    // "Total " takes six columns, so it ends flush with the stub; h is at least 12, so the number
    // of blanks stays positive.
    tbblanks(LEV_TEXT, h - 6);
    tbtext(LEV_TEXT, "Total ");
    tbkdm(LEV_TEXT, "{c |}");
    c_outlev = LEV_RESULT;
    tabcomma(11, total);
    tbblanks(LEV_RESULT, 1);
    if (!o.plot && used) tbnum(LEV_RESULT, "%11.2f", 100);
    return tbendl();
}

// A variable that cannot be made (its name in use, no room for it) takes the variables made
// before it away again: they are filled only once all exist, so left behind they would be
// indicators labelled with their categories that hold none of them.
static int unmake(int firstnew, int rc) {
    if (nvar >= firstnew) {
        std::vector<int> made;
        for (int v = firstnew; v <= nvar; v++) made.push_back(v);
        // gone points into made, which has to live until drop2 returns. The result of drop2 is
        // ignored so that the caller gets the error that led here.
        cmdline gone;
        gone.vars = made.data();
        gone.nvars = static_cast<int>(made.size());
        (void)drop2(gone, 0);
    }
    return rc;
}

// The indicator variables and the category variable.
int makevars(const cmdline& line, const tbvals& vals, const std::vector<int>& order, const tab1opts& o, void* set) {
    const int n = vals.size(), var = vals.var();
    // Taken before the first addvar, so that firstnew to nvar spans just the variables made here,
    // both for unmake and for the filling loop.
    const int firstnew = nvar + 1;
    if (o.gen[0]) {
        for (int k = 1; k <= n; k++) {
            const std::string name = std::string(o.gen) + std::to_string(k);
            if (int rc = addvar(name.c_str(), ST_BYTE)) return unmake(firstnew, rc);
            i_nvar_eq(nvar);
            tlabset(var, vals.obs(order[static_cast<size_t>(k - 1)]), set);
        }
        bumpupdata();
    }
    // 0 matches no variable number, so without cgen() the loop below treats each new variable as
    // an indicator.
    int cvar = 0;
    if (o.cgen[0]) {
        // The type has to hold category numbers up to TAB1_MAX.
        if (int rc = addvar(o.cgen, ST_INT)) return unmake(firstnew, rc);
        i_nvar_eq(nvar);
        cvar = nvar;
        if (o.cgen[0] != '_') bumpupdata();
    }
    const int lastnew = nvar;
    std::vector<int> pos(static_cast<size_t>(n));
    // pos is the inverse of order: order {2, 0, 1} gives pos {2, 3, 1}, so value 2 is category 1.
    for (int p = 0; p < n; p++) pos[static_cast<size_t>(order[static_cast<size_t>(p)])] = p + 1;
    // Runs over all observations, not just the range of the command, so that those outside it are
    // set to missing too.
    for (int j = 1; j <= nobs; j++) {
        bool part = j >= line.first && j <= line.last && (!line.ifgiven || selobs(j));
        if (part && line.weighted) {
            // The weight is evaluated again, because finding an observation's value among the
            // categories does not tell whether the observation itself was counted.
            const double w = exprhooks.eval(exprhooks.wepgm, j);
            part = w < misval && w > 0;
        }
        int k = -1;
        if (part) {
            k = vals.find(j);
            if (!o.missing) {
                const bool miss = vals.isstr() ? *dtaptr(var, j) == 0 : dorir_data(var, j) >= misval;
                if (miss) k = -1;
            }
        }
        // With three categories, an observation in the second gets 0, 1, 0 in the indicators and 2
        // in the category variable.
        for (int v = firstnew; v <= lastnew; v++) {
            if (v == cvar)
                store(v, j, k >= 0 ? pos[static_cast<size_t>(k)] : misval);
            else
                store(v, j, k >= 0 ? (pos[static_cast<size_t>(k)] == v - firstnew + 1 ? 1 : 0) : misval);
        }
    }
    return 0;
}

int tab1_u(const cmdline& line, u8* flag) {
    tab1opts o;
    const int var = line.var(0);
    const bool isstr = is_strtype(typlist[var - 1]);
    o.plot = findopt("plot", 1, 0);
    o.label = findopt("label", 1, 1);
    o.missing = findopt("missing", 1, 0);
    o.freq = findopt("freq", 1, 1);
    o.sort = findopt("sort", 4, 0);
    findargname("generate", 1, o.gen);
    if (o.gen[0] && byvar) return error(RC_NOTWITHBY);
    findargname("cgen", 2, o.cgen);
    if (o.cgen[0] && byvar) return error(RC_NOTWITHBY);
    int sub[2];
    if (findvlist("subpop", 3, sub, 1)) o.subpop = sub[0];
    findargname("matcell", 7, o.matcell);
    // A matrix holds numbers, so for a string variable matrow() is not read and is left for
    // chkopt.
    if (!isstr) findargname("matrow", 6, o.matrow);
    if (int rc = chkopt()) return rc;
    for (const char* name : {o.gen, o.cgen, o.matcell, o.matrow})
        if (name[0])
            if (int rc = chkname(name, 1)) return rc;

    tbvals vals(var, TAB1_MAX);
    std::vector<double> counts;
    int used = 0;
    if (!isstr && !line.ifgiven && !line.weighted && !o.subpop) {
        // every observation counts once: whole counts, added in one pass of typed reads
        int rc = 0;
        withcol(var, [&](const auto& col) {
            rc = tbcount1(line.first, line.last, o.missing, vals, col, [&](int k, double n) {
                if (k >= static_cast<int>(counts.size())) counts.resize(static_cast<size_t>(k) + 1, 0);
                counts[static_cast<size_t>(k)] += n;
            });
        });
        if (rc) return rc;
        // There are no weights on this path, so the sum of the counts is the number of
        // observations.
        for (double c : counts) used += static_cast<int>(c);
    } else {
        // The reader needs some column, so var stands in without subpop(); it is not read then, as
        // o.subpop is tested first.
        const colread sub0(o.subpop ? o.subpop : var);
        for (int j = line.first; j <= line.last; j++) {
            double w;
            // A negative code skips the observation, a positive one is an error, and 0 uses it
            // with weight w.
            const int r = tbuse(line, o.missing, j, &w);
            if (r < 0) continue;
            if (r > 0) return r;
            const int k = vals.add(j);
            if (k < 0) return -k;
            if (k >= static_cast<int>(counts.size())) counts.push_back(0);
            // Tested after the value is added, so a value met only outside the subpopulation still
            // gets a row, with count 0.
            if (o.subpop && sub0(j) == 0) continue;
            counts[static_cast<size_t>(k)] += w;
            used++;
        }
    }
    killus();
    *flag = 0;
    void* set = o.label && !isstr ? tblabset(var) : nullptr;
    // Set to 0 first so that the exit for no observations leaves them defined; the real values
    // replace them further down.
    retval_set_scalar("N", 0);
    retval_set_scalar("r", 0);
    usresult[1] = usresult[2] = 0;
    const int n = vals.size();
    if (n == 0) return noobsnoerr();
    const bool show = o.freq && s_outlev <= SHOW_NOTES;
    if (o.freq)
        if (int rc = tbendl()) return rc;
    const std::vector<int> order = o.sort ? tbsrtbycnt(vals, counts) : tbsrt(vals);
    double total = 0;
    for (double c : counts) total += c;
    if (line.weighted && line.wgttype == AWEIGHT) {
        if (used > 0) {
            // Analytic weights are scaled to sum to the number of observations. Two observations
            // with different values and weights 1 and 3 give counts 0.5 and 1.5, total 2.
            for (double& c : counts) c *= used / total;
            total = used;
        } else {
            total = 0;
        }
    }
    retval_reset_scalar("N", total);
    retval_reset_scalar("r", n);
    usresult[1] = total;
    usresult[2] = n;
    if (show)
        if (int rc = table(vals, order, counts, total, used, o, set)) return rc;
    if (o.matcell[0] || o.matrow[0]) {
        matdf h;
        if (o.matcell[0]) {
            if (int rc = makeusermat(&h, o.matcell, MAT_FULL, n, 1)) return rc;
            for (int p = 0; p < n; p++) matstel(&h, p, 0, counts[static_cast<size_t>(order[static_cast<size_t>(p)])]);
        }
        if (o.matrow[0]) {
            if (int rc = makeusermat(&h, o.matrow, MAT_FULL, n, 1)) return rc;
            for (int p = 0; p < n; p++) matstel(&h, p, 0, vals.num(order[static_cast<size_t>(p)]));
        }
    }
    // An error from here comes after the table is drawn and the results and matrices are set.
    if (o.gen[0] || o.cgen[0]) return makevars(line, vals, order, o, set);
    return 0;
}

}  // namespace

int tab1(const cmdline& line, u8* flag) { return tab1_u(line, flag); }

}  // namespace dorir
