#!/usr/bin/env bash
# Accuracy of the estimators at their default tolerances against R, and of the functions under
# them against mpmath and exact rational arithmetic: bench/estimates_accuracy.py holds the
# cases (the mends' own small cases and three generated designs per estimator) and prints the
# smallest LRE per estimator for the coefficients, standard errors, e(ll) and predictions, and
# per function. Targets: LRE >= 10 for the standard errors at the default tolerance, >= 12 for
# the predictions, summarize's moments and the derivative functions. DORIR names the program
# (default: the Release build); DORIR_LRE_WHERE=1 prints where each smallest LRE occurs.
#   bench/estimates_accuracy.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" --bench
if [ -z "${DORIR:-}" ]; then
  build="$top/build/bench"
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
  cmake --build "$build" --target dorir-wx >/dev/null
  DORIR="$build/bin/dorir-wx"
fi
exec /usr/bin/python3 "$top/bench/estimates_accuracy.py" "$DORIR"
