// The function table: fixed-arity functions (cl1_f), functions of old versions (oldcl1_f),
// variable-arity functions (cl2_f), scalar functions of a matrix (cl3_f) and matrix
// functions (cl4_f), checked against the opcode list (opcodes.h); the special forms compiled
// here; and the routines of the CALL opcodes. Families built elsewhere (strings, dates,
// distributions, stored results, matrices) install their routines and special forms through
// expr_register and expr_register_compile.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/expr/exprfcn.h"
#include "engine/base/errors.h"
#include "engine/base/version.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/base/reset.h"

namespace dorir {

// The rows name their opcodes, whose arguments and results are checked against the opcode list
// below.

// Fixed-arity function: every argument of one kind.
struct cl1df {
    const char* name;  // function name
    // An opcode of 0 marks the closing row; the loops over the table stop there, so a live row
    // must not carry 0.
    i16 op;            // opcode
    u8 nargs;          // number of arguments
    // The values are those of CT_NUM, CT_STR and CT_NONE, which lets compilefcn hand the field
    // straight to pop().
    u8 argkind;        // 0 numeric, 1 string, 128 none
    u8 reskind;        // 0 numeric, 1 string
};
// Function of old versions.
struct oldcl1df {
    const char* name;  // function name
    i16 op;            // opcode
    u8 nargs;          // number of arguments
    u8 argkind;        // 0 numeric, 1 string
    u8 reskind;        // 0 numeric, 1 string
    // A row is passed over when vernum is greater than this. compilefcn opens the table only below
    // version 700, so a larger value here would not extend a function's life past that.
    i16 maxver;        // highest version (times 100) that knows it
};
// Variable-arity function; the opcode's operand is the argument count.
struct cl2df {
    const char* name;  // function name
    i16 op;            // opcode
    u8 minargs;        // fewest arguments
    // args() compares the count with this as an ordinary upper bound, so with 255 a call of 256
    // arguments ends in 198. cl2_fault() also wants the same number in the opcode's operand range.
    u8 maxargs;        // most arguments (255: any)
    u8 argkind;        // 0 numeric
    u8 reskind;        // 0 numeric
};
// Scalar function of one matrix.
struct cl3df {
    const char* name;  // function name
    i16 op;            // opcode
};
// Matrix function (matrix context only); the result is a matrix.
struct cl4df {
    const char* name;  // function name
    i16 op;            // opcode
    u8 nargs;          // number of arguments
    // One kind covers all arguments of a row. A function that mixes kinds, such as sweep with a
    // matrix and a number, has to be compiled in specialform() instead.
    u8 argkind;        // 0 numeric, 2 matrix
};

// These stand for the last three fields of a cl1_f row: argument count, argument kind, result
// kind. {"mod", OP_MOD, N2} thus reads {"mod", OP_MOD, 2, 0, 0}: two numbers in, one number out.
#define N0 0, 128, 0
#define N1 1, 0, 0
#define N2 2, 0, 0
#define N3 3, 0, 0
#define N4 4, 0, 0
#define N6 6, 0, 0
#define NS1 1, 0, 1
#define N2S 2, 0, 1
#define S1N 1, 1, 0
#define S1S 1, 1, 1
#define S2N 2, 1, 0
#define S3S 3, 1, 1

// compilefcn searches this table first and takes the first row whose name matches, so a name here
// hides the same name in the later tables, the special forms and the hooks. Synonyms are separate
// rows sharing an opcode, as log and ln do. Names differ by case: cofC and Cofc are two functions.
static constexpr cl1df cl1_f[] = {
    {"uniform", OP_UNIFORM, N0}, {"runiform", OP_UNIFORM, N0}, {"uniform0", OP_UNIFORM0, N0}, {"_by", OP_BY, N0},
    {"_bylastcall", OP_BYLASTCALL, N0}, {"_byindex", OP_BYINDEX, N0}, {"_byn1", OP_BYN1, N0},
    {"_byn2", OP_BYN2, N0}, {"replay", OP_REPLAY, N0},
    {"abs", OP_ABS, N1}, {"log", OP_LOG, N1}, {"ln", OP_LOG, N1}, {"exp", OP_EXP, N1}, {"sqrt", OP_SQRT, N1},
    {"trunc", OP_INT, N1}, {"int", OP_INT, N1}, {"float", OP_FLOAT, N1}, {"group", OP_GROUP, N1},
    {"normal", OP_NORMAL, N1}, {"normprob", OP_NORMAL, N1}, {"lnnormal", OP_LNNORMAL, N1},
    {"lnormal", OP_LNNORMAL, N1}, {"invnormal", OP_INVNORMAL, N1}, {"atan", OP_ATAN, N1}, {"sin", OP_SIN, N1},
    {"cos", OP_COS, N1}, {"sign", OP_SIGN, N1}, {"_result", OP_RESULT, N1}, {"lngamma", OP_LNGAMMA, N1},
    {"_hyp2f1", OP_HYP2F1, N1}, {"log10", OP_LOG10, N1}, {"dow", OP_DOW, N1}, {"day", OP_DAY, N1},
    {"month", OP_MONTH, N1}, {"year", OP_YEAR, N1}, {"yofd", OP_YEAR, N1}, {"lnfactorial", OP_LNFACTORIAL, N1},
    {"tan", OP_TAN, N1}, {"asin", OP_ASIN, N1}, {"acos", OP_ACOS, N1}, {"digamma", OP_DIGAMMA, N1},
    {"trigamma", OP_TRIGAMMA, N1}, {"dofy", OP_DOFY, N1}, {"dofh", OP_DOFH, N1}, {"dofq", OP_DOFQ, N1},
    {"dofm", OP_DOFM, N1}, {"dofw", OP_DOFW, N1}, {"dofd", OP_DOFD, N1}, {"hofd", OP_HOFD, N1},
    {"qofd", OP_QOFD, N1}, {"mofd", OP_MOFD, N1}, {"wofd", OP_WOFD, N1}, {"halfyear", OP_HALFYEAR, N1},
    {"quarter", OP_QUARTER, N1}, {"week", OP_WEEK, N1}, {"doy", OP_DOY, N1}, {"floor", OP_FLOOR, N1},
    {"ceil", OP_CEIL, N1}, {"logit", OP_LOGIT, N1}, {"invlogit", OP_INVLOGIT, N1}, {"cloglog", OP_CLOGLOG, N1},
    {"invcloglog", OP_INVCLOGLOG, N1}, {"tanh", OP_TANH, N1}, {"atanh", OP_ATANH, N1}, {"Cofc", OP_BIGCOFC, N1},
    {"cofC", OP_COFBIGC, N1}, {"hours", OP_HOURS, N1}, {"minutes", OP_MINUTES, N1}, {"seconds", OP_SECONDS, N1},
    {"hh", OP_HH, N1}, {"mm", OP_MM, N1}, {"ss", OP_SS, N1}, {"hhC", OP_HHC, N1}, {"mmC", OP_MMC, N1},
    {"ssC", OP_SSC, N1}, {"dofc", OP_DOFC, N1}, {"dofC", OP_DOFBIGC, N1}, {"cofd", OP_COFD, N1},
    {"Cofd", OP_BIGCOFD, N1}, {"msofhours", OP_MSOFHOURS, N1}, {"msofminutes", OP_MSOFMINUTES, N1},
    {"msofseconds", OP_MSOFSECONDS, N1}, {"rpoisson", OP_RPOISSON, N1}, {"rt", OP_RT, N1}, {"rchi2", OP_RCHI2, N1},
    {"char", OP_CHAR, NS1}, {"regexs", OP_REGEXS, NS1},
    {"length", OP_LENGTH, S1N}, {"strlen", OP_LENGTH, S1N}, {"real", OP_REAL, S1N}, {"cls", OP_CLS, S1N},
    {"wordcount", OP_WORDCOUNT, S1N}, {"fmtwidth", OP_FMTWIDTH, S1N},
    {"lower", OP_LOWER, S1S}, {"strlower", OP_LOWER, S1S}, {"upper", OP_UPPER, S1S}, {"strupper", OP_UPPER, S1S},
    {"proper", OP_PROPER, S1S}, {"strproper", OP_PROPER, S1S}, {"itrim", OP_ITRIM, S1S},
    {"stritrim", OP_ITRIM, S1S}, {"ltrim", OP_LTRIM, S1S}, {"strltrim", OP_LTRIM, S1S}, {"rtrim", OP_RTRIM, S1S},
    {"strrtrim", OP_RTRIM, S1S}, {"trim", OP_TRIM, S1S}, {"strtrim", OP_TRIM, S1S}, {"reverse", OP_REVERSE, S1S},
    {"strreverse", OP_REVERSE, S1S}, {"scls", OP_SCLS, S1S}, {"strsubdp", OP_STRSUBDP, S1S},
    {"mod", OP_MOD, N2}, {"tprob", OP_TPROB, N2}, {"chi2", OP_CHI2, N2}, {"_chi2_old", OP_CHI2_OLD, N2},
    {"chi2tail", OP_CHI2TAIL, N2}, {"_chi2tail_old", OP_CHI2TAIL_OLD, N2}, {"chiprob", OP_CHI2TAIL_OLD, N2},
    {"invchi2", OP_INVCHI2, N2}, {"_invchi2_old", OP_INVCHI2_OLD, N2}, {"invchi2tail", OP_INVCHI2TAIL, N2},
    {"_invchi2tail_old", OP_INVCHI2TAIL_OLD, N2}, {"comb", OP_COMB, N2}, {"_gammap_old", OP_GAMMAP_OLD, N2},
    {"gammap", OP_GAMMAP, N2}, {"gammaptail", OP_GAMMAPTAIL, N2}, {"dgammapda", OP_DGAMMAPDA, N2},
    {"dgammapdx", OP_DGAMMAPDX, N2}, {"dgammapdada", OP_DGAMMAPDADA, N2}, {"dgammapdadx", OP_DGAMMAPDADX, N2},
    {"dgammapdxdx", OP_DGAMMAPDXDX, N2}, {"_invgammap_old", OP_INVGAMMAP_OLD, N2}, {"invgammap", OP_INVGAMMAP, N2},
    {"invgammaptail", OP_INVGAMMAPTAIL, N2}, {"atan2", OP_ATAN2, N2}, {"_lnbk", OP_LNBK, N2},
    {"_dibk", OP_DIBK, N2}, {"_tribk", OP_TRIBK, N2}, {"reldif", OP_RELDIF, N2}, {"yw", OP_YW, N2},
    {"ym", OP_YM, N2}, {"yq", OP_YQ, N2}, {"yh", OP_YH, N2}, {"ttail", OP_TTAIL, N2},
    {"_ttail_old", OP_TTAIL_OLD, N2}, {"invttail", OP_INVTTAIL, N2}, {"_invttail_old", OP_INVTTAIL_OLD, N2},
    {"serset", OP_SERSET, N2}, {"chop", OP_CHOP, N2}, {"tden", OP_TDEN, N2}, {"rbeta", OP_RBETA, N2},
    {"rgamma", OP_RGAMMA, N2}, {"rbinomial", OP_RBINOMIAL, N2}, {"rnbinomial", OP_RNBINOMIAL, N2},
    {"poisson", OP_POISSON, N2}, {"poissontail", OP_POISSONTAIL, N2}, {"poissonp", OP_POISSONP, N2},
    {"invpoisson", OP_INVPOISSON, N2}, {"invpoissontail", OP_INVPOISSONTAIL, N2},
    {"strserset", OP_STRSERSET, N2S},
    {"strpos", OP_STRPOS, S2N}, {"index", OP_STRPOS, S2N}, {"indexnot", OP_INDEXNOT, S2N},
    {"match", OP_STRMATCH, S2N}, {"strmatch", OP_STRMATCH, S2N}, {"regex", OP_REGEXM, S2N},
    {"regexm", OP_REGEXM, S2N},
    {"fprob", OP_FTAIL, N3}, {"Ftail", OP_FTAIL, N3}, {"F", OP_F, N3}, {"_Ftail_old", OP_FTAIL_OLD, N3},
    {"_F_old", OP_F_OLD, N3}, {"invfprob", OP_INVFTAIL, N3}, {"invFtail", OP_INVFTAIL, N3}, {"invF", OP_INVF, N3},
    {"_invFtail_old", OP_INVFTAIL_OLD, N3}, {"_invF_old", OP_INVF_OLD, N3}, {"nchi", OP_NCHI2, N3},
    {"nchi2", OP_NCHI2, N3}, {"invnchi", OP_INVNCHI2, N3}, {"invnchi2", OP_INVNCHI2, N3},
    {"_invnchi2_old", OP_INVNCHI2_OLD, N3}, {"npnchi", OP_NPNCHI2_OLD, N3}, {"_npnchi2_old", OP_NPNCHI2_OLD, N3},
    {"npnchi2", OP_NPNCHI2, N3}, {"binomialtail", OP_BINOMIALTAIL, N3}, {"binomial", OP_BINOMIAL, N3},
    {"_Binomial_old", OP_BINOMIAL_OLD, N3}, {"invbinomial", OP_INVBINOMIAL, N3},
    {"invbinomialtail", OP_INVBINOMIALTAIL, N3}, {"_invbinomial_old", OP_INVBINOMIAL_OLD, N3},
    {"binorm", OP_BINORMAL, N3}, {"binormal", OP_BINORMAL, N3}, {"ibeta", OP_IBETA, N3},
    {"_ibeta_old", OP_IBETA_OLD, N3}, {"ibetatail", OP_IBETATAIL, N3}, {"mdy", OP_MDY, N3},
    {"_Eabsk", OP_EABSK, N3}, {"clip", OP_CLIP, N3}, {"betaden", OP_BETADEN, N3}, {"invibeta", OP_INVIBETA, N3},
    {"_invibeta_old", OP_INVIBETA_OLD, N3}, {"invibetatail", OP_INVIBETATAIL, N3}, {"Fden", OP_FDEN, N3},
    {"E1overkBin", OP_E1OVERKBIN, N3}, {"E1overkHyp", OP_E1OVERKHYP, N3}, {"hms", OP_HMS, N3},
    {"Chms", OP_CHMS, N3}, {"rhypergeometric", OP_RHYPERGEOMETRIC, N3}, {"binomialp", OP_BINOMIALP, N3},
    {"nbinomial", OP_NBINOMIAL, N3}, {"nbinomialtail", OP_NBINOMIALTAIL, N3}, {"nbinomialp", OP_NBINOMIALP, N3},
    {"invnbinomial", OP_INVNBINOMIAL, N3}, {"invnbinomialtail", OP_INVNBINOMIALTAIL, N3},
    {"regexr", OP_REGEXR, S3S},
    {"autocode", OP_AUTOCODE, N4}, {"gammaden", OP_GAMMADEN, N4}, {"nbetaden", OP_NBETADEN, N4},
    {"nibeta", OP_NIBETA, N4}, {"invnibeta", OP_INVNIBETA, N4}, {"_invnibeta_old", OP_INVNIBETA_OLD, N4},
    {"nFden", OP_NFDEN, N4}, {"nFtail", OP_NFTAIL, N4}, {"invnFtail", OP_INVNFTAIL, N4},
    {"_invnFtail_old", OP_INVNFTAIL_OLD, N4}, {"dhms", OP_DHMS, N4}, {"Cdhms", OP_CDHMS, N4},
    {"hypergeometric", OP_HYPERGEOMETRIC, N4}, {"hypergeometricp", OP_HYPERGEOMETRICP, N4},
    {"mdyhms", OP_MDYHMS, N6}, {"Cmdyhms", OP_CMDYHMS, N6},
    {"", 0, 0, 0, 0},
};

// Reached when cl1_f has no such name and the version is below 700. With a maxver of 600, version
// 600 still compiles invt(), while at 650 the row is skipped and the search goes on.
static constexpr oldcl1df oldcl1_f[] = {
    {"invchi", OP_INVCHI, 2, 0, 0, 600},
    {"invt", OP_INVT, 2, 0, 0, 600},
    {"", 0, 0, 0, 0, 0},
};

// The argument count is written into the program as the operand, because the routine or evaluator
// cannot tell from the opcode alone how many values belong to the call.
static constexpr cl2df cl2_f[] = {
    {"recode", OP_RECODE, 3, 255, 0, 0}, {"irecode", OP_IRECODE, 2, 255, 0, 0}, {"max", OP_MAX, 2, 255, 0, 0},
    {"min", OP_MIN, 2, 255, 0, 0},       {"round", OP_ROUND, 1, 2, 0, 0},        {"", 0, 0, 0, 0, 0},
};

// No counts or kinds are stored: a row here takes one matrix and gives one number, which
// cl3_fault() checks. The operand is compiled by matoperand() rather than args(), so that a bare
// name can stand for a matrix.
static constexpr cl3df cl3_f[] = {
    {"trace", OP_TRACE},       {"det", OP_DET},               {"rowsof", OP_ROWSOF}, {"colsof", OP_COLSOF},
    {"diag0cnt", OP_DIAG0CNT}, {"matmissing", OP_MATMISSING}, {"issym", OP_ISSYM},   {"issymmetric", OP_ISSYM},
    {"", 0},
};

// Searched only while allowmatops is set. Elsewhere these names fall through to the special forms
// and hooks, and end as unknown functions if none of those takes them.
static constexpr cl4df cl4_f[] = {
    {"I", OP_MATI, 1, 0},        {"J", OP_MATJ, 3, 0},          {"matuniform", OP_MATUNIFORM, 2, 0},
    {"syminv", OP_SYMINV, 1, 2}, {"invsym", OP_SYMINV, 1, 2},   {"corr", OP_CORR, 1, 2},
    {"diag", OP_DIAG, 1, 2},     {"vecdiag", OP_VECDIAG, 1, 2}, {"cholesky", OP_CHOLESKY, 1, 2},
    {"inv", OP_INV, 1, 2},       {"vec", OP_VEC, 1, 2},         {"hadamard", OP_HADAMARD, 2, 2},
    {"", 0, 0, 0},
};

// ---- the tables against the opcode list --------------------------------------------------
// Each row's arguments, result and argument counts are the ones its opcode's entry gives, so
// that the compiler's type checks and the evaluator's stack work agree. The checks return the
// position of the first row that differs (-1 when none does).

static constexpr bool effect_is(int op, opstackdf pops, opstackdf pushes) {
    // An opcode without an entry has a negative index, so this test must come before the list is
    // subscripted.
    if (opindex(op) < 0) return false;
    const opdefdf& d = opcol::list[opindex(op)];
    // All six counts must agree, since numbers, strings and matrix names are counted separately;
    // an equal total with the kinds swapped is still a difference.
    return d.pops.num == pops.num && d.pops.str == pops.str && d.pops.mat == pops.mat &&
           d.pushes.num == pushes.num && d.pushes.str == pushes.str && d.pushes.mat == pushes.mat;
}

// The stack counts of k entries of a row's kind (0 numeric, 1 string, 2 matrix, 128 none).
static constexpr opstackdf entries(int kind, int k) {
    // The three counts stand in the order numbers, strings, matrices. An S3S row gives {0, 3, 0}
    // for its arguments and {0, 1, 0} for its result.
    if (kind == 1) return {0, static_cast<i16>(k), 0};
    if (kind == 2) return {0, 0, static_cast<i16>(k)};
    // The count is ignored for this kind, so an N0 row pops nothing whatever k is.
    if (kind == 128) return {0, 0, 0};
    // Any kind not named above ends up here and counts as numeric.
    return {static_cast<i16>(k), 0, 0};
}

// Rows of a fixed number of arguments of one kind (cl1_f, oldcl1_f).
template <class Row>
static constexpr int fixed_fault(const Row* rows) {
    // The index returned is the row's position in the table, which helps to find the offending
    // row. The walk relies on the closing row with opcode 0.
    for (int i = 0; rows[i].op; i++) {
        const Row& r = rows[i];
        if (!effect_is(r.op, entries(r.argkind, r.nargs), entries(r.reskind, 1))) return i;
    }
    return -1;
}

// These rows need their own check because the number popped is not fixed: the opcode's entry
// carries the marker OP_ARGN as its pop count and keeps the permitted range with its operand.
static constexpr int cl2_fault() {
    for (int i = 0; cl2_f[i].op; i++) {
        const cl2df& r = cl2_f[i];
        if (opindex(r.op) < 0) return i;
        const opnddf& o = opcol::list[opindex(r.op)].opnd;
        // For round the entry must describe an argument-count operand running from 1 to 2, exactly
        // as the row does. A wider range in the row would let the compiler emit a count the opcode
        // does not admit.
        if (o.kind != OPND_ARGC || o.lo != r.minargs || o.hi != r.maxargs) return i;
        if (!effect_is(r.op, entries(r.argkind, OP_ARGN), entries(r.reskind, 1))) return i;
    }
    return -1;
}

// The expected effect is the same for the whole table: one matrix name popped, one number pushed.
static constexpr int cl3_fault() {
    for (int i = 0; cl3_f[i].op; i++)
        if (!effect_is(cl3_f[i].op, entries(2, 1), entries(0, 1))) return i;
    return -1;
}

// The arguments follow the row, but the result is always one matrix, which is why the row has no
// result kind.
static constexpr int cl4_fault() {
    for (int i = 0; cl4_f[i].op; i++) {
        const cl4df& r = cl4_f[i];
        if (!effect_is(r.op, entries(r.argkind, r.nargs), entries(2, 1))) return i;
    }
    return -1;
}
// The checks run while compiling, so a row that disagrees with opcodes.h stops the build. Marking
// mod as N1, for example, would claim one popped number where the opcode's entry has another
// count.
static_assert(fixed_fault(cl1_f) == -1, "a cl1_f row differs from its opcode's entry");
static_assert(fixed_fault(oldcl1_f) == -1, "an oldcl1_f row differs from its opcode's entry");
static_assert(cl2_fault() == -1, "a cl2_f row differs from its opcode's entry");
static_assert(cl3_fault() == -1, "a cl3_f row differs from its opcode's entry");
static_assert(cl4_fault() == -1, "a cl4_f row differs from its opcode's entry");

// Synonyms count separately and the closing row is left out, so the result is also the index of
// that closing row.
int cl1_f_rows() {
    int n = 0;
    while (cl1_f[n].op) n++;
    return n;
}

// Lists the five tables only; special forms such as cond() or substr(), and names known to the
// registered hooks, do not appear. Synonyms come out as rows of their own.
std::vector<fcnrowdf> expr_fcnrows() {
    std::vector<fcnrowdf> rows;
    for (const cl1df* r = cl1_f; r->op; r++) rows.push_back({r->name, r->nargs, r->nargs, 0, false});
    for (const oldcl1df* r = oldcl1_f; r->op; r++) rows.push_back({r->name, r->nargs, r->nargs, r->maxver, false});
    for (const cl2df* r = cl2_f; r->op; r++) rows.push_back({r->name, r->minargs, r->maxargs, 0, false});
    // Not marked as matrix functions although they take a matrix: they return a number and compile
    // outside a matrix context too.
    for (const cl3df* r = cl3_f; r->op; r++) rows.push_back({r->name, 1, 1, 0, false});
    for (const cl4df* r = cl4_f; r->op; r++) rows.push_back({r->name, r->nargs, r->nargs, 0, true});
    return rows;
}

// ---- routines of the CALL opcodes -----------------------------------------------------------

static exprfcn routines[OP_LAST + 1];

// The routines are registered while the program is loaded and stay.
static const resetter reset_here({});

// The range test keeps an opcode outside 1..OP_LAST from indexing past the array; such an opcode
// gets null, like an empty slot.
exprfcn oproutine(int op) { return op > 0 && op <= OP_LAST ? routines[op] : nullptr; }

bool expr_register(int opcode, exprfcn fn) {
    const opdefdf* d = opdef(opcode);
    // The opcode is looked up before it is used as an index, so a number without an entry never
    // reaches the array.
    if (!d || !(d->flags & OPF_CALL)) return false;
    // Only a non-null fn is held back by an occupied slot. Installing the same routine twice is
    // refused as well; to replace one, empty the slot with null first.
    if (fn && routines[opcode]) return false;
    routines[opcode] = fn;
    return true;
}

// The list is a local static, built at the first call, so a family may register from its own
// static initialisers no matter in which order the source files are initialised.
static std::vector<exprcompilehook>& compilehooks() {
    static std::vector<exprcompilehook> hooks;
    return hooks;
}

// Registration runs at every start of the engine (engine_reset, then the start-up again); a hook
// already in the list stays once, so the list keeps the length the first start gave it.
void expr_register_compile(exprcompilehook hook) {
    std::vector<exprcompilehook>& hooks = compilehooks();
    // The order of registration is kept, and compilefcn asks the hooks in that order until one
    // returns true.
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

size_t expr_compilehook_count() { return compilehooks().size(); }

// ---- compiling calls ---------------------------------------------------------------------

// Counts the arguments, checks lo <= n <= hi (else 198) and compiles them; returns n.
static int args(const char* b, const char* e, int lo, int hi) {
    // The last argument of eqaprse chooses between counting (0) and compiling (1). Counting first
    // means that a wrong number of arguments is refused before code for them is emitted.
    int n = eqaprse(b, e, 0);
    if (n < lo || n > hi) aborterror(198);
    // Afterwards the first argument is the top entry of the type stack and the last one lies
    // deepest. The callers depend on this: they pop in the user's order, and ct_at_below(1) is the
    // second argument.
    eqaprse(b, e, 1);
    return n;
}

void constantfunction(const char* begin, const char* end, double value) {
    // The text includes both parentheses, so an empty list is exactly two characters. "( )" with a
    // blank inside is three and gives 198.
    if (end - begin != 2) aborterror(198);
    eqsavop(OP_LIT, eqaddlt(value), CT_NUM);
}

// Compiles with plain names taken as scalars and matrices (explicit 1, vars 0) or variables.
static void compile_switched(const char* b, const char* e, u8 vars) {
    // The guards put the old switches back at the end of the scope, so the forms can nest: in
    // scalar(a + variable(b)) names are variables inside the inner call and scalars again after
    // it.
    keep sv(allowvn, vars);
    keep se(allowvn_explicit, u8{1});
    eqparse(b, e);
}

// A plain name as a matrix operand of a scalar matrix function: its name, whether or not such
// a matrix exists (the function then gives missing); any other text is compiled.
static void matoperand(const char* b, const char* e) {
    while (b < e && *b == ' ') b++;
    while (e > b && e[-1] == ' ') e--;
    std::string t(b, e);
    double x;
    char sbuf[EXP_STRLEN];
    // The text is taken as a matrix name only when it is a valid name and both scalar lookups
    // return nonzero. If either returns 0, the text is compiled below, and a string result is then
    // turned into a matrix name by str2mat() in compilefcn.
    if (!t.empty() && chkname(t.c_str(), 0) == 0 && sclrld(t.c_str(), &x, 0) && ssclrld(t.c_str(), sbuf, 0)) {
        // The name goes into the string literal pool and its offset becomes the operand; no matrix
        // is looked up at this point.
        eqsavop(OP_MATNAME, eqaddsl(t.c_str()), CT_MAT);
        return;
    }
    compile_switched(b, e, 0);
}

// Lets a string stand where a matrix is expected. It looks at the top entry alone, so it must run
// before the other pops, while the matrix argument is still on top. An entry of another kind is
// left for the caller's pop.
static void str2mat() {
    if (ct_top() == CT_STR) {
        pop(CT_STR, 1);
        eqsavop(OP_STR2MAT, -1, CT_MAT);
    }
}

static void errline(const char* text) {
    c_outlev = LEV_ERROR;
    spout_setcoloroflev();
    spout21(text);
}

static bool is(const char* name, const char* a) { return std::strcmp(name, a) == 0; }

// The forms with their own argument rules; false when name is none of them.
static bool specialform(const char* name, const char* b, const char* e) {
    exppgmdf* pgm = compiling_program();
    if (is(name, "cond")) {
        int n = args(b, e, 3, 4);
        // The second argument decides the kind of the whole call. cond(x, "a", "b") pops one
        // number and two strings and emits OP_SCOND with operand 3; with numbers all three come
        // off as numbers and OP_COND is used.
        if (ct_at_below(1) == CT_STR) {
            pop(CT_NUM, 1);
            pop(CT_STR, n - 1);
            eqsavop(OP_SCOND, n, CT_STR);
        } else {
            pop(CT_NUM, n);
            eqsavop(OP_COND, n, CT_NUM);
        }
        return true;
    }
    if (is(name, "string") || is(name, "strofreal")) {
        int n = args(b, e, 1, 2);
        pop(CT_NUM, 1);
        if (n == 2) pop(CT_STR, 1);
        eqsavop(OP_STRING, n, CT_STR);
        return true;
    }
    if (is(name, "substr")) {
        args(b, e, 3, 3);
        pop(CT_STR, 1);
        pop(CT_NUM, 2);
        eqsavop(OP_SUBSTR, -1, CT_STR);
        return true;
    }
    if (is(name, "word") || is(name, "abbrev")) {
        args(b, e, 2, 2);
        pop(CT_STR, 1);
        pop(CT_NUM, 1);
        eqsavop(is(name, "word") ? OP_WORD : OP_ABBREV, -1, CT_STR);
        return true;
    }
    if (is(name, "rownumb") || is(name, "colnumb")) {
        args(b, e, 2, 2);
        // The matrix is the first argument and so on top here, which is what str2mat() needs.
        str2mat();
        pop(CT_MAT, 1);
        pop(CT_STR, 1);
        eqsavop(is(name, "rownumb") ? OP_ROWNUMB : OP_COLNUMB, -1, CT_NUM);
        return true;
    }
    if (is(name, "el")) {
        args(b, e, 3, 3);
        str2mat();
        pop(CT_MAT, 1);
        pop(CT_NUM, 2);
        eqsavop(OP_EL, -1, CT_NUM);
        return true;
    }
    if (is(name, "sum")) {
        args(b, e, 1, 1);
        pop(CT_NUM, 1);
        // lastsum starts at -1, so five calls take slots 0 to 4; at the sixth, 4 + 1 reaches
        // EXP_NSUM and the compile ends with 130. The argument was compiled before this, so in
        // sum(sum(x)) the inner call takes the earlier slot.
        if (pgm->lastsum + 1 >= EXP_NSUM) {
            errline("Too many SUMs\n");
            abortout(130);
        }
        pgm->lastsum++;
        // The operand counts from 1 while lastsum is an index from 0: the first sum() of a program
        // gets operand 1.
        eqsavop(OP_SUM, pgm->lastsum + 1, CT_NUM);
        return true;
    }
    if (is(name, "scalar") || is(name, "matrix")) {
        // Nothing is popped or pushed here: the inner expression leaves its own entry, of whatever
        // kind, as the result of the call.
        compile_switched(b, e, 0);
        return true;
    }
    if (is(name, "variable")) {
        compile_switched(b, e, 1);
        return true;
    }
    if (is(name, "_caller")) {
        // The version becomes a literal when the expression is compiled, so it does not follow
        // later changes of caller_vernum. Dividing by 100.0 keeps the decimals: 820 gives 8.2.
        constantfunction(b, e, caller_vernum / 100.0);
        return true;
    }
    if (is(name, "missing") || is(name, "mi")) {
        if (inmissing) {
            errline("missing() may not be nested within missing()\n");
            aborterror(198);
        }
        // Set before the arguments are compiled, so that a missing() inside them meets the test
        // above.
        inmissing = 1;
        int n = eqaprse(b, e, 0);
        eqaprse(b, e, 1);
        // All arguments are already compiled, so their values are waiting on the stacks when the
        // tests begin.
        eqsavop(OP_MISSBEGIN, -1, CT_NONE);
        // Arguments may mix numbers and strings, so each gets a test of its own kind, first
        // argument first. missing(x, s) with numeric x and string s emits MISSBEGIN, MISSNUM,
        // MISSSTR, MISSEND, and the last of these leaves the single numeric result.
        for (int i = 0; i < n; i++) {
            int k = ct_top();
            if (k == CT_MAT) aborterror(109);
            pop(k, 1);
            eqsavop(k == CT_STR ? OP_MISSSTR : OP_MISSNUM, -1, CT_NONE);
        }
        eqsavop(OP_MISSEND, -1, CT_NUM);
        inmissing = 0;
        return true;
    }
    if (is(name, "normalden") || (vernum < 1000 && (is(name, "normd") || is(name, "normden")))) {
        int n = args(b, e, 1, 3);
        pop(CT_NUM, n);
        static const int ops[] = {OP_NORMALDEN1, OP_NORMALDEN2, OP_NORMALDEN3};
        // The argument count selects the opcode, so no count operand is needed. args() has
        // confined n to 1..3, which keeps n - 1 inside the array.
        eqsavop(ops[n - 1], -1, CT_NUM);
        return true;
    }
    if (is(name, "lnnormalden") || is(name, "lnormalden") || is(name, "lnnormald") || is(name, "lnormald")) {
        int n = args(b, e, 1, 3);
        pop(CT_NUM, n);
        static const int ops[] = {OP_LNNORMALDEN1, OP_LNNORMALDEN2, OP_LNNORMALDEN3};
        eqsavop(ops[n - 1], -1, CT_NUM);
        return true;
    }
    if (is(name, "rnormal")) {
        int n = args(b, e, 0, 2);
        pop(CT_NUM, n);
        static const int ops[] = {OP_RNORMAL0, OP_RNORMAL1, OP_RNORMAL2};
        // Indexed by n itself, unlike the densities above, because a call without arguments is
        // allowed here.
        eqsavop(ops[n], -1, CT_NUM);
        return true;
    }
    struct datefdf {
        const char* name;  // function name
        int op2, op3;      // opcodes with two and three arguments
    };
    static const datefdf datef[] = {
        {"clock", OP_CLOCK2, OP_CLOCK3},           {"Clock", OP_BIGCLOCK2, OP_BIGCLOCK3},
        {"yearly", OP_YEARLY2, OP_YEARLY3},        {"halfyearly", OP_HALFYEARLY2, OP_HALFYEARLY3},
        {"quarterly", OP_QUARTERLY2, OP_QUARTERLY3}, {"monthly", OP_MONTHLY2, OP_MONTHLY3},
        {"weekly", OP_WEEKLY2, OP_WEEKLY3}};
    // date and daily stay out of the table because their opcodes also depend on the version: below
    // 1000 the two old ones are emitted.
    bool isdate = is(name, "date") || is(name, "daily");
    const datefdf* df = nullptr;
    for (const datefdf& d : datef)
        if (is(name, d.name)) df = &d;
    if (isdate || df) {
        int n = args(b, e, 2, 3);
        // Two strings come first and the optional number last, so the strings are on top and must
        // be popped first.
        pop(CT_STR, 2);
        if (n == 3) pop(CT_NUM, 1);
        int op;
        if (isdate)
            op = vernum < 1000 ? (n == 2 ? OP_DATE2_OLD : OP_DATE3_OLD) : (n == 2 ? OP_DATE2 : OP_DATE3);
        else
            op = n == 2 ? df->op2 : df->op3;
        eqsavop(op, -1, CT_NUM);
        return true;
    }
    if (is(name, "subinstr") || is(name, "subinword")) {
        args(b, e, 4, 4);
        pop(CT_STR, 3);
        pop(CT_NUM, 1);
        eqsavop(is(name, "subinstr") ? OP_SUBINSTR : OP_SUBINWORD, -1, CT_STR);
        return true;
    }
    if (is(name, "inrange")) {
        args(b, e, 3, 3);
        // The kind of the second argument is taken for all three, and they are then popped
        // together as that kind.
        bool s = ct_at_below(1) == CT_STR;
        pop(s ? CT_STR : CT_NUM, 3);
        eqsavop(s ? OP_SINRANGE : OP_INRANGE, -1, CT_NUM);
        return true;
    }
    if (is(name, "inlist")) {
        int n = args(b, e, 2, 255);
        bool s = ct_at_below(1) == CT_STR;
        pop(s ? CT_STR : CT_NUM, n);
        // The operand includes the value being looked for: inlist(x, 1, 2, 3) is emitted with 4.
        eqsavop(s ? OP_SINLIST : OP_INLIST, n, CT_NUM);
        return true;
    }
    if (is(name, "plural")) {
        int n = args(b, e, 2, 3);
        pop(CT_NUM, 1);
        pop(CT_STR, n - 1);
        eqsavop(n == 2 ? OP_PLURAL2 : OP_PLURAL3, -1, CT_STR);
        return true;
    }
    struct constdf {
        const char* name;  // function name
        double value;      // its value
    };
    // Not static: the array is filled at each call from the globals, so it holds their values at
    // that moment.
    const constdf consts[] = {
        {"byteorder", 2},
        {"maxdouble", max_stdouble},
        {"mindouble", min_stdouble},
        {"epsdouble", eps_stdouble},
        {"smallestdouble", smallest_stdouble},
        {"maxfloat", max_stfloat},
        {"minfloat", min_stfloat},
        {"epsfloat", eps_stfloat},
        {"maxlong", max_stlong},
        {"minlong", min_stlong},
        {"maxint", max_stint},
        {"minint", min_stint},
        {"maxbyte", max_stbyte},
        {"minbyte", min_stbyte},
    };
    for (const constdf& c : consts) {
        if (is(name, c.name)) {
            constantfunction(b, e, c.value);
            return true;
        }
    }
    if (allowmatops && is(name, "sweep")) {
        args(b, e, 2, 2);
        // The matrix must be the first argument; anything else on top ends with 109 before the
        // entries are popped.
        if (ct_at_below(0) != CT_MAT) aborterror(109);
        pop(CT_MAT, 1);
        pop(CT_NUM, 1);
        eqsavop(OP_SWEEP, -1, CT_MAT);
        pgm->matflag = 1;
        return true;
    }
    if (allowmatops && (is(name, "get") || is(name, "nullmat"))) {
        // The text between the parentheses is the name, at most 32 characters.
        std::string inner(b + 1, e - 1);
        size_t a0 = inner.find_first_not_of(' ');
        // A text of blanks alone becomes empty here and is refused with 198 below.
        inner = a0 == std::string::npos ? "" : inner.substr(a0);
        while (!inner.empty() && inner.back() == ' ') inner.pop_back();
        // The length is tested after trimming: a name of 32 characters passes, one of 33 gives
        // 198.
        if (inner.empty() || inner.size() > 32) aborterror(198);
        // The text is not compiled as an expression but kept as a string literal, which the next
        // opcode turns into a matrix name. The string entry has to be popped from the type stack
        // before the matrix entry replaces it.
        eqsavop(OP_SLIT, eqaddsl(inner.c_str()), CT_STR);
        pop(CT_STR, 1);
        eqsavop(OP_STR2MAT, -1, CT_MAT);
        // get() adds an opcode working on the named matrix; nullmat() leaves the bare name as its
        // result.
        if (is(name, "get")) {
            pop(CT_MAT, 1);
            eqsavop(OP_MATGET, -1, CT_MAT);
        }
        pgm->matflag = 1;
        return true;
    }
    if (is(name, "mreldif")) {
        {
            // The switches hold while the two arguments are compiled, so plain names in them are
            // not taken as variables; the block ends before the opcode is emitted.
            keep sv(allowvn, u8{0});
            keep se(allowvn_explicit, u8{1});
            args(b, e, 2, 2);
        }
        pop(CT_MAT, 2);
        eqsavop(OP_MRELDIF, -1, CT_NUM);
        return true;
    }
    // Zero means that no old name matched. invnorm is accepted at any version, norm and lnfact
    // only below 1000; later they fall through to the hooks.
    int alias = 0;
    if (is(name, "invnorm")) alias = OP_INVNORMAL;
    if (vernum < 1000 && is(name, "norm")) alias = OP_NORMAL;
    if (vernum < 1000 && is(name, "lnfact")) alias = OP_LNFACTORIAL;
    if (alias) {
        args(b, e, 1, 1);
        pop(CT_NUM, 1);
        eqsavop(alias, -1, CT_NUM);
        return true;
    }
    // The bound includes version 1000 itself, unlike the one for norm and lnfact.
    if (vernum <= 1000 && is(name, "Binomial")) {
        args(b, e, 3, 3);
        pop(CT_NUM, 3);
        eqsavop(OP_BINOMIALTAIL, -1, CT_NUM);
        return true;
    }
    return false;
}

// The order of search is fixed-arity, old-version, variable-arity, scalar-of-a-matrix and matrix
// tables, then the special forms, then the hooks. The first that knows the name compiles the call,
// so a hook cannot replace a built-in name that is available in the current context and version.
void compilefcn(const char* name, const char* b, const char* e) {
    for (const cl1df* r = cl1_f; r->op; r++) {
        if (!is(name, r->name)) continue;
        if (r->nargs == 1) {
            // The one argument is compiled as the whole parenthesised text, but a call with
            // another number of arguments is a wrong argument count (198), not a list.
            if (eqaprse(b, e, 0) != 1) aborterror(198);
            eqparse(b, e);
        } else {
            int n = eqaprse(b, e, 0);
            if (n != r->nargs) aborterror(198);
            eqaprse(b, e, 1);
        }
        // Rows without arguments carry kind 128, which is no entry to pop.
        if (r->nargs) pop(r->argkind, r->nargs);
        int op = r->op;
        // The version is that of compile time. runiform shares the opcode, so it is switched below
        // 320 as well.
        if (op == OP_UNIFORM && vernum < 320) op = OP_UNIFORM0;
        eqsavop(op, -1, r->reskind);
        return;
    }
    if (vernum < 700) {
        for (const oldcl1df* r = oldcl1_f; r->op; r++) {
            if (!is(name, r->name) || vernum > r->maxver) continue;
            args(b, e, r->nargs, r->nargs);
            pop(r->argkind, r->nargs);
            eqsavop(r->op, -1, r->reskind);
            return;
        }
    }
    for (const cl2df* r = cl2_f; r->op; r++) {
        if (!is(name, r->name)) continue;
        int n = args(b, e, r->minargs, r->maxargs);
        pop(r->argkind, n);
        // max(a, b, c) pops three numbers and emits OP_MAX with operand 3.
        eqsavop(r->op, n, r->reskind);
        return;
    }
    for (const cl3df* r = cl3_f; r->op; r++) {
        if (!is(name, r->name)) continue;
        // matoperand() takes all the text between the parentheses as one operand, so the count has
        // to be checked beforehand.
        if (eqaprse(b, e, 0) != 1) aborterror(198);
        matoperand(b + 1, e - 1);
        str2mat();
        pop(CT_MAT, 1);
        eqsavop(r->op, -1, CT_NUM);
        return;
    }
    if (allowmatops) {
        for (const cl4df* r = cl4_f; r->op; r++) {
            if (!is(name, r->name)) continue;
            args(b, e, r->nargs, r->nargs);
            pop(r->argkind == 2 ? CT_MAT : CT_NUM, r->nargs);
            eqsavop(r->op, -1, CT_MAT);
            // Tells users of the program that it holds matrix operations; the special forms that
            // emit such opcodes set it too.
            compiling_program()->matflag = 1;
            return;
        }
    }
    if (specialform(name, b, e)) return;
    for (exprcompilehook h : compilehooks())
        if (h(name, b, e)) return;
    // Nothing knew the name. The message is printed at error level, and abortout() then leaves the
    // compile with 133 and does not return.
    c_outlev = LEV_ERROR;
    spout_setcoloroflev();
    spout21(("Unknown function " + std::string(name) + "()\n").c_str());
    abortout(133);
}

}  // namespace dorir
