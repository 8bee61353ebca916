#!/usr/bin/env bash
# Builds the class benchmark in Release and runs it beside the same work in R's reference
# classes on the same machine: (a) n instances of a class of three numeric members made in a
# loop into an array (.a[`i'] = .pt.new against a[[i]] <- pt$new()), (b) n calls of a member
# program that adds 1 to a member (against the method inc = function() x <<- x + 1). Prints the
# median times and their ratios (Dorir / R; below 1 means Dorir is faster).
#   bench/run_class.sh            n = 100,000, 5 runs
#   N=10000 RUNS=3 bench/run_class.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-100000}
runs=${RUNS:-5}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_class >/dev/null

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }

dorir=$("$build/bin/dorir_bench_class" "$n" "$runs")
r=$(Rscript --vanilla - "$n" "$runs" <<'RCODE'
args <- commandArgs(trailingOnly = TRUE)
n <- as.integer(args[1]); runs <- as.integer(args[2])
pt <- setRefClass("pt", fields = list(x = "numeric", y = "numeric", z = "numeric"),
                  methods = list(inc = function() x <<- x + 1))
ms <- function(f) { t0 <- proc.time()[["elapsed"]]; f(); (proc.time()[["elapsed"]] - t0) * 1000 }
make <- function() { a <- list(); for (i in seq_len(n)) a[[i]] <- pt$new(); a }
call <- function() { p <- pt$new(x = 0); for (i in seq_len(n)) p$inc(); stopifnot(p$x == n) }
invisible(suppressMessages(pt$new()$inc()))  # methods installed before they are timed
cat("instances", sprintf("%.1f", replicate(runs, ms(make))), "\n")
cat("calls", sprintf("%.1f", replicate(runs, ms(call))), "\n")
RCODE
)

echo "Class system, n = $n, $runs runs (milliseconds)"
printf '%-10s %-40s %-34s %10s %10s %7s\n' benchmark Dorir R "Dorir ms" "R ms" ratio
while read -r name times; do
  dm=$(printf '%s' "$times" | median)
  rm=$(printf '%s\n' "$r" | awk -v k="$name" '$1 == k {$1 = ""; print}' | median)
  case $name in
    instances) dc=".a[\`i'] = .pt.new in forvalues"; rc="a[[i]] <- pt\$new() in for" ;;
    calls) dc=".p.inc in forvalues (.x = \`.x' + 1)"; rc="p\$inc() in for (x <<- x + 1)" ;;
  esac
  printf '%-10s %-40s %-34s %10s %10s %7s\n' "$name" "$dc" "$rc" "$dm" "$rm" "$(awk -v a="$dm" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')"
done <<< "$dorir"
