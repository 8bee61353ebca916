// The function table: fixed-arity functions (cl1_f), functions of old versions (oldcl1_f),
// variable-arity functions (cl2_f), scalar functions of a matrix (cl3_f) and matrix
// functions (cl4_f), the special forms compiled here, and the run-time description of every
// function opcode that the evaluator calls through a routine table. Families built elsewhere
// (strings, dates, distributions, stored results, matrices) install their routines and
// special forms through expr_register and expr_register_compile.
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/expr/exprfcn.h"
#include "engine/kernel/errors.h"
#include "engine/kernel/version.h"
#include "engine/output/spout.h"

namespace dorir {

// Fixed-arity function: every argument of one kind.
struct cl1df {
    const char* name;  // function name
    i16 op;            // opcode
    u8 nargs;          // number of arguments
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
    i16 maxver;        // highest version (times 100) that knows it
};
// Variable-arity function; the opcode's operand is the argument count.
struct cl2df {
    const char* name;  // function name
    i16 op;            // opcode
    u8 minargs;        // fewest arguments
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
    u8 argkind;        // 0 numeric, 2 matrix
};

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

static const cl1df cl1_f[] = {
    {"uniform", 98, N0}, {"runiform", 98, N0}, {"uniform0", 20, N0}, {"_by", 184, N0},
    {"_bylastcall", 185, N0}, {"_byindex", 186, N0}, {"_byn1", 300, N0}, {"_byn2", 301, N0},
    {"replay", 140, N0},
    {"abs", 19, N1}, {"log", 55, N1}, {"ln", 55, N1}, {"exp", 56, N1}, {"sqrt", 57, N1}, {"trunc", 72, N1},
    {"int", 72, N1}, {"float", 53, N1}, {"group", 73, N1}, {"normal", 58, N1}, {"normprob", 58, N1},
    {"lnnormal", 253, N1}, {"lnormal", 253, N1}, {"invnormal", 59, N1}, {"atan", 60, N1}, {"sin", 61, N1},
    {"cos", 62, N1}, {"sign", 63, N1}, {"_result", 92, N1}, {"lngamma", 64, N1}, {"_hyp2f1", 241, N1},
    {"log10", 65, N1}, {"dow", 94, N1}, {"day", 95, N1}, {"month", 96, N1}, {"year", 97, N1},
    {"yofd", 97, N1}, {"lnfactorial", 106, N1}, {"tan", 66, N1}, {"asin", 67, N1}, {"acos", 68, N1},
    {"digamma", 70, N1}, {"trigamma", 71, N1}, {"dofy", 146, N1}, {"dofh", 147, N1}, {"dofq", 148, N1},
    {"dofm", 149, N1}, {"dofw", 150, N1}, {"dofd", 151, N1}, {"hofd", 152, N1}, {"qofd", 153, N1},
    {"mofd", 154, N1}, {"wofd", 155, N1}, {"halfyear", 156, N1}, {"quarter", 157, N1}, {"week", 158, N1},
    {"doy", 159, N1}, {"floor", 196, N1}, {"ceil", 197, N1}, {"logit", 235, N1}, {"invlogit", 236, N1},
    {"cloglog", 237, N1}, {"invcloglog", 238, N1}, {"tanh", 239, N1}, {"atanh", 240, N1}, {"Cofc", 302, N1},
    {"cofC", 303, N1}, {"hours", 310, N1}, {"minutes", 311, N1}, {"seconds", 312, N1}, {"hh", 313, N1},
    {"mm", 314, N1}, {"ss", 315, N1}, {"hhC", 316, N1}, {"mmC", 317, N1}, {"ssC", 318, N1}, {"dofc", 319, N1},
    {"dofC", 320, N1}, {"cofd", 321, N1}, {"Cofd", 322, N1}, {"msofhours", 328, N1},
    {"msofminutes", 329, N1}, {"msofseconds", 330, N1}, {"rpoisson", 338, N1}, {"rt", 342, N1},
    {"rchi2", 343, N1},
    {"char", 205, NS1}, {"regexs", 247, NS1},
    {"length", 24, S1N}, {"strlen", 24, S1N}, {"real", 25, S1N}, {"cls", 200, S1N}, {"wordcount", 214, S1N},
    {"fmtwidth", 323, S1N},
    {"lower", 30, S1S}, {"strlower", 30, S1S}, {"upper", 31, S1S}, {"strupper", 31, S1S}, {"proper", 242, S1S},
    {"strproper", 242, S1S}, {"itrim", 252, S1S}, {"stritrim", 252, S1S}, {"ltrim", 32, S1S},
    {"strltrim", 32, S1S}, {"rtrim", 33, S1S}, {"strrtrim", 33, S1S}, {"trim", 34, S1S}, {"strtrim", 34, S1S},
    {"reverse", 175, S1S}, {"strreverse", 175, S1S}, {"scls", 201, S1S}, {"strsubdp", 251, S1S},
    {"mod", 90, N2}, {"tprob", 16, N2}, {"chi2", 292, N2}, {"_chi2_old", 187, N2}, {"chi2tail", 293, N2},
    {"_chi2tail_old", 14, N2}, {"chiprob", 14, N2}, {"invchi2", 294, N2}, {"_invchi2_old", 188, N2},
    {"invchi2tail", 295, N2}, {"_invchi2tail_old", 193, N2}, {"comb", 105, N2}, {"_gammap_old", 15, N2},
    {"gammap", 296, N2}, {"gammaptail", 297, N2}, {"dgammapda", 230, N2}, {"dgammapdx", 231, N2},
    {"dgammapdada", 232, N2}, {"dgammapdadx", 233, N2}, {"dgammapdxdx", 234, N2}, {"_invgammap_old", 102, N2},
    {"invgammap", 298, N2}, {"invgammaptail", 299, N2}, {"atan2", 248, N2}, {"_lnbk", 215, N2},
    {"_dibk", 216, N2}, {"_tribk", 217, N2}, {"reldif", 108, N2}, {"yw", 170, N2}, {"ym", 171, N2},
    {"yq", 172, N2}, {"yh", 173, N2}, {"ttail", 261, N2}, {"_ttail_old", 189, N2}, {"invttail", 266, N2},
    {"_invttail_old", 190, N2}, {"serset", 194, N2}, {"chop", 199, N2}, {"tden", 243, N2}, {"rbeta", 336, N2},
    {"rgamma", 337, N2}, {"rbinomial", 339, N2}, {"rnbinomial", 341, N2}, {"poisson", 344, N2},
    {"poissontail", 345, N2}, {"poissonp", 346, N2}, {"invpoisson", 347, N2}, {"invpoissontail", 348, N2},
    {"strserset", 195, N2S},
    {"strpos", 27, S2N}, {"index", 27, S2N}, {"indexnot", 244, S2N}, {"match", 182, S2N},
    {"strmatch", 182, S2N}, {"regex", 245, S2N}, {"regexm", 245, S2N},
    {"fprob", 258, N3}, {"Ftail", 258, N3}, {"F", 259, N3}, {"_Ftail_old", 80, N3}, {"_F_old", 191, N3},
    {"invfprob", 263, N3}, {"invFtail", 263, N3}, {"invF", 264, N3}, {"_invFtail_old", 101, N3},
    {"_invF_old", 192, N3}, {"nchi", 99, N3}, {"nchi2", 99, N3}, {"invnchi", 280, N3}, {"invnchi2", 280, N3},
    {"_invnchi2_old", 100, N3}, {"npnchi", 103, N3}, {"_npnchi2_old", 103, N3}, {"npnchi2", 281, N3},
    {"binomialtail", 260, N3}, {"binomial", 269, N3}, {"_Binomial_old", 82, N3}, {"invbinomial", 270, N3},
    {"invbinomialtail", 265, N3}, {"_invbinomial_old", 83, N3}, {"binorm", 107, N3}, {"binormal", 107, N3},
    {"ibeta", 257, N3}, {"_ibeta_old", 81, N3}, {"ibetatail", 267, N3}, {"mdy", 93, N3}, {"_Eabsk", 174, N3},
    {"clip", 198, N3}, {"betaden", 220, N3}, {"invibeta", 262, N3}, {"_invibeta_old", 221, N3},
    {"invibetatail", 268, N3}, {"Fden", 222, N3}, {"E1overkBin", 249, N3}, {"E1overkHyp", 250, N3},
    {"hms", 331, N3}, {"Chms", 332, N3}, {"rhypergeometric", 340, N3}, {"binomialp", 349, N3},
    {"nbinomial", 350, N3}, {"nbinomialtail", 351, N3}, {"nbinomialp", 352, N3}, {"invnbinomial", 353, N3},
    {"invnbinomialtail", 354, N3},
    {"regexr", 246, S3S},
    {"autocode", 86, N4}, {"gammaden", 219, N4}, {"nbetaden", 223, N4}, {"nibeta", 224, N4},
    {"invnibeta", 271, N4}, {"_invnibeta_old", 225, N4}, {"nFden", 226, N4}, {"nFtail", 227, N4},
    {"invnFtail", 272, N4}, {"_invnFtail_old", 228, N4}, {"dhms", 324, N4}, {"Cdhms", 325, N4},
    {"hypergeometric", 355, N4}, {"hypergeometricp", 356, N4},
    {"mdyhms", 326, N6}, {"Cmdyhms", 327, N6},
    {"", 0, 0, 0, 0},
};

static const oldcl1df oldcl1_f[] = {
    {"invchi", 104, 2, 0, 0, 600},
    {"invt", 17, 2, 0, 0, 600},
    {"", 0, 0, 0, 0, 0},
};

static const cl2df cl2_f[] = {
    {"recode", 78, 3, 255, 0, 0}, {"irecode", 204, 2, 255, 0, 0}, {"max", 87, 2, 255, 0, 0},
    {"min", 88, 2, 255, 0, 0},    {"round", 89, 1, 2, 0, 0},      {"", 0, 0, 0, 0, 0},
};

static const cl3df cl3_f[] = {
    {"trace", 44},     {"det", 45},        {"rowsof", 47}, {"colsof", 48},      {"diag0cnt", 52},
    {"matmissing", 208}, {"issym", 229}, {"issymmetric", 229}, {"", 0},
};

static const cl4df cl4_f[] = {
    {"I", 113, 1, 0},        {"J", 114, 3, 0},      {"matuniform", 115, 2, 0}, {"syminv", 127, 1, 2},
    {"invsym", 127, 1, 2},   {"corr", 128, 1, 2},   {"diag", 129, 1, 2},       {"vecdiag", 130, 1, 2},
    {"cholesky", 131, 1, 2}, {"inv", 132, 1, 2},    {"vec", 207, 1, 2},        {"hadamard", 206, 2, 2},
    {"", 0, 0, 0},
};

int cl1_f_rows() {
    int n = 0;
    while (cl1_f[n].op) n++;
    return n;
}

// ---- run-time description of routine-table opcodes -----------------------------------------

static opinfodf optable[OP_LAST + 1];

static void describe(int op, int nnum, int nstr, int nmat, int rkind) {
    optable[op].nnum = static_cast<u8>(nnum);
    optable[op].nstr = static_cast<u8>(nstr);
    optable[op].nmat = static_cast<u8>(nmat);
    optable[op].rkind = static_cast<u8>(rkind);
}

static bool build_optable() {
    for (const cl1df* r = cl1_f; r->op; r++)
        describe(r->op, r->argkind == 0 ? r->nargs : 0, r->argkind == 1 ? r->nargs : 0, 0, r->reskind);
    for (const oldcl1df* r = oldcl1_f; r->op; r++) describe(r->op, r->nargs, 0, 0, r->reskind);
    for (const cl3df* r = cl3_f; r->op; r++) describe(r->op, 0, 0, 1, 0);
    describe(29, 2, 1, 0, 1);   // substr(s, a, b)
    describe(213, 1, 1, 0, 1);  // word(s, n)
    describe(183, 1, 1, 0, 1);  // abbrev(s, n)
    describe(176, 1, 3, 0, 1);  // subinstr(s, s1, s2, n)
    describe(177, 1, 3, 0, 1);  // subinword(s, s1, s2, n)
    describe(202, 1, 1, 0, 1);  // plural(n, s)
    describe(203, 1, 2, 0, 1);  // plural(n, s, s2)
    for (int op : {26, 308, 304, 306, 160, 162, 164, 166, 168}) describe(op, 0, 2, 0, 0);
    for (int op : {142, 309, 305, 307, 161, 163, 165, 167, 169}) describe(op, 1, 2, 0, 0);
    describe(333, 0, 0, 0, 0);  // rnormal()
    describe(334, 1, 0, 0, 0);  // rnormal(m)
    describe(335, 2, 0, 0, 0);  // rnormal(m, s)
    describe(46, 0, 0, 2, 0);   // mreldif(M1, M2)
    describe(49, 0, 1, 1, 0);   // rownumb(M, s)
    describe(50, 0, 1, 1, 0);   // colnumb(M, s)
    describe(139, 2, 0, 1, 0);  // el(M, i, j)
    return true;
}

const opinfodf* opinfo() {
    static const bool built = build_optable();
    (void)built;
    return optable;
}

void expr_register(int opcode, exprfcn fn) {
    opinfo();
    if (opcode > 0 && opcode <= OP_LAST) optable[opcode].fn = fn;
}

static std::vector<exprcompilehook>& compilehooks() {
    static std::vector<exprcompilehook> hooks;
    return hooks;
}

void expr_register_compile(exprcompilehook hook) { compilehooks().push_back(hook); }

// ---- compiling calls ---------------------------------------------------------------------

// Counts the arguments, checks lo <= n <= hi (else 198) and compiles them; returns n.
static int args(const char* b, const char* e, int lo, int hi) {
    int n = eqaprse(b, e, 0);
    if (n < lo || n > hi) aborterror(198);
    eqaprse(b, e, 1);
    return n;
}

void constantfunction(const char* begin, const char* end, double value) {
    if (end - begin != 2) aborterror(198);
    eqsavop(OP_LIT, eqaddlt(value), CT_NUM);
}

// Compiles with plain names taken as scalars and matrices (explicit 1, vars 0) or variables.
static void compile_switched(const char* b, const char* e, u8 vars) {
    u8 sv = allowvn, se = allowvn_explicit;
    allowvn = vars;
    allowvn_explicit = 1;
    eqparse(b, e);
    allowvn = sv;
    allowvn_explicit = se;
}

static void str2mat() {
    if (ct_top() == CT_STR) {
        pop(CT_STR, 1);
        eqsavop(OP_STR2MAT, -1, CT_MAT);
    }
}

static void errline(const char* text) {
    c_outlev = 3;
    spout_setcoloroflev();
    spout21(text);
}

static bool is(const char* name, const char* a) { return std::strcmp(name, a) == 0; }

// The forms with their own argument rules; false when name is none of them.
static bool specialform(const char* name, const char* b, const char* e) {
    exppgmdf* pgm = compiling_program();
    if (is(name, "cond")) {
        int n = args(b, e, 3, 4);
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
        eqsavop(29, -1, CT_STR);
        return true;
    }
    if (is(name, "word") || is(name, "abbrev")) {
        args(b, e, 2, 2);
        pop(CT_STR, 1);
        pop(CT_NUM, 1);
        eqsavop(is(name, "word") ? 213 : 183, -1, CT_STR);
        return true;
    }
    if (is(name, "rownumb") || is(name, "colnumb")) {
        args(b, e, 2, 2);
        str2mat();
        pop(CT_MAT, 1);
        pop(CT_STR, 1);
        eqsavop(is(name, "rownumb") ? 49 : 50, -1, CT_NUM);
        return true;
    }
    if (is(name, "el")) {
        args(b, e, 3, 3);
        str2mat();
        pop(CT_MAT, 1);
        pop(CT_NUM, 2);
        eqsavop(139, -1, CT_NUM);
        return true;
    }
    if (is(name, "sum")) {
        args(b, e, 1, 1);
        pop(CT_NUM, 1);
        if (pgm->lastsum + 1 >= EXP_NSUM) {
            errline("Too many SUMs\n");
            abortout(130);
        }
        pgm->lastsum++;
        eqsavop(OP_SUM, pgm->lastsum + 1, CT_NUM);
        return true;
    }
    if (is(name, "scalar") || is(name, "matrix")) {
        compile_switched(b, e, 0);
        return true;
    }
    if (is(name, "variable")) {
        compile_switched(b, e, 1);
        return true;
    }
    if (is(name, "_caller")) {
        constantfunction(b, e, caller_vernum / 100.0);
        return true;
    }
    if (is(name, "missing") || is(name, "mi")) {
        if (inmissing) {
            errline("missing() may not be nested within missing()\n");
            aborterror(198);
        }
        inmissing = 1;
        int n = eqaprse(b, e, 0);
        eqaprse(b, e, 1);
        eqsavop(OP_MISSBEGIN, -1, CT_NONE);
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
        eqsavop(333 + n, -1, CT_NUM);
        return true;
    }
    struct datefdf {
        const char* name;  // function name
        int op2, op3;      // opcodes with two and three arguments
    };
    static const datefdf datef[] = {{"clock", 304, 305},     {"Clock", 306, 307},   {"yearly", 160, 161},
                                    {"halfyearly", 162, 163}, {"quarterly", 164, 165}, {"monthly", 166, 167},
                                    {"weekly", 168, 169}};
    bool isdate = is(name, "date") || is(name, "daily");
    const datefdf* df = nullptr;
    for (const datefdf& d : datef)
        if (is(name, d.name)) df = &d;
    if (isdate || df) {
        int n = args(b, e, 2, 3);
        pop(CT_STR, 2);
        if (n == 3) pop(CT_NUM, 1);
        int op;
        if (isdate)
            op = vernum < 1000 ? (n == 2 ? 26 : 142) : (n == 2 ? 308 : 309);
        else
            op = n == 2 ? df->op2 : df->op3;
        eqsavop(op, -1, CT_NUM);
        return true;
    }
    if (is(name, "subinstr") || is(name, "subinword")) {
        args(b, e, 4, 4);
        pop(CT_STR, 3);
        pop(CT_NUM, 1);
        eqsavop(is(name, "subinstr") ? 176 : 177, -1, CT_STR);
        return true;
    }
    if (is(name, "inrange")) {
        args(b, e, 3, 3);
        bool s = ct_at_below(1) == CT_STR;
        pop(s ? CT_STR : CT_NUM, 3);
        eqsavop(s ? OP_SINRANGE : OP_INRANGE, -1, CT_NUM);
        return true;
    }
    if (is(name, "inlist")) {
        int n = args(b, e, 2, 255);
        bool s = ct_at_below(1) == CT_STR;
        pop(s ? CT_STR : CT_NUM, n);
        eqsavop(s ? OP_SINLIST : OP_INLIST, n, CT_NUM);
        return true;
    }
    if (is(name, "plural")) {
        int n = args(b, e, 2, 3);
        pop(CT_NUM, 1);
        pop(CT_STR, n - 1);
        eqsavop(n == 2 ? 202 : 203, -1, CT_STR);
        return true;
    }
    struct constdf {
        const char* name;  // function name
        double value;      // its value
    };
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
    if (is(name, "mreldif")) {
        u8 sv = allowvn, se = allowvn_explicit;
        allowvn = 0;
        allowvn_explicit = 1;
        args(b, e, 2, 2);
        allowvn = sv;
        allowvn_explicit = se;
        pop(CT_MAT, 2);
        eqsavop(46, -1, CT_NUM);
        return true;
    }
    int alias = 0;
    if (is(name, "invnorm")) alias = OP_INVNORMAL;
    if (vernum < 1000 && is(name, "norm")) alias = OP_NORMAL;
    if (vernum < 1000 && is(name, "lnfact")) alias = 106;
    if (alias) {
        args(b, e, 1, 1);
        pop(CT_NUM, 1);
        eqsavop(alias, -1, CT_NUM);
        return true;
    }
    if (vernum <= 1000 && is(name, "Binomial")) {
        args(b, e, 3, 3);
        pop(CT_NUM, 3);
        eqsavop(260, -1, CT_NUM);
        return true;
    }
    return false;
}

void compilefcn(const char* name, const char* b, const char* e) {
    for (const cl1df* r = cl1_f; r->op; r++) {
        if (!is(name, r->name)) continue;
        if (r->nargs == 1) {
            eqparse(b, e);
        } else {
            int n = eqaprse(b, e, 0);
            if (n != r->nargs) aborterror(198);
            eqaprse(b, e, 1);
        }
        if (r->nargs) pop(r->argkind, r->nargs);
        int op = r->op;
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
        eqsavop(r->op, n, r->reskind);
        return;
    }
    for (const cl3df* r = cl3_f; r->op; r++) {
        if (!is(name, r->name)) continue;
        if (eqaprse(b, e, 0) != 1) aborterror(198);
        compile_switched(b, e, 0);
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
            compiling_program()->matflag = 1;
            return;
        }
    }
    if (specialform(name, b, e)) return;
    for (exprcompilehook h : compilehooks())
        if (h(name, b, e)) return;
    c_outlev = 3;
    spout_setcoloroflev();
    spout21(("Unknown function " + std::string(name) + "()\n").c_str());
    abortout(133);
}

}  // namespace dorir
