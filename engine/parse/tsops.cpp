// Time-series operators.
//
// Grammar of an operator prefix (blanks and dots are ignored; letters in either case):
//   prefix := { op }       op := ("L" | "F" | "D" | "S") [["-"] digits]     a missing number is 1
// L adds to the lag, F subtracts from it (a negative lag is a lead), D adds to the difference
// order (at most 20), S adds a seasonal lag (at most 8, kept ascending). The canonical spelling
// writes L or F with the net lag, D with the order, S with each seasonal lag, numbers only when
// they are 2 or more: L2D., F., DS12.
//
// Evaluation finds the observation k time steps away by time value (t - k*delta) within the
// same panel and the current observation frame: the first guess obs - k is exact for gap-free
// data; otherwise the search steps by k and bisects. Differences recurse without keeping
// intermediate values (2^d reads for order d).
#include "engine/parse/tsops.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/parse.h"
#include "engine/parse/strpool.h"
#include "engine/parse/varlist.h"
#include "engine/base/reset.h"

namespace dorir {

// Turns operator text into recipes, ties them to entries of the parsed variable list and computes
// their values. Text goes through rcpnormalize into an rcpdf; rcpattach stores equal recipes once
// in recipeheap, where varlist_rcp entries point. rcpxeqinit has to find the time and panel
// variables and confirm the sort order before rcpxeq runs, since findtime relies on that order.
// rcpxeq then moves the observation by the net lag, rcpdiff takes the seasonal differences and
// rcpdiffd the plain ones. That recursion reads its recipe and variable from file statics, so only
// one evaluation can be under way at a time.
rcpdf recipeheap[RCP_HEAP];
int recipeheap_next = 0;
int rcp_tvar = 0;
int rcp_ivar = 0;
double rcp_delta = 1;
char tsabvarret[64];

static const rcpdf* therecipe = nullptr;  // the recipe of the difference being evaluated
static int thei = 0;                      // its variable
static double desiredt = 0;               // the time findtime searches for
static double desiredi = 0;               // and its panel value

static const resetter reset_here({recipeheap, recipeheap_next, rcp_tvar, rcp_ivar, rcp_delta, tsabvarret, therecipe,
                                  thei, desiredt, desiredi});

bool rcpempty(const rcpdf* r) { return !r || (r->lag == 0 && r->dorder == 0 && r->scount == 0); }

// ---- grammar and spelling -------------------------------------------------------------------

const char* getnextnumb(int* n, const char* text) {
    // A missing number yields 1, but a lone "-" is an error, reported as null. Otherwise the
    // result is the position after the last digit: "12D" gives 12 and points at "D".
    const char* p = text;
    bool minus = *p == '-';
    if (minus) p++;
    const char* d = p;
    while (*p >= '0' && *p <= '9') p++;
    if (p == d) {
        if (minus) return nullptr;
        *n = 1;
        return p;
    }
    std::string num(minus ? d - 1 : d, p);
    double x;
    if (cnvstoz(num.c_str(), &x, 0)) return nullptr;
    x = stround(x, 1);
    // Both bounds are exclusive, so the lowest value let through is -2147483647 and negating the
    // result cannot overflow an int.
    if (!(x > -2147483648.0 && x < 2147483647.0)) return nullptr;
    *n = static_cast<int>(x);
    return p;
}

std::string addnumb(int n) { return n >= 2 ? std::to_string(n) : std::string(); }

// The text sits in a static buffer that the next call overwrites, so it must be copied to be kept.
// A null recipe gives "", but an empty one with dot set gives ".", which is why rcpvarname tests
// rcpempty first.
const char* rcpstr(const rcpdf* r, int dot) {
    static char buf[RCP_TEXTMAX];
    std::string s;
    if (r) {
        if (r->lag > 0)
            s += 'L' + addnumb(r->lag);
        else if (r->lag < 0)
            s += 'F' + addnumb(-r->lag);
        if (r->dorder) s += 'D' + addnumb(r->dorder);
        for (int i = 0; i < r->scount; i++) s += 'S' + addnumb(r->slags[i]);
        if (dot) s += '.';
    }
    copyz(buf, s);
    return buf;
}

// Adds up the operators one by one, then checks the length of their spelling. "l2.f.d.s12" is
// stripped to "l2fds12", which gives lag 2 - 1 = 1, order 1 and seasonal lag 12, spelled "LDS12".
// With sysflag set a failure returns a bare 1 and calls no error routine.
int rcpnormalize(rcpdf* r, const char* text) {
    *r = rcpdf{};
    std::string s;
    for (const char* p = text; *p; p++)
        if (*p != ' ' && *p != '.') s += *p;
    long long lag = 0, dorder = 0;
    const char* p = s.c_str();
    while (*p) {
        char c = static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p);
        int n = 0;
        const char* q = getnextnumb(&n, p + 1);
        if (!q) return sysflag ? 1 : rcpinvalid(s.c_str());
        p = q;
        switch (c) {
        // A negative count turns the operator round: "L-2" gives lag -2, spelled "F2".
        case 'L': lag += n; break;
        case 'F': lag -= n; break;
        case 'D':
            if (n < 0) return sysflag ? 1 : rcpinvalid(s.c_str());
            dorder += n;
            if (dorder > 20) return sysflag ? 1 : rcpdtoobig(s.c_str());
            break;
        case 'S': {
            // A seasonal lag of 0 is refused: the spelling writes no number below 2, so S0
            // would read back as S1, and an expression (compiled from the spelling) would give
            // the values of S1 where a list of the same variable gives x - x.
            if (n <= 0) return sysflag ? 1 : rcpinvalid(s.c_str());
            if (r->scount == 8) return sysflag ? 1 : rcptoolong(s.c_str());
            // Sorted insertion: for "S12S4" the 12 moves up one place and 4 goes in before it.
            // "S4S12" thus fills the same fields, and rcpattach can find the two equal.
            int k = r->scount;
            while (k > 0 && r->slags[k - 1] > n) {
                r->slags[k] = r->slags[k - 1];
                k--;
            }
            r->slags[k] = n;
            r->scount++;
            break;
        }
        default: return sysflag ? 1 : rcpinvalid(s.c_str());
        }
        // A net lag beyond the int range cannot be spelled in fewer than 20 characters.
        if (lag > 2147483647LL || lag < -2147483647LL) return sysflag ? 1 : rcptoolong(s.c_str());
    }
    r->lag = static_cast<int>(lag);
    r->dorder = static_cast<int>(dorder);
    const char* spelled = rcpstr(r, 0);
    // The recipe is already filled in when this test refuses it, so callers have to look at the
    // return code before using r.
    if (std::strlen(spelled) >= 20) {
        std::string sp = spelled;
        return sysflag ? 1 : rcptoolong(sp.c_str());
    }
    return 0;
}

