// Analysis of variance: the model record of an anova fit with its terms and cells, the term
// sets of hypotheses, the design pass, the generalised inverse and hypothesis matrices, the
// sums-of-squares tests, the anova table, the repeated-measures analysis and its tables, the
// coefficient labels, the saved state "anova" with its vector form, and the pieces that test
// and predict use after an anova fit.
//
// Design columns are numbered 0..ny-1 the dependent variables (one for anova, several for
// manova), ny the constant, ny+1.. the cells. After the column ordering the cells are numbered
// term by term in term-number order and, within a term, in level order. Coefficient index a is
// design column a + ny with a constant and a + ny + 1 without. manova keeps its model in the
// same record (manova.h), so the terms, their parser, the design pass and the hypothesis rows
// serve both commands.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

struct cmdline;

// One cell (design column) of a term: its column and, per variable of the term, the level
// code (0 for a continuous variable) and the value (float missing for a continuous variable).
struct anorowdf {
    i16 col = 0;
    std::vector<i16> lev;
    std::vector<float> val;
};

// One term: variables as indexes into the model's variables, the operator after each (1 "*",
// 2 "|", 0 after the last), the error-term link (list position; -1 the residual; -2 an error
// term tested against nothing), the term number (place of its columns) and its cells.
struct anotermdf {
    i32 errterm = -1;
    i16 termno = 0;
    u8 hascont = 0;
    std::vector<i16> vidx;
    std::vector<u8> op;
    std::vector<anorowdf> rows;
    int nv() const { return static_cast<int>(vidx.size()); }
    int nlev() const { return static_cast<int>(rows.size()); }
};

// The model record.
struct anova_struct {
    double ymean = 0;       // the weighted mean taken off the dependent variable (dev)
    i16 depvar = 0;         // 1-based variable number of the dependent variable
    i16 ny = 1;             // design columns before the constant (dependent variables)
    char depname[34] = "";  // its name
    std::vector<i16> vars;  // 1-based variable numbers of the model variables, first appearance
    std::vector<u8> vtype;  // per model variable: 0 categorical, 1 continuous, 2 unclassified
    i32 varcap = 0;         // room for model variables
    i16 ncols = 0;          // cells made, the constant not counted
    u8 hascons = 1;         // the model has a constant
    u8 dev = 1;             // the dependent variable is centred before accumulation
    u8 sstype = 1;          // 1 partial, 2 sequential
    u8 scalewgt = 1;        // no weights or aweights (0 for fweights)
    std::vector<anotermdf> terms;  // the terms in list order
    i32 termcap = 0;        // room of the stored term list in bytes
    i32 wsize = 0;          // matsize when the record was made
    std::string cmdline;    // "anova" and the rest of the line (new models only)

    int nvars() const { return static_cast<int>(vars.size()); }
    int nterms() const { return static_cast<int>(terms.size()); }
    int k() const { return ncols + hascons; }
    // Coefficient index of a design column.
    int coefof(int col) const { return hascons ? col - ny : col - ny - 1; }
    // Design column of a coefficient index.
    int colof(int coef) const { return hascons ? coef + ny : coef + ny + 1; }
};

// The options of one anova command.
struct anooptdf {
    u8 anova = 1, regress = 0, output = 1, detail = 0;
    int nrep = 0;
    int repvars[4] = {0, 0, 0, 0};
    int bseterm = -1;   // list position of the bse() term
    int bseunit = -1;   // variable number of bseunit()
    int grouping = -1;  // variable number of grouping()
};

// A set of terms (each a list of variable indexes) to be tested.
struct anotdf {
    int nt = 0;
    int nu = 0;
    std::vector<int> ends;   // one past the last entry of each term in tvars
    std::vector<i16> tvars;  // the terms' variable indexes, term after term
    std::vector<i16> svars;  // tvars with each term's segment sorted
    std::vector<i16> uvars;  // the sorted distinct indexes of all terms
    std::vector<u8> tops;    // the operators, parallel to tvars
};

