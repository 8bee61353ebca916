# Sourced by the benchmarks that time the tree as it stands beside the tree of an earlier commit,
# with the arguments BASE TARGET...: base_builds BASE, then bench/interleave.sh and
# bench/ratios.sh, and the TARGETs built in both builds (dorir_builds).
#   base_builds BASE   unless BUILDS names two optimised builds already (BASE's first), unpacks
#                      the tree of the commit BASE (git archive) into build/bench-base-src, once
#                      for each commit, configures it Release in build/bench-base and the tree as
#                      it stands in build/bench, and sets BUILDS to both (dorir_builds of
#                      bench/interleave.sh builds them)
#   base_report WHAT   after the runs: ends the sides and prints WHAT with the caller's number of
#                      runs, which build stands beside which, and the ratios of the tree's times
#                      to BASE's (the caller's describe names them)
base_builds() {
  local base=$1 src="$top/build/bench-base-src"
  [ -z "${BUILDS:-}" ] || return 0
  if [ ! -f "$src/.commit" ] || [ "$(cat "$src/.commit")" != "$base" ]; then
    rm -rf "$src"
    mkdir -p "$src"
    git -C "$top" archive "$base" | tar -x -C "$src"
    printf '%s\n' "$base" > "$src/.commit"
  fi
  cmake -S "$src" -B "$top/build/bench-base" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
  cmake -S "$top" -B "$top/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
  BUILDS="$top/build/bench-base $top/build/bench"
}
base_report() {
  local s
  for s in "${sides[@]}"; do side_end "$s"; done
  echo "$1, $runs runs, bound to processor $cpu (milliseconds)"
  echo "the tree ($(basename "${builds[1]}")) beside $base ($(basename "${builds[0]}"))"
  ratios "$(side_lines "${sides[1]}")" "$(side_lines "${sides[0]}")" describe
}
base_builds "$1"
shift
. "$top/bench/interleave.sh"
dorir_builds "$@"
. "$top/bench/ratios.sh"
