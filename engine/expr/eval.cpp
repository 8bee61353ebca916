// The expression evaluator: a postfix machine with three stacks (numbers, strings, matrix
// names) and one switch on the opcode. Missing values are ordinary doubles at or above
// misval; arithmetic on a missing operand gives "." and comparisons order missing values
// above every number.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/rc.h"
#include "engine/base/guards.h"
#include "engine/data/dataset.h"
#include "engine/data/datefmt.h"
#include "engine/data/vartype.h"
#include "engine/expr/exprfcn.h"
#include "engine/expr/exprsvc.h"
#include "engine/expr/listfn.h"
#include "engine/expr/mathfn.h"
#include "engine/data/numfmt.h"
#include "engine/expr/rng.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/base/version.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/base/reset.h"

namespace dorir {

// Result of the last number program: genxeq stores it when restype is 0, and xeq then screens it
// for errors and non-finite values. A direct caller of genxeq reads the unscreened value here.
double outz = 0;

// The matrix lookup below is registered while the program is loaded and stays.
static const resetter reset_here({outz});

static inline bool miss(double x) { return xmiss(x); }

// x formatted for string() by the display format in slot, into slot (EXP_STRLEN bytes):
// leading blanks removed, the decimal point a period; "" when the format is not a valid
// numeric or date format. A date shows through the date renderer directly, compiled once.
static void strofnum(char* slot, double x) {
    // The text is built here and not in slot, because slot still holds the format that safereforms
    // reads while it writes.
    char buf[512];
    // Steps over the first character and one alignment flag, so that "%-td" and "%td" both show
    // 't' here and count as date formats.
    const char* f = slot + 1;
    if (*f == '-' || *f == '~') f++;
    datefmtdf d;
    const bool date = slot[0] == '%' && (*f == 't' || *f == 'd');
    // For a date format, compile_date_fmt fills d as a side effect of the test, and the length
    // limit of 48 is checked before it runs. Other formats only pass through chkfmt, and d stays
    // unused.
    if (date ? std::strlen(slot) > 48 || compile_date_fmt(slot, &d) : chkfmt(slot, 1, nullptr) != 0) {
        slot[0] = 0;
        return;
    }
    {
        // dorir_dpc is held at 0 for this block only, which gives the period as decimal point
        // whatever the current setting is.
        keep dpc(dorir_dpc, u8{0});
        // A missing value under a date format takes the general route: formatdate is called only
        // for values below misval.
        if (date && x < misval)
            formatdate(buf, &d, x);
        else
            safereforms(buf, slot, x);
    }
    const char* p = buf;
    while (*p == ' ') p++;
    // Only now may the format in slot be overwritten, as nothing reads it any more.
    copyz(slot, EXP_STRLEN, p);
}

// The recipe of an operator text as the compiler spelled it. The few texts met lately are kept
// with their recipes, so that a run over the observations reads each text once and not once
// per observation; null for a text that is no operator (not one the compiler wrote).
static const rcpdf* tsrecipe(const char* text) {
    // One remembered text. A text that failed to parse is kept as well, with ok false, so that
    // meeting it again gives null without another parse.
    struct entdf {
        char text[RCP_TEXTMAX];  // the operator text
        rcpdf r;                 // its recipe
        bool ok;                 // the text was valid
    };
    // Eight entries serve as a ring shared by all programs. The returned pointer leads into this
    // static table, so it holds only until its entry is reused: use it at once and do not store
    // it.
    constexpr int N = 8;
    static entdf kept[N];
    static int used = 0, next = 0;
    for (int k = 0; k < used; k++)
        if (std::strcmp(kept[k].text, text) == 0) return kept[k].ok ? &kept[k].r : nullptr;
    // Entries are replaced in turn, whether or not they were used lately: the ninth different text
    // goes over kept[0], the tenth over kept[1].
    entdf& e = kept[next];
    next = (next + 1) % N;
    if (used < N) used++;
    std::snprintf(e.text, sizeof e.text, "%s", text);
    keep quiet(sysflag, u8{1});
    // The length test comes first, so a text that was cut by the copy above is marked invalid and
    // never parsed.
    e.ok = std::strlen(text) < RCP_TEXTMAX && rcpnormalize(&e.r, text) == 0;
    return e.ok ? &e.r : nullptr;
}

// Variable v under the operator text in observation obs: found by time value within the
// program's frame (clipped to the data); "." outside the data or when the variables it names
// are no longer there.
static double tsopvalue(const exppgmdf* pgm, const char* text, int v, int obs) {
    const rcpdf* r = tsrecipe(text);
    // The clipped frame: with frame 0 to 120 and nobs 100, f1 is 1 and f2 is 100.
    int f1 = pgm->frame1 > 1 ? pgm->frame1 : 1;
    int f2 = pgm->frame2 < nobs ? pgm->frame2 : nobs;
    // A time variable is required (rcp_tvar at least 1), while rcp_ivar has only its upper bound
    // tested, so 0 is accepted there. These are looked at on each call because the variables can
    // change after the program was compiled.
    if (!r || obs < f1 || obs > f2 || v > nvar || rcp_tvar < 1 || rcp_tvar > nvar || rcp_ivar > nvar) return misval;
    // rcpxeq is given no frame, so the clipped one is put into the globals nobss1 and nobss2 for
    // the length of the call.
    keep s1(nobss1, f1);
    keep s2(nobss2, f2);
    return rcpxeq(r, v, obs);
}

// Null until a lookup is registered; OP_MATINDEX and OP_MATRANGE throw 111 in that state.
static exprmatlookup matlookup_hook = nullptr;

// Holds a single lookup: a later registration replaces the earlier one.
void expr_register_matlookup(exprmatlookup fn) { matlookup_hook = fn; }

// Runs the program once, for observation obs. The ranges must already be in pgm (see
// xeq_setrange), since the frame, the running sums and OP_GROUP read them from there. An rcerror
// thrown on the way passes to the caller, and neither outz nor dest has been written then. dest is
// used only by programs with a text result.
void genxeq(exppgmdf* pgm, int obs, std::span<char> dest) {
    // Running sums live in pgm between calls and restart only at obs1. Observations must therefore
    // be run in ascending order from obs1; starting in the middle would go on from old totals.
    if (obs == pgm->obs1)
        for (int i = 0; i <= pgm->lastsum; i++) pgm->sums[i] = 0;
    double vs[EXP_MAXSTACK + 8];
    char ss[EXP_MAXSTR + 1][EXP_STRLEN];
    // A slot is one kind letter ('m', 'e', 'r' or 'R'), up to 32 characters of name and the
    // terminator: 34 bytes.
    char ms[EXP_MAXMAT + 1][34];
    // Each index names the top slot, and -1 means empty: a push is ++ before the write, a pop is
    // -- after the read. Popped slots keep their content until the next push, and several cases
    // below rely on that.
    int vt = -1, st = -1, mt = -1;
    int missflag = 0;
    const i16* w = pgm->words;
    const int last = pgm->lastword;
    for (int i = 0; i <= last; i++) {
        // Operands stand in the same word array right after their opcode. Each case must consume
        // exactly its own with w[++i], or the loop would take an operand for the next opcode.
        const int op = w[i];
        switch (op) {
        // ---- loads, constants and observation references ----
        case OP_LIT: vs[++vt] = systak[w[++i] - 1]; break;
        // The operand is a character offset into ssystak, used as it is, while OP_LIT counts the
        // numbers of systak from 1.
        case OP_SLIT: copyz(ss[++st], EXP_STRLEN, ssystak + w[++i]); break;
        case OP_VAR: vs[++vt] = dorir_data(w[++i], obs); break;
        case OP_SVAR: skorvi_data(w[++i], obs, ss[++st]); break;
        case OP_VARSUB:
        case OP_SVARSUB: {
            int v = w[++i];
            // The numeric form leaves the subscript's slot in place for its result; the string
            // form pops it, because its result goes on the other stack.
            double k = op == OP_VARSUB ? vs[vt] : vs[vt--];
            long long j = -1;
            // The subscript counts from the start of the frame and is truncated: with frame1 11,
            // x[2.9] reads observation 12. The range test precedes the cast, since converting a
            // double that does not fit is undefined. Missing values are far above the limit and
            // leave j at -1. The sum is done in long long because frame1 plus a large subscript
            // can exceed an int.
            if (k >= -2147483648.0 && k <= 2147483647.0) j = pgm->frame1 + static_cast<long long>(std::trunc(k)) - 1;
            // Subscripts outside the frame are no error: with frame1 11, x[0] gives j = 10 and so
            // "." or an empty string.
            bool in = j >= pgm->frame1 && j <= pgm->frame2;
            if (op == OP_VARSUB)
                vs[vt] = in ? dorir_data(v, static_cast<int>(j)) : misval;
            else if (in)
                skorvi_data(v, static_cast<int>(j), ss[++st]);
            else
                ss[++st][0] = 0;
            break;
        }
        case OP_TSOP: {
            // Two operands, in this order: the offset of the operator text, then the variable.
            const char* text = ssystak + w[++i];
            int v = w[++i];
            vs[++vt] = tsopvalue(pgm, text, v, obs);
            break;
        }
        // Both counts are relative to the frame: observation 13 in a frame from 11 to 20 has _n 3
        // and _N 10.
        case OP_N: vs[++vt] = obs - pgm->frame1 + 1; break;
        case OP_NN: vs[++vt] = pgm->frame2 - pgm->frame1 + 1; break;
        case OP_CONS: vs[++vt] = 1; break;
        case OP_RC: vs[++vt] = captrc; break;
        case OP_DUP: vs[vt + 1] = vs[vt]; vt++; break;
        // Steps over its operand and pushes nothing.
        case OP_COEF: i++; break;
        case OP_SUM: {
            // Slots count from 1 in the program and from 0 in sums. A missing value adds 0, so the
            // values 2, ., 5 give 2, 2, 7.
            int slot = w[++i] - 1;
            double x = vs[vt];
            pgm->sums[slot] += miss(x) ? 0 : x;
            vs[vt] = pgm->sums[slot];
            break;
        }
        // ---- arithmetic and logic ----
        case OP_OR: vt--; vs[vt] = x_or(vs[vt], vs[vt + 1]); break;
        // In the two-operand cases the left operand lies below the right one. After vt-- the left
        // is at vt, and the right is still readable at vt + 1.
        case OP_AND: vt--; vs[vt] = x_and(vs[vt], vs[vt + 1]); break;
        case OP_EQ: vt--; vs[vt] = x_eq(vs[vt], vs[vt + 1]); break;
        case OP_NE: vt--; vs[vt] = x_ne(vs[vt], vs[vt + 1]); break;
        case OP_GE: vt--; vs[vt] = x_ge(vs[vt], vs[vt + 1]); break;
        case OP_LE: vt--; vs[vt] = x_le(vs[vt], vs[vt + 1]); break;
        case OP_LT: vt--; vs[vt] = x_lt(vs[vt], vs[vt + 1]); break;
        case OP_GT: vt--; vs[vt] = x_gt(vs[vt], vs[vt + 1]); break;
        case OP_ADD: vt--; vs[vt] = x_add(vs[vt], vs[vt + 1]); break;
        case OP_SUB: vt--; vs[vt] = x_sub(vs[vt], vs[vt + 1]); break;
        case OP_MUL: vt--; vs[vt] = x_mul(vs[vt], vs[vt + 1]); break;
        case OP_DIV: vt--; vs[vt] = x_div(vs[vt], vs[vt + 1]); break;
        case OP_POW: vt--; vs[vt] = x_pow(vs[vt], vs[vt + 1]); break;
        case OP_NOT: vs[vt] = x_not(vs[vt]); break;
        case OP_NEG: vs[vt] = x_neg(vs[vt]); break;
        // ---- strings ----
        case OP_SCAT: {
            st--;
            // The sum is cut to 244 characters; a left side already that long stays as it is.
            if (std::strlen(ss[st]) < 244) catz(ss[st], 245, ss[st + 1]);
            break;
        }
        case OP_SEQ: case OP_SGE: case OP_SLE: case OP_SLT: case OP_SGT: case OP_SNE: {
            // Both strings are popped first and then read just above the new top, left at st + 1
            // and right at st + 2. strcmp orders by byte value, so "Z" sorts before "a".
            st -= 2;
            int c = std::strcmp(ss[st + 1], ss[st + 2]);
            bool r = op == OP_SEQ ? c == 0 : op == OP_SGE ? c >= 0 : op == OP_SLE ? c <= 0
                   : op == OP_SLT ? c < 0 : op == OP_SGT ? c > 0 : c != 0;
            vs[++vt] = r ? 1 : 0;
            break;
        }
        case OP_LENGTH: vs[++vt] = static_cast<double>(std::strlen(ss[st--])); break;
        case OP_REAL: {
            // The blanks are trimmed in the popped slot itself, which is free to change. Text that
            // cnvstoz rejects gives ".".
            char* s = ss[st--];
            char* e = s + std::strlen(s);
            while (e > s && e[-1] == ' ') *--e = 0;
            while (*s == ' ') s++;
            double v;
            vs[++vt] = cnvstoz(s, &v, 1) == 0 ? v : misval;
            break;
        }
        case OP_STRING: {
            int n = w[++i];
            double x = vs[vt--];
            // With one argument the default format is pushed first. With two, the caller's format
            // is already on top of the string stack, and strofnum turns that slot into the result.
            if (n == 1) copyz(ss[++st], "%9.0g");
            strofnum(ss[st], x);
            break;
        }
        case OP_CHAR: {
            double x = vs[vt--];
            char* s = ss[++st];
            s[0] = 0;
            // The code is truncated, so 65.9 gives character 65. Zero would be the terminator, and
            // it yields an empty string like every value outside 1 to 255, missing ones included.
            if (x >= 1 && x < 256) {
                s[0] = static_cast<char>(static_cast<int>(x));
                s[1] = 0;
            }
            break;
        }
        case OP_FMTWIDTH: {
            int wd = stfmtwidth(ss[st--]);
            vs[++vt] = wd < 0 ? misval : wd;
            break;
        }
        // ---- functions of one number ----
        case OP_ABS: vs[vt] = x_abs(vs[vt]); break;
        case OP_SIGN: vs[vt] = x_sign(vs[vt]); break;
        case OP_LOG: vs[vt] = x_screened(vs[vt], stlog); break;
        case OP_EXP: vs[vt] = x_screened(vs[vt], stexp); break;
        case OP_SQRT: vs[vt] = x_screened(vs[vt], stsqrt); break;
        case OP_NORMAL: vs[vt] = x_screened(vs[vt], stnormal); break;
        case OP_INVNORMAL: vs[vt] = x_screened(vs[vt], inormal); break;
        case OP_ATAN: vs[vt] = x_screened(vs[vt], starctan); break;
        case OP_SIN: vs[vt] = x_screened(vs[vt], stsin); break;
        case OP_COS: vs[vt] = x_screened(vs[vt], stcos); break;
        case OP_TAN: vs[vt] = x_screened(vs[vt], sttan); break;
        case OP_ASIN: vs[vt] = x_screened(vs[vt], stasin); break;
        case OP_ACOS: vs[vt] = x_screened(vs[vt], stacos); break;
        case OP_NORMALDEN1: vs[vt] = x_screened(vs[vt], normald); break;
        case OP_LOG10: vs[vt] = x_log10(vs[vt]); break;
        case OP_LNGAMMA:
        case OP_DIGAMMA:
        case OP_TRIGAMMA: {
            double x = vs[vt];
            // The routine comes from the registered table, and the top slot serves as its
            // one-element argument array. Without a registered routine the result is ".".
            exprfcn fn = oproutine(op);
            vs[vt] = (miss(x) || !fn) ? misval : fn(&vs[vt], nullptr, {});
            break;
        }
        case OP_INT: vs[vt] = x_int(vs[vt]); break;
        case OP_FLOOR: vs[vt] = x_floor(vs[vt]); break;
        case OP_CEIL: vs[vt] = x_ceil(vs[vt]); break;
        // A daily date is its own value; only the different missing codes are brought down to ".".
        case OP_DOFD: if (miss(vs[vt])) vs[vt] = misval; break;
        case OP_FLOAT: {
            float f;
            stfloat(&f, vs[vt]);
            vs[vt] = stdouble_of_stfloatp(&f);
            break;
        }
        case OP_GROUP: {
            double x = vs[vt];
            int o1 = pgm->obs1, o2 = pgm->obs2;
            if (miss(x))
                x = misval;
            else if (x > 0 && o1 < o2)
                x = std::floor(static_cast<double>(obs - o1) * (x - 0.000001) / (o2 - o1) + 1);
            else
                x = o1 == o2 ? 1 : misval;
            vs[vt] = x;
            break;
        }
        case OP_RESULT: {
            double n = vs[vt];
            // A missing argument stays as it is, with its own code; a number outside 0 to 20 gives
            // ".".
            if (!miss(n)) {
                double t = stint(n);
                vs[vt] = (t >= 0 && t <= 20) ? usresult[static_cast<int>(t)] : misval;
            }
            break;
        }
        case OP_LOGIT: vs[vt] = stlogit(vs[vt]); break;
        case OP_INVLOGIT: vs[vt] = stinvlogit(vs[vt]); break;
        case OP_CLOGLOG: vs[vt] = stcloglog(vs[vt]); break;
        case OP_INVCLOGLOG: vs[vt] = stinvcloglog(vs[vt]); break;
        case OP_TANH: vs[vt] = sttanh(vs[vt]); break;
        case OP_ATANH: vs[vt] = starctanh(vs[vt]); break;
        case OP_LNNORMAL: vs[vt] = stlnnormal(vs[vt]); break;
        case OP_LNNORMALDEN1: vs[vt] = x_screened(vs[vt], lnnormald); break;
        // ---- functions of several numbers (first argument on top) ----
        case OP_NORMALDEN2:
        case OP_LNNORMALDEN2: {
            // x is on top and s below it; s must be positive. The log form subtracts log(s) where
            // the plain one divides by s.
            double x = vs[vt--], s = vs[vt];
            double r = misval;
            if (!miss(x) && !miss(s) && s > 0) {
                r = op == OP_NORMALDEN2 ? normald(x) / s : lnnormald(x) - std::log(s);
                // A very small s can push the quotient to infinity or into the range of the
                // missing values; both become ".".
                if (!std::isfinite(r) || miss(r)) r = misval;
            }
            vs[vt] = r;
            break;
        }
        case OP_NORMALDEN3:
        case OP_LNNORMALDEN3: {
            // With three arguments the first is on top and the third deepest. Lowering vt by 2
            // leaves the deepest slot for the result.
            double x = vs[vt], m = vs[vt - 1], s = vs[vt - 2];
            vt -= 2;
            vs[vt] = op == OP_NORMALDEN3 ? normalden(x, m, s) : lnnormalden(x, m, s);
            break;
        }
        case OP_MOD: {
            double x = vs[vt--];
            vs[vt] = xeqmod(x, vs[vt]);
            break;
        }
        case OP_ATAN2: {
            double y = vs[vt--];
            vs[vt] = starctan2(y, vs[vt]);
            break;
        }
        case OP_RELDIF: {
            double x = vs[vt--];
            // The version is tested when the expression runs, so one compiled program can follow
            // either rule.
            vs[vt] = reldif(vernum >= 800, x, vs[vt]);
            break;
        }
        case OP_CHOP: {
            double x = vs[vt--];
            vs[vt] = Xchop(x, vs[vt]);
            break;
        }
        case OP_CLIP: {
            double x = vs[vt], a = vs[vt - 1], b = vs[vt - 2];
            vt -= 2;
            vs[vt] = Xclip(x, a, b);
            break;
        }
        case OP_EABSK: {
            double m = vs[vt], s = vs[vt - 1], k = vs[vt - 2];
            vt -= 2;
            vs[vt] = eabsk(m, s, k);
            break;
        }
        case OP_AUTOCODE: {
            double x = vs[vt], n = vs[vt - 1], x0 = vs[vt - 2], x1 = vs[vt - 3];
            vt -= 3;
            vs[vt] = xeqacode(x, n, x0, x1);
            break;
        }
        case OP_ROUND: {
            // The operand is the number of arguments; with one, the rounding unit is 1.
            int n = w[++i];
            if (n == 1) {
                vs[vt] = stround(vs[vt], 1);
            } else {
                double x = vs[vt--];
                vs[vt] = stround(x, vs[vt]);
            }
            break;
        }
        case OP_MAX:
        case OP_MIN:
        case OP_RECODE:
        case OP_IRECODE:
        case OP_INLIST: {
            int n = w[++i];
            double a[256];
            // Reading downwards from the top restores the written order, a[0] being the first
            // argument. Lowering vt by n - 1 then leaves one slot for the result: three arguments
            // with vt at 2 end with vt at 0.
            for (int k = 0; k < n; k++) a[k] = vs[vt - k];
            vt -= n - 1;
            double r;
            if (op == OP_MAX || op == OP_MIN)
                r = xeqmxmn(a, n, op == OP_MAX);
            else if (op == OP_RECODE)
                r = Xrecode(a, n);
            else if (op == OP_IRECODE)
                r = irecode(a, n);
            else
                r = opinlist(a, n);
            vs[vt] = r;
            break;
        }
        case OP_SINLIST: {
            int n = w[++i];
            const char* s[256];
            // These are pointers into the string stack, not copies, so the slots are given up only
            // after opsinlist has returned.
            for (int k = 0; k < n; k++) s[k] = ss[st - k];
            double r = opsinlist(s, n);
            st -= n;
            vs[++vt] = r;
            break;
        }
        case OP_INRANGE: {
            double z = vs[vt], a = vs[vt - 1], b = vs[vt - 2];
            vt -= 2;
            vs[vt] = oprange(z, a, b);
            break;
        }
        case OP_SINRANGE: {
            double r = opsrange(ss[st], ss[st - 1], ss[st - 2]);
            st -= 3;
            vs[++vt] = r;
            break;
        }
        case OP_COND: {
            int n = w[++i];
            double c = vs[vt], a = vs[vt - 1], b = vs[vt - 2];
            // The fourth argument is read only when n is 4; otherwise that slot does not belong to
            // this call and may lie below the stack.
            double m = n == 4 ? vs[vt - 3] : 0;
            vt -= n - 1;
            vs[vt] = Xcond(c, a, b, n == 4 ? &m : nullptr);
            break;
        }
        case OP_SCOND: {
            int n = w[++i];
            double c = vs[vt--];
            int pick;  // 0 a, 1 b, 2 m (strings: a on top)
            // A missing condition is not 0, so without a fourth argument it picks a, as a true
            // condition does.
            if (c == 0)
                pick = 1;
            else if (n == 4 && miss(c))
                pick = 2;
            else
                pick = 0;
            // Of the n arguments one is the numeric condition, leaving n - 1 strings. For n = 4
            // and st = 2, a is in slot 2, b in 1 and m in 0, so base is 0 and a false condition
            // copies slot 1 there.
            int base = st - (n - 2);  // slot of the deepest string argument
            copyz(ss[base], EXP_STRLEN, ss[st - pick]);
            st = base;
            break;
        }
        // ---- missing() ----
        case OP_MISSBEGIN: missflag = 1; break;
        // The flag starts at 1 and can only be cleared, so one missing argument decides the
        // outcome. For missing(3, "") the number leaves it at 1, the empty string clears it, and
        // OP_MISSEND pushes 1.
        case OP_MISSNUM: if (miss(vs[vt--])) missflag = 0; break;
        case OP_MISSSTR: if (!ss[st--][0]) missflag = 0; break;
        case OP_MISSEND: vs[++vt] = missflag ? 0 : 1; break;
        // ---- random numbers and system values ----
        case OP_UNIFORM: vs[++vt] = urnuni(); break;
        case OP_UNIFORM0: vs[++vt] = strandom(); break;
        case OP_BY: vs[++vt] = by_fcn(); break;
        case OP_BYLASTCALL: vs[++vt] = by_lastcall(); break;
        case OP_BYINDEX: vs[++vt] = by_call(); break;
        case OP_BYN1: vs[++vt] = by_fromto(1); break;
        case OP_BYN2: vs[++vt] = by_fromto(0); break;
        case OP_REPLAY: {
            const char* a = macptr("_0");
            if (a)
                while (*a == ' ') a++;
            // Gives 1 when the macro _0 is undefined, blank or begins with a comma after its
            // blanks: ", level(90)" gives 1 and "y x" gives 0.
            vs[++vt] = (!a || !*a || *a == ',') ? 1 : 0;
            break;
        }
        // ---- matrix row and column names as indices ----
        case OP_MATRANGE:
        case OP_MATINDEX: {
            int which = w[++i];
            const char* name = ms[mt--];
            const char* text = ss[st--];
            // Name and text point into slots already popped, which stay intact because only
            // numbers are pushed here. For a range, l is pushed before f, so the first index ends
            // on top, as the argument order of the other cases requires.
            double f = misval, l = misval;
            if (!matlookup_hook) throwrc(111);
            if (int rc = matlookup_hook(&f, op == OP_MATRANGE ? &l : nullptr, name, which, text)) throwrc(rc);
            if (op == OP_MATRANGE) vs[++vt] = l;
            vs[++vt] = f;
            break;
        }
        // ---- matrix names ----
        case OP_STR2MAT: {
            // A matrix name has at most 32 characters: a longer string is cut to its slot.
            const char* s = ss[st--];
            size_t n = std::strlen(s);
            if (n > 32) n = 32;
            ms[++mt][0] = 'm';
            std::memcpy(ms[mt] + 1, s, n);
            ms[mt][n + 1] = 0;
            break;
        }
        case OP_MATNAME:
        case OP_EMATNAME:
        case OP_RMATNAME:
        case OP_RRMATNAME: {
            ms[++mt][0] = op == OP_MATNAME ? 'm' : op == OP_EMATNAME ? 'e' : op == OP_RMATNAME ? 'r' : 'R';
            copyz(ms[mt] + 1, 33, ssystak + w[++i]);
            break;
        }
        // ---- routines of the other families ----
        default: {
            // Unassigned opcodes do nothing, and so do the few that have no action yet.
            const opdefdf* d = opdef(op);
            // The operands of an opcode without a routine must still be stepped over, or they
            // would be run as opcodes.
            if (!d || !(d->flags & OPF_CALL)) {
                i += opoperands(op);
                break;
            }
            // The list gives CALL opcodes fixed arguments within these arrays and one result.
            const int nn = d->pops.num, ns = d->pops.str, nm = d->pops.mat;
            double a[8];
            const char* s[8];
            for (int k = 0; k < nn; k++) a[k] = vs[vt - k];
            for (int k = 0; k < ns; k++) s[k] = ss[st - k];
            // Matrix names follow the strings in the same array: a routine with one string and one
            // matrix finds them in s[0] and s[1].
            for (int k = 0; k < nm; k++) s[ns + k] = ms[mt - k];
            // The routine writes to a separate buffer because s points into the slots where its
            // result will be pushed. If no routine is registered, the result is "." or an empty
            // text.
            char out[EXP_STRLEN];
            out[0] = 0;
            double r = misval;
            if (exprfcn fn = oproutine(op)) r = fn(a, s, std::span<char>(out, sizeof out));
            vt -= nn;
            st -= ns;
            mt -= nm;
            // dow(), day(), month() and year(): the routines' missing code is ".".
            if ((op == OP_DOW || op == OP_DAY || op == OP_MONTH || op == OP_YEAR) && r == -2147483647.0) r = misval;
            if (d->pushes.str) {
                copyz(ss[++st], EXP_STRLEN, out);
            } else if (d->pushes.mat) {
                copyz(ms[++mt], out);
            } else {
                vs[++vt] = r;
            }
            break;
        }
        }
    }
    // The result is taken from the bottom slot, the only one left once a complete expression has
    // run. A matrix result keeps its kind letter in front of the name.
    switch (pgm->restype) {
    case 0: outz = vt >= 0 ? vs[0] : misval; break;
    case 1:
        copyz(dest, st >= 0 ? ss[0] : "");
        break;
    default:
        copyz(dest, mt >= 0 ? ms[0] : "");
        break;
    }
}

// Copies the current range and frame into the program, so that one run over the observations keeps
// the same bounds. It must come before genxeq, whose sums restart by comparing obs with obs1.
void xeq_setrange(exppgmdf* pgm) {
    pgm->obs1 = nobs1;
    pgm->obs2 = nobs2;
    pgm->frame1 = nobss1;
    pgm->frame2 = nobss2;
}

// For number programs only, as the empty span leaves no room for a text. Errors are not reported:
// every failure turns into ".".
double xeq(exppgmdf* pgm, int obs) {
    xeq_setrange(pgm);
    // Cleared before the run, so that the test afterwards sees only what this evaluation raised.
    kv_fpeerror = 0;
    try {
        genxeq(pgm, obs, {});
    } catch (const rcerror&) {
        // outz is set too, since the throw came before genxeq stored a result and the previous one
        // would still be there.
        return outz = misval;
    }
    if (kv_fpeerror || !std::isfinite(outz)) outz = misval;
    return outz;
}

// The counterpart of xeq for text results, returning the start of buf. An error gives an empty
// string, and its code is dropped.
char* sxeq(exppgmdf* pgm, int obs, std::span<char> buf) {
    xeq_setrange(pgm);
    try {
        genxeq(pgm, obs, buf);
    } catch (const rcerror&) {
        // genxeq writes dest only at its very end, so after a throw buf still has its old content
        // and is emptied here.
        if (!buf.empty()) buf[0] = 0;
    }
    return buf.data();
}

}  // namespace dorir
