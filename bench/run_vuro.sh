#!/usr/bin/env bash
# Builds the Vuro benchmark in Release and runs it beside the same work in R on the same machine:
# the sum of i for i = 1 to N in a loop, as a compiled Vuro function and typed at the prompt,
# and the sum of i*i in a function, against R's byte-compiled while loops; x :* x :+ 1 and x :/ 3
# over x = 1::N against R's vectorised x*x + 1 and x/3; the product of two 1000 x 1000 matrices
# against R's %*%. Both sides use one BLAS thread. Prints the median times and their ratios
# (Dorir / R; below 1 means Dorir is faster). With the word numeric it runs the numeric built-ins
# instead: sqrt, exp, ln, normal, sum, quadsum and minmax of x = N uniforms, colsum and rowsum
# of a 1000 x N/1000 matrix X, N uniforms and normals, and J(5000, 5000, 0), against R's sqrt,
# exp, log, pnorm, sum (in long double; again for quadsum), range, colSums, rowSums, runif,
# rnorm and matrix(0, 5000, 5000).
#   bench/run_vuro.sh              N = 1e7, 7 runs
#   N=1e6 RUNS=5 bench/run_vuro.sh
#   bench/run_vuro.sh numeric
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-1e7}
runs=${RUNS:-7}
export OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_vuro >/dev/null

set=${1:-}
dorir=$("$build/bin/dorir_bench_vuro" "$n" "$runs" $set)

r=$(Rscript --vanilla - "$n" "$runs" "$set" <<'RCODE'
args <- commandArgs(trailingOnly = TRUE)
n <- as.numeric(args[1]); runs <- as.integer(args[2])
ms <- function(h) { t0 <- proc.time()[["elapsed"]]; h(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, h) cat(name, sprintf("%.1f", replicate(runs, ms(h))), "\n")
if (length(args) > 2 && args[3] == "numeric") {
  x <- runif(n); X <- matrix(runif(n), 1000)
  line("sqrt", function() y <- sqrt(x))
  line("exp", function() y <- exp(x))
  line("ln", function() y <- log(x))
  line("normal", function() y <- pnorm(x))
  line("sum", function() s <- sum(x))
  line("colsum", function() s <- colSums(X))
  line("rowsum", function() s <- rowSums(X))
  line("minmax", function() m <- range(x))
  line("uniform", function() u <- runif(n))
  line("rnormal", function() u <- rnorm(n))
  line("zeros", function() Z <- matrix(0, 5000, 5000))
  quit(save = "no")
}
f <- function(n) { s <- 0; i <- 1; while (i <= n) { s <- s + i; i <- i + 1 }; s }
g <- function(n) { s <- 0; i <- 1; while (i <= n) { s <- s + i*i; i <- i + 1 }; s }
f(10); g(10)  # compiled before they are timed
x <- as.numeric(1:n)
A <- outer(1:1000, 1:1000) / 1e6
B <- t(A)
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
    sqrt | exp | ln | normal | minmax) dc="y = $name(x), x = N uniforms"; rn=$name
      rc=$(case $name in ln) echo "log(x)" ;; normal) echo "pnorm(x)" ;; minmax) echo "range(x)" ;; *) echo "$name(x)" ;; esac) ;;
    sum) dc="sum(x)"; rn=sum; rc="sum(x), long double" ;;
    quadsum) dc="quadsum(x)"; rn=sum; rc="sum(x), long double" ;;
    colsum) dc="colsum(X), X 1000 x N/1000"; rn=colsum; rc="colSums(X)" ;;
    rowsum) dc="rowsum(X)"; rn=rowsum; rc="rowSums(X)" ;;
    uniform) dc="uniform(N, 1)"; rn=uniform; rc="runif(N)" ;;
    rnormal) dc="rnormal(N, 1, 0, 1)"; rn=rnormal; rc="rnorm(N)" ;;
    zeros) dc="J(5000, 5000, 0)"; rn=zeros; rc="matrix(0, 5000, 5000)" ;;
  esac
  dm=$(printf '%s' "$times" | median)
  rm=$(printf '%s\n' "$r" | awk -v k="$rn" '$1 == k {$1 = ""; print}' | median)
  printf '%-12s %-44s %-26s %10s %10s %7s\n' "$name" "$dc" "$rc" "$dm" "$rm" "$(awk -v a="$dm" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')"
done <<< "$dorir"
