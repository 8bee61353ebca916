#!/usr/bin/env bash
# Keeps the floors of the tree: a file includes only headers of its own floor and of lower
# floors. Command handlers (<name>cmd.cpp and <name>cmds.cpp: the commands layer, commands/,
# and the front ends' own) may include any floor; a handler of the engine's commands stands in
# commands/ and every source there is one. Prints every upward include as file:line and fails
# when there is one.
#
#   scripts/check-layers.sh              the includes as written in every file the build
#                                        compiles or may include, whatever its ending (in quotes
#                                        from the top or from the includer's folder, in angle
#                                        brackets, through a macro; scripts/srcfloors.py), every
#                                        folder on a floor, the toolkits kept behind
#                                        the layer (their includes, and their names in headers:
#                                        also behind a forward declaration, an alias or a
#                                        typedef; AUTOMOC turned on in the CMake files), the
#                                        hooks the headers declare against their floors'
#                                        seams.h, the tables of the folders' files in
#                                        docs/layout.md, where the handlers are defined and declared
#                                        (however a declaration is laid out on lines) and that
#                                        no floor above an engine header (commands/ among them)
#                                        defines a function it declares (from the sources,
#                                        read by their braces), the pages written from
#                                        lists (docs/commands.md, docs/hooks.md) and the lists
#                                        of the floors that the README's map, docs/layout.md
#                                        and engine/base/reset.cpp give
#   scripts/check-layers.sh --objects B  what the build B resolved (scripts/buildcheck.py): the
#                                        includes from the compiler's dependency records
#                                        (relative includes and every header reached), the
#                                        toolkits' headers reached and the toolkits' names in the
#                                        debug information of the objects outside winsys/qt and
#                                        the painter, the links with nm (no object
#                                        refers to a symbol that an object of a higher floor or
#                                        a handler file defines, lets such a definition override
#                                        a weak one of its own, or looks one up by its name with
#                                        dlsym), the handlers' places, the
#                                        declarations from the debug information (no object
#                                        defines a function declared in an engine header of a
#                                        lower floor; no engine header but
#                                        engine/kernel/handlers.h declares a handler) and the
#                                        static initialisers from the objects' code (every entry
#                                        of .init_array: none fills a hook or reaches another
#                                        file, a header's inline registry among them, but
#                                        scripts/init-kept.txt); fails unless B's
#                                        compile_commands.json maps every source of this tree
#                                        and the records, symbols and debug information are
#                                        read; run after the Debug build
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
objects=""
if [ "${1:-}" = "--objects" ]; then
    objects=$(cd "${2:?usage: check-layers.sh [--objects BUILD_DIR]}" && pwd)
fi

# The floors from the bottom up: the one list of them. docs/hooks.md is written from it
# (scripts/hooklist.py); the README's map of the folders, the list of docs/layout.md and the
# engine's part in engine/base/reset.cpp are checked against it below. engine/files/dta (the dataset file and its commands) stands above matrix: its readers
# compile if conditions and set stored results, while the rest of engine/files (opening files)
# stands low. engine/files/text (the text readers and writers) stands beside it: its readers
# compile if conditions and choose storage types by the promotion rule of generate and replace.
# The other data-exchange folders stand beside them: files/zip (zip archives) just above the
# file layer it uses, files/xml (XML documents and spreadsheets), files/odbc (ODBC data sources)
# and files/xpt (transport files) above files/dta, whose readers fill the dataset, compile if
# conditions and read the dataset file's time stamp. The Vuro language (vuro/...) stands above
# the engine floors it uses, below kernel. The dialog language (engine/dialog) stands on the
# kernel, whose do-file reader, ado-path search and command runner it uses. The commands layer
# (commands/, the handlers of the engine's commands) stands above the dialog language, the top
# floor of the engine, whose dialog table two of its handlers open. Above the engine:
# the window-system layer (winsys, toolkit-free) and its headless backend (winsys/headless),
# the Qt backend (winsys/qt), the GUI shell written once over the layer (shell), the terminal
# layer (console), and the window-system program (dorirwx), which runs its session on the
# terminal layer's start-up.
floors=(base output files files/zip data parse expr matrix files/dta files/text files/xml files/odbc
        files/xpt dist estimation graphics oldgraph classes net vuro/compiler vuro/ops
        vuro/builtins-numeric vuro/builtins-engine kernel dialog commands winsys winsys/headless winsys/qt shell
        dialogs console dorirwx)

