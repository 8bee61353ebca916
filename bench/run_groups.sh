#!/usr/bin/env bash
# Builds the groups benchmark in Release and runs it beside its peers, every process bound to the
# same one processor (taskset), one data.table thread (setDTthreads(1)) and one BLAS thread, the
# runs interleaved (each round runs every side once, each side in a process of its own that makes
# its data, untimed, and times one run of the work):
#   groupmean  by k: generate m = sum(x) and by k: replace m = m[_N]/_N (1,000 groups in order)
#              beside pandas' groupby("k")["x"].transform("mean") and data.table's m := mean(x), by = k
#   grouprow   the same, then by k: keep if _n == _N, beside pandas' groupby("k")["x"].mean() and
#              data.table's .(m = mean(x)), by = k
#   tabulate   tabulate k (1,000 levels in a random order, k long beside a double x) beside numpy's
#              bincount of k in a row-major array of the same rows (an int32 and a float64, 12 bytes)
#   newvarV    generate z1 = 2*x + 1 ... z10 one at a time in data of V doubles read with use, the
#              time of one new variable, beside data.table's zi := 2*x + 1 in a table of V doubles
# Prints, per size, the medians, their ratio (Dorir / peer; below 1 means Dorir is faster) and the
# spread of the run-by-run ratios. With BEFORE naming another optimised build of the tree (such as
# build/bench-before, made before a change), its benchmark runs in the same rounds and its
# figures are printed beside them, with the ratio of the two builds.
#   bench/run_groups.sh                   1,000,000 and 10,000,000 observations, 5 rounds
#   SIZES="1000000 3000000" RUNS=3 bench/run_groups.sh
#   WIDE=3000000 bench/run_groups.sh       newvar100 up to 3,000,000 observations (8 bytes a cell
#                                          and 100 variables: 8 GB at 10,000,000)
#   ONLY="tabulate" bench/run_groups.sh    some workloads alone
#   BUILD=build/rel bench/run_groups.sh    an optimised build already configured
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
sizes=${SIZES:-1000000 10000000}
wide=${WIDE:-1000000}
only=${ONLY:-groupmean grouprow tabulate newvar13 newvar100}
before=${BEFORE:+$(cd "$BEFORE" && pwd)}

"$top/scripts/deps.sh" --bench
. "$top/bench/benchbuild.sh"
benchbuild dorir_bench_groups
if [ -n "$before" ]; then cmake --build "$before" --target dorir_bench_groups >/dev/null; fi
export OPENBLAS_NUM_THREADS=1

cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
work=$(mktemp -d "$build/groups.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One run of a workload in pandas or numpy: prints "name ms".
pyrun() {
  taskset -c "$cpu" /usr/bin/python3 - "$@" <<'PYCODE'
import sys, time
import numpy as np, pandas as pd
w, n = sys.argv[1], int(float(sys.argv[2]))
rng = np.random.default_rng(1)
def ms(f):
    t0 = time.perf_counter(); f(); return (time.perf_counter() - t0) * 1000
if w in ("groupmean", "grouprow"):
    df = pd.DataFrame({"k": (1 + np.arange(n, dtype=np.int64) * 1000 // n).astype(np.int32), "x": rng.random(n)})
    if w == "groupmean":
        t = ms(lambda: df.__setitem__("m", df.groupby("k")["x"].transform("mean")))
    else:
        t = ms(lambda: df.groupby("k")["x"].mean())
else:
    a = np.zeros(n, dtype=np.dtype([("k", "<i4"), ("x", "<f8")]))
    a["k"] = np.floor(1000 * rng.random(n))
    a["x"] = rng.random(n)
    t = ms(lambda: np.bincount(a["k"]))
print(w, "%.2f" % t)
PYCODE
}

# One run of a workload in data.table: prints "name ms".
rrun() {
  taskset -c "$cpu" Rscript --vanilla - "$@" <<'RCODE'
suppressMessages(library(data.table))
setDTthreads(1)
a <- commandArgs(trailingOnly = TRUE)
w <- a[1]; n <- as.numeric(a[2]); nv <- as.integer(a[3])
set.seed(1)
tm <- function(h) { t0 <- Sys.time(); h(); as.numeric(difftime(Sys.time(), t0, units = "secs")) * 1000 }
if (w %in% c("groupmean", "grouprow")) {
  dt <- data.table(k = as.integer(1 + ((seq_len(n) - 1) * 1000) %/% n), x = runif(n))
  if (w == "groupmean") t <- tm(function() dt[, m := mean(x), by = k])
  else t <- tm(function() r <<- dt[, .(m = mean(x)), by = k])
} else {
  dt <- as.data.table(setNames(lapply(seq_len(nv), function(i) runif(n)), c("x", paste0("v", seq_len(nv))[-1])))
  t <- 0
  for (i in 1:10) { nm <- paste0("z", i); t <- t + tm(function() dt[, (nm) := 2 * x + 1]) }
  t <- t / 10
}
cat(w, sprintf("%.2f", t), "\n")
RCODE
}

# The Dorir side: one run of a workload by the build in $1.
dorun() {
  local bin=$1 w=$2 n=$3 vars=13
  case $w in newvar*) vars=${w#newvar}; w=newvar ;; esac
  taskset -c "$cpu" "$bin/bin/dorir_bench_groups" "$work" "$w" "$n" 1 "$vars"
}

# "dorir|peer" of a workload; peername is the peer's kind (python, data.table or before).
describe() {
  local d p
  case $1 in
    groupmean) d="by k: gen m = sum(x), replace m[_N]/_N"; p="transform(mean)|m := mean(x), by = k" ;;
    grouprow) d="... and by k: keep if _n == _N"; p="groupby mean()|.(m = mean(x)), by = k" ;;
    tabulate) d="tabulate k (1,000 levels)"; p="bincount(rows[k])|" ;;
    newvar*) d="generate z = 2*x + 1, ${1#newvar} variables"; p="|z := 2*x + 1" ;;
  esac
  case $peername in
    python) p=${p%%|*} ;;
    data.table) p=${p#*|} ;;
    *) p="the build before" ;;
  esac
  echo "$d|$p"
}

. "$top/bench/ratios.sh"
# Adds "name ms" to the lines of $1 (a variable's name) for name.
add() {
  local -n lines=$1
  local name=$2 t=$3
  if printf '%s\n' "$lines" | grep -q "^$name "; then
    lines=$(printf '%s\n' "$lines" | awk -v k="$name" -v t="$t" '$1 == k {$0 = $0 " " t} {print}')
  else
    lines=$(printf '%s\n%s %s' "$lines" "$name" "$t" | sed '/^$/d')
  fi
}

echo "groups, tables and new variables, bound to processor $cpu, $runs rounds (milliseconds)"
for n in $sizes; do
  dorir="" old="" pandas="" dtable=""
  for w in $only; do
    [ "$w" = newvar100 ] && [ "$n" -gt "$wide" ] && continue
    for _ in $(seq "$runs"); do
      t=$(dorun "$build" "$w" "$n"); add dorir "$w" "${t#* }"
      if [ -n "$before" ]; then t=$(dorun "$before" "$w" "$n"); add old "$w" "${t#* }"; fi
      case $w in
        groupmean | grouprow) t=$(pyrun "$w" "$n"); add pandas "$w" "${t#* }"; t=$(rrun "$w" "$n" 0); add dtable "$w" "${t#* }" ;;
        tabulate) t=$(pyrun "$w" "$n"); add pandas "$w" "${t#* }" ;;
        newvar*) t=$(rrun newvar "$n" "${w#newvar}"); add dtable "$w" "${t#* }" ;;
      esac
    done
  done
  echo
  echo "$n observations"
  peername=python
  ratios "$(printf '%s\n' "$dorir" | grep -E '^(groupmean|grouprow|tabulate) ' || true)" "$pandas" describe
  peername=data.table
  ratios "$(printf '%s\n' "$dorir" | grep -E '^(groupmean|grouprow|newvar)' || true)" "$dtable" describe
  if [ -n "$before" ]; then
    echo "the build before beside the peers"
    peername=python
    ratios "$(printf '%s\n' "$old" | grep -E '^(groupmean|grouprow|tabulate) ' || true)" "$pandas" describe
    peername=data.table
    ratios "$(printf '%s\n' "$old" | grep -E '^(groupmean|grouprow|newvar)' || true)" "$dtable" describe
    echo "this build beside the build before (ratio: this one / before)"
    peername=before
    ratios "$dorir" "$old" describe
  fi
done