// ---- term list (anoterms.cpp) -------------------------------------------------------------
// Bytes of a term's stored record and of the stored list (the records and the end word).
int termbytes(const anotermdf& t);
int termstotallength(const anova_struct& m);
// Room for the term list of a new model: 88 x matsize within [40000, 4194304].
int getmaxdtasiz();
// The model's term list from the tokenizer (up to a keyword), the classes of its variables
// (category() class() continuous()), the check of repeated categorical variables and the term
// numbers. 0 or a code (the refusals printed).
int anoparseterms(anova_struct* m);
// A variable named by name (0 or the printed code); the words of an option into a list.
int anofindv(const char* name, int* var);
int anooptwords(const char* name, int minabbrev, int maxwords, int size, std::vector<std::string>* out);
int settype(anova_struct* m);
int chkdup(anova_struct* m);
// A new model record (empty term list, matsize work size).
void anonew(anova_struct* m);
// Index of a variable number among the model variables, -1 when absent.
int ano_stvn(const anova_struct& m, int varnum);
// 1 when the term at pos has exactly these variable numbers in any order.
int anosamevar(const anova_struct& m, int pos, const int* varnums, int n);
// Appends a term (variables, operators); afterslash makes it the error term of the terms
// waiting for one. 0 or 146.
int postterm(anova_struct* m, const int* varnums, int n, const u8* ops, int afterslash);
void setlasterr(anova_struct* m, int value);
// Numbers the terms by ascending size (the exchange procedure).
void sortterm(anova_struct* m);
// Position of the term numbered number, -1 when none.
int termfind(const anova_struct& m, int number);
// Term sets.
void anosett(const anova_struct& m, int pos, anotdf* set);
void anoinitt(anotdf* set);
int anoverit(const anova_struct& m, anotdf* set);
int interm(const anova_struct& m, const i16* sorted, int n);
int compterm(const anova_struct& m, int pos, const anotdf& set);
int anosettv(const anova_struct& m, const anotdf& set, std::vector<int>* rows1, std::vector<int>* rows2);
// Coefficient labels: the term and cell of a design column; a one-line name; three stub lines.
bool findterm2(const anova_struct& m, int col, int* pos, int* row);
std::string anoterm(const anova_struct& m, int coef, const std::vector<std::string>& vn);
void anohead(const anova_struct& m, int coef, const std::vector<std::string>& vn, std::string* l1, std::string* l2,
             std::string* l3);
// The stub of a term in up to four lines of the width (names abbreviated to 11); a term that
// needs more ends its fourth line with "etc.".
void anostub(const anova_struct& m, int pos, const std::vector<std::string>& vn, int width, std::string lines[4]);
// The term's full name: its variables joined by their operators.
std::string termname(const anova_struct& m, int pos, const std::vector<std::string>& vn);

// ---- the saved state (anostate.cpp) ---------------------------------------------------------
// The stored term list (records and end word) and its reader: nterms records from T bytes,
// each field checked against the model (its variables and columns); swap reverses the bytes.
std::vector<u8> anotermlist(const anova_struct& m);
bool anoreadterms(const u8* p, int T, int nterms, bool swap, anova_struct* m);
constexpr int USB_ANOVA = 14;
// Saves the model as "anova" (length field k). 0 or 950.
int dynsave_anova_struct(const anova_struct& m, int k);
// Loads the saved state (payload null: the object "anova"). false when absent or malformed.
bool malloc_and_load_anova_struct(anova_struct* m, const void* payload = nullptr, int length = -1);
// The vector form: 20 reals and 4 byte strings.
int get_usb_anova(const void* payload, std::vector<double>* real, std::vector<std::string>* str);
int put_usb_anova(const char* name, const std::vector<double>& real, const std::vector<std::string>& str);
// The names of the model variables saved with the fit ("vn").
bool loadvn(std::vector<std::string>* vn);

// ---- design, inverse, hypotheses (anodesign.cpp) ----------------------------------------------
// Saved-state matrices: store rows x cols of a row-major array; fetch one densely (false when
// absent); drop one.
bool anostore(const char* name, u32 type, const double* src, int ld, int rows, int cols);
bool anofetch(const char* name, std::vector<double>* dst, int* rows, int* cols);
void anodrop(const char* name);
// The pass over the data into X'X (dimension ncols + 2, leading dimension *ld) over the
// observation range, if clause and weight of line; 0 or a code. With repeated measures, *sample
// receives the sample's observation numbers and *wfac their weight factors.
int anobuild(const cmdline& line, anova_struct* m, const anooptdf& o, std::vector<double>* xx, int* ld,
             std::vector<int>* sample, std::vector<double>* wfac);
