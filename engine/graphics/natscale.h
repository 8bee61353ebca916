// Nice axis scales: the numeric scale of ACM Algorithm 463 (Lewart, "Algorithm 463: Algorithms
// SCALE1, SCALE2, and SCALE3 for determination of scales on computer generated plots", CACM
// 16(10), 1973) with a scoring search over the tick count, and the date scale that may step in
// a coarser time unit and put its ticks on period boundaries.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// Time units of the date scale.
enum : int { TU_DAILY = 1, TU_WEEKLY = 2, TU_MONTHLY = 4, TU_QUARTERLY = 8, TU_HALFYEARLY = 16, TU_YEARLY = 32 };
constexpr int TS_NVALS = 200;

// The nice scale of x1..x2 with about nwant ticks: the tick count; first and last tick and the
// step through min, max and delta.
int natscale2(int nwant, double* min, double* max, double* delta, double x1, double x2);
// The date scale of x1..x2 in unit: the tick count; vals holds the step (second entry
// missing) or the ticks followed by a missing value.
int tsnatscale2(int nwant, double* min, double* max, int unit, double* vals, double x1, double x2);

// The commands; tsnatscalecmd also serves gdi tsnatscale (it reads the rest of the line).
int natscalecmd_wrk();
int tsnatscalecmd_wrk();

}  // namespace dorir
