// Factor-variable terms: a variable list of terms (variables, factors and interactions of
// factors and continuous variables) parsed into a term table kept in the named-object store,
// the parsed variable list of the variables the terms use, and the testfv and dumpfv commands.
#pragma once
#include <span>

#include "engine/base/base.h"

namespace dorir {

struct rcpdf;

// Named-object kinds of the records of one factor-variable list.
enum : int {
    FV_TOC = 3795,           // "fv_toc": the table of contents
    FV_TERMLOCS = 3845,      // "fv_termlocs": the term table
    FV_VARTERM = 3895,       // a variable term, under its name
    FV_VARINFO = 3945,       // "fv_varinfo"
    FV_FACTOR = 3995,        // a factor term, under the factor's name as typed
    FV_FACTORINFO = 4045,    // "fv_factorinfo"
    FV_FACTORLEVELS = 4095,  // "fv_factorlevels"
    FV_FACTORMEANS = 4145,   // "fv_factormeans"
    FV_INTER = 4195,         // "fv_interaction"
    FV_INTERINFO = 4245,     // "fv_interactioninfo"
    FV_INTERLEVELS = 4295,   // "fv_interlevels"
    FV_INTERMEANS = 4345,    // "fv_intermeans"
    FV_IVARLOCS = 4395,      // "fv_ivarlocs"
    FV_IVAR = 4445,          // an implicit variable, under the term's name
};

constexpr int FV_MAXMEMBERS = 20;  // factors, and continuous variables, of one interaction

struct fvtermdf;

// The table of contents of one list.
struct fvtocdf {
    i32 state;          // 0 being made, 1 made, 2 terms parsed, 4 levels set, 5 implicit variables built
    i32 nterms;         // entries in the term table
    i32 nvars;          // variable terms
    i32 nfactors;       // factor terms
    i32 ninteractions;  // interaction terms
    i32 N;              // observations used
    double sumw;        // sum of weights
    i32 nivars;         // implicit variables built
    i32 ndropped;       // implicit variables dropped
    fvtermdf** terms;   // the term table (maxvrl slots)
    void** ivars;       // the implicit-variable table (matsize slots)
    u8 rebuild;         // operator terms became work variables; the varlist must be rebuilt
};

// A term: a variable (type 0), a factor (1) or an interaction (2, which uses only omit, type and
// info).
struct fvtermdf {
    u8 omit;          // the term's implicit variable was dropped
    i32 type;         // 0 variable, 1 factor, 2 interaction
    void* info;       // fvvarinfodf, fvfactorinfodf or fvintinfodf
    i16 varnum;       // the variable read for the term
    char fname[33];   // factors: the name as typed
    rcpdf* recipe;    // variables: the time-series recipe, null for a plain variable
    i16 opvar;        // variables: the variable the recipe applies to
    char name[33];    // variables: the name the term is stored under
};

struct fvvarinfodf {
    double mean;  // the variable's mean
    u8 computed;  // the mean is set
};

struct fvfactorinfodf {
    double* means;   // level shares
    i32* levels;     // level values
    i32 nlevels;     // number of levels
    i32 basepref;    // 0 none given, 1 most frequent level, 2 a given value, 3 no base
    i32 baseval;     // the given base value
};

struct fvintinfodf {
    fvtermdf* factors[FV_MAXMEMBERS];  // the factor terms
    fvtermdf* vars[FV_MAXMEMBERS];     // the continuous variable terms
    double* means;                     // level-combination means
    i32* levels;                       // level combinations (nlevels blocks of 20)
    i32 nlevels;                       // number of combinations
    i32 nfactors;                      // factors in use
    i32 nvars;                         // continuous variables in use
};

extern u8 use_fv;  // parameter information is in the factor-variable layout

int fvlist();
fvtocdf* fv_new_toc();
fvtermdf* fv_new_interaction();
int fv_getterms(fvtocdf* toc);
int fv_getvarlistel(fvtocdf* toc);
int fv_gettermlist(fvtocdf* toc);
int fv_getfactor(fvtermdf* term, fvfactorinfodf* info);
// Reads a factor's base clause after its "(" up to the closing ")".
int fv_getbasecat(fvfactorinfodf* info, int varnum);
// Reads the continuous variable of a c.(name) term; its name as typed into name (cut to fit;
// 33 bytes hold it). 0 or a return code (printed).
int fv_getcontvar(int* varnum, std::span<char> name);
int fv_opervlist(fvtocdf* toc);
int fv_save_var(fvtermdf** out, fvtocdf* toc, int varnum, const char* name, int addterm);
int fv_save_factor(fvtermdf** out, fvtocdf* toc, const fvtermdf* term, const fvfactorinfodf* info, int addterm);
int fv_save_interaction(fvtocdf* toc, fvtermdf* interaction);
int fv_rcpattach(fvtocdf* toc, int varnum, const rcpdf* recipe);
void fv_cleanup();
// Clears use_fv; sets it when the current table has factors or interactions (171 when the
// table's levels are not set yet).
int fv_set_use_fv();
// The spelled recipe with its dot followed by the variable's name (the name alone for null).
const char* fv_realopvarname(const rcpdf* recipe, int var);

}  // namespace dorir
