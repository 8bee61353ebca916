#!/usr/bin/env bash
# Builds the multivariate benchmark in Release and runs it beside the same work in R on data of
# the same shape: _KDE gaussian of 10,000 observations at 10,000 points against the direct sum
# colSums(dnorm(outer(x, at, "-")/h)); _LOWESS of 20,000 points with bwidth(.3) against
# lowess(x, y, f = .3, iter = 0, delta = 0); factor_cmd8, pcf of 10^6 x 20 against
# eigen(cor(X)); factor_cmd8, ml factors(3) of 10^5 x 12 against factanal(X, 3). Prints the
# median times and their ratios (Dorir / R; below 1 means Dorir is faster).
#   bench/run_multivar.sh
#   RUNS=1 bench/run_multivar.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-3}
nkde=10000 nlow=20000 npcf=1000000 nml=100000

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_multivar >/dev/null

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }

dorir=$(OPENBLAS_NUM_THREADS=1 "$build/bin/dorir_bench_multivar" "$nkde" "$nlow" "$npcf" "$nml" "$runs")
r=$(OPENBLAS_NUM_THREADS=1 Rscript --vanilla - "$nkde" "$nlow" "$npcf" "$nml" "$runs" <<'RCODE'
args <- as.numeric(commandArgs(trailingOnly = TRUE))
nkde <- args[1]; nlow <- args[2]; npcf <- args[3]; nml <- args[4]; runs <- args[5]
set.seed(1)
ms <- function(f) { t0 <- Sys.time(); f(); as.numeric(difftime(Sys.time(), t0, units = "secs")) * 1000 }
x <- runif(nkde); h <- .05
xl <- runif(nlow); yl <- sin(6 * xl) + runif(nlow)
a <- runif(npcf); b <- runif(npcf)
X <- sapply(1:20, function(j) (if (j %% 2) a else b) + runif(npcf))
lat <- cbind(runif(nml), runif(nml), runif(nml))
Y <- sapply(1:12, function(j) lat[, j %% 3 + 1] + runif(nml))
k <- l <- p <- m <- numeric(0)
for (i in seq_len(runs)) {
  k <- c(k, ms(function() f <<- colSums(dnorm(outer(x, x, "-") / h)) / (nkde * h)))
  l <- c(l, ms(function() s <<- lowess(xl, yl, f = .3, iter = 0, delta = 0)))
  p <- c(p, ms(function() e <<- eigen(cor(X), symmetric = TRUE)))
  m <- c(m, ms(function() fa <<- factanal(Y, 3)))
}
cat("kde", sprintf("%.2f", k), "\n")
cat("lowess", sprintf("%.2f", l), "\n")
cat("pcf", sprintf("%.2f", p), "\n")
cat("ml", sprintf("%.2f", m), "\n")
RCODE
)
echo "kernel density, lowess and factor analysis, $runs runs (milliseconds)"
printf '%-8s %10s %10s %7s\n' benchmark "Dorir ms" "R ms" ratio
while read -r name times; do
  rt=$(printf '%s\n' "$r" | awk -v k="$name" '$1 == k {$1 = ""; print}')
  dm=$(printf '%s' "$times" | median)
  rm=$(printf '%s' "$rt" | median)
  printf '%-8s %10s %10s %7s\n' "$name" "$dm" "$rm" "$(awk -v a="$dm" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')"
done <<< "$dorir"
