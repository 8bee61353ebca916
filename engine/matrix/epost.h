// The steps of ereturn post and ereturn repost over a program's matrices (the handler,
// commands/matrix/ereturnpostcmd.cpp, reads the names and options): the checks of the variance
// (symmetry, missing values, averaging, correlations), of the names of b and V and of the
// estimation sample, and the moves of the matrices and names into the saved estimation state.
#pragma once

#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"

namespace dorir::epost {

// Drops the object name of kind, when there is one; 0.
int droparg(const char* name, int kind);
// The matrix made symmetric: each pair of elements that differ takes their mean.
void makesym(matdf* v);
// A matrix that is not symmetric: RC_CONFORM when not square, else zeroed with its warning; 0.
int nonsymmetric(const char* name, int kind);
// Correlations above 1 in magnitude by no more than 1e-10 are made 1; RC_NOTPOSDEF for larger ones.
int vcechk(matdf* v);
// The columns of b named with equations (all or none, else RC_NAMECONFLICT in *rc).
bool haseqnames(const mstripedf* s, int n, int* rc);
// The names of b against the rows and columns of V (vname null: b's alone), *haveeq set when b
// names equations; 0 or RC_NAMECONFLICT.
int namechk(const char* vname, const char* bname, int ncols, bool* haveeq);
// The equation names of b's columns into "_bn"; 0 or RC_STOREMEM.
int saveqnames(const char* bname);
// The posted names, or the dependent variable's name, carry time-series operators.
bool has_tsops(const char* depname);
// The esample() variable holds only 0 and 1 (var 0: none); 0 or RC_ESAMPLE.
int chkes(int var);
// The esample() variable becomes the estimation sample (var 0: none); 0 or a code.
int postes(int var);
// Renames object name of kind to newname of newkind, when there is one.
void moveobj(const char* name, int kind, const char* newname, int newkind);
// The V steps shared by post and repost: symmetry, missing values, averaging, correlations;
// with fatal a variance not positive definite is RC_NOTPOSDEF, else it is zeroed with its warning.
int checkv(const char* vname, int fatal, const char* caption);

}  // namespace dorir::epost
