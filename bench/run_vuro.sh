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
# rnorm and matrix(0, 5000, 5000). With the word files it runs the file built-ins: fputmatrix
# and fgetmatrix of a 2000 x 2000 real against writeBin and readBin of the same doubles, fput
# and fget of N lines of 40 bytes against writeLines and readLines, and a string matrix of N
# elements written and read back against saveRDS and readRDS, uncompressed (N = 1e6 there).
#   bench/run_vuro.sh              N = 1e7, 7 runs
#   N=1e6 RUNS=5 bench/run_vuro.sh
#   bench/run_vuro.sh numeric
# With the word engine (N = 1e6 unless given) the engine and string built-ins: kv_data(., .) of
# N observations of ten doubles, kv_store of it back and colsum of a view onto it, against R's
# as.matrix(df), df[] <- m and colSums(df); strupper, substr(s, 3, 5), subinstr(s, "a", "b"),
# strpos and regexm over N strings of 20 bytes against toupper, substr, gsub, regexpr and grepl
# (fixed patterns); order of N x 2 values by (1, -2) against order(a, -b); sprintf("%9.2f", x)
# for 100,000 values in a loop at the prompt against R's vectorised sprintf.
#   bench/run_vuro.sh engine
#   bench/run_vuro.sh files
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-$([ "${1:-}" = engine ] && echo 1e6 || echo 1e7)}
runs=${RUNS:-7}
export OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_vuro >/dev/null

set=${1:-}
if [ "$set" = files ]; then n=${N:-1e6}; fi
dorir=$("$build/bin/dorir_bench_vuro" "$n" "$runs" $set)

r=$(Rscript --vanilla - "$n" "$runs" "$set" <<'RCODE'
args <- commandArgs(trailingOnly = TRUE)
n <- as.numeric(args[1]); runs <- as.integer(args[2])
ms <- function(h) { t0 <- proc.time()[["elapsed"]]; h(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, h) cat(name, sprintf("%.1f", replicate(runs, ms(h))), "\n")
if (length(args) > 2 && args[3] == "engine") {
  df <- as.data.frame(matrix(runif(n * 10), n)); m <- as.matrix(df)
  s <- gsub("1", "a", sprintf("%20.18f", runif(n)), fixed = TRUE)
  K <- floor(matrix(runif(2 * n), n) * 100); a <- K[, 1]; b <- K[, 2]; y <- runif(1e5)
  line("data", function() m <- as.matrix(df))
  line("store", function() df[] <- m)
  line("viewsum", function() cs <- colSums(df))
  line("strupper", function() t <- toupper(s))
  line("substr", function() t <- substr(s, 3, 7))
  line("subinstr", function() t <- gsub("a", "b", s, fixed = TRUE))
  line("strpos", function() p <- regexpr("a2", s, fixed = TRUE))
  line("regexm", function() p <- grepl("a2", s))
  line("order", function() p <- order(a, -b))
  line("sprintf", function() t <- sprintf("%9.2f", y))
  quit(save = "no")
}
if (length(args) > 2 && args[3] == "files") {
  setwd(tempdir())
  X <- matrix(runif(4e6), 2000)
  L <- rep(strrep("x", 40), n)
  S <- rep("abcdefghij", n)
  line("putmatrix", function() { con <- file("X.bin", "wb"); writeBin(as.vector(X), con); close(con) })
  line("getmatrix", function() { con <- file("X.bin", "rb"); Y <- matrix(readBin(con, "double", 4e6), 2000); close(con) })
  line("putlines", function() writeLines(L, "lines.txt"))
  line("getlines", function() M <- readLines("lines.txt"))
  line("putstrings", function() saveRDS(S, "S.rds", compress = FALSE))
  line("getstrings", function() T <- readRDS("S.rds"))
  quit(save = "no")
}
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
    data) dc="D = kv_data(., .), N x 10"; rn=data; rc="as.matrix(df)" ;;
    store) dc="kv_store(., ., D)"; rn=store; rc="df[] <- m" ;;
    viewsum) dc="colsum of kv_view(V, ., .)"; rn=viewsum; rc="colSums(df)" ;;
    strupper) dc="strupper(S), N strings of 20 bytes"; rn=strupper; rc="toupper(s)" ;;
    substr) dc="substr(S, 3, 5)"; rn=substr; rc="substr(s, 3, 7)" ;;
    subinstr) dc="subinstr(S, \"a\", \"b\")"; rn=subinstr; rc="gsub(fixed = TRUE)" ;;
    strpos) dc="strpos(S, \"a2\")"; rn=strpos; rc="regexpr(fixed = TRUE)" ;;
    regexm) dc="regexm(S, \"a2\")"; rn=regexm; rc="grepl(\"a2\", s)" ;;
    order) dc="order(K, (1, -2)), N x 2"; rn=order; rc="order(a, -b)" ;;
    sprintf) dc="sprintf(\"%9.2f\") in a loop, 1e5"; rn=sprintf; rc="sprintf, vectorised" ;;
    putmatrix) dc="fputmatrix of a 2000 x 2000 real"; rn=$name; rc="writeBin of its doubles" ;;
    getmatrix) dc="fgetmatrix of it"; rn=$name; rc="readBin" ;;
    putlines) dc="fput of N lines of 40 bytes"; rn=$name; rc="writeLines" ;;
    getlines) dc="fget of them"; rn=$name; rc="readLines" ;;
    putstrings) dc="fputmatrix of N strings"; rn=$name; rc="saveRDS, uncompressed" ;;
    getstrings) dc="fgetmatrix of them"; rn=$name; rc="readRDS" ;;
  esac
  dm=$(printf '%s' "$times" | median)
  rm=$(printf '%s\n' "$r" | awk -v k="$rn" '$1 == k {$1 = ""; print}' | median)
  printf '%-12s %-44s %-26s %10s %10s %7s\n' "$name" "$dc" "$rc" "$dm" "$rm" "$(awk -v a="$dm" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')"
done <<< "$dorir"