const char* rcpvarname(const rcpdf* r, int var) {
    static char buf[64];
    if (!recipeheap_next || rcpempty(r))
        std::snprintf(buf, sizeof buf, "%s", varlist[var - 1]);
    else
        std::snprintf(buf, sizeof buf, "%s%s", rcpstr(r, 1), varlist[var - 1]);
    return buf;
}

const char* realopvarname(int i) { return realopvarname(current_cmdline(), i); }

const char* realopvarname(const cmdline& line, int i) {
    // A zero recipeheap_next means that no entry has operators, whatever pointers an earlier list
    // left behind, so it is tested before the recipe pointer.
    if (recipeheap_next && line.rcps && line.rcps[i].recipe) return rcpvarname(line.rcps[i].recipe, line.rcps[i].var);
    return rcpvarname(nullptr, line.vars[i]);
}

// A lag only takes the value of another observation and keeps the type. A difference can leave the
// range of an integer type (100 - (-100) = 200 does not fit a signed byte), so byte and int become
// float and long becomes double.
int rcptype(int type, const rcpdf* r) {
    if (!r || (r->dorder == 0 && r->scount == 0)) return type;
    if (type == ST_BYTE || type == ST_INT) return ST_FLOAT;
    if (type == ST_LONG) return ST_DOUBLE;
    return type;
}

// ---- the parsed list ------------------------------------------------------------------------

int rcpattach(const rcpdf* r, int i) {
    // varlist_vr[i] must be set before the call, as the variable number is copied from it.
    // Operators that cancel out, as in "LF", leave an empty recipe, and the entry becomes a plain
    // variable.
    if (rcpempty(r)) {
        varlist_rcp[i].recipe = nullptr;
        varlist_rcp[i].var = varlist_vr[i];
        return 0;
    }
    varlist_rcp[i].var = varlist_vr[i];
    // Comparing bytes works because rcpdf holds only ints and rcpnormalize zeroes it first, so
    // unused slags entries agree. "L.x L.y" therefore takes one heap slot.
    for (int k = 0; k < recipeheap_next; k++)
        if (std::memcmp(&recipeheap[k], r, sizeof *r) == 0) {
            varlist_rcp[i].recipe = &recipeheap[k];
            return 0;
        }
    if (recipeheap_next == RCP_HEAP) {
        keep outlev(c_outlev, LEV_ERROR);
        spout21("too many time-series operators\n");
        return RC_SYSLIMIT;
    }
    recipeheap[recipeheap_next] = *r;
    varlist_rcp[i].recipe = &recipeheap[recipeheap_next++];
    return 0;
}