# The handlers of the interpreter's own commands, which stay in the kernel (engine/kernel) as parts
# of the command loop: the prefixes that run the rest of their line as a command (by and bysort,
# capture, quietly and noisily, break and nobreak), the blocks and loops (if and while, else,
# continue, foreach, forvalues), the definitions of programs and plug-ins (program, plugin), the
# do-files (do, include, run) and exit. Every other handler of engine/kernel/commands.def stands
# in commands/; the check reads where each is defined (scripts/cmdplaces.py from the sources,
# --objects from the objects) and that no engine header but engine/kernel/handlers.h declares one.
kernel_handlers=(byprefix capture quietly breakon ifcmd elsecmd continuecmd foreach forvals pgm plugin godo goexit)

if [ -n "$objects" ]; then
    # What the build resolved: the includes from the compiler's dependency records, the links and
    # the handlers' places from the objects' symbols, the declarations from their debug
    # information, the static initialisers from their code (scripts/buildcheck.py says each).
    py=/usr/bin/python3
    [ -x "$py" ] || py=python3
    exec "$py" "$top/scripts/buildcheck.py" "$top" "$objects" "${floors[*]}"
fi

bad=0
# Every file on a floor, the handler files in their places, and the includes of each file but a
# handler file from its own floor or lower ones, however they are written (in quotes from the top
# or from the includer's folder, in angle brackets, through a macro the file defines); no
# header outside winsys/qt, nor its interface qtapp.h, names a toolkit, and no CMake file outside
# it turns AUTOMOC on; every hook a header declares is a row of its floor's seams.h; and the
# tables of docs/layout.md name every file of the folders they table (scripts/srcfloors.py).
if ! "$top/scripts/srcfloors.py"; then
    bad=1
fi

# The toolkits stay behind the window-system layer: only winsys/qt includes Qt (and runs AUTOMOC:
# scripts/srcfloors.py reads the CMake files), only the painter (winsys/painter.cpp) includes
# Cairo or Pango, and no file outside winsys/qt includes the Qt backend's own headers, which name
# Qt (its interface, qtapp.h, names none).
while IFS=: read -r file line text; do
    case "$file" in winsys/qt/qtapp.h) ;; winsys/qt/*) continue ;; esac
    echo "$file:$line: includes Qt outside winsys/qt: $text"
    bad=1
done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' engine vuro commands winsys shell dialogs console dorirwx include tests/unit || true)
while IFS=: read -r file line text; do
    case "$file" in winsys/painter.cpp) continue ;; esac
    echo "$file:$line: includes Cairo or Pango outside the painter: $text"
    bad=1
done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(cairo|pango|glib)' engine vuro commands winsys shell dialogs console dorirwx include tests/unit || true)
for header in winsys/qt/*.h; do
    [ "$header" = winsys/qt/qtapp.h ] && continue
    while IFS=: read -r file line text; do
        case "$file" in winsys/qt/*) continue ;; esac
        echo "$file:$line: includes the Qt backend's own header $header: $text"
        bad=1
    done < <(grep -rn -F --include='*.cpp' --include='*.h' "#include \"$header\"" engine vuro commands winsys shell dialogs console dorirwx tests || true)
done

# The handlers stand in commands/, those of kernel_handlers in engine/kernel, and only
# engine/kernel/handlers.h declares them; no floor above an engine header defines a function
# that the header declares (a function is declared on the floor that defines it, and what only
# handlers use is declared in commands/).
if ! "$top/scripts/cmdplaces.py" --check; then
    bad=1
fi

# The pages of docs/ written from lists are those lists': the commands of engine/kernel/commands.def
# (scripts/cmdlist.py) and the hooks of the floors' seams.h files (scripts/hooklist.py).
pages=0
if ! "$top/scripts/cmdlist.py" --check; then
    pages=1
fi
if ! "$top/scripts/hooklist.py" --check; then
    pages=1
fi

# The README's map of the folders (its table rows "| `FOLDER/` | ...") names the floors in their
# order, top floor first; a floor with subfolders (engine/estimation) takes consecutive rows, one
# for each subfolder that holds files. The floor of a folder is scripts/cmdplaces.py's (a folder
# that is no floor's takes the name it would have as one: winsys/stats, engine's stats).
mapdirs=()
while IFS= read -r dir; do mapdirs+=("$dir"); done < <(sed -n 's/^| `\([^`]*\)\/` |.*/\1/p' README.md)
mapfloors=()
if [ "${#mapdirs[@]}" -gt 0 ]; then
    while IFS= read -r f; do mapfloors+=("$f"); done < <("$top/scripts/cmdplaces.py" --floor "${mapdirs[@]/%//x}")
