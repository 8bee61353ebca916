#!/usr/bin/env bash
# Builds the benchmark of Vuro's decompositions in Release and runs it beside the same work in R
# on the same machine, both through the system's OpenBLAS with one thread: at 1000 x 1000,
# _symeigen_la against eigen(symmetric = TRUE), _svd_la with values only and with all vectors
# against svd(nu = 0, nv = 0) and svd(), _lusolve_la with 1000 right-hand sides and _luinv_la
# against solve(A, B) and solve(A), _hqrdp_la against qr(LAPACK = TRUE), _cholesky against
# chol, invsym against chol2inv(chol()); cross(X, X) of a 100,000 x 100 X against crossprod;
# _fft of 2^20 points against fft. Prints the median times and their ratios (Dorir / R; below 1
# means Dorir is faster).
#   bench/run_vurolinalg.sh          5 runs
#   RUNS=3 bench/run_vurolinalg.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
export OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_vurolinalg >/dev/null

dorir=$("$build/bin/dorir_bench_vurolinalg" "$runs")

r=$(Rscript --vanilla - "$runs" <<'RCODE'
runs <- as.integer(commandArgs(trailingOnly = TRUE)[1])
ms <- function(h) { t0 <- proc.time()[["elapsed"]]; h(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, h) { h(); cat(name, sprintf("%.1f", replicate(runs, ms(h))), "\n") }
set.seed(1)
M <- matrix(runif(1e6), 1000); S <- crossprod(M) + 1000 * diag(1000); B0 <- matrix(runif(1e6), 1000)
X <- matrix(runif(1e7), 100000); H <- complex(real = runif(2^20), imaginary = runif(2^20))
line("symeigen", function() e <- eigen(S, symmetric = TRUE))
line("svdN", function() e <- svd(M, nu = 0, nv = 0))
line("svdA", function() e <- svd(M))
line("lusolve", function() e <- solve(M, B0))
line("luinv", function() e <- solve(M))
line("hqrdp", function() e <- qr(M, LAPACK = TRUE))
line("cholesky", function() e <- chol(S))
line("invsym", function() e <- chol2inv(chol(S)))
line("cross", function() e <- crossprod(X))
line("fft", function() e <- fft(H))
RCODE
)

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
echo "Vuro decompositions beside R, $runs runs (milliseconds)"
printf '%-10s %-42s %-30s %9s %9s %6s\n' benchmark Dorir R "Dorir ms" "R ms" ratio
while read -r name times; do
  case $name in
    symeigen) dc="_symeigen_la(1, A, V, L), 1000 x 1000"; rc="eigen(S, symmetric = TRUE)" ;;
    svdN) dc="_svd_la(A, s)"; rc="svd(M, nu = 0, nv = 0)" ;;
    svdA) dc="_svd_la(A, U, s, Vt)"; rc="svd(M)" ;;
    lusolve) dc="_lusolve_la(A, B), B 1000 x 1000"; rc="solve(M, B0)" ;;
    luinv) dc="_luinv_la(A, rc)"; rc="solve(M)" ;;
    hqrdp) dc="_hqrdp_la(A, tau, p)"; rc="qr(M, LAPACK = TRUE)" ;;
    cholesky) dc="_cholesky(A)"; rc="chol(S)" ;;
    invsym) dc="invsym(S)"; rc="chol2inv(chol(S))" ;;
    cross) dc="cross(X, X), X 100,000 x 100"; rc="crossprod(X)" ;;
    fft) dc="_fft(h), 2^20 points"; rc="fft(H)" ;;
  esac
  dm=$(printf '%s' "$times" | median)
  rm=$(printf '%s\n' "$r" | awk -v k="$name" '$1 == k {$1 = ""; print}' | median)
  printf '%-10s %-42s %-30s %9s %9s %6s\n' "$name" "$dc" "$rc" "$dm" "$rm" "$(awk -v a="$dm" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')"
done <<< "$dorir"
