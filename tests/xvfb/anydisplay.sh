#!/bin/sh
# Runs a program on an X server of its own: Xvfb (1280x1024, 24 bits, no TCP) chooses a
# display number no other server holds and says which once it takes connections, so that any
# number of these runs (and xvfb-run's) go on at once; only a client holding the run's cookie
# may connect. The program's exit status is this script's, and the server ends with it; the
# scratch folder goes however the script ends (a termination signal ends it as an exit does).
set -u
scratch=$(mktemp -d /tmp/dorirxvfbXXXXXX) || exit 1
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$scratch"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
auth="$scratch/auth"
# A cookie for every display of this host (the number is known only once the server runs).
name=$(printf MIT-MAGIC-COOKIE-1 | od -An -tx1 | tr -d ' \n')
printf 'ffff 0000  0000  0012 %s  0010 %s\n' "$name" "$(mcookie)" | xauth -q -f "$auth" nmerge - || exit 1
mkfifo "$scratch/number"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$auth" 3>"$scratch/number" >"$scratch/server.log" 2>&1 &
server=$!
read -r number <"$scratch/number" || { cat "$scratch/server.log" >&2; exit 1; }
DISPLAY=":$number" XAUTHORITY="$auth" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
server=
exit "$status"
