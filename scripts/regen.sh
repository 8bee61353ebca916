#!/usr/bin/env bash
# Writes every generated file of the tree from its sources, in one run: the tables of the normal
# generator (engine/dist/rvnormal.inc, scripts/dist/normtables.py), the help files of the system
# directory (scripts/mkhelp.py, from its table, scripts/helpfns.py, the function table and
# Vuro's built-in table), the pictures of the toolbars and buttons (scripts/mkicons.py),
# docs/hooks.md (scripts/hooklist.py, from the seams.h files) and docs/commands.md
# (scripts/cmdlist.py, from engine/kernel/commands.def, the sources, the help files and the
# script tests: last, as it reads what the others write). Run it after changing any of those
# sources (a command row, a handler, a help entry, a test, a hook), from any folder; then
# scripts/check-layers.sh. A writer that fails stops the run with its message.
#
#   scripts/regen.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
py=/usr/bin/python3
[ -x "$py" ] || py=python3
"$py" "$top/scripts/dist/normtables.py" --write
"$py" "$top/scripts/mkhelp.py"
"$py" "$top/scripts/mkicons.py"
"$py" "$top/scripts/hooklist.py" --write
"$py" "$top/scripts/cmdlist.py" --write
echo "regen: the normal generator's tables, the help files, the pictures, docs/hooks.md and docs/commands.md are written from their sources"
