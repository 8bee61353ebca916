#!/usr/bin/env bash
# Builds the benchmarks in Release, runs generate and replace over a large dataset several
# times, runs the same work in R on the same amount of data, and prints the median times and
# their ratios (Dorir / R; below 1 means Dorir is faster). Then the distribution functions and
# random variates beside R's, the string, date and regular-expression functions the same way,
# save and use of a dataset file beside R's haven (write_dta version 10, read_dta) on the same
# data, and the other benchmarks (Fisher's exact test on r x c tables beside fisher.test last).
#   bench/run.sh            10 million observations (1 million for dates), 7 runs (5 for the
#                           distributions, 3 for the dataset file)
#   N=1000000 ND=100000 RUNS=5 DISTRUNS=3 DTARUNS=3 bench/run.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-10000000}
runs=${RUNS:-7}
distruns=${DISTRUNS:-5}
dtaruns=${DTARUNS:-3}
nd=${ND:-1000000}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_expr dorir_bench_dist dorir_bench_strfn dorir_bench dorir_bench_dta >/dev/null

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }

# compare DORIR R DESCRIBE: both outputs hold lines "name ms ms ...", DESCRIBE prints the
# Dorir expression and the R call of a name as "dorir|r"; one row per name with the medians and
# their ratio.
compare() {
  local dorir=$1 r=$2 describe=$3 name times rt dm rm dc rc
  printf '%-10s %-32s %-38s %10s %10s %7s\n' benchmark Dorir R "Dorir ms" "R ms" ratio
  while read -r name times; do
    rt=$(printf '%s\n' "$r" | awk -v k="$name" '$1 == k {$1 = ""; print}')
    dm=$(printf '%s' "$times" | median)
    rm=$(printf '%s' "$rt" | median)
    IFS='|' read -r dc rc <<< "$($describe "$name")"
    printf '%-10s %-32s %-38s %10s %10s %7s\n' "$name" "$dc" "$rc" "$dm" "$rm" "$(awk -v a="$dm" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')"
  done <<< "$dorir"
}


echo "generate and replace, $n observations, $runs runs (milliseconds)"
dorir=$("$build/bin/dorir_bench_expr" "$n" "$runs")

# The same work in R: x is uniform, y <- 2*x + 1 is made fresh before every replace.
r=$(Rscript --vanilla - "$n" "$runs" <<'RCODE'
args <- commandArgs(trailingOnly = TRUE)
n <- as.numeric(args[1]); runs <- as.integer(args[2])
set.seed(1)
x <- runif(n)
ms <- function(f) { t0 <- Sys.time(); f(); as.numeric(difftime(Sys.time(), t0, units = "secs")) * 1000 }
g <- r <- u <- numeric(0)
for (i in seq_len(runs)) {
  g <- c(g, ms(function() y <<- 2*x + 1))
  r <- c(r, ms(function() y[x > .5] <<- y[x > .5]^2))
  u <- c(u, ms(function() u1 <<- runif(n)))
}
cat("generate", sprintf("%.2f", g), "\n")
cat("replace", sprintf("%.2f", r), "\n")
cat("runiform", sprintf("%.2f", u), "\n")
RCODE
)
describe_expr() {
  case $1 in
    generate) echo "generate y = 2*x + 1|y <- 2*x + 1" ;;
    replace) echo "replace y = y*y if x > .5|y[x > .5] <- y[x > .5]^2" ;;
    runiform) echo "generate u = runiform()|runif(n)" ;;
  esac
}
compare "$dorir" "$r" describe_expr

