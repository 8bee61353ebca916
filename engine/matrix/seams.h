// The hooks of the matrix floor (engine/matrix): what it asks of the floors above, with the
// programs that need each filled (engine/base/seams.h). install_matrix() fills the hooks and
// tables of lower floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// anova_coef_hook (engine/matrix/matexpr.h: the coefficients of an anova or manova fit named in a
//   matrix expression (estimation)): required in dorir-wx and DorirWX.
#define DORIR_MATRIX_SEAMS(X) \
    X(anova_coef_hook, SEAM_BOTH, anova_coef_hook)

std::span<const seamdf> seams_matrix();

// Fills, once however often it is called:
//   engine/matrix/estheld.cpp: the step of discard that drops held estimates
void install_matrix();

}  // namespace dorir