fi
mapped=()
for i in "${!mapdirs[@]}"; do
    dir=${mapdirs[$i]} f=${mapfloors[$i]:-}
    if [ -z "$f" ] || [[ " ${floors[*]} " != *" $f "* ]]; then
        echo "README.md: the map names $dir/, which is on no floor"
        pages=1
    elif [ "${#mapped[@]}" -eq 0 ] || [ "${mapped[-1]}" != "$f" ]; then
        mapped+=("$f")
    fi
done
for dir in engine/estimation/*/; do
    dir=${dir%/}
    if [ -n "$(find "$dir" -maxdepth 1 -type f -print -quit)" ] && [[ " ${mapdirs[*]} " != *" $dir "* ]]; then
        echo "README.md: the map of the folders has no row for $dir/, a folder of the floor estimation (each of its" \
             "folders has its row, beside the others)"
        pages=1
    fi
done
expected=()
for ((i = ${#floors[@]} - 1; i >= 0; i--)); do expected+=("${floors[$i]}"); done
if [ "${mapped[*]}" != "${expected[*]}" ]; then
    echo "README.md: the map of the folders does not name the floors in their order, top floor first"
    echo "  the map:    ${mapped[*]}"
    echo "  the floors: ${expected[*]}"
    pages=1
fi

# docs/layout.md names the floors from the bottom up, in the sentence "The source folders stand
# on floors, from the bottom up: base, output, ...": the same list.
told=$(tr '\n' ' ' < docs/layout.md | sed -n 's/.*The source folders stand on floors, from the bottom up: \([^.]*\)\..*/\1/p' |
       tr -s ' ' | sed 's/, /,/g; s/^ //; s/ $//')
if [ "$told" != "$(IFS=,; echo "${floors[*]}")" ]; then
    echo "docs/layout.md: its list of the floors differs from the floors of scripts/check-layers.sh"
    echo "  docs/layout.md: ${told//,/ }"
    echo "  the floors:     ${floors[*]}"
    pages=1
fi
# engine/base/reset.cpp ranks the resetters by the engine's floors (those under engine/ and vuro/,
# up to dialog): the same list, in the same order.
engine_floors=()
for f in "${floors[@]}"; do
    [ "$f" = commands ] && break
    engine_floors+=("$f")
done
ranked=$(sed -n '/constexpr std::string_view floors\[\] = {/,/};/p' engine/base/reset.cpp | grep -o '"[^"]*"' | tr -d '"' | tr '\n' ' ')
if [ "${ranked% }" != "${engine_floors[*]}" ]; then
    echo "engine/base/reset.cpp: its floors differ from the engine's floors of scripts/check-layers.sh"
    echo "  engine/base/reset.cpp: ${ranked% }"
    echo "  the engine's floors:   ${engine_floors[*]}"
    pages=1
fi

if [ "$bad" -ne 0 ]; then
    echo "check-layers: upward includes, misplaced handlers, toolkits, unlisted hooks or files left out of the" \
         "tables of docs/layout.md found (floors: ${floors[*]})" >&2
    exit 1
fi
if [ "$pages" -ne 0 ]; then
    echo "check-layers: pages and lists that tell the floors, hooks or commands differ from their sources" \
         "(scripts/regen.sh writes every generated page)" >&2
    exit 1
fi
echo "check-layers: every include keeps to its floor"