echo
echo "distribution functions and random variates, $n observations, $distruns runs (milliseconds)"
dorir=$("$build/bin/dorir_bench_dist" "$n" "$distruns")
# The same values in R over the same uniform x (the expressions of bench_dist.cpp).
r=$(Rscript --vanilla - "$n" "$distruns" <<'RCODE'
args <- commandArgs(trailingOnly = TRUE)
n <- as.numeric(args[1]); runs <- as.integer(args[2])
set.seed(1)
x <- runif(n)
ms <- function(f) { t0 <- Sys.time(); f(); as.numeric(difftime(Sys.time(), t0, units = "secs")) * 1000 }
work <- list(
  normal = function() pnorm(4*x - 2),
  invnormal = function() qnorm(x),
  chi2tail = function() pchisq(20*x, 3, lower.tail = FALSE),
  ttail = function() pt(8*x - 4, 10, lower.tail = FALSE),
  Fden = function() df(5*x, 4, 12),
  binomial = function() pbinom(floor(60*x), 100, .3),
  rnormal = function() rnorm(n),
  rgamma = function() rgamma(n, shape = 3, scale = 2),
  rbinomial = function() rbinom(n, 100, .3),
  rpoisson = function() rpois(n, 4))
for (name in names(work)) {
  t <- numeric(0)
  for (i in seq_len(runs)) t <- c(t, ms(function() y <<- work[[name]]()))
  cat(name, sprintf("%.2f", t), "\n")
}
RCODE
)
describe_dist() {
  case $1 in
    normal) echo "normal(4*x - 2)|pnorm(4*x - 2)" ;;
    invnormal) echo "invnormal(x)|qnorm(x)" ;;
    chi2tail) echo "chi2tail(3, 20*x)|pchisq(20*x, 3, lower.tail = FALSE)" ;;
    ttail) echo "ttail(10, 8*x - 4)|pt(8*x - 4, 10, lower.tail = FALSE)" ;;
    Fden) echo "Fden(4, 12, 5*x)|df(5*x, 4, 12)" ;;
    binomial) echo "binomial(100, floor(60*x), .3)|pbinom(floor(60*x), 100, .3)" ;;
    rnormal) echo "rnormal()|rnorm(n)" ;;
    rgamma) echo "rgamma(3, 2)|rgamma(n, shape = 3, scale = 2)" ;;
    rbinomial) echo "rbinomial(100, .3)|rbinom(n, 100, .3)" ;;
    rpoisson) echo "rpoisson(4)|rpois(n, 4)" ;;
  esac
}
compare "$dorir" "$r" describe_dist

# The string, date and regular-expression functions: the same data in both (the formulas of
# bench/bench_strfn.cpp), n strings of 20 letters and digits, nd dates such as 15feb2009.
echo
echo "string functions, $n observations; dates and regexm, $nd observations; $runs runs (milliseconds)"
dorir=$("$build/bin/dorir_bench_strfn" strings "$n" "$runs"; "$build/bin/dorir_bench_strfn" dates "$nd" "$runs")
r=$(Rscript --vanilla - "$n" "$nd" "$runs" <<'RCODE'
args <- commandArgs(trailingOnly = TRUE)
n <- as.numeric(args[1]); nd <- as.numeric(args[2]); runs <- as.integer(args[3])
invisible(Sys.setlocale("LC_TIME", "C"))
alpha <- strsplit("abcdefghijklmnopqrstuvwxyz0123456789", "")[[1]]
P <- c(7919, 104729, 1299709, 15485863, 179424673, 2038074743, 31, 127, 8191, 131071, 524287,
       6700417, 2147483647, 999983, 7368787, 86028121, 1000003, 3, 17, 257)
M <- c(1000003, 1000033, 1000037, 1000039, 1000081, 1000099, 1000117, 1000121, 1000133, 1000151,
       1000159, 1000171, 1000183, 1000187, 1000193, 1000199, 1000211, 1000213, 1000231, 1000249)
strings <- function(n) {
  i <- 0:(n - 1)
  do.call(paste0, lapply(1:20, function(k) alpha[((i * (P[k] %% M[k]) + 7777 * k) %% M[k]) %% 36 + 1]))
}
ms <- function(f) { t0 <- Sys.time(); f(); as.numeric(difftime(Sys.time(), t0, units = "secs")) * 1000 }
show <- function(name, t) cat(name, sprintf("%.2f", t), "\n")
x <- strings(n)
show("substr", replicate(runs, ms(function() y <<- substr(x, 3, 7))))
show("upper", replicate(runs, ms(function() y <<- toupper(x))))
show("strpos", replicate(runs, ms(function() y <<- regexpr("ab", x, fixed = TRUE))))
rm(x, y); invisible(gc())
i <- 0:(nd - 1)
mons <- c("jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec")
s <- sprintf("%02d%s%d", 1 + i %% 28, mons[(i %/% 28) %% 12 + 1], 1900 + (i %/% 336) %% 120)
r <- strings(nd)
show("date", replicate(runs, ms(function() d <<- as.Date(s, "%d%b%Y"))))
show("string", replicate(runs, ms(function() y <<- format(d, "%d%b%Y"))))
show("regexm", replicate(runs, ms(function() y <<- grepl("^[a-z]+[0-9]+$", r))))
RCODE
)
describe_strfn() {
  case $1 in
    substr) echo 'generate t = substr(s,3,5)|substr(x,3,7)' ;;
    upper) echo 'generate t = upper(s)|toupper(x)' ;;
    strpos) echo 'generate p = strpos(s,"ab")|regexpr("ab",x,fixed=TRUE)' ;;
    date) echo 'generate d = date(s,"DMY")|as.Date(x,"%d%b%Y")' ;;
    string) echo 'generate t = string(d,"%td")|format(d,"%d%b%Y")' ;;
    regexm) echo 'generate m = regexm(r,"^[a-z]+[0-9]+$")|grepl("^[a-z]+[0-9]+$",r)' ;;
  esac
}
compare "$dorir" "$r" describe_strfn

