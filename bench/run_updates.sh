#!/usr/bin/env bash
# Plug-in calls and the ado-file update over the loopback:
#   a plug-in doubling a variable over N observations (default 10 million) through slots 47 and
#   36 of the callback table (2N calls), timed inside the run with the timer command;
#   update ado of 500 small files from a web source served by python3's http.server on
#   127.0.0.1   vs  one curl command line fetching the same 500 files.
# Prints the median of RUNS runs (milliseconds) and, for the update, the ratio Dorir / curl.
#   bench/run_updates.sh            5 runs
#   N=1000000 RUNS=3 bench/run_updates.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
n=${N:-10000000}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir-wx dorir_bench_plugin >/dev/null
prog="$build/bin/dorir-wx"
plugin=$(find "$build" -name double.plugin | head -1)

work=$(mktemp -d "$build/upd.XXXXXX")
server=""
trap '[ -n "$server" ] && kill "$server"; rm -rf "$work"' EXIT
site="$work/www/updates5/ado"
mkdir -p "$site" "$work/run"
echo "1010 updates5/" > "$work/www/dorir.upd"
echo "15jan2026" > "$site/update"
for i in $(seq 1 500); do
  echo "15jan2026 f$i.ado" >> "$site/contents"
  { echo "program f$i"; for j in $(seq 1 20); do echo "    display \"line $j of a benchmark file\""; done; echo "end"; } > "$site/f$i.ado"
done
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work/www" && exec python3 -m http.server "$port" --bind 127.0.0.1 >/dev/null 2>&1) &
server=$!
for _ in $(seq 1 50); do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.1; done
url="http://127.0.0.1:$port"

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
ms() { local s e; s=$(date +%s%N); "$@" >/dev/null; e=$(date +%s%N); echo $(((e - s) / 1000000)); }

# one Dorir run of a do-file body; prints the milliseconds of the timed part
dorir_ms() {
  rm -rf "$work/run" && mkdir -p "$work/run/home"
  printf '%s\n' "$1" > "$work/run/b.do"
  (cd "$work/run" && HOME="$work/run/home" DORIR_HOME_SITE="$url" "$prog" -q -b do b.do >/dev/null)
  awk '/^TIME /{print $2}' "$work/run/b.log"
}

pl_d="" up_d="" up_c=""
files=()
for i in $(seq 1 500); do files+=("$url/updates5/ado/f$i.ado" -o "$work/run/f$i.ado"); done
for _ in $(seq 1 "$runs"); do
  pl_d+=" $(dorir_ms "set memory 400m
set obs $n
generate double x = _n
generate double y = .
program dbl, plugin using(\"$plugin\")
timer clear 1
timer on 1
plugin call dbl x y
timer off 1
assert y == 2 * x
quietly timer list 1
display \"TIME \" r(t1) * 1000")"
  up_d+=" $(dorir_ms "mkdir inst
sysdir set UPDATES \"\`c(pwd)'/inst\"
timer clear 1
timer on 1
quietly update ado, from($url) into(upd) force
timer off 1
quietly timer list 1
display \"TIME \" r(t1) * 1000")"
  rm -rf "$work/run" && mkdir -p "$work/run"
  up_c+=" $(ms curl -s "${files[@]}")"
done
printf '%-40s %10s %10s %7s\n' benchmark "Dorir ms" "curl ms" ratio
d=$(printf '%s' "$pl_d" | median)
printf '%-40s %10s %10s %7s\n' "plug-in doubling $n observations" "$d" "" ""
d=$(printf '%s' "$up_d" | median); c=$(printf '%s' "$up_c" | median)
printf '%-40s %10s %10s %7s\n' "update ado of 500 files" "$d" "$c" "$(awk -v a="$d" -v b="$c" 'BEGIN {printf "%.2f", a / b}')"
