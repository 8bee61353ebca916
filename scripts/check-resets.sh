#!/usr/bin/env bash
# Keeps every file's state resettable (engine/base/reset.h). For each source file of the engine,
# Vuro, the commands layer, the console, the window-system layer, the shell and the dialogs, its object's writable
# variables of static storage are looked at:
#   - variables at namespace scope need a resetter in the file;
#   - a resetter that names no variable and no release ("resetter reset_here({})") is meant
#     only for state that keeps its loaded value (hooks and tables filled while the program is
#     loaded): every such variable must be listed in scripts/reset-kept.txt;
#   - function statics (which no resetter can name) must hold only scratch, a cache of
#     constants, or hooks filled while the program is loaded: every one must be listed in
#     scripts/reset-kept.txt, so that a new one is looked at before it is accepted.
# Prints each fault and fails when there is one; entries of the list that no object has any
# more are printed as a note.
#
# Usage: scripts/check-resets.sh BUILD_DIR (a built tree, e.g. build/test).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: check-resets.sh BUILD_DIR}" && pwd)
cd "$top"
kept="$top/scripts/reset-kept.txt"
# The list: "FILE<TAB>VARIABLE" (demangled), comments and blank lines aside.
listed=$(grep -v -E '^(#|$)' "$kept" || true)
seen=$(mktemp)
trap 'rm -f "$seen"' EXIT

bad=0
while IFS= read -r src; do
    case "$src" in
        commands/*) obj="$build/commands/CMakeFiles/dorircommands.dir/${src#commands/}.o" ;;
        engine/*) obj="$build/engine/CMakeFiles/dorirengine.dir/${src#engine/}.o" ;;
        vuro/*) obj="$build/engine/CMakeFiles/dorirengine.dir/__/$src.o" ;;
        winsys/qt/*) obj="$build/winsys/qt/CMakeFiles/dorirqt.dir/${src#winsys/qt/}.o" ;;
        winsys/*) obj="$build/winsys/CMakeFiles/dorirwinsys.dir/${src#winsys/}.o" ;;
        shell/*) obj="$build/shell/CMakeFiles/dorirshell.dir/${src#shell/}.o" ;;
        dialogs/*) obj="$build/dialogs/CMakeFiles/dorirdialogs.dir/${src#dialogs/}.o" ;;
        *) obj="$build/console/CMakeFiles/dorirconsole.dir/${src#console/}.o" ;;
    esac
    if [ ! -f "$obj" ]; then
        echo "$src: no object in $build (build first)"
        bad=1
        continue
    fi
    table=$(objdump -t "$obj")
    # Objects in writable data sections (not the read-only-after-relocation ones); guard
    # variables and the sanitizers' own symbols left out.
    all=$(awk '$3 == "O" && $4 ~ /^\.(bss|data|tbss|tdata)/ && $4 !~ /^\.data\.rel\.ro/ { print $NF }' <<<"$table" |
          grep -v -E '^(__|\.|_ZGV|DW\.ref)' || true)
    [ -n "$all" ] || continue
    vars=$(grep -v '^_ZZ' <<<"$all" || true)
    statics=$(grep '^_ZZ' <<<"$all" || true)
    # Names the list must hold: function statics always, and the variables of a file whose
    # resetter is empty.
    need=$statics
    if [ -n "$vars" ]; then
        if ! grep -q '_ZN5dorir8resetterC[12]E' <<<"$table"; then
            echo "$src: variables of static storage without a resetter (engine/base/reset.h):" $(c++filt <<<"$vars")
            bad=1
        elif grep -q -E 'resetter [A-Za-z_]+\(\{\}\)' "$src"; then
            need=$(printf '%s\n%s' "$need" "$vars")
        fi
    fi
    while IFS= read -r sym; do
        [ -n "$sym" ] || continue
        name=$(c++filt <<<"$sym")
        [[ "$name" == *::reset_here ]] && continue  # the resetter itself
        printf '%s\t%s\n' "$src" "$name" >>"$seen"
        if ! grep -qxF "$(printf '%s\t%s' "$src" "$name")" <<<"$listed"; then
            if [[ "$sym" == _ZZ* ]]; then
                echo "$src: function static not in scripts/reset-kept.txt (scratch, a cache of constants or a loaded hook?): $name"
            else
                echo "$src: its resetter names nothing, and $name is not in scripts/reset-kept.txt (state filled while the program is loaded)"
            fi
            bad=1
        fi
    done <<<"$need"
done < <(find engine vuro commands winsys shell dialogs console -name '*.cpp' ! -path console/main.cpp | sort)
if [ -n "$listed" ]; then
    while IFS= read -r entry; do
        grep -qxF "$entry" "$seen" || echo "note: scripts/reset-kept.txt lists what no object has: $entry"
    done <<<"$listed"
fi
exit $bad
