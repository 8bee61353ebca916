#!/usr/bin/env bash
# The shell side of the benchmarks run turn by turn (bench/interleave.sh): each line of standard
# input is "run COMMAND" (answers "ok") or "time COMMAND" (answers its milliseconds); a command
# that fails answers "error" and the line.
while IFS= read -r line; do
  kind=${line%% *}
  cmd=${line#* }
  t0=$EPOCHREALTIME
  if ! eval "$cmd" >/dev/null; then
    echo "error: $line"
    continue
  fi
  t1=$EPOCHREALTIME
  case $kind in
    run) echo ok ;;
    time) awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.2f\n", (b - a) * 1000}' ;;
    *) echo "error: $line" ;;
  esac
done
