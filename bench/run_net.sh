#!/usr/bin/env bash
# The HTTP client beside curl over the loopback, against python3's http.server on 127.0.0.1:
#   checksum of a 100 MB file by URL   vs  curl -s -o f URL && cksum f
#   net install of a 100-file package  vs  one curl command line fetching the same 100 files
# Prints the median of RUNS runs (milliseconds, measured inside each program run for Dorir with
# the timer command; the curl lines as wall time) and the ratios Dorir / curl.
#   bench/run_net.sh            5 runs
#   RUNS=3 bench/run_net.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir-wx >/dev/null
prog="$build/bin/dorir-wx"

work=$(mktemp -d "$build/net.XXXXXX")
server=""
trap '[ -n "$server" ] && kill "$server"; rm -rf "$work"' EXIT
mkdir -p "$work/www/pkg" "$work/run"
head -c 100000000 /dev/urandom > "$work/www/big.bin"
{
  echo "v 3"
  echo "d bench. a package of 100 files"
  for i in $(seq 1 100); do echo "f f$i.ado"; done
} > "$work/www/pkg/bench.pkg"
echo "p bench 100 files" > "$work/www/pkg/dorir.toc"
for i in $(seq 1 100); do
  { echo "program f$i"; for j in $(seq 1 60); do echo "    display \"line $j of a benchmark file\""; done; echo "end"; } > "$work/www/pkg/f$i.ado"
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
  (cd "$work/run" && HOME="$work/run/home" "$prog" -q -b do b.do >/dev/null)
  awk '/^TIME /{print $2}' "$work/run/b.log"
}

ck_d="" ck_c="" in_d="" in_c=""
files=()
for i in $(seq 1 100); do files+=("$url/pkg/f$i.ado" -o "$work/run/f$i.ado"); done
for _ in $(seq 1 "$runs"); do
  ck_d+=" $(dorir_ms "timer clear 1
timer on 1
checksum $url/big.bin
timer off 1
quietly timer list 1
display \"TIME \" r(t1) * 1000")"
  ck_c+=" $(ms bash -c 'curl -s -o "$1" "$2" && cksum "$1"' fetch "$work/big.copy" "$url/big.bin")"
  in_d+=" $(dorir_ms "net from $url/pkg
timer clear 1
timer on 1
net install bench
timer off 1
quietly timer list 1
display \"TIME \" r(t1) * 1000")"
  rm -rf "$work/run" && mkdir -p "$work/run"
  in_c+=" $(ms curl -s "${files[@]}")"
done
printf '%-28s %10s %10s %7s\n' benchmark "Dorir ms" "curl ms" ratio
row() { local d c; d=$(printf '%s' "$2" | median); c=$(printf '%s' "$3" | median)
  printf '%-28s %10s %10s %7s\n' "$1" "$d" "$c" "$(awk -v a="$d" -v b="$c" 'BEGIN {printf "%.2f", a / b}')"; }
row "checksum of 100 MB by URL" "$ck_d" "$ck_c"
row "net install of 100 files" "$in_d" "$in_c"
