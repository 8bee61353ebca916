#!/usr/bin/env bash
# Builds the survey benchmark in Release and runs it beside the same work in R on the same data
# shape (1,000,000 observations of ten uniform variables, sampling weights, 50 strata of 20
# PSUs, a sampling rate, five groups): _svy of ten means against survey's svymean, a ratio
# against svyratio, and the ten means by group (by() nby(5)) against svyby(..., svymean). The
# design object is made beforehand, as the sample marking it does is part of the timed _svy.
# Prints the median times and their ratios (Dorir / R; below 1 means Dorir is faster).
#   bench/run_svy.sh               1,000,000 observations, 5 runs
#   OBS=200000 RUNS=3 bench/run_svy.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
export OBS=${OBS:-1000000}
export OPENBLAS_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_svy >/dev/null

dorir=$("$build/bin/dorir_bench_svy" "$runs")
r=$(Rscript --vanilla - "$runs" <<'RCODE'
suppressMessages(library(survey))
runs <- as.integer(commandArgs(trailingOnly = TRUE)[1])
n <- as.integer(Sys.getenv("OBS"))
set.seed(1)
Y <- matrix(runif(n * 10), n)
colnames(Y) <- paste0("y", 1:10)
i <- seq_len(n)
c <- 1 + (i - 1) %/% (n / 1000)
dat <- data.frame(Y, w = 1 + 3 * runif(n), c = c, st = 1 + (c - 1) %/% 20, f = 0.01, grp = 1 + i %% 5)
des <- svydesign(ids = ~c, strata = ~st, weights = ~w, fpc = ~f, data = dat)
form <- as.formula(paste("~", paste(colnames(Y), collapse = " + ")))
ms <- function(f) { t0 <- proc.time()[["elapsed"]]; f(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, f) cat(name, sprintf("%.1f", replicate(runs, ms(f))), "\n")
line("svymean", function() m <- svymean(form, des))
line("svyratio", function() m <- svyratio(~y1, ~y2, des))
line("svyby", function() m <- svyby(form, ~grp, des, svymean, covmat = TRUE))
RCODE
)
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
get() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k {$1 = ""; print}' | median; }
echo "_svy, $OBS observations, 10 variables, 50 strata x 20 PSUs, $runs runs (milliseconds, medians)"
printf '%-52s %-30s %10s %10s %7s\n' Dorir R "Dorir ms" "R ms" ratio
row() {
  local a b
  a=$(get "$dorir" "$3"); b=$(get "$r" "$4")
  printf '%-52s %-30s %10s %10s %7s\n' "$1" "$2" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')"
}
row "_svy y1-y10 [pw=w], strata psu fpc" "svymean" svymean svymean
row "_svy y1 y2 [pw=w], type(r) strata psu fpc" "svyratio" svyratio svyratio
row "_svy y1-y10 [pw=w], ... by(grp) nby(5)" "svyby(svymean, covmat = TRUE)" svyby svyby
