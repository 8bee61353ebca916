#!/usr/bin/env bash
# Builds the matrix benchmark in Release and runs it beside the same work in R on the same
# machine (both through the system's BLAS and LAPACK); prints the median times and their ratios
# (Dorir / R; below 1 means Dorir is faster).
#   bench/run_matrix.sh                 sizes 500 and 2000, accum 500 x 100000, 3 runs
#   RUNS=5 SIZES="500" VARS=100 OBS=50000 bench/run_matrix.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-3}
sizes=${SIZES:-"500 2000"}
export VARS=${VARS:-500} OBS=${OBS:-100000}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_matrix >/dev/null

# shellcheck disable=SC2086
dorir=$("$build/bin/dorir_bench_matrix" "$runs" $sizes)

r=$(Rscript --vanilla - "$runs" $sizes <<'RCODE'
args <- as.integer(commandArgs(trailingOnly = TRUE))
runs <- args[1]; sizes <- args[-1]
vars <- as.integer(Sys.getenv("VARS")); obs <- as.integer(Sys.getenv("OBS"))
ms <- function(f) { t0 <- proc.time()[["elapsed"]]; f(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, size, f) cat(name, size, sprintf("%.1f", replicate(runs, ms(f))), "\n")
for (n in sizes) {
  set.seed(1)
  A <- matrix(runif(n * n), n); B <- matrix(runif(n * n), n)
  S <- crossprod(A) + n * diag(n)
  line("product", n, function() C <- A %*% B)
  line("inv", n, function() C <- solve(A))
  line("invsym", n, function() C <- chol2inv(chol(S)))
  line("cholesky", n, function() C <- chol(S))
  line("symeigen", n, function() C <- eigen(S, symmetric = TRUE))
  line("svd", n, function() C <- svd(A))
  line("eigenvalues", n, function() C <- eigen(A, only.values = TRUE))
}
if (vars > 0) {
  X <- matrix(runif(vars * obs), obs)
  line("accum", sprintf("%dx%d", vars, obs), function() C <- crossprod(X))
}
RCODE
)

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
printf '%-12s %-12s %-34s %-30s %10s %10s %7s\n' benchmark size Dorir R "Dorir ms" "R ms" ratio
while read -r name size times; do
  rt=$(printf '%s\n' "$r" | awk -v k="$name" -v s="$size" '$1 == k && $2 == s {$1 = ""; $2 = ""; print}')
  dm=$(printf '%s' "$times" | median)
  rm=$(printf '%s' "$rt" | median)
  case $name in
    product) dc="matrix C = A*B"; rc='A %*% B' ;;
    inv) dc="matrix C = inv(A)"; rc='solve(A)' ;;
    invsym) dc="matrix C = invsym(S)"; rc='chol2inv(chol(S))' ;;
    cholesky) dc="matrix C = cholesky(S)"; rc='chol(S)' ;;
    symeigen) dc="matrix symeigen X v = S"; rc='eigen(S, symmetric = TRUE)' ;;
    svd) dc="matrix svd U w V = A"; rc='svd(A)' ;;
    eigenvalues) dc="matrix eigenvalues re im = A"; rc='eigen(A, only.values = TRUE)' ;;
    accum) dc="matrix accum M = x1-x$VARS, nocons"; rc='crossprod(X)' ;;
  esac
  printf '%-12s %-12s %-34s %-30s %10s %10s %7s\n' "$name" "$size" "$dc" "$rc" "$dm" "$rm" \
    "$(awk -v a="$dm" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')"
done <<< "$dorir"
