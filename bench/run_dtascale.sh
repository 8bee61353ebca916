#!/usr/bin/env bash
# append and save at scale, run turn by turn and bound to one processor (bench/interleave.sh):
# a dataset file f of n observations of ten doubles; every run times use f, clear (the peer of
# append: reading the same file into memory) and then append using f onto the n observations in
# memory; then, where SAVESIZES names the size, every run times save g, replace of the n
# observations beside cp f h onto an h that exists (the peer of save: copying the file). Prints
# the median times, their ratio
# (below 1 means the first is faster) and the spread of the run-by-run ratios, and how append
# grows from the smallest size. Beside them, turn by turn, the machine's own cost of what use
# and append ask of it (bench_freshread.cpp): the file read into fresh memory as the only copy
# held, and once more beside that copy; their ratio is the floor of append beside use, and each
# build's use and append are shown beside them. Like a Dorir side, the plain side holds both
# copies until its next turn, whose first read gives them back (as use, clear does), so that at
# 3e7 each side holds about 4.8 GB between its turns.
#   bench/run_dtascale.sh                     1e6, 1e7 and 3e7 observations (save at 1e7), 5 runs
#   SIZES=1000000 SAVESIZES=1000000 RUNS=3 bench/run_dtascale.sh
#   BUILDS="build/bench-before build/bench" bench/run_dtascale.sh   two builds side by side
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
sizes=${SIZES:-1000000 10000000 30000000}
savesizes=${SAVESIZES:-10000000}
runs=${RUNS:-5}

. "$top/bench/interleave.sh"
dorir_builds dorir_bench_serve dorir_bench_freshread
. "$top/bench/ratios.sh"
work=$(mktemp -d "${builds[0]}/dtascale.XXXXXX")
trap 'rm -rf "$work"; sides_end' EXIT
describe() {
  case $1 in
    append) echo "append using f|use f, clear" ;;
    save) echo "save g, replace|cp f h" ;;
    fresh) echo "plain read of f beside a copy held|plain read of f alone" ;;
  esac
}
describefloor() {
  case $1 in
    use) echo "use f, clear|plain read of f alone" ;;
    append) echo "append using f|plain read of f beside a copy" ;;
  esac
}
for n in $sizes; do
  f="$work/f$n.dta"
  saving=false
  case " $savesizes " in *" $n "*) saving=true ;; esac
  # the rows of both copies and the map, with room to spare
  dorir_sides "$n" $((n * 170 / 1000000 + 64))
  side_runs "${sides[0]}" "set obs $n" "set seed 1"
  for j in 1 2 3 4 5 6 7 8 9 10; do side_runs "${sides[0]}" "generate double x$j = runiform()"; done
  side_runs "${sides[0]}" "save $f"
  side_start "sh$n" "$top/bench/serve.sh"
  side_start "fr$n" "${builds[0]}/bin/dorir_bench_freshread"
  $saving && side_runs "sh$n" "cp $f $work/h.dta"
  # append beside use first, then save beside cp: the files that save and cp write take memory
  # for their pages, and what append finds free for its new rows would depend on them
  phases=(append)
  if $saving; then phases+=(save); fi
  for phase in "${phases[@]}"; do
    if [ "$phase" = save ]; then
      for s in "${sides[@]}"; do side_runs "$s" "use $f, clear"; done
    fi
    for ((run = 0; run < runs; run++)); do
      for i in "${!sides[@]}"; do
        if [ "$phase" = append ]; then
          side_time "${sides[$i]}" use "use $f, clear"
          side_time "${sides[$i]}" append "append using $f"
          if [ "$i" -eq $((${#sides[@]} - 1)) ]; then
            side_time "fr$n" first "first $f"
            side_time "fr$n" second "second $f"
          fi
        else
          side_time "${sides[$i]}" save "save $work/g$i.dta, replace"
          side_time "sh$n" save "cp $f $work/h.dta"
        fi
      done
    done
  done
  if $saving; then
    sides_report "$n" "sh$n" "save, $n observations of 10 doubles ($(($(stat -c %s "$f") / 1048576)) MB), cp, $runs runs" save save
  fi
  for s in "${sides[@]}" "sh$n" "fr$n"; do [ -z "${side_in[$s]:-}" ] || side_end "$s"; done
  # append beside use on the same side: the use times as a peer side u
  for i in "${!builds[@]}"; do
    side_times[u$n/append]=${side_times[d$i$n/use]}
    side_names[u$n]=append
    echo "append, $n observations of 10 doubles, $(basename "${builds[$i]}") beside its own use, $runs runs (milliseconds)"
    ratios "$(side_lines "d$i$n" | grep '^append ')" "$(side_lines "u$n")" describe
    growth "append$i" "$n" "$(side_median "d$i$n" append)" "$(basename "${builds[$i]}"): append"
  done
  fresh=$(side_lines "fr$n")
  echo "the machine's floor, $n observations: the file read into fresh memory beside a copy held and alone, $runs runs (milliseconds)"
  ratios "$(printf '%s\n' "$fresh" | sed -n 's/^second /fresh /p')" "$(printf '%s\n' "$fresh" | sed -n 's/^first /fresh /p')" describe
  for i in "${!builds[@]}"; do
    echo "use and append, $n observations, $(basename "${builds[$i]}") beside the machine's floor, $runs runs (milliseconds)"
    ratios "$(side_lines "d$i$n" | grep -E '^(use|append) ')" "$(printf '%s\n' "$fresh" | sed -n 's/^first /use /p; s/^second /append /p')" describefloor
  done
  growth fresh "$n" "$(side_median "fr$n" second)" "plain read beside a copy"
  rm -f "$f" "$work"/g*.dta "$work/h.dta"
  echo
done
