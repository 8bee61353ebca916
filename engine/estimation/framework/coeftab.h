// The coefficient table every estimator prints (the oo_ family): 78 columns, a 13-column stub
// of names, a vertical bar and 64 columns of numbers (coefficient, standard error, t or z,
// p-value, confidence interval), its rules and column header, the maximum-likelihood header,
// and the stubs with time-series operators.
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

struct s_qdv;
struct mstripedf;

// One row of the table, filled by fillcoef.
struct coefrowdf {
    double coef;   // coefficient, or its exponential with eform
    double se;     // standard error (eform: exp(b) times it)
    double stat;   // b / se; missing when its absolute value exceeds 9999
    double pval;   // two-sided p-value
    double lower;  // lower confidence bound
    double upper;  // upper confidence bound
    double crit;   // input: critical value of the interval (missing: no interval)
    int df;        // input: residual degrees of freedom (negative: normal, z)
};

// The dependent-variable name waiting to be printed in the header, and whether a pending name
// was printed on the current header line.
extern std::string lastdep;
extern u8 header_in_process;

void oo_init();
void oo_init_straightline();
void oo_close();
void oo_closeplus();
void drawline();
void oo_stub(const char* name);
void oo_depvar(const char* name);
void oo_chdr(const char* label);
void oo_chdr_noV(const char* label);
void old_oo_chdr(int df, const char* label);
void oo_rchdr(int df, const char* label, const char* name, const char* prefix, int straight, int beta);
int oo_ccoef(int eform, int nanc, int row);
int oo_ccoef2(int eform, int nanc, int row, int first, int end, int offeq, int hasV);
int old_oo_ccoef(int eform, int nanc, int df, int row);
int old_oo_ccoef2(int eform, int nanc, int df, int row, int first, int end, int offeq, int hasV);
void oo_ml1(const s_qdv* rec, const char* title);
void oo_ml2(const s_qdv* rec);
void fillcoef(int eform, coefrowdf* r, double b, double var);
// Writes the stub of row i: from element i of stripe (count elements), or, with stripe null
// and count -1, from entry i of the parsed variable list. width is the stub's width with the
// bar (14 in every table). Summaries use it too.
void divarstub(const mstripedf* stripe, int i, int count, int width);
// An operator line: the operator text (without its dot; "" shows "--") right-aligned in the
// stub, cut into pieces when it does not fit.
void display_operator(const char* op, int width);
void outlongname(const char* name, const char* prefix, int straight);
void outputoffset(int eq);
// The offset (isexp 0) or exposure (isexp 1) variable of equation eq (-1: the only one).
std::string getoffsetstr(int* isexp, int eq);
void spoutbar(int straight);
int prtol(double x);
int displayll(const char* label, double x);
void reformsb(const char* fmt, int n, double x);
// The level text of the interval header ("95", "99.5"), with the decimal comma when set.
std::string levelstr();

}  // namespace dorir
