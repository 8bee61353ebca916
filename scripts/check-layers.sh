#!/usr/bin/env bash
# Keeps the floors of the tree: a file includes only headers of its own floor and of lower
# floors. Command handlers (<name>cmd.cpp and <name>cmds.cpp: the commands layer, commands/,
# and the front ends' own) may include any floor; a handler of the engine's commands stands in
# commands/ and every source there is one. Prints every upward include as file:line and fails
# when there is one.
#
#   scripts/check-layers.sh              the includes (and the toolkits kept behind the layer),
#                                        where the handlers are defined and declared and that
#                                        no floor above an engine header (commands/ among them)
#                                        defines a function it declares (from the sources,
#                                        read by their braces), the pages written from
#                                        lists (docs/commands.md, docs/hooks.md) and the lists
#                                        of the floors that the README's map, docs/layout.md
#                                        and engine/base/reset.cpp give
#   scripts/check-layers.sh --objects B  the links: with nm on the objects of the build B, no
#                                        object refers to a symbol that an object of a higher
#                                        floor or a handler file defines (handler files, the
#                                        commands layer, are free to, and the programs call
#                                        its install functions), and no object outside
#                                        commands/ defines a handler but those of the
#                                        kernel's list, and no object above the floor of an
#                                        engine header (engine/, vuro/; but
#                                        engine/kernel/handlers.h) defines a function it
#                                        declares; fails unless B's compile_commands.json maps
#                                        every source of this tree; run after the build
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

declare -A rank
for i in "${!floors[@]}"; do rank[${floors[$i]}]=$i; done

# The handlers of the interpreter's own commands, which stay in the kernel (engine/kernel) as parts
# of the command loop: the prefixes that run the rest of their line as a command (by and bysort,
# capture, quietly and noisily, break and nobreak), the blocks and loops (if and while, else,
# continue, foreach, forvalues), the definitions of programs and plug-ins (program, plugin), the
# do-files (do, include, run) and exit. Every other handler of engine/kernel/commands.def stands
# in commands/; the check reads where each is defined (scripts/cmdplaces.py from the sources,
# --objects from the objects) and that no engine header but engine/kernel/handlers.h declares one.
kernel_handlers=(byprefix capture quietly breakon ifcmd elsecmd continuecmd foreach forvals pgm plugin godo goexit)

