# Sourced by the benchmarks that time the tree as it stands beside the tree of an earlier commit.
#   base_builds BASE   unless BUILDS names two optimised builds already (BASE's first), unpacks
#                      the tree of the commit BASE (git archive) into build/bench-base-src, once
#                      for each commit, configures it Release in build/bench-base and the tree as
#                      it stands in build/bench, and sets BUILDS to both (dorir_builds of
#                      bench/interleave.sh builds them)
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
