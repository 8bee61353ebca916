// Pieces the built-in maximum-likelihood estimators share: the coefficient, gradient and
// Hessian buffers of one fit (matsize and matsize x matsize doubles, allocated once per fit),
// the storing of the results as the saved states "_b" and "VCE", and the saving of an
// estimator's own record.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

// The work arrays of one fit: b and g of matsize doubles, H of matsize x matsize (row stride
// matsize), and a row x of matsize doubles for the evaluators.
struct mlworkdf {
    std::vector<double> b, g, H, x;
};
// 0; a failed allocation passes to the caller.
int mlalloc(mlworkdf* w);

// Stores b (1 x k) as "_b" and the k x k block of H (row stride matsize, symmetric) as "VCE"
// among the saved states. 0 or 950.
int mlstorebv(const double* b, const double* H, int k);
// Stores a 1 x k row as the saved-state matrix name. 0 or 950.
int mlstorerow(const char* name, const double* v, int k);
// Saves rec (size bytes) as the saved state name of usb kind level, k its element count. 0 or
// 950.
int mlsavestate(const char* name, int level, const void* rec, u64 size, int k);
// The outcome's name for e(depvar): operator text and name joined by a period when the outcome
// carries a time-series operator.
std::string mldepname(const char* depvar, const char* depop);
// 1 when a time-series operator appears in the parsed list.
int mlopsinuse();
// The mean of the offset variable over the observations marked in the sample, divided by n
// (0 without an offset).
double mloffsetmean(int offsetvar, double n);

}  // namespace dorir
