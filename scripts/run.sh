#!/usr/bin/env bash
# Installs what is missing, builds dorir-wx (Release) and starts it with any arguments given.
# DORIR_JOBS=N holds the build to N jobs at a time (the number of processors by default).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/jobs.sh"
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$top/build/release" --target dorir-wx --parallel "$jobs"
exec "$top/build/release/bin/dorir-wx" "$@"
