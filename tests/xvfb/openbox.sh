#!/bin/sh
# Runs a program on the X server of DISPLAY under the openbox window manager, as a desktop
# user runs DorirWX: openbox starts first (with the configuration it ships, its own files in a
# scratch folder), the program's exit status is this script's, and openbox ends with it. The
# program waits for the window manager itself (the tests of the Desktop suite look for it on
# the root window before they begin). The scratch folder goes however the script ends (a
# termination signal ends it as an exit does).
set -u
scratch=$(mktemp -d /tmp/dorirwmXXXXXX) || exit 1
wm=
trap '[ -n "$wm" ] && kill "$wm" 2>/dev/null; rm -rf "$scratch"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
XDG_CONFIG_HOME="$scratch" XDG_CACHE_HOME="$scratch" XDG_DATA_HOME="$scratch" \
  openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$scratch/openbox.log" 2>&1 &
wm=$!
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
wm=
exit "$status"