int realvarlist(int i) { return realvarlist(current_cmdline(), i); }

rcpdf* realrcp(int i) { return realrcp(current_cmdline(), i); }

int realvarlist(const cmdline& line, int i) {
    if (recipeheap_next && line.rcps && line.rcps[i].recipe) return line.rcps[i].var;
    return line.vars[i];
}

rcpdf* realrcp(const cmdline& line, int i) { return recipeheap_next && line.rcps ? line.rcps[i].recipe : nullptr; }

// ---- evaluation ----------------------------------------------------------------------------------

int set_rcp_delta() {
    char buf[80];
    charloadshort("_dta", "_TSdelta", buf, sizeof buf);
    // Without the characteristic the step stays 1. Text that is no number, or a value not above 0,
    // is an error; with a step of 0 each lag would aim at the current time.
    rcp_delta = 1;
    if (!buf[0]) return 0;
    double d;
    if (cnvstoz(trimblnk(buf), &d, 0) || !(d > 0)) return errret("characteristic _dta[_TSdelta] invalid\n", RC_DATANOTTRUE);
    rcp_delta = d;
    return 0;
}

int rcpxeqinit() {
    // The variable numbers stay 0 until the checks have passed, so a failed call does not leave
    // those of an earlier list in use.
    rcp_tvar = rcp_ivar = 0;
    rcp_delta = 1;
    char tvar[66], ivar[66];
    charloadshort("_dta", "_TStvar", tvar, sizeof tvar);
    charloadshort("_dta", "_TSpanel", ivar, sizeof ivar);
    if (int rc = set_rcp_delta()) return rc;
    if (!tvar[0]) return errret("time variable not set\n", RC_NOTFOUND);
    int t = dorir_findvar(tvar, 1, !dorir_varabbrev);
    if (t < 0) return -t;
    int i = 0;
    if (ivar[0]) {
        i = dorir_findvar(ivar, 1, !dorir_varabbrev);
        if (i < 0) return -i;
        // The search in findtime needs rows ordered by panel and by time within the panel, so
        // these must be the first two sort keys, in that order.
        if (srtlist[0] != i || srtlist[1] != t) return error(RC_NOTSORTED);
    } else if (srtlist[0] != t) {
        return error(RC_NOTSORTED);
    }
    rcp_tvar = t;
    rcp_ivar = i;
    return 0;
}

// Where observation o lies against the target: -1 before, 0 at, +1 after.
static int findtime_c(long long o) {
    // The panel is compared before the time, so rows of other panels lie wholly before or after
    // the target and a lag cannot cross into another panel.
    int obs = static_cast<int>(o);
    if (rcp_ivar) {
        double p = dorir_data(rcp_ivar, obs);
        if (p < desiredi) return -1;
        if (p > desiredi) return 1;
    }
    double t = dorir_data(rcp_tvar, obs);
    if (t == desiredt) return 0;
    return t > desiredt ? 1 : -1;
}

// Bisection between lo (before the target) and hi (after it).
static int bisect(long long lo, long long hi) {
    // Neither end is the target itself, so when mid equals lo the two are neighbours and no
    // observation has the wanted time. The result is then 0.
    for (;;) {
        long long mid = (lo + hi) / 2;
        if (mid == lo) return 0;
        int c = findtime_c(mid);
        if (c == 0) return static_cast<int>(mid);
        if (c < 0)
            lo = mid;
        else
            hi = mid;
    }
}

