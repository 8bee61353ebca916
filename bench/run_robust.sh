#!/usr/bin/env bash
# Builds the robust-variance benchmark in Release and runs it beside the same work in R on the
# same data shape (1,000,000 observations, 10 coefficients: 9 uniform covariates and the
# constant, a uniform score): _robust with cluster() (1,000 clusters) against sandwich's
# vcovCL(type = "HC0", cadjust = FALSE) of a linear fit with those scores as residuals;
# _robust with strata(50) psu(20 per stratum) fpc() against survey's svytotal of the 10 score
# columns on that design (the design object made beforehand); _huber against vcovHC(type =
# "HC0") (the fit made beforehand); _svy of the ten variables' means under strata, PSUs,
# sampling weights and the rate against svymean, of a ratio against svyratio, and of the means
# in five groups (by() nby(5)) against svyby(..., svymean, covmat = TRUE) (the design object
# made beforehand). Prints the median times and their ratios (Dorir / R; below 1 means Dorir is
# faster). Single-threaded BLAS on both sides.
#   bench/run_robust.sh            1,000,000 observations, 5 runs
#   OBS=200000 RUNS=3 bench/run_robust.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
export OBS=${OBS:-1000000}
export OPENBLAS_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_robust >/dev/null

dorir=$("$build/bin/dorir_bench_robust" "$runs")
r=$(Rscript --vanilla - "$runs" <<'RCODE'
suppressMessages({ library(sandwich); library(survey) })
runs <- as.integer(commandArgs(trailingOnly = TRUE)[1])
n <- as.integer(Sys.getenv("OBS"))
set.seed(1)
X <- matrix(runif(n * 9), n)
s <- runif(n) - 0.5
y <- X[, 1] + X[, 2] + s
cl <- 1 + (seq_len(n) - 1) %/% 1000
st <- 1 + (cl - 1) %/% 20
fit <- lm(y ~ X)
Z <- cbind(X, 1) * s
dat <- data.frame(Z, cl, st, f = 0.01)
des <- svydesign(ids = ~cl, strata = ~st, fpc = ~f, data = dat)
form <- as.formula(paste("~", paste(names(dat)[1:10], collapse = " + ")))
dsv <- data.frame(X, s, w = 1 + 3 * runif(n), cl, st, f = 0.01, grp = 1 + seq_len(n) %% 5)
dessv <- svydesign(ids = ~cl, strata = ~st, weights = ~w, fpc = ~f, data = dsv)
formsv <- as.formula(paste("~", paste(names(dsv)[1:10], collapse = " + ")))
ms <- function(f) { t0 <- proc.time()[["elapsed"]]; f(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, f) cat(name, sprintf("%.1f", replicate(runs, ms(f))), "\n")
line("vcovCL", function() V <- vcovCL(fit, cluster = cl, type = "HC0", cadjust = FALSE))
line("svytotal", function() V <- vcov(svytotal(form, des)))
line("vcovHC", function() V <- vcovHC(fit, type = "HC0"))
line("svymean", function() m <- svymean(formsv, dessv))
line("svyratio", function() m <- svyratio(~X1, ~X2, dessv))
line("svyby", function() m <- svyby(formsv, ~grp, dessv, svymean, covmat = TRUE))
RCODE
)
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
get() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k {$1 = ""; print}' | median; }
echo "_robust, _huber and _svy, $OBS observations x 10 variables, $runs runs (milliseconds, medians)"
printf '%-44s %-30s %10s %10s %7s\n' Dorir R "Dorir ms" "R ms" ratio
row() {
  local a b
  a=$(get "$dorir" "$3"); b=$(get "$r" "$4")
  printf '%-44s %-30s %10s %10s %7s\n' "$1" "$2" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')"
}
row "_robust s, cluster(c)" "vcovCL(HC0, cadjust = FALSE)" robustcl vcovCL
row "_robust s, strata(st) psu(c) fpc(f)" "svytotal(score columns)" robustsvy svytotal
row "_huber s one" "vcovHC(HC0)" huber vcovHC
row "_svy x-s [pw=w], strata psu fpc" "svymean" svymean svymean
row "_svy x x2 [pw=w], type(r) strata psu fpc" "svyratio" svyratio svyratio
row "_svy x-s [pw=w], ... by(grp) nby(5)" "svyby(svymean, covmat = TRUE)" svyby svyby
