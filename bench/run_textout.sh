#!/usr/bin/env bash
# Times the streaming output commands with the Release dorir-wx: translate of a zazi log of
# SIZE_MB megabytes to plain text and to PostScript, and hexdump, analyze of a file of
# DUMP_MB megabytes. Prints the median of RUNS runs in seconds, the throughput in MB/s and the
# largest resident size of the program (which stays flat: the input is read in blocks).
#   bench/run_textout.sh                 100 MB log, 1024 MB file, 3 runs
#   SIZE_MB=20 DUMP_MB=200 RUNS=1 bench/run_textout.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
size=${SIZE_MB:-100}
dump=${DUMP_MB:-1024}
runs=${RUNS:-3}

build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir-wx >/dev/null

work=$(mktemp -d "$build/textout.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A zazi log of commands, results, rules and tables, repeated to the size asked for.
python3 - "$work/big.zazi" "$size" <<'PY'
import sys
path, mb = sys.argv[1], int(sys.argv[2])
block = "".join(
    "{com}. summarize x%d\n{txt}    Variable {c |}       Obs        Mean    Std. Dev.\n"
    "{hline 13}{c +}{hline 40}\n{txt}%12s {c |}{res}  %8d  %10.4f  %10.4f\n{txt}\n"
    % (i, "x%d" % i, 1000 + i, i * 0.37, i * 1.3) for i in range(200))
data = block.encode()
with open(path, "wb") as f:
    f.write(b"{zazi}\n")
    for _ in range(mb * 1024 * 1024 // len(data) + 1):
        f.write(data)
PY
head -c $((dump * 1024 * 1024)) /dev/urandom > "$work/big.bin"

median() { sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.2f", m}'; }

# time_cmd NAME MB COMMAND: runs the command line in batch mode RUNS times.
time_cmd() {
  local name=$1 mb=$2 cmd=$3 times="" rss=0
  printf '%s, replace\n' "$cmd" > "$work/run.do"
  [ "${cmd#hexdump}" != "$cmd" ] && printf '%s\n' "$cmd" > "$work/run.do"
  for _ in $(seq "$runs"); do
    local out
    out=$( { cd "$work" && HOME="$work" /usr/bin/time -f '%e %M' "$build/bin/dorir-wx" -q -b do run.do >/dev/null; } 2>&1 | tail -1)
    times="$times ${out% *}"
    [ "${out#* }" -gt "$rss" ] && rss=${out#* }
    grep -q '^r([0-9]*);' "$work/run.log" && { cat "$work/run.log"; exit 1; }
  done
  local t
  t=$(printf '%s\n' $times | median)
  printf '%-28s %8s s %8s MB/s %8s MB resident\n' "$name" "$t" "$(awk -v m="$mb" -v s="$t" 'BEGIN {printf "%.1f", m / s}')" "$((rss / 1024))"
}

actual=$(( $(stat -c %s "$work/big.zazi") / 1024 / 1024 ))
echo "streaming output: ${actual} MB zazi log, ${dump} MB file, median of $runs runs"
time_cmd "translate zazi to text" "$actual" "translate big.zazi big.txt"
time_cmd "translate zazi to PostScript" "$actual" "translate big.zazi big.ps"
time_cmd "hexdump, analyze" "$dump" "hexdump big.bin, analyze"