// A lag (k > 0) looks back and a lead (k < 0) ahead; 0 means no such observation. With times 1, 2,
// 4, 5 in observations 1 to 4 and a step of 1, findtime(4, 3) wants time 2, guesses observation 1,
// finds it too early and bisects 1 to 4 to reach observation 2. findtime(4, 2) wants time 3 and
// returns 0.
int findtime(int obs, int k) {
    if (k == 0) return obs;
    desiredt = dorir_data(rcp_tvar, obs) - static_cast<double>(k) * rcp_delta;
    desiredi = rcp_ivar ? dorir_data(rcp_ivar, obs) : 0;
    // The 64-bit difference cannot overflow for a large lag, and the clamp then keeps the guess
    // inside the observation frame.
    long long g = static_cast<long long>(obs) - k;
    if (g < nobss1) g = nobss1;
    if (g > nobss2) g = nobss2;
    int c = findtime_c(g);
    if (c == 0) return static_cast<int>(g);
    if (k > 0) {
        if (c < 0) return bisect(g, obs);
        // The guess is still after the target, as when times lie closer together than rcp_delta.
        // The search goes k rows further back each turn, and the frame's first row ends it.
        for (long long p = g - k;; p -= k) {
            if (p <= nobss1) {
                int e = findtime_c(nobss1);
                if (e > 0) return 0;
                if (e == 0) return nobss1;
                return bisect(nobss1, g);
            }
            int e = findtime_c(p);
            if (e == 0) return static_cast<int>(p);
            if (e < 0) return bisect(p, g);
        }
    }
    if (c > 0) return bisect(obs, g);
    // k is negative here, so subtracting it moves to later observations.
    for (long long p = g - k;; p -= k) {
        if (p >= nobss2) {
            int e = findtime_c(nobss2);
            if (e < 0) return 0;
            if (e == 0) return nobss2;
            return bisect(g, nobss2);
        }
        int e = findtime_c(p);
        if (e == 0) return static_cast<int>(p);
        if (e > 0) return bisect(g, p);
    }
}

// Order d is the difference of order d - 1 here minus the same one time step back, so D2 gives
// (x[t] - x[t-1]) - (x[t-1] - x[t-2]). An absent earlier observation or a missing value at any
// depth makes the whole result misval.
static double rcpdiffd(int o, int d) {
    if (d == 0) return dorir_data(thei, o);
    int p = findtime(o, 1);
    if (!p) return misval;
    double a = rcpdiffd(o, d - 1);
    if (a >= misval) return misval;
    double b = rcpdiffd(p, d - 1);
    if (b >= misval) return misval;
    return a - b;
}

static double rcpdiff(int o, int j) {
    // j walks through the seasonal lags, and the plain difference is taken after the last. "DS4"
    // gives D.x at t minus D.x at t - 4. Deeper findtime calls overwrite desiredt and desiredi, so
    // p is found before the recursion starts.
    if (j == therecipe->scount) return rcpdiffd(o, therecipe->dorder);
    int p = findtime(o, therecipe->slags[j]);
    if (!p) return misval;
    double a = rcpdiff(o, j + 1);
    if (a >= misval) return misval;
    double b = rcpdiff(p, j + 1);
    if (b >= misval) return misval;
    return a - b;
}

double rcpxeq(const rcpdf* r, int var, int obs) {
    if (!r) return dorir_data(var, obs);
    // The lag is applied by moving obs, so LD at time t is x[t-1] - x[t-2]. The 0 for "not found"
    // must be caught before it is used as an observation number.
    if (r->lag) {
        obs = findtime(obs, r->lag);
        if (!obs) return misval;
    }
    if (r->dorder == 0 && r->scount == 0) return dorir_data(var, obs);
    therecipe = r;
    thei = var;
    return rcpdiff(obs, 0);
}

// With a recipe this reads varlist_rcp[i].var, not varlist_vr[i], so it gives operator values even
// after rcpfixvarlistvar has put a work variable into varlist_vr[i].
double rkorvi_data(int i, int obs) {
    if (recipeheap_next && varlist_rcp[i].recipe) return rcpxeq(varlist_rcp[i].recipe, varlist_rcp[i].var, obs);
    return dorir_data(varlist_vr[i], obs);
}

int rcpfixvarlistvar(int i) {
    if (recipeheap_next && varlist_rcp[i].recipe) {
        int op = varlist_rcp[i].var;
        int v = addwrkvar(rcptype(typlist[op - 1], varlist_rcp[i].recipe), 0);
        if (v < 0) return -v;
        std::memcpy(fmtlist[v - 1], fmtlist[op - 1], sizeof(fmt_t));
        for (int j = nobs1; j <= nobs2; j++) store(v, j, rkorvi_data(i, j));
        // The swap waits until all values are stored. varlist_rcp keeps the recipe and the
        // original variable, from which the operator name can still be spelled.
        varlist_vr[i] = v;
    }
    return pollbreak();
}

int rcpfixvarlist() {
    if (!recipeheap_next) return 0;
    addwrkvar(0, 0);
    for (int i = 0; i < lnvar; i++) {
        if (!varlist_rcp[i].recipe) continue;
        if (int rc = rcpfixvarlistvar(i)) return rc;
    }
    return 0;
}

// ---- names given by other code -------------------------------------------------------------------

