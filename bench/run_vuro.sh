#!/usr/bin/env bash
# Builds the Vuro benchmark in Release and runs it beside the same work in R on the same machine:
# the sum of i for i = 1 to N in a loop, as a compiled Vuro function and typed at the prompt,
# and the sum of i*i in a function, against R's byte-compiled while loops; x :* x :+ 1 and x :/ 3
# over x = 1::N against R's vectorised x*x + 1 and x/3; the product of two 1000 x 1000 matrices
# against R's %*%. Both sides use one BLAS thread. Prints the median times and their ratios
# (Dorir / R; below 1 means Dorir is faster).
#   bench/run_vuro.sh              N = 1e7, 7 runs
#   N=1e6 RUNS=5 bench/run_vuro.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-1e7}
runs=${RUNS:-7}
export OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_vuro >/dev/null

dorir=$("$build/bin/dorir_bench_vuro" "$n" "$runs")

r=$(Rscript --vanilla - "$n" "$runs" <<'RCODE'
args <- commandArgs(trailingOnly = TRUE)
n <- as.numeric(args[1]); runs <- as.integer(args[2])
f <- function(n) { s <- 0; i <- 1; while (i <= n) { s <- s + i; i <- i + 1 }; s }
g <- function(n) { s <- 0; i <- 1; while (i <= n) { s <- s + i*i; i <- i + 1 }; s }
f(10); g(10)  # compiled before they are timed
x <- as.numeric(1:n)
A <- outer(1:1000, 1:1000) / 1e6
B <- t(A)
ms <- function(h) { t0 <- proc.time()[["elapsed"]]; h(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, h) cat(name, sprintf("%.1f", replicate(runs, ms(h))), "\n")
line("loop", function() f(n))
line("squares", function() g(n))
line("colonmuladd", function() y <- x * x + 1)
line("colondiv", function() y <- x / 3)
line("product", function() C <- A %*% B)
RCODE
)

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
echo "Vuro beside R, N = $n, $runs runs (milliseconds)"
printf '%-12s %-44s %-26s %10s %10s %7s\n' benchmark Dorir R "Dorir ms" "R ms" ratio
while read -r name times; do
  case $name in
    function) dc="f(N): for loop, s = s + i"; rn=loop; rc="while loop, s <- s + i" ;;
    prompt) dc="the same loop typed at the prompt"; rn=loop; rc="while loop, s <- s + i" ;;
    squares) dc="g(N): for loop, s = s + i*i"; rn=squares; rc="while loop, s <- s + i*i" ;;
    colonmuladd) dc="y = x :* x :+ 1, x = 1::N"; rn=colonmuladd; rc="y <- x*x + 1" ;;
    colondiv) dc="y = x :/ 3"; rn=colondiv; rc="y <- x/3" ;;
    product) dc="C = A * B, 1000 x 1000"; rn=product; rc="C <- A %*% B" ;;
  esac
  dm=$(printf '%s' "$times" | median)
  rm=$(printf '%s\n' "$r" | awk -v k="$rn" '$1 == k {$1 = ""; print}' | median)
  printf '%-12s %-44s %-26s %10s %10s %7s\n' "$name" "$dc" "$rc" "$dm" "$rm" "$(awk -v a="$dm" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')"
done <<< "$dorir"
