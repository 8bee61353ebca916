// What an estimator needs of a parsed factor-variable list (engine/parse/fvterms.h): the sample
// size and sum of weights over the marked sample, the levels of each factor and interaction
// with their weighted shares, the mean of each variable term, operator terms materialised
// into work variables, and the implicit variables (one per variable term). The accessors
// fv_parinfo_* fall back to the caller's command line (cmdline) when the list has no factors;
// the sample range and weight are the command line's.
#pragma once
#include "engine/base/base.h"
#include "engine/base/loopstate.h"
#include "engine/parse/fvterms.h"

namespace dorir {

// One implicit variable (named-object kind FV_IVAR, under its term's name).
struct fvivardf {
    i32 type;          // 0 variable (1 factor and 2 interaction are not built)
    fvtermdf* term;    // its term
    void* info;        // the term's information record
};

int fv_parinfo_lnvar(const cmdline& line);
double fv_parinfo_data(const cmdline& line, int i, int obs);
int fv_parinfo_drop(int i);
int fv_parinfo_ivars();
int fv_parinfo_setinfo(const cmdline& line);
// Materialises the operator terms and, when that changed the list, rebuilds line's list from
// the terms and makes it the command's list (publish_cmdline); without factors, rcpfixvarlist.
int fv_parinfo_fixrcp(cmdline* line);

// Workers on a table of contents; each returns 0 or a return code.
int fv_setinfo(const cmdline& line, fvtocdf* toc);
int fv_build_ivars(fvtocdf* toc);
int fv_drop(fvtocdf* toc, int k);
double fv_mean(const fvtocdf* toc, int k);
double fv_sum(const fvtocdf* toc, int k);
double fv_data(const fvtocdf* toc, int k, int obs);
int fv_fixrcp(const cmdline& line, fvtocdf* toc);
int fv_fixvarlist(cmdline* line, fvtocdf* toc);
void fv_report(const fvtocdf* toc);

}  // namespace dorir