// Splits text at its last "." into the prefix and the name.
static void splitop(const char* text, std::string* prefix, std::string* name) {
    // Taking the last dot splits "L.D.x" into "L.D" and "x"; rcpnormalize ignores the inner dot.
    const char* dot = std::strrchr(text, '.');
    if (!dot) {
        prefix->clear();
        *name = text;
        return;
    }
    prefix->assign(text, dot);
    *name = dot + 1;
}

int rcpparsevar(std::span<char> prefix, std::span<char> name, const char* text) {
    std::string pre, nm;
    splitop(text, &pre, &nm);
    if (int rc = chkname(nm.c_str(), 1)) return rc;
    // The name is written before the operators are read, so a bad prefix leaves name filled and
    // prefix empty. "l2d1.x" gives "L2D" and "x".
    copyz(name, nm);
    copyz(prefix, "");
    if (!std::strchr(text, '.')) return 0;
    if (pre.size() >= RCP_TEXTMAX) return rcptoolong(pre.c_str());
    rcpdf r;
    if (int rc = rcpnormalize(&r, pre.c_str())) return rc;
    copyz(prefix, rcpstr(&r, 0));
    return 0;
}

static int findvar_u(rcpdf* r, int* var, const char* text, bool quiet) {
    std::string pre, nm;
    splitop(text, &pre, &nm);
    *r = rcpdf{};
    int v = dorir_findvar(nm.c_str(), quiet ? 11 : 1, !dorir_varabbrev);
    if (quiet && v == nvar + 1) v = -111;
    *var = v;
    if (v < 0) return -v;
    if (pre.empty()) return 0;
    if (pre.size() >= RCP_TEXTMAX) return quiet ? 1000 : rcptoolong(pre.c_str());
    if (!quiet) return rcpnormalize(r, pre.c_str());
    // sysflag keeps rcpnormalize quiet, and its bare 1 is turned into the return code 198.
    keep silent(sysflag, u8{1});
    return rcpnormalize(r, pre.c_str()) ? 198 : 0;
}

int rcpfindvar(rcpdf* r, int* var, const char* text) { return findvar_u(r, var, text, false); }
int sysrcpfindvar(rcpdf* r, int* var, const char* text) { return findvar_u(r, var, text, true); }

// The comparison is exact, so opname must be in canonical spelling: "L1.x" does not find a
// variable recorded as "L.x".
int revarfind(const char* opname) {
    char buf[64];
    for (int v = 1; v <= nvar; v++) {
        charloadshort(varlist[v - 1], "tsrevar", buf, sizeof buf);
        if (std::strlen(buf) <= 53 && std::strcmp(buf, opname) == 0) return v;
    }
    return 0;
}

int tsstringvar(int var) {
    return errret((std::string(varlist[var - 1]) + ":  may not use time-series operators on string variables\n").c_str(), RC_TYPEMISMATCH);
}

const char* tsabvar(const char* name, int w) {
    const char* dot = std::strchr(name, '.');
    if (!dot || dot == name) {
        std::snprintf(tsabvarret, sizeof tsabvarret, "%s", abvar(dot ? name + 1 : name, w));
        return tsabvarret;
    }
    std::string pre(name, dot), var = dot + 1, text;
    rcpdf r;
    int rc;
    {
        // Operators that do not parse are no error here: they are shown as written, cut when
        // longer than 19 characters.
        keep silent(sysflag, u8{1});
        rc = rcpnormalize(&r, pre.c_str());
    }
    if (rc == 0)
        text = rcpstr(&r, 0);
    else if (pre.size() <= 19)
        text = pre;
    else
        text = pre.substr(0, 18) + ".";
    int f = static_cast<int>(text.size());
    // One column goes to the dot. abvar gives no less than 5 columns, hence the tests against 5.
    int g = w - f - 1;
    std::string out;
    if (g >= 5) {
        out = text + "." + abvar(var.c_str(), g);
    } else if (w < 8 && 7 - f >= 5) {
        out = text + "." + abvar(var.c_str(), 7 - f);
    } else {
        if (w < 8) {
            w = 8;
            g = 7 - f;
        }
        // Operators and name do not both fit. For "L2D3S4.price" at w 10, g is 3, so the operators
        // are cut to w - 7 = 3 characters and the name gets abvar's minimum of 5, giving
        // "L2D..price".
        if (static_cast<int>(var.size()) > g)
            out = text.substr(0, static_cast<size_t>(w - 7)) + ".." + abvar(var.c_str(), g);
        else
            out = text + "." + var;
    }
    std::snprintf(tsabvarret, sizeof tsabvarret, "%s", out.c_str());
    return tsabvarret;
}

}  // namespace dorir
