// The matrix library: whole-matrix operations named by kind-prefixed names (a family letter
// 'm' user, 'r' r(), 'e' e(), any other letter a pending return() matrix, followed by the
// name). Each operation reads its operands from the store, builds its result, stores it under
// the result's name with row and column stripes derived from the operands, and returns 0 or
// a return code (111 absent operand, 198 bad size, 503 shapes, 504 missing values, 908 beyond
// matsize, 950 store refused). The arithmetic runs in BLAS kernels when no operand holds a
// missing value; the element rules below apply when some do.
#pragma once
#include <new>
#include <span>
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/matrix/matstore.h"

namespace dorir {

// ---- names and kinds ---------------------------------------------------------------------------
int mxnmt(const char* pname);  // data kind
int mxnrt(const char* pname);  // row-stripe kind
int mxnct(const char* pname);  // column-stripe kind
int mxnst(const char* pname);  // kind of the same-named scalar
// letter followed by name (at most 32 characters kept) into out (cut to fit; 34 bytes hold
// it); returns out.
char* mxnmake(std::span<char> out, const char* name, char letter);
// The data kind of a family letter.
int letterkind(char letter);

// ---- making, finding, erasing ------------------------------------------------------------------
int umatmake(matdf* h, const char* pname, u32 type, int rows, int cols);
int umatmustset(const char* name, int kind, matdf* h);
void umaterase(const char* name, int kind);
int umatnotmiss(const matdf* h, u8 lower, const char* label);
int notmissmsg(const char* label);
int umatcnvto(u32 type, const char* name, int kind);

// ---- copying and moving -------------------------------------------------------------------------
int umatcopy(const char* dst, const char* src, u8 erasefirst);
int umatrename(const char* dst, const char* src, u8 replacedst);
int umatget(const char* dst, const char* src);
int umatmk1x1(const char* pname, u8 placeholder, u8 erasefirst, double value);
int umatfixstripe(const char* pname);
int umatfixastripe(const char* name, int kind, char letter);

// ---- computing ------------------------------------------------------------------------------------
int umatmult(const char* res, const char* a, const char* b, u8 keep);
int umatmults(const char* res, const char* a, u8 keep, double s);
int umatsum(const char* res, const char* a, const char* b, u8 keep);
int umatsumip(const char* x, const char* y, int mode);
int umathadam(const char* res, const char* a, const char* b, u8 keep);
int umathadamip(const char* x, const char* y, int mode);
int umatcomma(const char* res, const char* a, const char* b, u8 keep);
int umatslash(const char* res, const char* a, const char* b, u8 keep);
int umatkron(const char* res, const char* a, const char* b, u8 keep);
int umatvec(const char* res, const char* a, u8 keep);
int umattranspose(const char* res, const char* a, u8 keep);
int umatdiag(const char* res, const char* v, u8 keep);
int umatvecdiag(const char* res, const char* a, u8 keep);
int umatmkid(const char* res, double n);
int umatmkj(const char* res, double r, double c, double z);
int umatunif(const char* res, double r, double c);
int umatextract(const char* res, const char* a, double r1, double r2, double c1, double c2);
int mfextr(const char* res, const char* a, int r1, int c1, int r2, int c2);
int umatlookup(double* first, double* last, const char* pname, int which, const char* text);

// ---- inverses and kin (matinv.cpp) -------------------------------------------------------------------
int umatnsinv(const char* res, const char* a, u8 keep);
int umatsyminv(const char* res, const char* a);
int umatcholesky(const char* res, const char* a, u8 keep);
int umatsweep(const char* res, const char* a, u8 keep, double k);
int umatcorr(const char* res, const char* a, u8 keep);
// Inverts an n x n row-major matrix in place by LU; 0 or 504 (singular, printed).
int lu_invert(double* a, int n);

// ---- stripes ----------------------------------------------------------------------------------------
int cpstripes(const char* dst, const char* src, u8 dropifnone);
int cpastripe(const char* dst, int dwhich, const char* src, int swhich, u8 dropifnone);
int cpstripesexch(const char* dst, const char* src);
int addtostripe(const char* dst, int which, const char* a, const char* b, int na, int nb);

// ---- shared helpers -----------------------------------------------------------------------------------
// s without the blanks around it.
std::string strtrim(const std::string& s);
// A dense row-major copy of a matrix (any storage type); throws std::bad_alloc.
std::vector<double> matdense(const matdf* h);
// Stores rows x cols of a row-major array (leading dimension ld) as matrix res with the storage
// type; on failure erases the result family and returns 950.
int umatstore(const char* res, u32 type, const double* src, int ld, int rows, int cols);

// The routine behind get(): copies the saved-state matrix name into "<mat1>" (ereturn post).
int mfget2(const char* name);

}  // namespace dorir
