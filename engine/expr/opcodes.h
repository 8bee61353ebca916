// The opcodes of compiled expressions, in one list: for each opcode its name and number, the
// operand words that follow it in a program, what it takes from and leaves on the evaluator's
// three stacks, its flags and one line of meaning. The list makes the OP_ enum, the table the
// evaluator dispatches routine opcodes by, the operand counts program walkers skip by and the
// block evaluator's accept set; numbers it does not hold are unassigned and do nothing.
#pragma once
#include <array>

#include "engine/base/base.h"

namespace dorir {

// The columns of OPCODES(X):
//   name     the opcode is OP_<name> in code
//   number   its word in programs, 1..OP_LAST
//   operand  the words after the opcode:
//              none          no operand
//              lit           1-based index into the numeric literal pool
//              stroff        offset of a string in the string literal pool
//              var           1-based variable number
//              slot          1-based sum() slot
//              coef          coefficient index
//              rowcol        1 rows, 2 columns
//              argc(lo, hi)  the number of arguments, lo to hi (255: any)
//              tsop          two words: the operator text's offset in the string pool, then
//                            the 1-based variable number
//   pops     the entries it takes: n(k) numbers, s(k) strings, m(k) matrix names, ns(), nm()
//            and sm() of two kinds, no for none; argn stands for the argument count of an
//            argc operand, argn1 for one less
//   pushes   the entries it leaves, written the same way
//   flags    BLOCK  the block evaluator (evalvec.cpp) has a form of it
//            OBS    it reads the current observation: a program holding it is not constant
//            DRAW   it draws random numbers: a program holding it is not constant
//            CALL   the evaluator calls the routine installed for it by expr_register with
//                   its numeric arguments, then its strings, then its matrix names, each in
//                   the user's order, and pushes the one result; without a routine the result
//                   is "." or ""
//   meaning  one line
// Arguments of functions are compiled last first, so the first argument ends on top of its
// stack; infix operators find the left operand below the right one. Opcodes without BLOCK or
// CALL are computed by the evaluator's own cases (eval.cpp).
#define OPCODES(X)                                                                                                  \
    /* ---- operators on numbers (left operand below the right one) ---- */                                         \
    X(OR,                 1, none,         n(2),         n(1), BLOCK,                                               \
      "a | b: 1 when a or b is non-zero, else 0 (a missing value is true)")                                         \
    X(AND,                2, none,         n(2),         n(1), BLOCK,                                               \
      "a & b: 1 when both are non-zero, else 0 (a missing value is true)")                                          \
    X(EQ,                 3, none,         n(2),         n(1), BLOCK,                                               \
      "a == b; infinities and NaN compare as \".\", and so does every missing value when mvmodern is off")          \
    X(NE,                 4, none,         n(2),         n(1), BLOCK, "a != b and a ~= b, compared as EQ does")     \
    X(GE,                 5, none,         n(2),         n(1), BLOCK,                                               \
      "a >= b, compared as EQ does (missing values above every number)")                                            \
    X(LE,                 6, none,         n(2),         n(1), BLOCK, "a <= b, compared as EQ does")                \
    X(LT,                 7, none,         n(2),         n(1), BLOCK, "a < b, compared as EQ does")                 \
    X(GT,                 8, none,         n(2),         n(1), BLOCK, "a > b, compared as EQ does")                 \
    X(ADD,                9, none,         n(2),         n(1), BLOCK,                                               \
      "a + b; \".\" when either is missing (extended codes do not survive)")                                        \
    X(SUB,               10, none,         n(2),         n(1), BLOCK, "a - b; \".\" when either is missing")        \
    X(MUL,               11, none,         n(2),         n(1), BLOCK, "a * b; \".\" when either is missing")        \
    X(POW,               12, none,         n(2),         n(1), BLOCK,                                               \
      "a ^ b by stpow; \".\" when either is missing")                                                               \
    X(DIV,               13, none,         n(2),         n(1), BLOCK,                                               \
      "a / b; \".\" when either is missing or b is 0")                                                              \
    X(NOT,               18, none,         n(1),         n(1), BLOCK,                                               \
      "!x and ~x: 1 when x is 0, else 0 (the not of a missing value is 0)")                                         \
    X(NEG,               54, none,         n(1),         n(1), BLOCK, "-x; \".\" when x is missing")                \
    /* ---- loads, constants and observation references ---- */                                                     \
    X(LIT,               21, lit,          no,           n(1), BLOCK,                                               \
      "pushes numeric literal k of the pool (1-based)")                                                             \
    X(SLIT,              35, stroff,       no,           s(1), 0,                                                   \
      "pushes the string literal at offset k of the string pool")                                                   \
    X(VAR,               74, var,          no,           n(1), BLOCK | OBS,                                         \
      "pushes numeric variable v in the current observation (blocks take numeric types only)")                      \
    X(SVAR,              37, var,          no,           s(1), OBS,                                                 \
      "pushes string variable v in the current observation")                                                        \
    /* BLOCK where v is not the variable the command stores into, or k is _N (vecplan). */                        \
    X(VARSUB,            75, var,          n(1),         n(1), BLOCK,                                               \
      "v[k]: variable v in observation frame start + trunc(k) - 1; \".\" outside the frame")                        \
    X(SVARSUB,           36, var,          n(1),         s(1), 0,                                                   \
      "v[k] of a string variable; \"\" outside the frame")                                                          \
    /* Not BLOCK: it reads other observations by time values, which replace may just have changed. */               \
    X(TSOP,             109, tsop,         no,           n(1), OBS,                                                 \
      "a variable under a time-series operator: operands are the operator text's offset and the variable")          \
    X(N,                 76, none,         no,           n(1), BLOCK | OBS,                                         \
      "_n: the observation's place in the frame, counting from 1")                                                  \
    X(NN,                77, none,         no,           n(1), BLOCK,                                               \
      "_N: the number of observations in the frame")                                                                \
    X(CONS,              84, none,         no,           n(1), BLOCK, "_cons: 1")                                   \
    X(RC,                85, none,         no,           n(1), 0, "_rc: the return code kept by the last capture")  \
    X(DUP,              135, none,         n(1),         n(2), 0,                                                   \
      "duplicates the top number (a single subscript standing for a range)")                                        \
    X(COEF,              91, coef,         no,           no,   0,                                                   \
      "marks coefficient k for the constraint machinery; no run-time action (a literal follows)")                   \
    X(SUM,               22, slot,         n(1),         n(1), BLOCK | OBS,                                         \
      "sum(x): adds x (0 when missing) to running-sum slot k and pushes the slot's total")                          \
    /* ---- strings (each slot holds at most 245 characters) ---- */                                                \
    X(SCAT,              23, none,         s(2),         s(1), 0,                                                   \
      "a + b of strings: a followed by as much of b as keeps 244 characters")                                       \
    X(SEQ,               38, none,         s(2),         n(1), 0, "a == b of strings, byte by byte")                \
    X(SGE,               39, none,         s(2),         n(1), 0, "a >= b of strings")                              \
    X(SLE,               40, none,         s(2),         n(1), 0, "a <= b of strings")                              \
    X(SLT,               41, none,         s(2),         n(1), 0, "a < b of strings")                               \
    X(SGT,               42, none,         s(2),         n(1), 0, "a > b of strings")                               \
    X(SNE,               43, none,         s(2),         n(1), 0, "a != b and a ~= b of strings")                   \
    X(LENGTH,            24, none,         s(1),         n(1), 0,                                                   \
      "length(s), strlen(s): the number of characters")                                                             \
    X(REAL,              25, none,         s(1),         n(1), 0,                                                   \
      "real(s): s without outer blanks read as a number (missing codes allowed), else \".\"")                       \
    X(STRING,            28, argc(1, 2),   ns(1, argn1), s(1), 0,                                                   \
      "string(x [, fmt]), strofreal: x in %9.0g or fmt (\"\" for a bad fmt), without leading blanks")               \
    X(CHAR,             205, none,         n(1),         s(1), 0,                                                   \
      "char(x): the one-character string of code trunc(x) for 1 <= x < 256, else \"\"")                             \
    X(FMTWIDTH,         323, none,         s(1),         n(1), 0,                                                   \
      "fmtwidth(fmt): the display width of a format; \".\" for an invalid one")                                     \
    X(LOWER,             30, none,         s(1),         s(1), CALL, "lower(s), strlower")                          \
    X(UPPER,             31, none,         s(1),         s(1), CALL, "upper(s), strupper")                          \
    X(LTRIM,             32, none,         s(1),         s(1), CALL, "ltrim(s), strltrim")                          \
    X(RTRIM,             33, none,         s(1),         s(1), CALL, "rtrim(s), strrtrim")                          \
    X(TRIM,              34, none,         s(1),         s(1), CALL, "trim(s), strtrim")                            \
    X(PROPER,           242, none,         s(1),         s(1), CALL, "proper(s), strproper")                        \
    X(ITRIM,            252, none,         s(1),         s(1), CALL,                                                \
      "itrim(s), stritrim: runs of blanks inside s made one")                                                       \
    X(REVERSE,          175, none,         s(1),         s(1), CALL, "reverse(s), strreverse")                      \
    X(STRSUBDP,         251, none,         s(1),         s(1), CALL, "strsubdp(s)")                                 \
    X(SCLS,             201, none,         s(1),         s(1), CALL,                                                \
      "scls(s): the string result of a class command (cut to 244 characters)")                                      \
    X(CLS,              200, none,         s(1),         n(1), CALL,                                                \
      "cls(s): the numeric result of a class command")                                                              \
    X(WORDCOUNT,        214, none,         s(1),         n(1), CALL, "wordcount(s)")                                \
    X(STRPOS,            27, none,         s(2),         n(1), CALL,                                                \
      "strpos(s1, s2), index: where s2 first occurs in s1, 0 when nowhere")                                         \
    X(INDEXNOT,         244, none,         s(2),         n(1), CALL, "indexnot(s1, s2)")                            \
    X(STRMATCH,         182, none,         s(2),         n(1), CALL,                                                \
      "strmatch(s, pattern), match: 1 when s matches the * and ? pattern")                                          \
    X(REGEXM,           245, none,         s(2),         n(1), CALL,                                                \
      "regexm(s, re), regex: 1 when s matches the regular expression")                                              \
    X(REGEXR,           246, none,         s(3),         s(1), CALL,                                                \
      "regexr(s, re, repl): the first match replaced")                                                              \
    X(REGEXS,           247, none,         n(1),         s(1), CALL,                                                \
      "regexs(n): subexpression n of the last match")                                                               \
    X(SUBSTR,            29, none,         ns(2, 1),     s(1), CALL, "substr(s, a, b)")                             \
    X(WORD,             213, none,         ns(1, 1),     s(1), CALL, "word(s, n)")                                  \
    X(ABBREV,           183, none,         ns(1, 1),     s(1), CALL, "abbrev(s, n)")                                \
    X(SUBINSTR,         176, none,         ns(1, 3),     s(1), CALL, "subinstr(s, s1, s2, n)")                      \
    X(SUBINWORD,        177, none,         ns(1, 3),     s(1), CALL, "subinword(s, s1, s2, n)")                     \
    X(PLURAL2,          202, none,         ns(1, 1),     s(1), CALL, "plural(n, s)")                                \
    X(PLURAL3,          203, none,         ns(1, 2),     s(1), CALL, "plural(n, s, s2)")                            \
    /* ---- functions of one number computed by the evaluator ---- */                                               \
    X(ABS,               19, none,         n(1),         n(1), BLOCK, "abs(x); \".\" when missing")                 \
    X(SIGN,              63, none,         n(1),         n(1), BLOCK, "sign(x): -1, 0 or 1; \".\" when missing")    \
    X(INT,               72, none,         n(1),         n(1), BLOCK,                                               \
      "int(x), trunc: toward 0; a missing x stays as it is")                                                        \
    X(FLOOR,            196, none,         n(1),         n(1), BLOCK, "floor(x); a missing x stays as it is")       \
    X(CEIL,             197, none,         n(1),         n(1), BLOCK,                                               \
      "ceil(x) as -floor(-x); a missing x stays as it is")                                                          \
    X(LOG,               55, none,         n(1),         n(1), BLOCK, "log(x), ln: stlog; \".\" when missing")      \
    X(EXP,               56, none,         n(1),         n(1), BLOCK, "exp(x): stexp; \".\" when missing")          \
    X(SQRT,              57, none,         n(1),         n(1), BLOCK, "sqrt(x): stsqrt; \".\" when missing")        \
    X(NORMAL,            58, none,         n(1),         n(1), BLOCK,                                               \
      "normal(z), normprob: the standard normal distribution; \".\" when missing")                                  \
    X(INVNORMAL,         59, none,         n(1),         n(1), BLOCK, "invnormal(p), invnorm; \".\" when missing")  \
    X(ATAN,              60, none,         n(1),         n(1), BLOCK, "atan(x); \".\" when missing")                \
    X(SIN,               61, none,         n(1),         n(1), BLOCK, "sin(x); \".\" when missing")                 \
    X(COS,               62, none,         n(1),         n(1), BLOCK, "cos(x); \".\" when missing")                 \
    X(TAN,               66, none,         n(1),         n(1), BLOCK, "tan(x); \".\" when missing")                 \
    X(ASIN,              67, none,         n(1),         n(1), 0, "asin(x); \".\" when missing")                    \
    X(ACOS,              68, none,         n(1),         n(1), 0, "acos(x); \".\" when missing")                    \
    X(LOG10,             65, none,         n(1),         n(1), BLOCK,                                               \
      "log10(x): stlog(x) / ln 10; \".\" when missing")                                                             \
    X(NORMALDEN1,        69, none,         n(1),         n(1), 0,                                                   \
      "normalden(z): the standard normal density; \".\" when missing")                                              \
    X(LNNORMALDEN1,     254, none,         n(1),         n(1), 0, "lnnormalden(z); \".\" when missing")             \
    X(LNNORMAL,         253, none,         n(1),         n(1), 0, "lnnormal(z), lnormal")                           \
    X(LOGIT,            235, none,         n(1),         n(1), 0, "logit(p)")                                       \
    X(INVLOGIT,         236, none,         n(1),         n(1), 0, "invlogit(x)")                                    \
    X(CLOGLOG,          237, none,         n(1),         n(1), 0, "cloglog(p)")                                     \
    X(INVCLOGLOG,       238, none,         n(1),         n(1), 0, "invcloglog(x)")                                  \
    X(TANH,             239, none,         n(1),         n(1), 0, "tanh(x)")                                        \
    X(ATANH,            240, none,         n(1),         n(1), 0, "atanh(x)")                                       \
    X(FLOAT,             53, none,         n(1),         n(1), 0, "float(x): x rounded to float precision")         \
    X(DOFD,             151, none,         n(1),         n(1), 0,                                                   \
      "dofd(d): d itself, every missing value made \".\"")                                                          \
    X(GROUP,             73, none,         n(1),         n(1), 0,                                                   \
      "group(x): the observation's x-tile of the evaluation range (conspgm counts it as constant)")                 \
    X(RESULT,            92, none,         n(1),         n(1), 0,                                                   \
      "_result(n): saved result trunc(n) for 0..20, else \".\"; a missing n stays as it is")                        \
    X(LNGAMMA,           64, none,         n(1),         n(1), CALL,                                                \
      "lngamma(x); the routine is called for non-missing x only")                                                   \
    X(DIGAMMA,           70, none,         n(1),         n(1), CALL,                                                \
      "digamma(x); the routine is called for non-missing x only")                                                   \
    X(TRIGAMMA,          71, none,         n(1),         n(1), CALL,                                                \
      "trigamma(x); the routine is called for non-missing x only")                                                  \
    /* ---- functions of several numbers computed by the evaluator (first argument on top) ---- */                  \
    X(MOD,               90, none,         n(2),         n(1), BLOCK, "mod(x, y)")                                  \
    X(ATAN2,            248, none,         n(2),         n(1), 0, "atan2(y, x)")                                    \
    X(RELDIF,           108, none,         n(2),         n(1), 0,                                                   \
      "reldif(x, y): |x - y| / (|y| + 1), with the rules of the version")                                           \
    X(CHOP,             199, none,         n(2),         n(1), 0, "chop(x, eps)")                                   \
    X(CLIP,             198, none,         n(3),         n(1), 0, "clip(x, a, b)")                                  \
    X(EABSK,            174, none,         n(3),         n(1), 0, "_Eabsk(m, s, k)")                                \
    X(AUTOCODE,          86, none,         n(4),         n(1), 0, "autocode(x, n, x0, x1)")                         \
    X(NORMALDEN2,       141, none,         n(2),         n(1), 0,                                                   \
      "normalden(z, s): the density over s; \".\" unless s > 0 and both are non-missing")                           \
    X(NORMALDEN3,       218, none,         n(3),         n(1), 0, "normalden(x, m, s)")                             \
    X(LNNORMALDEN2,     255, none,         n(2),         n(1), 0,                                                   \
      "lnnormalden(z, s): the log density less ln s; \".\" unless s > 0 and both are non-missing")                  \
    X(LNNORMALDEN3,     256, none,         n(3),         n(1), 0, "lnnormalden(x, m, s)")                           \
    X(ROUND,             89, argc(1, 2),   n(argn),      n(1), BLOCK,                                               \
      "round(x [, unit]): to the nearest multiple of unit (1 when not given)")                                      \
    X(MAX,               87, argc(2, 255), n(argn),      n(1), BLOCK,                                               \
      "max(x1, ..., xn) of the non-missing arguments")                                                              \
    X(MIN,               88, argc(2, 255), n(argn),      n(1), BLOCK,                                               \
      "min(x1, ..., xn) of the non-missing arguments")                                                              \
    X(COND,              79, argc(3, 4),   n(argn),      n(1), BLOCK,                                               \
      "cond(c, a, b [, m]): a when c is non-zero, else b; m when c is missing")                                     \
    X(RECODE,            78, argc(3, 255), n(argn),      n(1), 0, "recode(x, x1, ..., xn-1)")                       \
    X(IRECODE,          204, argc(2, 255), n(argn),      n(1), 0, "irecode(x, x1, ..., xn-1)")                      \
    X(INLIST,           180, argc(2, 255), n(argn),      n(1), 0,                                                   \
      "inlist(z, a, ...) of numbers: 1 when z equals one of the others")                                            \
    X(SINLIST,          181, argc(2, 255), s(argn),      n(1), 0, "inlist(z, a, ...) of strings")                   \
    X(INRANGE,          178, none,         n(3),         n(1), 0, "inrange(z, a, b) of numbers")                    \
    X(SINRANGE,         179, none,         s(3),         n(1), 0, "inrange(z, a, b) of strings")                    \
    X(SCOND,            110, argc(3, 4),   ns(1, argn1), s(1), 0,                                                   \
      "cond(c, a, b [, m]) of strings: c a number, the chosen string pushed")                                       \
    /* ---- missing(): the flag opened by MISSBEGIN, cleared by a missing argument ---- */                          \
    X(MISSBEGIN,        209, none,         no,           no,   0, "sets the missing flag")                          \
    X(MISSNUM,          210, none,         n(1),         no,   0, "pops x; a missing x clears the flag")            \
    X(MISSSTR,          211, none,         s(1),         no,   0, "pops s; an empty s clears the flag")             \
    X(MISSEND,          212, none,         no,           n(1), 0,                                                   \
      "pushes 1 when the flag was cleared (some argument missing), else 0")                                         \
    /* ---- random numbers and system values ---- */                                                                \
    X(UNIFORM,           98, none,         no,           n(1), BLOCK | DRAW,                                        \
      "uniform(), runiform(): the next value of the KISS generator")                                                \
    X(UNIFORM0,          20, none,         no,           n(1), BLOCK | DRAW,                                        \
      "uniform0(), and uniform() before version 3.2: the next value of the legacy generator")                       \
    X(BY,               184, none,         no,           n(1), 0, "_by()")                                          \
    X(BYLASTCALL,       185, none,         no,           n(1), 0, "_bylastcall()")                                  \
    X(BYINDEX,          186, none,         no,           n(1), 0, "_byindex()")                                     \
    X(BYN1,             300, none,         no,           n(1), 0,                                                   \
      "_byn1(): the first observation of the by-group")                                                             \
    X(BYN2,             301, none,         no,           n(1), 0, "_byn2(): the last observation of the by-group")  \
    X(REPLAY,           140, none,         no,           n(1), 0,                                                   \
      "replay(): 1 when local macro 0 is empty or begins with a comma")                                             \
    X(RNORMAL0,         333, none,         no,           n(1), CALL | DRAW,                                         \
      "rnormal(): mean 0, standard deviation 1")                                                                    \
    X(RNORMAL1,         334, none,         n(1),         n(1), CALL | DRAW, "rnormal(m)")                           \
    X(RNORMAL2,         335, none,         n(2),         n(1), CALL | DRAW, "rnormal(m, s)")                        \
    X(RBETA,            336, none,         n(2),         n(1), CALL | DRAW, "rbeta(a, b)")                          \
    X(RGAMMA,           337, none,         n(2),         n(1), CALL | DRAW, "rgamma(a, b)")                         \
    X(RPOISSON,         338, none,         n(1),         n(1), CALL | DRAW, "rpoisson(m)")                          \
    X(RBINOMIAL,        339, none,         n(2),         n(1), CALL | DRAW, "rbinomial(n, p)")                      \
    X(RHYPERGEOMETRIC,  340, none,         n(3),         n(1), CALL | DRAW, "rhypergeometric(N, K, n)")             \
    X(RNBINOMIAL,       341, none,         n(2),         n(1), CALL | DRAW, "rnbinomial(n, p)")                     \
    X(RT,               342, none,         n(1),         n(1), CALL | DRAW, "rt(df)")                               \
    X(RCHI2,            343, none,         n(1),         n(1), CALL | DRAW, "rchi2(df)")                            \
    /* ---- mathematical functions with routines ---- */                                                            \
    X(LNFACTORIAL,      106, none,         n(1),         n(1), CALL, "lnfactorial(n); lnfact before version 10")    \
    X(HYP2F1,           241, none,         n(1),         n(1), CALL, "_hyp2f1(x)")                                  \
    X(COMB,             105, none,         n(2),         n(1), CALL, "comb(n, k)")                                  \
    X(LNBK,             215, none,         n(2),         n(1), CALL, "_lnbk(n, x)")                                 \
    X(DIBK,             216, none,         n(2),         n(1), CALL, "_dibk(n, x)")                                 \
    X(TRIBK,            217, none,         n(2),         n(1), CALL, "_tribk(n, x)")                                \
    X(E1OVERKBIN,       249, none,         n(3),         n(1), CALL, "E1overkBin(a, b, c)")                         \
    X(E1OVERKHYP,       250, none,         n(3),         n(1), CALL, "E1overkHyp(a, b, c)")                         \
    X(SERSET,           194, none,         n(2),         n(1), CALL, "serset(a, b)")                                \
    X(STRSERSET,        195, none,         n(2),         s(1), CALL, "strserset(a, b)")                             \
    /* ---- distributions ---- */                                                                                   \
    X(TPROB,             16, none,         n(2),         n(1), CALL, "tprob(df, t)")                                \
    X(INVT,              17, none,         n(2),         n(1), CALL, "invt(df, p), up to version 6")                \
    X(INVCHI,           104, none,         n(2),         n(1), CALL, "invchi(df, p), up to version 6")              \
    X(CHI2,             292, none,         n(2),         n(1), CALL, "chi2(df, x)")                                 \
    X(CHI2TAIL,         293, none,         n(2),         n(1), CALL, "chi2tail(df, x)")                             \
    X(INVCHI2,          294, none,         n(2),         n(1), CALL, "invchi2(df, p)")                              \
    X(INVCHI2TAIL,      295, none,         n(2),         n(1), CALL, "invchi2tail(df, p)")                          \
    X(CHI2_OLD,         187, none,         n(2),         n(1), CALL, "_chi2_old(df, x)")                            \
    X(CHI2TAIL_OLD,      14, none,         n(2),         n(1), CALL, "_chi2tail_old(df, x), chiprob")               \
    X(INVCHI2_OLD,      188, none,         n(2),         n(1), CALL, "_invchi2_old(df, p)")                         \
    X(INVCHI2TAIL_OLD,  193, none,         n(2),         n(1), CALL, "_invchi2tail_old(df, p)")                     \
    X(GAMMAP,           296, none,         n(2),         n(1), CALL, "gammap(a, x)")                                \
    X(GAMMAPTAIL,       297, none,         n(2),         n(1), CALL, "gammaptail(a, x)")                            \
    X(INVGAMMAP,        298, none,         n(2),         n(1), CALL, "invgammap(a, p)")                             \
    X(INVGAMMAPTAIL,    299, none,         n(2),         n(1), CALL, "invgammaptail(a, p)")                         \
    X(GAMMAP_OLD,        15, none,         n(2),         n(1), CALL, "_gammap_old(a, x)")                           \
    X(INVGAMMAP_OLD,    102, none,         n(2),         n(1), CALL, "_invgammap_old(a, p)")                        \
    X(DGAMMAPDA,        230, none,         n(2),         n(1), CALL, "dgammapda(a, x)")                             \
    X(DGAMMAPDX,        231, none,         n(2),         n(1), CALL, "dgammapdx(a, x)")                             \
    X(DGAMMAPDADA,      232, none,         n(2),         n(1), CALL, "dgammapdada(a, x)")                           \
    X(DGAMMAPDADX,      233, none,         n(2),         n(1), CALL, "dgammapdadx(a, x)")                           \
    X(DGAMMAPDXDX,      234, none,         n(2),         n(1), CALL, "dgammapdxdx(a, x)")                           \
    X(GAMMADEN,         219, none,         n(4),         n(1), CALL, "gammaden(a, b, g, x)")                        \
    X(TTAIL,            261, none,         n(2),         n(1), CALL, "ttail(df, t)")                                \
    X(INVTTAIL,         266, none,         n(2),         n(1), CALL, "invttail(df, p)")                             \
    X(TTAIL_OLD,        189, none,         n(2),         n(1), CALL, "_ttail_old(df, t)")                           \
    X(INVTTAIL_OLD,     190, none,         n(2),         n(1), CALL, "_invttail_old(df, p)")                        \
    X(TDEN,             243, none,         n(2),         n(1), CALL, "tden(df, t)")                                 \
    X(FTAIL,            258, none,         n(3),         n(1), CALL, "Ftail(df1, df2, f), fprob")                   \
    X(F,                259, none,         n(3),         n(1), CALL, "F(df1, df2, f)")                              \
    X(FTAIL_OLD,         80, none,         n(3),         n(1), CALL, "_Ftail_old(df1, df2, f)")                     \
    X(F_OLD,            191, none,         n(3),         n(1), CALL, "_F_old(df1, df2, f)")                         \
    X(INVFTAIL,         263, none,         n(3),         n(1), CALL, "invFtail(df1, df2, p), invfprob")             \
    X(INVF,             264, none,         n(3),         n(1), CALL, "invF(df1, df2, p)")                           \
    X(INVFTAIL_OLD,     101, none,         n(3),         n(1), CALL, "_invFtail_old(df1, df2, p)")                  \
    X(INVF_OLD,         192, none,         n(3),         n(1), CALL, "_invF_old(df1, df2, p)")                      \
    X(FDEN,             222, none,         n(3),         n(1), CALL, "Fden(df1, df2, f)")                           \
    X(NFDEN,            226, none,         n(4),         n(1), CALL, "nFden(df1, df2, np, f)")                      \
    X(NFTAIL,           227, none,         n(4),         n(1), CALL, "nFtail(df1, df2, np, f)")                     \
    X(INVNFTAIL,        272, none,         n(4),         n(1), CALL, "invnFtail(df1, df2, np, p)")                  \
    X(INVNFTAIL_OLD,    228, none,         n(4),         n(1), CALL, "_invnFtail_old(df1, df2, np, p)")             \
    X(NCHI2,             99, none,         n(3),         n(1), CALL, "nchi2(df, np, x), nchi")                      \
    X(INVNCHI2,         280, none,         n(3),         n(1), CALL, "invnchi2(df, np, p), invnchi")                \
    X(INVNCHI2_OLD,     100, none,         n(3),         n(1), CALL, "_invnchi2_old(df, np, p)")                    \
    X(NPNCHI2,          281, none,         n(3),         n(1), CALL, "npnchi2(df, x, p)")                           \
    X(NPNCHI2_OLD,      103, none,         n(3),         n(1), CALL, "npnchi(df, x, p), _npnchi2_old")              \
    X(IBETA,            257, none,         n(3),         n(1), CALL, "ibeta(a, b, x)")                              \
    X(IBETATAIL,        267, none,         n(3),         n(1), CALL, "ibetatail(a, b, x)")                          \
    X(IBETA_OLD,         81, none,         n(3),         n(1), CALL, "_ibeta_old(a, b, x)")                         \
    X(INVIBETA,         262, none,         n(3),         n(1), CALL, "invibeta(a, b, p)")                           \
    X(INVIBETATAIL,     268, none,         n(3),         n(1), CALL, "invibetatail(a, b, p)")                       \
    X(INVIBETA_OLD,     221, none,         n(3),         n(1), CALL, "_invibeta_old(a, b, p)")                      \
    X(BETADEN,          220, none,         n(3),         n(1), CALL, "betaden(a, b, x)")                            \
    X(NBETADEN,         223, none,         n(4),         n(1), CALL, "nbetaden(a, b, np, x)")                       \
    X(NIBETA,           224, none,         n(4),         n(1), CALL, "nibeta(a, b, np, x)")                         \
    X(INVNIBETA,        271, none,         n(4),         n(1), CALL, "invnibeta(a, b, np, p)")                      \
    X(INVNIBETA_OLD,    225, none,         n(4),         n(1), CALL, "_invnibeta_old(a, b, np, p)")                 \
    X(BINOMIALTAIL,     260, none,         n(3),         n(1), CALL,                                                \
      "binomialtail(n, k, p); Binomial up to version 10")                                                           \
    X(BINOMIAL,         269, none,         n(3),         n(1), CALL, "binomial(n, k, p)")                           \
    X(BINOMIALP,        349, none,         n(3),         n(1), CALL, "binomialp(n, k, p)")                          \
    X(BINOMIAL_OLD,      82, none,         n(3),         n(1), CALL, "_Binomial_old(n, k, p)")                      \
    X(INVBINOMIAL,      270, none,         n(3),         n(1), CALL, "invbinomial(n, k, p)")                        \
    X(INVBINOMIALTAIL,  265, none,         n(3),         n(1), CALL, "invbinomialtail(n, k, p)")                    \
    X(INVBINOMIAL_OLD,   83, none,         n(3),         n(1), CALL, "_invbinomial_old(n, k, p)")                   \
    X(NBINOMIAL,        350, none,         n(3),         n(1), CALL, "nbinomial(n, k, p)")                          \
    X(NBINOMIALTAIL,    351, none,         n(3),         n(1), CALL, "nbinomialtail(n, k, p)")                      \
    X(NBINOMIALP,       352, none,         n(3),         n(1), CALL, "nbinomialp(n, k, p)")                         \
    X(INVNBINOMIAL,     353, none,         n(3),         n(1), CALL, "invnbinomial(n, k, q)")                       \
    X(INVNBINOMIALTAIL, 354, none,         n(3),         n(1), CALL, "invnbinomialtail(n, k, q)")                   \
    X(POISSON,          344, none,         n(2),         n(1), CALL, "poisson(m, k)")                               \
    X(POISSONTAIL,      345, none,         n(2),         n(1), CALL, "poissontail(m, k)")                           \
    X(POISSONP,         346, none,         n(2),         n(1), CALL, "poissonp(m, k)")                              \
    X(INVPOISSON,       347, none,         n(2),         n(1), CALL, "invpoisson(k, p)")                            \
    X(INVPOISSONTAIL,   348, none,         n(2),         n(1), CALL, "invpoissontail(k, q)")                        \
    X(HYPERGEOMETRIC,   355, none,         n(4),         n(1), CALL, "hypergeometric(N, K, n, k)")                  \
    X(HYPERGEOMETRICP,  356, none,         n(4),         n(1), CALL, "hypergeometricp(N, K, n, k)")                 \
    X(BINORMAL,         107, none,         n(3),         n(1), CALL, "binormal(h, k, r), binorm")                   \
    /* ---- dates and times ---- */                                                                                 \
    X(MDY,               93, none,         n(3),         n(1), CALL, "mdy(m, d, y)")                                \
    X(DOW,               94, none,         n(1),         n(1), CALL,                                                \
      "dow(d); the routine's missing code -2147483647 becomes \".\"")                                               \
    X(DAY,               95, none,         n(1),         n(1), CALL, "day(d); missing code as for DOW")             \
    X(MONTH,             96, none,         n(1),         n(1), CALL, "month(d); missing code as for DOW")           \
    X(YEAR,              97, none,         n(1),         n(1), CALL, "year(d), yofd; missing code as for DOW")      \
    X(DOFY,             146, none,         n(1),         n(1), CALL, "dofy(y)")                                     \
    X(DOFH,             147, none,         n(1),         n(1), CALL, "dofh(h)")                                     \
    X(DOFQ,             148, none,         n(1),         n(1), CALL, "dofq(q)")                                     \
    X(DOFM,             149, none,         n(1),         n(1), CALL, "dofm(m)")                                     \
    X(DOFW,             150, none,         n(1),         n(1), CALL, "dofw(w)")                                     \
    X(HOFD,             152, none,         n(1),         n(1), CALL, "hofd(d)")                                     \
    X(QOFD,             153, none,         n(1),         n(1), CALL, "qofd(d)")                                     \
    X(MOFD,             154, none,         n(1),         n(1), CALL, "mofd(d)")                                     \
    X(WOFD,             155, none,         n(1),         n(1), CALL, "wofd(d)")                                     \
    X(HALFYEAR,         156, none,         n(1),         n(1), CALL, "halfyear(d)")                                 \
    X(QUARTER,          157, none,         n(1),         n(1), CALL, "quarter(d)")                                  \
    X(WEEK,             158, none,         n(1),         n(1), CALL, "week(d)")                                     \
    X(DOY,              159, none,         n(1),         n(1), CALL, "doy(d)")                                      \
    X(YW,               170, none,         n(2),         n(1), CALL, "yw(y, w)")                                    \
    X(YM,               171, none,         n(2),         n(1), CALL, "ym(y, m)")                                    \
    X(YQ,               172, none,         n(2),         n(1), CALL, "yq(y, q)")                                    \
    X(YH,               173, none,         n(2),         n(1), CALL, "yh(y, h)")                                    \
    X(DATE2_OLD,         26, none,         s(2),         n(1), CALL, "date(s, mask) before version 10")             \
    X(DATE3_OLD,        142, none,         ns(1, 2),     n(1), CALL, "date(s, mask, topyear) before version 10")    \
    X(DATE2,            308, none,         s(2),         n(1), CALL, "date(s, mask), daily")                        \
    X(DATE3,            309, none,         ns(1, 2),     n(1), CALL, "date(s, mask, topyear), daily")               \
    X(CLOCK2,           304, none,         s(2),         n(1), CALL, "clock(s, mask)")                              \
    X(CLOCK3,           305, none,         ns(1, 2),     n(1), CALL, "clock(s, mask, topyear)")                     \
    X(BIGCLOCK2,        306, none,         s(2),         n(1), CALL, "Clock(s, mask)")                              \
    X(BIGCLOCK3,        307, none,         ns(1, 2),     n(1), CALL, "Clock(s, mask, topyear)")                     \
    X(YEARLY2,          160, none,         s(2),         n(1), CALL, "yearly(s, mask)")                             \
    X(YEARLY3,          161, none,         ns(1, 2),     n(1), CALL, "yearly(s, mask, topyear)")                    \
    X(HALFYEARLY2,      162, none,         s(2),         n(1), CALL, "halfyearly(s, mask)")                         \
    X(HALFYEARLY3,      163, none,         ns(1, 2),     n(1), CALL, "halfyearly(s, mask, topyear)")                \
    X(QUARTERLY2,       164, none,         s(2),         n(1), CALL, "quarterly(s, mask)")                          \
    X(QUARTERLY3,       165, none,         ns(1, 2),     n(1), CALL, "quarterly(s, mask, topyear)")                 \
    X(MONTHLY2,         166, none,         s(2),         n(1), CALL, "monthly(s, mask)")                            \
    X(MONTHLY3,         167, none,         ns(1, 2),     n(1), CALL, "monthly(s, mask, topyear)")                   \
    X(WEEKLY2,          168, none,         s(2),         n(1), CALL, "weekly(s, mask)")                             \
    X(WEEKLY3,          169, none,         ns(1, 2),     n(1), CALL, "weekly(s, mask, topyear)")                    \
    X(BIGCOFC,          302, none,         n(1),         n(1), CALL, "Cofc(t): leap-second time of a plain one")    \
    X(COFBIGC,          303, none,         n(1),         n(1), CALL, "cofC(t): plain time of a leap-second one")    \
    X(HOURS,            310, none,         n(1),         n(1), CALL, "hours(ms)")                                   \
    X(MINUTES,          311, none,         n(1),         n(1), CALL, "minutes(ms)")                                 \
    X(SECONDS,          312, none,         n(1),         n(1), CALL, "seconds(ms)")                                 \
    X(HH,               313, none,         n(1),         n(1), CALL, "hh(t)")                                       \
    X(MM,               314, none,         n(1),         n(1), CALL, "mm(t)")                                       \
    X(SS,               315, none,         n(1),         n(1), CALL, "ss(t)")                                       \
    X(HHC,              316, none,         n(1),         n(1), CALL, "hhC(t)")                                      \
    X(MMC,              317, none,         n(1),         n(1), CALL, "mmC(t)")                                      \
    X(SSC,              318, none,         n(1),         n(1), CALL, "ssC(t)")                                      \
    X(DOFC,             319, none,         n(1),         n(1), CALL, "dofc(t)")                                     \
    X(DOFBIGC,          320, none,         n(1),         n(1), CALL, "dofC(t)")                                     \
    X(COFD,             321, none,         n(1),         n(1), CALL, "cofd(d)")                                     \
    X(BIGCOFD,          322, none,         n(1),         n(1), CALL, "Cofd(d)")                                     \
    X(MSOFHOURS,        328, none,         n(1),         n(1), CALL, "msofhours(h)")                                \
    X(MSOFMINUTES,      329, none,         n(1),         n(1), CALL, "msofminutes(m)")                              \
    X(MSOFSECONDS,      330, none,         n(1),         n(1), CALL, "msofseconds(s)")                              \
    X(HMS,              331, none,         n(3),         n(1), CALL, "hms(h, m, s)")                                \
    X(CHMS,             332, none,         n(3),         n(1), CALL, "Chms(h, m, s)")                               \
    X(DHMS,             324, none,         n(4),         n(1), CALL, "dhms(d, h, m, s)")                            \
    X(CDHMS,            325, none,         n(4),         n(1), CALL, "Cdhms(d, h, m, s)")                           \
    X(MDYHMS,           326, none,         n(6),         n(1), CALL, "mdyhms(M, D, Y, h, m, s)")                    \
    X(CMDYHMS,          327, none,         n(6),         n(1), CALL, "Cmdyhms(M, D, Y, h, m, s)")                   \
    /* ---- matrices: names on the matrix-name stack; beyond the names and the numbers of a matrix */               \
    /*      these compile in matrix context only */                                                                 \
    X(STR2MAT,          111, none,         s(1),         m(1), 0,                                                   \
      "a string used as a matrix: the name of user matrix s (cut to 32 characters)")                                \
    X(MATNAME,          112, stroff,       no,           m(1), 0, "pushes user matrix name k of the string pool")   \
    X(EMATNAME,         143, stroff,       no,           m(1), 0, "pushes e() matrix name k of the string pool")    \
    X(RMATNAME,         144, stroff,       no,           m(1), 0, "pushes r() matrix name k of the string pool")    \
    X(RRMATNAME,        145, stroff,       no,           m(1), 0,                                                   \
      "pushes the matrix name k of the string pool kept under the R kind")                                          \
    X(TRACE,             44, none,         m(1),         n(1), CALL, "trace(M)")                                    \
    X(DET,               45, none,         m(1),         n(1), CALL, "det(M)")                                      \
    X(MRELDIF,           46, none,         m(2),         n(1), CALL, "mreldif(M1, M2)")                             \
    X(ROWSOF,            47, none,         m(1),         n(1), CALL, "rowsof(M)")                                   \
    X(COLSOF,            48, none,         m(1),         n(1), CALL, "colsof(M)")                                   \
    X(ROWNUMB,           49, none,         sm(1, 1),     n(1), CALL, "rownumb(M, s)")                               \
    X(COLNUMB,           50, none,         sm(1, 1),     n(1), CALL, "colnumb(M, s)")                               \
    X(DIAG0CNT,          52, none,         m(1),         n(1), CALL, "diag0cnt(M)")                                 \
    X(MATMISSING,       208, none,         m(1),         n(1), CALL, "matmissing(M)")                               \
    X(ISSYM,            229, none,         m(1),         n(1), CALL, "issymmetric(M), issym")                       \
    X(EL,               139, none,         nm(2, 1),     n(1), CALL, "el(M, i, j): \".\" outside the matrix")       \
    X(MATELEM,           51, none,         nm(4, 1),     n(1), CALL,                                                \
      "M[i, j]: the element at the row and column bounds")                                                          \
    X(SUBMATRIX,        138, none,         nm(4, 1),     m(1), CALL,                                                \
      "M[r1..r2, c1..c2]: the submatrix at the bounds, as a temporary")                                             \
    X(MATRANGE,         136, rowcol,       sm(1, 1),     n(2), 0,                                                   \
      "the first and last index the row (operand 1) or column (2) name s covers in M")                              \
    X(MATINDEX,         137, rowcol,       sm(1, 1),     n(1), 0,                                                   \
      "the one index of row (operand 1) or column (2) name s in M")                                                 \
    X(MATI,             113, none,         n(1),         m(1), CALL, "I(n)")                                        \
    X(MATJ,             114, none,         n(3),         m(1), CALL, "J(r, c, z)")                                  \
    X(MATUNIFORM,       115, none,         n(2),         m(1), CALL | DRAW, "matuniform(r, c)")                     \
    X(MATNEG,           116, none,         m(1),         m(1), CALL, "-M")                                          \
    X(NUMADDMAT,        117, none,         nm(1, 1),     m(1), CALL, "x + M: x made a 1 x 1 matrix, then added")    \
    X(MATADD,           118, none,         m(2),         m(1), CALL, "M1 + M2")                                     \
    X(NUM2MAT,          119, none,         n(1),         m(1), CALL, "x made a 1 x 1 matrix")                       \
    X(MATMUL,           120, none,         m(2),         m(1), CALL, "M1 * M2")                                     \
    X(MATDIVNUM,        121, none,         nm(1, 1),     m(1), CALL, "M / x; x 0 or missing stops with 504")        \
    X(MATMULNUM,        122, none,         nm(1, 1),     m(1), CALL, "M * x and x * M")                             \
    X(TRANSPOSE,        123, none,         m(1),         m(1), CALL, "M'")                                          \
    X(MATCOLJOIN,       124, none,         m(2),         m(1), CALL, "M1, M2")                                      \
    X(MATROWJOIN,       125, none,         m(2),         m(1), CALL, "M1 \\ M2")                                    \
    X(KRONECKER,        126, none,         m(2),         m(1), CALL, "M1 # M2")                                     \
    X(HADAMARD,         206, none,         m(2),         m(1), CALL, "hadamard(M1, M2)")                            \
    X(SYMINV,           127, none,         m(1),         m(1), CALL, "syminv(M), invsym")                           \
    X(CORR,             128, none,         m(1),         m(1), CALL, "corr(M)")                                     \
    X(DIAG,             129, none,         m(1),         m(1), CALL, "diag(M)")                                     \
    X(VECDIAG,          130, none,         m(1),         m(1), CALL, "vecdiag(M)")                                  \
    X(CHOLESKY,         131, none,         m(1),         m(1), CALL, "cholesky(M)")                                 \
    X(INV,              132, none,         m(1),         m(1), CALL, "inv(M)")                                      \
    X(VEC,              207, none,         m(1),         m(1), CALL, "vec(M)")                                      \
    X(SWEEP,            133, none,         nm(1, 1),     m(1), CALL, "sweep(M, i)")                                 \
    X(MATGET,           134, none,         m(1),         m(1), CALL,                                                \
      "get(name): a temporary copy of that internal matrix")

// ---- the records the list makes --------------------------------------------------------------

// Operand kinds (the operand column).
enum : u8 { OPND_NONE, OPND_LIT, OPND_STROFF, OPND_VAR, OPND_SLOT, OPND_COEF, OPND_ROWCOL, OPND_ARGC, OPND_TSOP };

// Flags (the flags column).
enum : u8 { OPF_BLOCK = 1, OPF_OBS = 2, OPF_DRAW = 4, OPF_CALL = 8 };

// Stack counts that stand for the argument count n of an argc operand: n, and n - 1.
constexpr i16 OP_ARGN = -1;
constexpr i16 OP_ARGN1 = -2;

// The operand words of an opcode.
struct opnddf {
    // Decides how many words a walker must skip: opoperands turns OPND_NONE into 0, OPND_TSOP into
    // 2 and the other kinds into 1. A new kind that takes more than one word therefore needs its
    // own case there, or walkers would read its second word as an opcode.
    u8 kind;  // OPND_...
    // Must be at least 1 when the kind is OPND_ARGC; opcode_list_fault checks it. That keeps a
    // count of OP_ARGN1 from going below zero, since the smallest allowed n gives n - 1 = 0. For
    // the other kinds both bounds are 0 and carry no meaning.
    u8 lo;    // OPND_ARGC: fewest arguments
    // 255 is also the largest value a u8 can hold, so no larger limit can be written and "any"
    // needs no flag of its own. The bound describes the operand word; the arguments themselves are
    // on the stacks and take no further words in the program.
    u8 hi;    // OPND_ARGC: most arguments (255: any)
};

// Entries on each of the evaluator's stacks; a count may be OP_ARGN or OP_ARGN1.
struct opstackdf {
    // First of the three because the helpers in opcol fill the record by position: n(2) is {2, 0,
    // 0}. Changing the order of the members means changing n, s, m, ns, nm and sm with them.
    i16 num;  // numbers
    // Strings are counted apart from numbers, so a record tells how far each stack moves but not
    // how the user's arguments were interleaved. substr(s, a, b) is ns(2, 1), two numbers and one
    // string, although the string is written first.
    i16 str;  // strings
    // These entries are names, not matrix contents. For a CALL entry they share a limit with the
    // strings: str + mat may be at most 8, which opcode_list_fault checks as a sum.
    i16 mat;  // matrix names
};

// One entry of the list.
struct opdefdf {
    // Serves as the key of opslot as well as the word in programs, so it must be 1 or more and
    // belong to one entry. Numbers need not be contiguous or in order: a gap costs an unused
    // element in opslot, while one very large number would stretch that table for the whole range
    // below it.
    i16 code;             // the opcode
    // Points to a string literal made from the list's first column, so it lives as long as the
    // program and must not be freed. The entry of OP_VARSUB holds "VARSUB".
    const char* name;     // its name without OP_
    // Gives the shape of the operand, not its value: the literal index, variable number or
    // argument count itself is in the program, in the word or words after the opcode. An argument
    // count read from there is what opcount needs to turn pops into real numbers.
    opnddf opnd;          // the operand words that follow it
    // May hold OP_ARGN or OP_ARGN1, so pass its members through opcount before doing arithmetic
    // with them. Used raw, the pops of MAX would be -1 and a depth computed from it would move the
    // wrong way.
    opstackdf pops;       // entries it takes
    opstackdf pushes;     // entries it leaves
    // The flags are separate bits and are tested with &, since entries combine them: VAR has BLOCK
    // | OBS, 1 + 2 = 3, and RNORMAL0 has CALL | DRAW, 8 + 4 = 12. Comparing the field with ==
    // would overlook such entries. 0 marks an entry with none of the four properties.
    u8 flags;             // OPF_...
    // Text for a reader; nothing in this header takes a decision from it. Like name it points to a
    // string literal with static lifetime. Quotes and backslashes inside the text are escaped in
    // the list, so \".\" there is the three characters of a quoted dot here.
    const char* meaning;  // one line
};

// The opcodes.
enum : int {
// Uses the first two columns and lets the variadic parameter swallow the rest, so a column added
// after the number needs no change here. Commas inside argc(3, 4) or ns(1, argn1) are protected by
// their parentheses and do not split a column. Because ## joins the spelling of the name, a list
// name that is also a macro elsewhere is not expanded first: X(OR, 1, ...) becomes OP_OR = 1.
#define OP_ENUMERATOR(name, code, ...) OP_##name = code,
    // An enum accepts two enumerators with the same value, so a number used twice would compile
    // here without complaint. opcode_list_fault is what catches it, through opslot. The fixed
    // underlying type int lets the constants be compared with program words and passed to opdef,
    // opoperands and opindex without a cast.
    OPCODES(OP_ENUMERATOR)
#undef OP_ENUMERATOR
};

// The shorthand of the list's columns, and the list as records in the order written.
namespace opcol {
// Operand shapes that need no parameters. They live in opcol because names as short as none, var
// or n would clash easily in dorir itself; the list's rows can use them bare because opcol::list
// is initialised inside this namespace. The two zeros are the unused argument bounds. The number
// of words is not stored here but follows from the kind, in opoperands.
constexpr opnddf none{OPND_NONE, 0, 0}, lit{OPND_LIT, 0, 0}, stroff{OPND_STROFF, 0, 0}, var{OPND_VAR, 0, 0},
    slot{OPND_SLOT, 0, 0}, coef{OPND_COEF, 0, 0}, rowcol{OPND_ROWCOL, 0, 0}, tsop{OPND_TSOP, 0, 0};
// The casts are required: braces do not allow narrowing a function parameter from int to u8. They
// also cut the value to 8 bits without notice, so both bounds must lie in 0..255. A hi of 256, for
// example, would become 0, which opcode_list_fault then refuses because lo is above it.
constexpr opnddf argc(int lo, int hi) { return {OPND_ARGC, static_cast<u8>(lo), static_cast<u8>(hi)}; }
// Meant to be passed to the count helpers in place of a number: n(argn) is {-1, 0, 0} for MAX,
// s(argn) is {0, -1, 0} for SINLIST and ns(1, argn1) is {1, -2, 0} for SCOND. They have a meaning
// only in the pops column of a row whose operand is argc(lo, hi).
constexpr i16 argn = OP_ARGN, argn1 = OP_ARGN1;
// For a side that does not touch the stacks. LIT has it as pops, since it takes nothing and leaves
// a number; MISSNUM has it as pushes, since its result goes into a flag; COEF and MISSBEGIN have
// it on both sides and leave the depth of the three stacks as it was.
constexpr opstackdf no{0, 0, 0};
constexpr opstackdf n(int k) { return {static_cast<i16>(k), 0, 0}; }
// For entries that work on the string stack alone: REGEXR takes s(3) and leaves s(1). A function
// that mixes strings with numbers needs ns instead, because a count put on the wrong stack would
// still satisfy opcode_list_fault.
constexpr opstackdf s(int k) { return {0, static_cast<i16>(k), 0}; }
// For matrix names alone, as in MATADD, which takes m(2) and leaves m(1). An entry that computes a
// number from a matrix, such as TRACE, uses m(1) for pops and n(1) for pushes.
constexpr opstackdf m(int k) { return {0, 0, static_cast<i16>(k)}; }
// The first parameter counts numbers and the second strings, whatever the order in the user's
// call. subinstr(s, s1, s2, n) is ns(1, 3): one number, three strings. Swapping the two arguments
// would pass the checks below and unbalance both stacks.
constexpr opstackdf ns(int a, int b) { return {static_cast<i16>(a), static_cast<i16>(b), 0}; }
// Skips the string member: the second argument goes to mat. MATELEM, for M[i, j], is nm(4, 1)
// because it takes two row bounds and two column bounds besides the name, whereas EL takes just
// the two subscripts and is nm(2, 1).
constexpr opstackdf nm(int a, int b) { return {static_cast<i16>(a), 0, static_cast<i16>(b)}; }
// The first parameter counts strings and the second matrix names, so rownumb(M, s) is sm(1, 1)
// with the two arguments on different stacks. In a CALL entry the two counts are added when they
// are held against the limit of 8.
constexpr opstackdf sm(int a, int b) { return {0, static_cast<i16>(a), static_cast<i16>(b)}; }
// Short forms for the flags column alone; code outside the list has the OPF_ names. Using | on two
// of them gives an int, which OP_RECORD casts back to u8.
constexpr u8 BLOCK = OPF_BLOCK, OBS = OPF_OBS, DRAW = OPF_DRAW, CALL = OPF_CALL;

// The columns are written in the order of opdefdf's members, since the record is filled by
// position; moving a member means moving the column here too. #name takes the spelling without
// expanding it. The cast brings a flags expression such as BLOCK | OBS, an int, back to the
// field's u8. The number has no cast on purpose of the braces: a constant that does not fit i16 is
// a compile error. The comma at the end separates the records of the array.
#define OP_RECORD(name, code, opnd, pops, pushes, flags, meaning) \
    opdefdf{code, #name, opnd, pops, pushes, static_cast<u8>(flags), meaning},
// Positions in this array follow the order of writing and are not opcodes: OP_NOT is 18 but stands
// at position 13, after the twelve operators before DIV and DIV itself. Go through opdef or
// opindex to get from an opcode to its record. Being an inline variable, it is one array for the
// whole program, so pointers from opdef are equal for the same opcode in whichever source file
// they were obtained.
inline constexpr opdefdf list[] = {OPCODES(OP_RECORD)};
#undef OP_RECORD
}  // namespace opcol

// Counts entries and bounds positions in the list; it is not a bound for opcodes. Because numbers
// are left out, such as 273, the highest opcode is larger than this count, so a loop over opcodes
// must run to OP_LAST and one over records to OP_COUNT.
inline constexpr int OP_COUNT = static_cast<int>(std::size(opcol::list));

// The highest opcode.
inline constexpr int OP_LAST = [] {
    // Starts below the lowest number an entry may have, so the first valid entry already replaces
    // it.
    int hi = 0;
    // Scans the whole list because rows are grouped by subject, not by number: the last row is
    // MATGET with 134, while the highest number is the 356 of HYPERGEOMETRICP. A new row with a
    // higher number raises OP_LAST, and with it the size of opslot, with no other edit.
    for (const opdefdf& d : opcol::list) hi = d.code > hi ? d.code : hi;
    return hi;
}();

// Where each opcode's entry stands in the list; -1 for an unassigned number.
inline constexpr std::array<i16, OP_LAST + 1> opslot = [] {
    // Has one element for each number from 0 to OP_LAST, 357 of them with the highest opcode at
    // 356, so an opcode can be used as the index without subtracting 1. Element 0 has no entry.
    // The braces give the array a value at once; the table is worked out during compilation, and
    // finding an opcode at run time is a bounds test and one read, not a search of the list.
    std::array<i16, OP_LAST + 1> at{};
    // Zero cannot mean "unassigned", because position 0 is a real entry, OP_OR. Without this step
    // the unused numbers would all appear to be OR.
    at.fill(-1);
    // Walks positions, not opcodes, since the list's order is unrelated to the numbers. The
    // position is what gets stored: for i = 13 the code is 18, so at[18] becomes 13.
    for (int i = 0; i < OP_COUNT; i++) {
        int c = opcol::list[i].code;
        // The first entry with a number keeps it. If positions 3 and 10 both had number 4, at[4]
        // would stay 3, and opcode_list_fault would find position 10 not matching and report it;
        // overwriting would blame the earlier row instead. The test for a negative number comes
        // first because indexing with it would stop constant evaluation before the check could
        // name the row. No upper test is needed, as OP_LAST is the maximum over the same list.
        if (c >= 0 && at[static_cast<size_t>(c)] < 0) at[static_cast<size_t>(c)] = static_cast<i16>(i);
    }
    // Handed back by value as the constant's initial value; nothing can change the table
    // afterwards, so readers need no lock and no set-up call.
    return at;
}();

// Where opcode op's entry stands in the list; -1 when op is unassigned.
constexpr int opindex(int op) { return op > 0 && op <= OP_LAST ? opslot[static_cast<size_t>(op)] : -1; }

// The entry of opcode op; null when op is unassigned.
constexpr const opdefdf* opdef(int op) {
    // opindex does the range test, so op may be a word straight from a program, including 0, a
    // negative value or one above OP_LAST; these give -1 just as a gap in the numbering does.
    const int k = opindex(op);
    // The pointer goes into the constant array, so it stays valid for the program's life and the
    // caller owns nothing. Test it before use: opdef(19) is the record of ABS, while opdef(0),
    // opdef(273) and opdef(357) are null.
    return k < 0 ? nullptr : &opcol::list[k];
}

// The number of operand words that follow opcode op.
constexpr int opoperands(int op) {
    // Uses the position and not opdef, which comes to the same record; both depend on opslot being
    // filled in the same way.
    const int k = opindex(op);
    // The test on k must come first, as list[-1] would be outside the array. An unassigned number
    // counts as having no operand, so a walker steps over that single word and goes on with the
    // next. The result 0 therefore does not tell an unassigned opcode from one without operands;
    // ask opdef when the difference matters.
    if (k < 0 || opcol::list[k].opnd.kind == OPND_NONE) return 0;
    // A walker moves on by 1 + opoperands(op). In the words 74 3 21 1 9, variable 3 plus literal
    // 1, it goes from VAR at 0 to LIT at 2 and ADD at 4; without the skip, the operand 3 would be
    // read as EQ. An argc operand is one word however many arguments it announces: max of five
    // values is 87 5, with the values already on the stack.
    return opcol::list[k].opnd.kind == OPND_TSOP ? 2 : 1;
}

// A stack count of the list for an opcode whose argument count (argc operand) is argc.
constexpr int opcount(int count, int argc) {
    // Ordinary counts pass through and argc is ignored, so the call can be made for opcodes
    // without an argc operand with any value there. For cond(c, a, b, m) of strings argc is 4: the
    // number count 1 stays 1 and the string count OP_ARGN1 becomes 3. The caller must pass a count
    // within the entry's range, as nothing is checked here: 0 would turn OP_ARGN1 into -1.
    return count == OP_ARGN ? argc : count == OP_ARGN1 ? argc - 1 : count;
}

// ---- what the list must hold -----------------------------------------------------------------

// The position of the first entry breaking the list's rules, -1 when none does: numbers are 1 to
// OP_LAST and appear once; argument counts stand only beside an argc operand whose range fits
// them; CALL entries have no operand, fixed arguments that fit the evaluator's argument arrays
// (8 numbers, 8 strings and matrix names) and one result; BLOCK entries work on numbers only
// and leave one; a DRAW entry leaves a value.
constexpr int opcode_list_fault() {
    for (int i = 0; i < OP_COUNT; i++) {
        const opdefdf& d = opcol::list[i];
        // The two range tests must stand before the lookup, since || stops at the first that holds
        // and an index outside the table would not be a constant expression. The lookup then asks
        // whether this number leads back to this very row; it fails for the second of two rows
        // with one number. A number of 0 gets a place in opslot but is refused here, in step with
        // opindex, which treats 0 as unassigned.
        if (d.code < 1 || d.code > OP_LAST || opslot[static_cast<size_t>(d.code)] != i) return i;
        const bool argc = d.opnd.kind == OPND_ARGC;
        // Kept to argc operands because the other kinds have 0 in both bounds and would fail the
        // first test. There is nothing to test above hi, as 255 is the most its type holds. Equal
        // bounds are accepted and would mean a fixed number of arguments still written into the
        // program.
        if (argc && (d.opnd.lo < 1 || d.opnd.lo > d.opnd.hi)) return i;
        // The same limits hold for what is taken and what is left, so both sides go through one
        // pair of tests. The narrower rule for results follows after the loop.
        for (const opstackdf& f : {d.pops, d.pushes}) {
            // Looks at the three stacks one by one; the limit of 8 is per stack at this point, and
            // sums over stacks are tested further down for the entries that need it.
            for (int c : {f.num, f.str, f.mat}) {
                if (c < OP_ARGN1 || c > 8) return i;
                if (c < 0 && !argc) return i;
            }
        }
        // Short names for the rest of the row's tests: p is what the entry takes, q what it
        // leaves.
        const opstackdf& p = d.pops;
        const opstackdf& q = d.pushes;
        if (q.num < 0 || q.str < 0 || q.mat < 0) return i;
        // The rules for routines installed from outside. The evaluator collects the arguments from
        // the counts in the record, so these must be fixed and there may be no word in the program
        // to adjust them. A function with an optional argument therefore has one entry for each
        // form, as with DATE2 and DATE3 or PLURAL2 and PLURAL3.
        if (d.flags & OPF_CALL) {
            if (d.opnd.kind != OPND_NONE || p.num < 0 || p.str < 0 || p.mat < 0) return i;
            // Strings and matrix names share one argument array, so their sum is what must fit: 5
            // and 4 would each pass the limit per stack but need 9 places. The numbers have their
            // own array and were held to 8 in the loop. The second test asks for exactly one
            // result over the three stacks together; MATRANGE, which leaves two numbers, could not
            // be a CALL entry even without its operand.
            if (p.str + p.mat > 8 || q.num + q.str + q.mat != 1) return i;
        }
        // The rules for entries the block evaluator accepts. They look at the record alone:
        // setting the flag on a row that satisfies them does not give evalvec.cpp a form of that
        // opcode, so the two have to be changed together.
        if (d.flags & OPF_BLOCK) {
            // Strings or matrix names on either side rule an entry out, and so does a number of
            // results other than one: DUP leaves two and COEF none, so neither could have the
            // flag. An entry may take no numbers at all, as LIT, VAR and UNIFORM do.
            if (p.str || p.mat || q.str || q.mat || q.num != 1) return i;
            // OP_ARGN is accepted, since MAX, MIN, ROUND and COND take their whole argument list
            // from the number stack. OP_ARGN1 is not: it means that one argument is on another
            // stack, and the line above has just excluded the others.
            if (p.num < 0 && p.num != OP_ARGN) return i;
        }
        // The value may be a number, as for UNIFORM, or a matrix name, as for MATUNIFORM; strings
        // are not counted, so a draw that left only a string would be refused. OBS has no test in
        // this function, because nothing in the other columns shows whether an entry reads the
        // current observation. Whoever adds a row must set it by hand, or a program holding that
        // opcode would be taken for a constant one.
        if ((d.flags & OPF_DRAW) && q.num + q.mat != 1) return i;
    }
    // Outside the range of positions, which start at 0, so it cannot be confused with a fault in
    // the first row.
    return -1;
}
// Runs the check in each source file that includes this header, so a list that breaks a rule does
// not compile and the functions above need no such tests at run time. Comparing with == rather
// than !, a compiler that prints the two sides shows the position of the row; otherwise call the
// function in a small constant expression to learn it.
static_assert(opcode_list_fault() == -1, "the opcode list breaks a rule at the entry given");
// 32767 is the largest i16; the strict comparison keeps that value out of use as an opcode, so the
// highest number allowed is 32766. The present 356 leaves ample room, but opslot has an element
// for each number up to the highest, so it is better to fill gaps or go on from the end than to
// jump far ahead.
static_assert(OP_LAST < 32767, "an opcode fits a program word");

}  // namespace dorir