# The floor of a path: engine/<floor>/..., vuro/<floor>/..., commands/..., winsys/...,
# winsys/headless/..., console/... or dorirwx/...
floor_of() {
    case "$1" in
        commands/*) echo commands ;;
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

if [ -n "$objects" ]; then
    # Each product object's strong definitions and undefined references, from nm; a reference is
    # judged by the object that defines it strongly (weak definitions, inline functions and
    # template instances emitted everywhere, are nobody's). An edge listed in scripts/layer-kept.txt
    # ("SOURCE -> TARGET: SYMBOL") would be reported as kept rather than fail; the list is empty
    # and may only stay so.
    py=/usr/bin/python3
    [ -x "$py" ] || py=python3
    exec "$py" - "$top" "$objects" "${floors[*]}" <<'PYTHON'
import collections, json, os, re, subprocess, sys

top, build, floors = sys.argv[1], sys.argv[2], sys.argv[3].split()
os.chdir(top)
rank = {f: i for i, f in enumerate(floors)}
ROOTS = ("engine/", "vuro/", "commands/", "console/", "winsys/", "shell/", "dialogs/", "dorirwx/")


def floor_of(p):
    for pre, f in (("commands/", "commands"), ("console/", "console"), ("dorirwx/", "dorirwx"), ("winsys/headless/", "winsys/headless"),
                   ("winsys/qt/", "winsys/qt"), ("shell/", "shell"), ("dialogs/", "dialogs"), ("winsys/", "winsys")):
        if p.startswith(pre):
            return f
    parts = p.split("/")
    if p.startswith("engine/files/") and len(parts) > 3:
        return "files/" + parts[2]
    if len(parts) > 2:
        return parts[1] if parts[0] == "engine" else parts[0] + "/" + parts[1]
    return ""


def is_handler(p):
    return p.startswith("commands/") or p.endswith(("cmd.cpp", "cmds.cpp"))


# The programs (console, dorirwx) install the commands layer: install_commands() and the terminal
# front end's own handlers' install functions are theirs to call.
PROGRAMS_INSTALL = re.compile(r"_ZN5dorir\d+install_\w+Ev$")


cc = os.path.join(build, "compile_commands.json")
if not os.path.exists(cc):
    sys.exit(f"check-layers: no build in {build} (build first)")
try:
    entries = json.load(open(cc))
except (OSError, ValueError) as e:
    sys.exit(f"check-layers: {cc} cannot be read: {e}")
obj2src = {}
for e in entries if isinstance(entries, list) else ():
    m = re.search(r"-o\s+(\S+)", e.get("command", "")) if isinstance(e, dict) and "file" in e else None
    if not m:
        continue
    s = os.path.relpath(os.path.realpath(os.path.join(e.get("directory", build), e["file"])), os.path.realpath(top))
    if s.startswith(ROOTS):
        obj2src[os.path.join(e.get("directory", build), m.group(1))] = s
# The build must be of this tree and whole: every source of the product folders has its object
# (those of winsys/qt where the build has the Qt backend, DORIR_QT), so that a check that reads
# none, or a part, cannot pass. An empty list, or the build of another clone, maps none.
tree = sorted(os.path.join(d, f) for r in ROOTS for d, _, fs in os.walk(r.rstrip("/")) for f in fs
              if f.endswith((".cpp", ".c")))
mapped = set(obj2src.values())
qt = any(s.startswith("winsys/qt/") for s in mapped)
missing = [s for s in tree if s not in mapped and (qt or not s.startswith("winsys/qt/"))]
read = len(mapped & set(tree))
if not read:
    sys.exit(f"check-layers: {build}/compile_commands.json maps none of the {len(tree)} sources of {top}: "
             "no object read (an empty list, or the build of another tree: configure and build this one)")
if missing:
    for s in missing[:20]:
        print(f"{s}: no object in {build}/compile_commands.json")
    if len(missing) > 20:
        print(f"... and {len(missing) - 20} more")
    sys.exit(f"check-layers: {build}/compile_commands.json maps {read} of the {len(tree)} sources of {top} "
             "(configure and build again)")
for o, s in sorted(obj2src.items()):
    if not os.path.exists(o):
        sys.exit(f"check-layers: {s} has no object in {build} (build first)")
defs, refs = collections.defaultdict(set), collections.defaultdict(set)
objs = sorted(obj2src)
for k in range(0, len(objs), 200):
    chunk = objs[k:k + 200]
    out = subprocess.run(["nm", "-A", "-g", "--defined-only"] + chunk, capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        o, _, rest = line.partition(".o:")
        parts = rest.split()
        if len(parts) == 3 and parts[1] not in "VvWwu" and o + ".o" in obj2src:
            defs[parts[2]].add(obj2src[o + ".o"])
    out = subprocess.run(["nm", "-A", "-u"] + chunk, capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        o, _, rest = line.partition(".o:")
        parts = rest.split()
        if len(parts) == 2 and o + ".o" in obj2src:
            refs[obj2src[o + ".o"]].add(parts[1])
found = collections.defaultdict(set)
for s, us in refs.items():
    if is_handler(s):
        continue
    for u in us:
        for d in defs.get(u, ()):
            if d == s:
                continue
            if is_handler(d) and PROGRAMS_INSTALL.match(u) and floor_of(s) in ("console", "dorirwx"):
                continue
            if is_handler(d) or rank.get(floor_of(d), -1) > rank.get(floor_of(s), -1):
                found[(s, d)].add(u)
# Where the handlers of the command list are defined, read from the objects: those of the
# interpreter's own commands (kernel_handlers) in engine/kernel, every other one in commands/.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(top, "scripts"))
import cmdplaces  # noqa: E402
handlers = {}
for (fn, types), words in cmdplaces.handlers().items():
    handlers[(fn, len(types.split(",")) if types else 0)] = words
kernel = set(cmdplaces.kernel_handlers())
mine = sorted(s for s in defs if s.startswith("_ZN5dorir"))
out = subprocess.run(["c++filt"], input="\n".join(mine), capture_output=True, text=True, check=True).stdout
# The functions the engine's headers declare (but the handlers' header): those that objects above
# the header's floor define are functions off their floor (in commands/: services, or pieces of
# handlers declared a floor too low).
declared = cmdplaces.engine_functions()
_, byfile = cmdplaces.index()
exact = {(fn, cmdplaces.paramtypes(params)) for fs in byfile.values() for fn, params, n, body, static in fs if not static}
misplaced, offfloor = [], []
for sym, name in zip(mine, out.splitlines()):
    m = re.match(r"dorir::(\w+)(?:\[abi:\w+\])*\((.*)\)$", name)
    if not m:
        continue
    args, depth, arity = m.group(2), 0, 0 if not m.group(2) else 1
    for ch in args:
        depth += ch in "<(" and 1 or ch in ">)" and -1 or 0
        arity += ch == "," and depth == 0
    words = handlers.get((m.group(1), arity))
    if not words:
        # An object above the floor of an engine header that declares the function defines it,
        # unless its source shows another overload of the name (other parameter types, and those
        # of the header defined elsewhere).
        for d in sorted(defs[sym]):
            for h, hn, htypes in declared.get((m.group(1), arity), ()):
                if rank.get(cmdplaces.floor_of(h), -1) >= rank.get(floor_of(d), -1):
                    continue
                own = {cmdplaces.paramtypes(params) for fn, params, n, body, static in byfile.get(d, ())
                       if fn == m.group(1) and not static}
                if own and htypes not in own and (m.group(1), htypes) in exact:
                    continue
                offfloor.append(cmdplaces.offfloor_fault(d, None, m.group(1), h, hn))
                break
    if not words:
        continue
    for d in sorted(defs[sym]):
        if m.group(1) in kernel and not d.startswith("engine/kernel/"):
            misplaced.append(f"{d}: defines {name}, the handler of {', '.join(words)}, one of the interpreter's own "
                             "(kernel_handlers in scripts/check-layers.sh), outside engine/kernel")
        elif m.group(1) not in kernel and not d.startswith("commands/"):
            misplaced.append(f"{d}: defines {name}, the handler of {', '.join(words)}, outside commands/ (only the "
                             "interpreter's own, kernel_handlers in scripts/check-layers.sh, stay in engine/kernel)")
names = {}
allsyms = sorted({u for v in found.values() for u in v})
if allsyms:
    out = subprocess.run(["c++filt"], input="\n".join(allsyms), capture_output=True, text=True, check=True).stdout
    names = dict(zip(allsyms, out.splitlines()))
kept = set()
with open("scripts/layer-kept.txt") as f:
    for line in f:
        line = line.split("#", 1)[0].strip()
        if line:
            kept.add(line)
bad, seen = 0, set()
for (s, d), us in sorted(found.items()):
    for u in sorted(names.get(u, u) for u in us):
        edge = f"{s} -> {d}: {re.sub(r'[(].*', '', u)}"
        if edge in kept:
            seen.add(edge)
            continue
        why = "a handler file" if is_handler(d) else f"floor '{floor_of(d)}' above '{floor_of(s)}'"
        print(f"{s}: refers to {u}, defined in {d} ({why})")
        bad = 1
for edge in sorted(kept - seen):
    print(f"check-layers: note: {edge} (scripts/layer-kept.txt) is no longer found: remove it")
for line in misplaced + offfloor:
    print(line)
if offfloor:
    print("check-layers: functions of engine headers defined above the header's floor (a function is declared on "
          "the floor that defines it)", file=sys.stderr)
    sys.exit(1)
if misplaced:
    print("check-layers: handlers defined outside commands/ (a service stands on its floor, a handler in commands/)",
          file=sys.stderr)
    sys.exit(1)
if bad:
    print("check-layers: objects refer upwards or into handler files (service code belongs in a service file)", file=sys.stderr)
    sys.exit(1)
print(f"check-layers: every object keeps to its floor ({len(obj2src)} objects of {len(mapped)} sources read, "
      f"{len(seen)} kept edges of scripts/layer-kept.txt)")
PYTHON
fi

bad=0
while IFS= read -r file; do
    own=$(floor_of "$file"); own=${own:-none}
    if [ -z "${rank[$own]+x}" ]; then
        echo "$file: folder '$own' is on no floor (add it to scripts/check-layers.sh, the README's map and docs/layout.md)"
        bad=1
        continue
    fi
    case "$file" in
        commands/*.cpp)
            case "$(basename "$file")" in
                *cmd.cpp|*cmds.cpp) ;;
                *) echo "$file: a file of the commands layer that is no handler file (<name>cmd.cpp or <name>cmds.cpp; a service stands on its floor)"
                   bad=1 ;;
            esac ;;
        engine/*cmd.cpp|engine/*cmds.cpp|vuro/*cmd.cpp|vuro/*cmds.cpp)
            echo "$file: a handler file on an engine floor (the engine's handlers stand in commands/, in the folder of the floor they serve)"
            bad=1
            continue ;;
    esac
    case "$(basename "$file")" in
        *cmd.cpp|*cmds.cpp) continue ;;
    esac
    while IFS=: read -r line inc; do
        case "$inc" in engine/*|vuro/*|commands/*|console/*|winsys/*|shell/*|dialogs/*|dorirwx/*) ;; *) continue ;; esac
        target=$(floor_of "$inc"); target=${target:-none}
        if [ -z "${rank[$target]+x}" ] || [ "${rank[$target]}" -gt "${rank[$own]}" ]; then
            echo "$file:$line: includes $inc from floor '$target' above '$own'"
            bad=1
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
done < <(find engine vuro commands winsys shell dialogs console dorirwx -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' -o -name '*.def' \) | sort)

# The toolkits stay behind the window-system layer: only winsys/qt includes Qt or runs AUTOMOC,
# only the painter (winsys/painter.cpp) includes Cairo or Pango, and no header names a toolkit
# but the Qt backend's own, which no file outside winsys/qt includes (its interface, qtapp.h,
# names none).
while IFS=: read -r file line text; do
    case "$file" in winsys/qt/qtapp.h) ;; winsys/qt/*) continue ;; esac
    echo "$file:$line: includes Qt outside winsys/qt: $text"
    bad=1
done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' engine vuro commands winsys shell dialogs console dorirwx tests/unit || true)
while IFS=: read -r file line text; do
    case "$file" in winsys/painter.cpp) continue ;; esac
    echo "$file:$line: includes Cairo or Pango outside the painter: $text"
    bad=1
done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(cairo|pango|glib)' engine vuro commands winsys shell console dorirwx || true)
while IFS=: read -r file line text; do
    case "$file" in winsys/qt/CMakeLists.txt) continue ;; esac
    echo "$file:$line: AUTOMOC outside winsys/qt"
    bad=1
done < <(grep -rn -E 'AUTOMOC[[:space:]]+ON|CMAKE_AUTOMOC' --include=CMakeLists.txt . 2>/dev/null | grep -v '^./build' | sed 's|^\./||' || true)
while IFS=: read -r file line text; do
    case "$file" in winsys/qt/qtapp.h) ;; winsys/qt/*) continue ;; esac
    echo "$file:$line: a toolkit type in a header: $text"
    bad=1
done < <(grep -rn -E '\b(Q[A-Z][a-z][A-Za-z]*|cairo_[a-z_]+|Pango[A-Z][A-Za-z]+)\b' --include='*.h' engine vuro commands winsys shell console dorirwx |
         grep -v -E '^[^:]+:[0-9]+:[[:space:]]*//' || true)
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
# order, top floor first; a floor with subfolders (engine/estimation) takes consecutive rows.
mapped=()
while IFS= read -r dir; do
    f=$(floor_of "$dir/x")
    if [ -z "$f" ]; then
        echo "README.md: the map names $dir/, which is on no floor"
        pages=1
    elif [ "${#mapped[@]}" -eq 0 ] || [ "${mapped[-1]}" != "$f" ]; then
        mapped+=("$f")
    fi
done < <(sed -n 's/^| `\([^`]*\)\/` |.*/\1/p' README.md)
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
    echo "check-layers: upward includes or misplaced handlers found (floors: ${floors[*]})" >&2
    exit 1
fi
if [ "$pages" -ne 0 ]; then
    echo "check-layers: pages and lists that tell the floors, hooks or commands differ from their sources" \
         "(scripts/regen.sh writes every generated page)" >&2
    exit 1
fi
echo "check-layers: every include keeps to its floor"
