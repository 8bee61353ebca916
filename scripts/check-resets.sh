#!/usr/bin/env bash
# Keeps every file's state resettable (engine/base/reset.h): a source file of the engine, Vuro or
# the console whose object has writable variables of static storage at namespace scope must
# register a resetter (the window-system layer's files too). Prints each file without one and its variables, and fails when there is
# one. Function statics (scratch buffers, caches of constants) are left to the file's judgment.
#
# Usage: scripts/check-resets.sh BUILD_DIR (a built tree, e.g. build/test).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: check-resets.sh BUILD_DIR}" && pwd)
cd "$top"

bad=0
while IFS= read -r src; do
    case "$src" in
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
    # variables, function statics and the sanitizers' own symbols left out.
    vars=$(awk '$3 == "O" && $4 ~ /^\.(bss|data|tbss|tdata)/ && $4 !~ /^\.data\.rel\.ro/ { print $NF }' <<<"$table" |
           grep -v -E '^(__|\.|_ZGV|_ZZ|DW\.ref)' || true)
    [ -n "$vars" ] || continue
    grep -q '_ZN5dorir8resetterC[12]E' <<<"$table" && continue
    echo "$src: variables of static storage without a resetter (engine/base/reset.h):" $(c++filt <<<"$vars")
    bad=1
done < <(find engine vuro winsys shell dialogs console -name '*.cpp' ! -path console/main.cpp | sort)
exit $bad
