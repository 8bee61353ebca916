#!/usr/bin/env bash
# Builds the data-command benchmark in Release and runs it beside the same work in R on the same
# machine; prints the median times and their ratios (Dorir / R; below 1 means Dorir is faster).
# encode runs twice: strings with 1,000 and with 50,000 distinct values.
#   bench/run_datacmds.sh                      10 million (compress, drop, inspect), 100,000
#                                               (list), 1 million (expand, encode), 3 runs
#   RUNS=5 BIG=1000000 LISTN=10000 EXPN=100000 ENCN=100000 bench/run_datacmds.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-3}
big=${BIG:-10000000}
listn=${LISTN:-100000}
expn=${EXPN:-1000000}
encn=${ENCN:-1000000}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_datacmds >/dev/null
work=$(mktemp -d "$build/datacmds.XXXXXX")
trap 'rm -rf "$work"' EXIT

dorir=$("$build/bin/dorir_bench_datacmds" "$work" "$runs" "$big" "$listn" "$expn" "$encn")

r=$(Rscript --vanilla - "$runs" "$big" "$listn" "$expn" "$encn" "$work" <<'RCODE'
args <- commandArgs(trailingOnly = TRUE)
runs <- as.integer(args[1]); big <- as.numeric(args[2]); listn <- as.numeric(args[3])
expn <- as.numeric(args[4]); encn <- as.numeric(args[5]); dir <- args[6]
set.seed(1)
options(max.print = .Machine$integer.max)
ms <- function(f) { t0 <- proc.time()[["elapsed"]]; f(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, v) cat(name, sprintf("%.1f", v), "\n")
df <- data.frame(a = runif(listn), b = runif(listn), c = runif(listn), d = runif(listn), e = runif(listn))
line("list", replicate(runs, ms(function() { sink(file.path(dir, "list.txt")); print(df); sink() })))
v <- numeric(0)
for (i in seq_len(runs)) {
  x <- floor(runif(big) * 101)
  v <- c(v, ms(function() if (all(x == trunc(x), na.rm = TRUE)) storage.mode(x) <<- "integer"))
}
line("compress", v)
df <- data.frame(x = runif(expn), n = 2L)
line("expand", replicate(runs, ms(function() got <- df[rep(seq_len(nrow(df)), df$n), ])))
df <- data.frame(u = runif(big))
line("drop", replicate(runs, ms(function() got <- df[!(df$u > .5), , drop = FALSE])))
s <- paste0("v", floor(runif(encn) * 1000) + 1)
line("encode", replicate(runs, ms(function() got <- as.integer(factor(s)))))
s <- paste0("v", floor(runif(encn) * 50000) + 1)
line("encodemany", replicate(runs, ms(function() got <- as.integer(factor(s)))))
x <- runif(big) * 200 - 100
line("inspect", replicate(runs, ms(function() {
  got <- table(sign(x)); got <- range(x); got <- length(unique(x)); got <- hist(x, 5, plot = FALSE)
})))
RCODE
)

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
printf '%-10s %-26s %-46s %10s %10s %7s\n' benchmark Dorir R "Dorir ms" "R ms" ratio
while read -r name times; do
  rt=$(printf '%s\n' "$r" | awk -v k="$name" '$1 == k {$1 = ""; print}')
  dm=$(printf '%s' "$times" | median)
  rm=$(printf '%s' "$rt" | median)
  case $name in
    list) dc="list (into a text log)"; rc='print(df) into sink()' ;;
    compress) dc="compress x"; rc='storage.mode(x) <- "integer"' ;;
    expand) dc="expand n"; rc='df[rep(seq_len(nrow(df)), df$n), ]' ;;
    drop) dc="drop if u > .5"; rc='df[!(df$u > .5), , drop = FALSE]' ;;
    encode) dc="encode s, generate(e)"; rc='as.integer(factor(s))' ;;
    encodemany) dc="encode, 50,000 distinct strings"; rc='as.integer(factor(s))' ;;
    inspect) dc="inspect x"; rc='table(sign(x)); range(x); unique; hist' ;;
  esac
  printf '%-10s %-26s %-46s %10s %10s %7s\n' "$name" "$dc" "$rc" "$dm" "$rm" \
    "$(awk -v a="$dm" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')"
done <<< "$dorir"
