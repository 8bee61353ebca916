#!/usr/bin/env bash
# Builds the dialog benchmark in Release and runs it beside the same work in R: (a) parse and
# build a dialog of 15 tabs of 200 controls, 20 times (against making the same 3,000
# environments of 12 fields with list2env, 20 times); (b) a 400-line dialog program of options,
# option arguments, variable lists and if blocks, 10,000 times (against a function that builds
# the same command with paste0 and if, 10,000 times). Prints the median times and their ratios
# (Dorir / R; below 1 means Dorir is faster).
#   bench/run_dialog.sh            20 builds, 10,000 programs, 5 runs
#   BUILDS=5 CALLS=1000 RUNS=3 bench/run_dialog.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
builds=${BUILDS:-20}
calls=${CALLS:-10000}
runs=${RUNS:-5}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_dialog >/dev/null

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }

dorir=$("$build/bin/dorir_bench_dialog" "$builds" "$calls" "$runs" 2>/dev/null)
r=$(Rscript --vanilla - "$builds" "$calls" "$runs" <<'RCODE'
args <- commandArgs(trailingOnly = TRUE)
builds <- as.integer(args[1]); calls <- as.integer(args[2]); runs <- as.integer(args[3])
ms <- function(f) { t0 <- proc.time()[["elapsed"]]; f(); (proc.time()[["elapsed"]] - t0) * 1000 }
fields <- list(label = "Control", error = "", default = "", nomemory = 0, altvalue = "o", tooltip = "",
               onclickon = "", onclickoff = "", msgcount = 0, value = NA, disabled = 0, hidden = 0)
make <- function() for (b in seq_len(builds)) {
  tabs <- lapply(1:15, function(t) lapply(1:200, function(c) list2env(fields)))
}
v <- paste0("x", 0:7); k <- (0:7) %% 2; e <- ifelse((0:7) %% 3 != 0, "5", ""); h <- rep(FALSE, 8)
cmdof <- function() {
  cmd <- "model"
  for (i in 0:49) {
    n <- i %% 8 + 1
    if (nzchar(v[n])) cmd <- paste0(cmd, " ", v[n])
    if (k[n] == 1 && !h[n]) {
      if (nzchar(e[n])) cmd <- paste0(cmd, " e", n - 1, "(", e[n], ")")
    } else if (k[n] == 1) {
      cmd <- paste0(cmd, " k", n - 1)
    }
    if (k[n] == 1) cmd <- paste0(cmd, " k", n - 1)
  }
  cmd
}
prog <- function() for (i in seq_len(calls)) cmdof()
cat("build", sprintf("%.1f", replicate(runs, ms(make))), "\n")
cat("program", sprintf("%.1f", replicate(runs, ms(prog))), "\n")
RCODE
)

echo "Dialog language, $builds builds, $calls programs, $runs runs (milliseconds)"
printf '%-10s %-44s %-40s %10s %10s %7s\n' benchmark Dorir R "Dorir ms" "R ms" ratio
while read -r name times; do
  dm=$(printf '%s' "$times" | median)
  rm=$(printf '%s\n' "$r" | awk -v k="$name" '$1 == k {$1 = ""; print}' | median)
  case $name in
    build) dc="_dialog create of 15 tabs x 200 controls"; rc="3,000 list2env of 12 fields" ;;
    program) dc="400-line PROGRAM through the interpreter"; rc="paste0 and if over 50 items" ;;
  esac
  printf '%-10s %-44s %-40s %10s %10s %7s\n' "$name" "$dc" "$rc" "$dm" "$rm" "$(awk -v a="$dm" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')"
done <<< "$dorir"
