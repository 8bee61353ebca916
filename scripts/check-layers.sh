#!/usr/bin/env bash
# Keeps the floors of the tree: a file includes only headers of its own floor and of lower
# floors. Command handlers (<area>/<name>cmd.cpp and <area>/<name>cmds.cpp) may include any
# floor. Prints every upward include as file:line and fails when there is one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# The floors from the bottom up (the README's Layout and engine/base/reset.cpp name the same
# order). engine/files/dta (the dataset file and its commands) stands above matrix: its readers
# compile if conditions and set stored results, while the rest of engine/files (opening files)
# stands low. engine/files/text (the text readers and writers) stands beside it: its readers
# compile if conditions and choose storage types by the promotion rule of generate and replace.
# The other data-exchange folders stand beside them: files/zip (zip archives) just above the
# file layer it uses, files/xml (XML documents and spreadsheets), files/odbc (ODBC data sources)
# and files/xpt (transport files) above files/dta, whose readers fill the dataset, compile if
# conditions and read the dataset file's time stamp. The Vuro language (vuro/...) stands above
# the engine floors it uses, below kernel. The dialog language (engine/dialog) stands on the
# kernel, whose do-file reader, ado-path search and command runner it uses. Above the engine:
# the window-system layer (winsys, toolkit-free) and its headless backend (winsys/headless),
# the Qt backend (winsys/qt), the GUI shell written once over the layer (shell), the terminal
# layer (console), and the window-system program (dorirwx), which runs its session on the
# terminal layer's start-up.
floors=(base output files files/zip data parse expr matrix files/dta files/text files/xml files/odbc
        files/xpt dist estimation graphics oldgraph classes net vuro/compiler vuro/ops
        vuro/builtins-numeric vuro/builtins-engine kernel dialog winsys winsys/headless winsys/qt shell
        dialogs console dorirwx)

declare -A rank
for i in "${!floors[@]}"; do rank[${floors[$i]}]=$i; done

# The floor of a path: engine/<floor>/..., vuro/<floor>/..., winsys/..., winsys/headless/...,
# console/... or dorirwx/...
floor_of() {
    case "$1" in
        console/*) echo console ;;
        dorirwx/*) echo dorirwx ;;
        winsys/headless/*) echo winsys/headless ;;
        winsys/qt/*) echo winsys/qt ;;
        shell/*) echo shell ;;
        dialogs/*) echo dialogs ;;
        winsys/*) echo winsys ;;
        engine/files/*/*) local sub=${1#engine/files/}; echo "files/${sub%%/*}" ;;
        vuro/*/*) local rest=${1#vuro/}; echo "vuro/${rest%%/*}" ;;
        engine/*/*) local rest=${1#engine/}; echo "${rest%%/*}" ;;
        *) echo "" ;;
    esac
}

bad=0
while IFS= read -r file; do
    own=$(floor_of "$file"); own=${own:-none}
    if [ -z "${rank[$own]+x}" ]; then
        echo "$file: folder '$own' is on no floor (add it to scripts/check-layers.sh and the README)"
        bad=1
        continue
    fi
    case "$(basename "$file")" in
        *cmd.cpp|*cmds.cpp) continue ;;
    esac
    while IFS=: read -r line inc; do
        case "$inc" in engine/*|vuro/*|console/*|winsys/*|shell/*|dialogs/*|dorirwx/*) ;; *) continue ;; esac
        target=$(floor_of "$inc"); target=${target:-none}
        if [ -z "${rank[$target]+x}" ] || [ "${rank[$target]}" -gt "${rank[$own]}" ]; then
            echo "$file:$line: includes $inc from floor '$target' above '$own'"
            bad=1
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
done < <(find engine vuro winsys shell dialogs console dorirwx -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) | sort)

# The toolkits stay behind the window-system layer: only winsys/qt includes Qt or runs AUTOMOC,
# only the painter (winsys/painter.cpp) includes Cairo or Pango, and no header anywhere names a
# toolkit.
while IFS=: read -r file line text; do
    case "$file" in winsys/qt/*.cpp) continue ;; esac
    echo "$file:$line: includes Qt outside winsys/qt: $text"
    bad=1
done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' engine vuro winsys shell dialogs console dorirwx tests/unit || true)
while IFS=: read -r file line text; do
    case "$file" in winsys/painter.cpp) continue ;; esac
    echo "$file:$line: includes Cairo or Pango outside the painter: $text"
    bad=1
done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(cairo|pango|glib)' engine vuro winsys shell console dorirwx || true)
while IFS=: read -r file line text; do
    case "$file" in winsys/qt/CMakeLists.txt) continue ;; esac
    echo "$file:$line: AUTOMOC outside winsys/qt"
    bad=1
done < <(grep -rn -E 'AUTOMOC[[:space:]]+ON|CMAKE_AUTOMOC' --include=CMakeLists.txt . 2>/dev/null | grep -v '^./build' | sed 's|^\./||' || true)
while IFS=: read -r file line text; do
    echo "$file:$line: a toolkit type in a header: $text"
    bad=1
done < <(grep -rn -E '\b(Q[A-Z][a-z][A-Za-z]*|cairo_[a-z_]+|Pango[A-Z][A-Za-z]+)\b' --include='*.h' engine vuro winsys shell console dorirwx |
         grep -v -E '^[^:]+:[0-9]+:[[:space:]]*//' || true)

if [ "$bad" -ne 0 ]; then
    echo "check-layers: upward includes found (floors: ${floors[*]})" >&2
    exit 1
fi
echo "check-layers: every include keeps to its floor"