// The same pass over several dependent variables yv (m->ny of them); ymeans receives the
// weighted means taken off them (0 when not centred), nobs the observation count (the sum of
// the scaled weights).
int anodesign(const cmdline& line, anova_struct* m, const std::vector<i16>& yv, std::vector<double>* ymeans,
              std::vector<double>* xx, int* ld, bool keepsample, std::vector<int>* sample, std::vector<double>* wfac);
int anonumb(anova_struct* m);
// The level report of the categorical variables; manova's (closing) ends with a rule line,
// printed also when no variable is categorical.
int anorptlv(const anova_struct& m, const std::vector<std::string>& vn, bool closing = false);
int anormat(anova_struct* m, std::vector<double>* xx, int ld);
// The inverse step (line gives the weight kind); A receives X'X over the coefficients (k x k).
int anohermi(const cmdline& line, anova_struct* m, const std::vector<double>& xx, int ld, std::vector<double>* A);
// Rounds the entries of a product that lie within 1e-7 of an integer below 32000.
double anoclean(double x);
// Stores "H" for the term set; ntest receives the number of its rows and labels, when given,
// the coefficient index of each row. 0 or a code.
int anohypo(const anova_struct& m, const anotdf& set, int* ntest, std::vector<int>* labels = nullptr,
            const char* lname = "L", const char* hname = "H");
// The regression step: coefficients, sums of squares, statistics and e(); with X'X (k x k)
// the coefficients get one step of refinement. 0 or a code.
int anoreg2(double shift, const std::vector<double>* A = nullptr);

// ---- tests (anotests.cpp) ----------------------------------------------------------------------
int anotest(double* ss, double* F, int* df, double mse);
int anoobtainf(const anova_struct& m, int pos, double* ss, double* F, int* df, double mse);
int anossh(const anova_struct& m, int pos, double* ss, int* df, double mse);
int anosshmore(const anova_struct& m, int t, int e, int dfm, int cumdf, double* ss, double mss, double cumss, int* df);
int getdf(const anova_struct& m, int pos, int* df);

// ---- tables (anotab.cpp) -----------------------------------------------------------------------
struct s_pa;
// One term's test: SS, df and F, the denominator df of F, and the error term's SS and df.
struct anotstat {
    double ss = 0, F = 0, sse = 0;
    int df = 0, dfe = 0, dfden = 0;
};
// Every term's test for the kind of sums of squares (1 partial, 2 sequential), computed; or
// read from e() as the fit posted it.
int anostats(const anova_struct& m, const s_pa& st, int sstype, std::vector<anotstat>* out);
void anostored(const anova_struct& m, const s_pa& st, std::vector<anotstat>* out);
int anotab(const anova_struct& m, int display);
// The stub lines of a row ("%24s {c |} " each), the numbers on the last.
void anostubs(const std::string stub[4]);
// The table's heading, rows and separator lines. dfw is the width of the df column: 6, or one
// more than the digits of the largest df of the table when that has 6 or more, so that the
// column never runs into the sums of squares on its left (anodfw).
int prtot(int sstype, int stubw, int dfw = 6);
void anoline(const std::string stub[4], int df, int dfden, double ss, double F, int dfw = 6);
void seperat(int stubw, int dfw = 6);
int anodfw(int maxdf);
int findstublen(const anova_struct& m, const std::vector<std::string>& vn);
// The regression-style coefficient table of an anova fit.
int anoreg3(const anova_struct& m);

// ---- repeated measures (anorep.cpp) ------------------------------------------------------------
int dorep(const anova_struct& m, const anooptdf& o, const std::vector<int>& sample, const std::vector<double>& wfac);
int reptab(const anova_struct& m, int stubw, int recompute);

// ---- after the fit (anoafter.cpp) ----------------------------------------------------------------
// The test of terms after anova (the text at the tokenizer): 0 or a code; -1 when no terms
// were named, for the Wald test of the rows accumulated so far.
int refute();
// The covariate vector of one observation for predict: x over k coefficients; false when the
// observation is missing a value or matches no cell. map: dataset variable per model variable.
bool anoload(const anova_struct& m, const std::vector<int>& map, int obs, double consval, std::vector<double>* x);

}  // namespace dorir
