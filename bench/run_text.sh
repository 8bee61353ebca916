#!/usr/bin/env bash
# Builds the text benchmark in Release, makes a CSV file of N rows (4 decimal columns, 4 integer
# columns, 2 strings of 1 to 12 letters, a name line) with R, and times insheet of it and
# outsheet, comma of the data beside R's data.table::fread and utils::read.csv, and
# data.table::fwrite and utils::write.csv of what those read, on the same machine in one run.
# Prints the median of RUNS runs and the ratios Dorir / R (below 1 means Dorir is faster).
#   bench/run_text.sh           1,000,000 rows, 3 runs
#   N=100000 RUNS=5 bench/run_text.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-1000000}
runs=${RUNS:-3}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_text >/dev/null

work=$(mktemp -d "$build/text.XXXXXX")
trap 'rm -rf "$work"' EXIT
Rscript --vanilla - "$n" "$work/data.csv" <<'RCODE'
args <- commandArgs(trailingOnly = TRUE)
n <- as.numeric(args[1]); path <- args[2]
set.seed(1)
rs <- function(n) {
  len <- sample(1:12, n, TRUE)
  pool <- matrix(sample(letters, 12 * n, TRUE), nrow = n)
  substr(apply(pool, 1, paste, collapse = ""), 1, len)
}
df <- data.frame(d1 = round(runif(n) * 1000, 4), d2 = round(rnorm(n), 4), d3 = round(runif(n), 4),
                 d4 = round(runif(n) * 50, 4), i1 = sample(0:100, n, TRUE), i2 = sample(0:30000, n, TRUE),
                 i3 = sample(0:1000000, n, TRUE), i4 = sample(-500:500, n, TRUE), s1 = rs(n), s2 = rs(n),
                 stringsAsFactors = FALSE)
data.table::fwrite(df, path)
RCODE

echo "insheet and outsheet, $n rows x 10 columns, $runs runs (milliseconds)"
dorir=$("$build/bin/dorir_bench_text" "$work/data.csv" "$work" "$runs")
r=$(Rscript --vanilla - "$work/data.csv" "$work" "$runs" <<'RCODE'
suppressMessages(library(data.table))
setDTthreads(1)
args <- commandArgs(trailingOnly = TRUE); path <- args[1]; dir <- args[2]; runs <- as.integer(args[3])
ms <- function(f) { t0 <- Sys.time(); f(); as.numeric(difftime(Sys.time(), t0, units = "secs")) * 1000 }
fr <- rc <- fw <- wc <- numeric(0)
for (i in seq_len(runs)) {
  fr <- c(fr, ms(function() d <<- fread(path)))
  rc <- c(rc, ms(function() r <<- utils::read.csv(path)))
  fw <- c(fw, ms(function() fwrite(d, file.path(dir, "r_fwrite.csv"))))
  wc <- c(wc, ms(function() utils::write.csv(r, file.path(dir, "r_write.csv"))))
}
cat("fread", sprintf("%.1f", fr), "\n")
cat("read.csv", sprintf("%.1f", rc), "\n")
cat("fwrite", sprintf("%.1f", fw), "\n")
cat("write.csv", sprintf("%.1f", wc), "\n")
RCODE
)
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
times() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k {$1 = ""; print}' | median; }
ins=$(times "$dorir" insheet); outs=$(times "$dorir" outsheet)
fr=$(times "$r" fread); rc=$(times "$r" read.csv); fw=$(times "$r" fwrite); wc=$(times "$r" write.csv)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
printf '%-10s %10s   %-12s %10s %7s\n' Dorir ms R ms ratio
printf '%-10s %10s   %-12s %10s %7s\n' insheet "$ins" fread "$fr" "$(ratio "$ins" "$fr")"
printf '%-10s %10s   %-12s %10s %7s\n' insheet "$ins" read.csv "$rc" "$(ratio "$ins" "$rc")"
printf '%-10s %10s   %-12s %10s %7s\n' outsheet "$outs" fwrite "$fw" "$(ratio "$outs" "$fw")"
printf '%-10s %10s   %-12s %10s %7s\n' outsheet "$outs" write.csv "$wc" "$(ratio "$outs" "$wc")"
