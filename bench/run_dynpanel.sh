#!/usr/bin/env bash
# Builds the benchmark of the simulation and dynamic-panel built-ins in Release and runs it
# beside the same work in R: 10,000 calls of _ghk() with d = 5, 1,000 Hammersley draws and
# level 1 beside 10,000 calls of mvtnorm's pmvnorm (GenzBretz, its defaults) on the same x and
# V; and the dynamic-panel sums over 10,000 panels of 8 periods and 30 instruments
# (_xtdpd_inmult4i's sum of Z_i'u_i u_i'Z_i and _xtdpd_mka3ji's Z_i'(u_i v_i' + v_i u_i')Z_i)
# beside crossprod per panel on the same numbers (the panels split beforehand). Prints the
# median times and their ratio (Dorir / R; below 1 means Dorir is faster).
#   bench/run_dynpanel.sh                       3 runs
#   CALLS=1000 PANELS=2000 RUNS=3 bench/run_dynpanel.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-3}
export CALLS=${CALLS:-10000} PANELS=${PANELS:-10000}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_dynpanel >/dev/null

dorir=$("$build/bin/dorir_bench_dynpanel" "$runs")
r=$(Rscript --vanilla - "$runs" <<'RCODE'
suppressMessages(library(mvtnorm))
runs <- as.integer(commandArgs(trailingOnly = TRUE)[1])
calls <- as.integer(Sys.getenv("CALLS")); np <- as.integer(Sys.getenv("PANELS"))
ms <- function(f) { t0 <- proc.time()[["elapsed"]]; f(); (proc.time()[["elapsed"]] - t0) * 1000 }
x <- c(.5, 1, -.3, .8, 1.2)
V <- matrix(.5, 5, 5); diag(V) <- 1; V[1, 2] <- V[2, 1] <- .8
cat("ghk", sprintf("%.1f", replicate(runs, ms(function() for (k in seq_len(calls))
  p <- pmvnorm(upper = x, sigma = V, algorithm = GenzBretz())))), "\n")
TT <- 8; q <- 30; n <- np * TT
r <- 0:(n - 1)
k <- outer(r * 31, (0:(q - 1)) * 17, "+") %% 97
Z <- ifelse(k %% 3 == 0, 0, k / 97 - .5)
u <- ((r * 13) %% 29) / 29 - .5
v <- ((r * 7) %% 31) / 31 - .5
rows <- split(seq_len(n), rep(seq_len(np), each = TT))
Zs <- lapply(rows, function(i) Z[i, , drop = FALSE]); us <- lapply(rows, function(i) u[i]); vs <- lapply(rows, function(i) v[i])
sandwich <- function() {
  A <- matrix(0, q, q)
  for (i in seq_len(np)) { g <- crossprod(Zs[[i]], us[[i]]); A <- A + tcrossprod(g) }
  A
}
mka3j <- function() {
  A <- matrix(0, q, q)
  for (i in seq_len(np)) { W <- tcrossprod(us[[i]], vs[[i]]); W <- W + t(W); A <- A + crossprod(Zs[[i]], W %*% Zs[[i]]) }
  A
}
cat("sandwich", sprintf("%.1f", replicate(runs, ms(function() A <<- sandwich()))), "\n")
message(sprintf("R sandwich sum %.15g", sum(A)))
cat("mka3j", sprintf("%.1f", replicate(runs, ms(function() A <<- mka3j()))), "\n")
message(sprintf("R mka3j sum %.15g", sum(A)))
RCODE
)
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
get() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k {$1 = ""; print}' | median; }
echo "simulation and dynamic-panel built-ins, $runs runs (milliseconds, medians)"
printf '%-58s %-34s %10s %10s %7s\n' Dorir R "Dorir ms" "R ms" ratio
row() {
  local a b
  a=$(get "$dorir" "$1"); b=$(get "$r" "$1")
  printf '%-58s %-34s %10s %10s %7s\n' "$2" "$3" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')"
}
row ghk "$CALLS x _ghk(), d = 5, 1000 draws, level 1" "pmvnorm, GenzBretz"
row sandwich "_xtdpd_inmult4i, $PANELS panels x 8 x 30 (Z'uu'Z)" "crossprod per panel"
row mka3j "_xtdpd_mka3ji, $PANELS panels x 8 x 30" "crossprod per panel"