echo
echo "macro expansion"
"$build/bin/dorir_bench"

echo
echo "save and use, $n observations, $dtaruns runs (milliseconds)"
work=$(mktemp -d "$build/dta.XXXXXX")
trap 'rm -rf "$work"' EXIT
dorir=$("$build/bin/dorir_bench_dta" "$work" "$n" "$dtaruns")
rm -f "$work"/*.dta
r=$(Rscript --vanilla - "$n" "$dtaruns" "$work" <<'RCODE'
suppressMessages(library(haven))
args <- commandArgs(trailingOnly = TRUE)
n <- as.numeric(args[1]); runs <- as.integer(args[2]); dir <- args[3]
set.seed(1)
ms <- function(f) { t0 <- Sys.time(); f(); as.numeric(difftime(Sys.time(), t0, units = "secs")) * 1000 }
bench <- function(name, df) {
  path <- file.path(dir, paste0("r_", name, ".dta"))
  w <- r <- numeric(0)
  for (i in seq_len(runs)) {
    w <- c(w, ms(function() write_dta(df, path, version = 10)))
    r <- c(r, ms(function() got <<- read_dta(path)))
  }
  cat(paste0("save_", name), sprintf("%.1f", w), "\n")
  cat(paste0("use_", name), sprintf("%.1f", r), "\n")
}
df <- as.data.frame(matrix(runif(n * 10), ncol = 10))
names(df) <- paste0("x", 1:10)
bench("double", df)
rm(df); invisible(gc())
df <- data.frame(vb = as.integer(floor(runif(n) * 100)), vi = as.integer(floor(runif(n) * 30000)),
                 vl = as.integer(floor(runif(n) * 2e9)), vf = runif(n), vd = runif(n),
                 vs = rep("abcdefgh", n), stringsAsFactors = FALSE)
bench("mixed", df)
RCODE
)
printf '%-12s %10s %10s %7s\n' benchmark "Dorir ms" "R ms" ratio
while read -r name times; do
  rt=$(printf '%s\n' "$r" | awk -v k="$name" '$1 == k {$1 = ""; print}')
  dm=$(printf '%s' "$times" | median)
  rm=$(printf '%s' "$rt" | median)
  printf '%-12s %10s %10s %7s\n' "$name" "$dm" "$rm" "$(awk -v a="$dm" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')"
done <<< "$dorir"

echo
echo "matrices"
"$top/bench/run_matrix.sh"

echo
"$top/bench/run_vuro.sh"

echo
"$top/bench/run_vuro.sh" files

echo
echo "data commands"
"$top/bench/run_datacmds.sh"

echo
"$top/bench/run_sort.sh"

echo
echo "summaries and tables"
"$top/bench/run_tables.sh"

echo
echo "kernel density, lowess and factor analysis"
"$top/bench/run_multivar.sh"

echo
"$top/bench/graph_scatter.sh"

echo
"$top/bench/gui_graph"

echo
"$top/bench/run_mlsum.sh"

echo
echo "network"
"$top/bench/run_net.sh"

echo
echo "maximum-likelihood estimators"
"$top/bench/run_ml.sh"
"$top/bench/run_otherml.sh"

echo
echo "Cox regression"
"$top/bench/run_cox.sh"

echo
echo "analysis of variance"
"$top/bench/run_anova.sh"
"$top/bench/run_manova.sh"

echo
echo "design-based robust variance and survey estimation"
"$top/bench/run_robust.sh"
"$top/bench/run_vurosvy.sh"

echo
"$top/bench/run_textout.sh"

echo
"$top/bench/run_fexact.sh"

echo
echo "simulation and dynamic panels"
"$top/bench/run_dynpanel.sh"

echo
echo "sort, regress, append and save at scale, turn by turn beside their peers"
"$top/bench/run_sortscale.sh"
"$top/bench/run_regscale.sh"
"$top/bench/run_dtascale.sh"

echo
echo "group means and replace under by, tabulate and new variables at scale, turn by turn beside their peers"
"$top/bench/run_groups.sh"
"$top/bench/run_byreplace.sh"
