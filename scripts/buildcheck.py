#!/usr/bin/python3
"""The checks of scripts/check-layers.sh --objects BUILD: the floors kept, read from what the
build resolved (scripts/buildread.py), not from the text of the sources.

- The build is this tree's and whole: BUILD/compile_commands.json maps every source of the tree
  to an object that is there (those of winsys/qt where the build has the Qt backend), and every
  source stands in a folder on a floor (one that a recursive glob builds and one that no glob
  builds named with the rule of a new folder).
- Includes: every file of the tree that an object's compilation reached (the compiler's own
  dependency record: relative includes resolved, headers reached through others) stands on the
  object's floor or below, but for a handler file's; the include that brings a higher floor in is
  named where the check can read it ("FILE:LINE: includes HEADER from floor ..."), an include
  through a macro too ("#include H", H defined as the header's name in that file or in another
  the compilation reached). No file outside winsys/qt reaches a header of the Qt backend but its
  interface (qtapp.h).
- Toolkits: only winsys/qt (and the tests that drive Qt) reaches Qt's headers, only the painter
  (winsys/painter.cpp) Cairo's, Pango's or GLib's; and the debug information of no product's
  object outside winsys/qt and the painter holds a name of Qt, Cairo or Pango, whatever forward
  declaration, alias or typedef brought it in (named at the file and line that write it).
- Links (nm, and the objects' symbol tables and read-only data): no object outside the commands
  layer refers to a symbol that a handler file or an object of a higher floor defines (an
  explicit weak definition, [[gnu::weak]], among them), defines a symbol weak that such an object
  defines too (the link takes that one in its place), or looks such a symbol up by its name with
  dlsym (a name its read-only data holds; the plug-in loader looks up the plug-ins' names, which
  no object of the tree defines); scripts/layer-kept.txt lists edges kept; it is empty. The
  programs' calls of the layer's install functions are no such edge. An inline function or a
  template's instance, weak in a COMDAT group of every object that uses it, is no link.
- Handlers (nm): those of the interpreter's own commands (kernel_handlers) are defined in
  engine/kernel, every other one of engine/kernel/commands.def in commands/.
- Declarations (the debug information's declaring file): no object defines a function that the
  compiler saw declared in an engine header (engine/, vuro/; but engine/kernel/handlers.h) of a
  lower floor, and no engine header but engine/kernel/handlers.h declares a handler.
- Static initialisation (the objects' initialising code: every entry of their .init_array,
  their _GLOBAL__sub_I_ functions and constructor functions among them): no object's static
  initialisation fills a hook, writes or reads another object's variables or calls another
  object's functions (those it defines weak by attribute among them; the variables of another
  file's inline functions and its inline variables, which the object holds in COMDAT groups, a
  registry that an inline function of a lower header fills among them: but an inline variable's
  own construction, under its guard, unless an inline function the initialisation calls reaches
  it), but the resetter's constructor and what scripts/init-kept.txt lists.

    scripts/buildcheck.py TOP BUILD "FLOORS"
"""
import collections
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import buildread  # noqa: E402
import cmdplaces  # noqa: E402

# Where Qt's headers and Cairo's, Pango's and GLib's stand, by the folders of their paths.
QT_HEADER = re.compile(r"/qt[56]/|/Qt[A-Z]\w*/")
PAINTER_HEADER = re.compile(r"/(cairo|pango-1\.0|glib-2\.0|harfbuzz|gio-unix-2\.0)/")
# The sources that may reach Qt: its backend and the tests that drive its widgets.
QT_SOURCES = ("winsys/qt/", "tests/qt/", "tests/xvfb/")
PAINTER = "winsys/painter.cpp"
# The programs (console, dorirwx) install the commands layer: install_commands() and the
# terminal front end's own handlers' install functions are theirs to call.
PROGRAMS_INSTALL = re.compile(r"_ZN5dorir\d+install_\w+Ev$")
# Registering a file's reset is the resetter's own work at load.
RESETTER = re.compile(r"_ZN5dorir8resetterC[12]E")
# Where the handlers are declared: the header, and the command list whose rows it declares them
# from (the debug information names the row).
HANDLERS = ("engine/kernel/handlers.h", "engine/kernel/commands.def")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:([<"])([^>"]+)[>"]|([A-Za-z_]\w*))', re.M)
# A macro that names a header, for an include through it ("#define H "engine/data/sort.h"").
DEFINE = re.compile(r'^[ \t]*#[ \t]*define[ \t]+([A-Za-z_]\w*)[ \t]+([<"])([^>"]+)[>"]', re.M)


def floor_of(p):
    return cmdplaces.floor_of(p) if p.startswith(buildread.ROOTS) else ""


is_handler = cmdplaces.is_handler_file


def read(top, rel):
    try:
        with open(os.path.join(top, rel), encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def defines(top, rel, cache):
    """The macros a file of the tree defines as a header's name: {macro: (quote, name)}."""
    key = ("define", rel)
    if key not in cache:
        cache[key] = {m.group(1): (m.group(2), m.group(3)) for m in DEFINE.finditer(read(top, rel))}
    return cache[key]


def includes(top, rel, reached, cache):
    """The includes of a file of the tree as the compiler resolved them: [(line, target, macro)],
    target the file of the tree the compilation reached by that name (the includer's own folder
    first, then the tree's top, as -I gives it; for "#include MACRO" the name the macro is
    defined as, in the file or in another file the compilation reached), macro the macro's name
    or None; an include through a macro that no such file defines has target None."""
    if rel not in cache:
        text, out = read(top, rel), []
        for m in INCLUDE.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            out.append((line, m.group(1), m.group(2), m.group(3)))
        cache[rel] = out
    got = []
    for line, quote, name, macro in cache[rel]:
        if macro:
            found = defines(top, rel, cache).get(macro) or next(
                (d[macro] for f in sorted(reached) if f.startswith(buildread.ROOTS) and cmdplaces.is_included(f)
                 for d in [defines(top, f, cache)] if macro in d), None)
            if not found:
                got.append((line, None, macro))
                continue
            quote, name = found
        names = [name] if quote == "<" else [os.path.join(os.path.dirname(rel), name), name]
        target = next((n for n in map(os.path.normpath, names) if n in reached), None)
        if target:
            got.append((line, target, macro))
    return got


def check_includes(top, obj2src, records, rank):
    faults, seen = [], set()
    cache = {}
    for o, s in sorted(obj2src.items(), key=lambda kv: kv[1]):
        files = [p for p in records[o] if not os.path.isabs(p)]
        reached = set(files)
        own = rank.get(floor_of(s), -1)
        # Each include of a file this compilation reached that brings in a higher floor than the
        # includer's; a handler file includes any floor.
        found, unread = set(), []
        for f in files:
            if not f.startswith(buildread.ROOTS) or (cmdplaces.is_compiled(f) and is_handler(f)):
                continue
            for line, t, macro in includes(top, f, reached, cache):
                if t is None:
                    unread.append(f"{f}:{line} includes through the macro {macro}, which this check cannot resolve")
                    continue
                if t.startswith(buildread.ROOTS) and rank.get(floor_of(t), -1) > rank.get(floor_of(f), -1):
                    found.add(t)
                    if (f, line, t) not in seen:
                        seen.add((f, line, t))
                        via = f" (through the macro {macro})" if macro else ""
                        faults.append(f"{f}:{line}: includes {t} from floor '{floor_of(t)}' above '{floor_of(f)}'{via}")
                if t.startswith("winsys/qt/") and t != "winsys/qt/qtapp.h" and not f.startswith("winsys/qt/") \
                        and (f, line, t) not in seen:
                    seen.add((f, line, t))
                    faults.append(f"{f}:{line}: includes the Qt backend's own header {t}")
        if is_handler(s) or found:
            continue
        # What the compilation reached above its floor by a way the includes read above do not show
        # (where one of them brings a higher floor in, what that header reaches in turn is its).
        for f in files:
            if f.startswith(buildread.ROOTS) and rank.get(floor_of(f), -1) > own and f not in found:
                if (s, f) not in seen:
                    seen.add((s, f))
                    faults.append(f"{s}: reaches {f} from floor '{floor_of(f)}' above '{floor_of(s)}' (by no include "
                                  "this check reads" + "".join(f"; {u}" for u in unread) + ")")
    return faults


def check_toolkits(records, every):
    faults = []
    for o, s in sorted(every.items(), key=lambda kv: kv[1]):
        if o not in records:
            continue
        if not s.startswith(QT_SOURCES):
            qt = next((p for p in records[o] if os.path.isabs(p) and QT_HEADER.search(p)), None)
            if qt:
                faults.append(f"{s}: reaches Qt's header {qt} outside winsys/qt")
        if s != PAINTER:
            ca = next((p for p in records[o] if os.path.isabs(p) and PAINTER_HEADER.search(p)), None)
            if ca:
                faults.append(f"{s}: reaches {ca}, a header of Cairo, Pango or GLib, outside the painter ({PAINTER})")
    return faults


def check_toolkit_names(top, obj2src, records):
    """The toolkits' names (Qt's outside winsys/qt, Cairo's and Pango's outside the painter) that
    the debug information of a product's object holds, whatever declaration, alias or typedef
    brought them in: each named where a file the object's compilation reached mentions it
    (FILE:LINE), else at the object's source."""
    objs = {o: s for o, s in obj2src.items() if not s.startswith("winsys/qt/") and s != PAINTER}
    found = collections.defaultdict(list)
    texts = {}
    for o, names in sorted(buildread.toolkits(objs).items(), key=lambda kv: objs[kv[0]]):
        for name, kit in sorted(names.items()):
            word = re.compile(r"(?<![\w])" + re.escape(name) + r"(?![\w])")
            places = []
            for f in [p for p in records.get(o, [objs[o]]) if not os.path.isabs(p) and p.startswith(buildread.ROOTS)]:
                if f not in texts:
                    raw = read(top, f)
                    texts[f] = (raw, cmdplaces.code(raw))
                raw, code = texts[f]
                for text in (code, raw):
                    hits = [code.count("\n", 0, m.start()) + 1 for m in word.finditer(text)]
                    if hits:
                        places += [f"{f}:{n}" for n in hits]
                        break
            for where in places or [objs[o]]:
                found[(where, name, kit)].append(objs[o])
    faults = []
    for (where, name, kit), srcs in sorted(found.items()):
        home = "winsys/qt" if kit == "qt" else f"the painter, {PAINTER}"
        more = f" and {len(srcs) - 1} more" if len(srcs) > 1 else ""
        faults.append(f"{where}: names {name}, of {'Qt' if kit == 'qt' else 'Cairo or Pango'}, outside {home} (read in "
                      f"the debug information of the object of {srcs[0]}{more})")
    return faults


# How an object reaches another's symbol, as a fault names it.
LINKS = {
    "refers": "refers to {u}, defined in {d}",
    "weak": "refers to {u}, a weak definition in {d}",
    "overridden": "defines {u} weak, overridden by the definition in {d}",
    "looked up": "looks up {u} by its name (dlsym), defined in {d}",
}


def check_links(top, obj2src, defs, refs, rank, weak=None, names=None):
    """The links from an object to a handler file or to an object of a higher floor: its
    references to the symbols they define (their explicit weak definitions among them, where no
    strong one is), its explicit weak definitions that a definition of theirs overrides at the
    link, and the names it hands to dlsym that they define."""
    weak, names = weak or {}, names or {}
    found = collections.defaultdict(set)

    def chosen(u):
        """The definitions of a symbol that the link may take: its strong ones, else its weak ones."""
        return defs.get(u) or weak.get(u, ())

    def upward(s, do):
        d = obj2src[do]
        return d != s and (is_handler(d) or rank.get(floor_of(d), -1) > rank.get(floor_of(s), -1))

    for o, us in refs.items():
        s = obj2src[o]
        if is_handler(s):
            continue
        for u in us:
            for do in chosen(u):
                d = obj2src[do]
                if is_handler(d) and PROGRAMS_INSTALL.match(u) and floor_of(s) in ("console", "dorirwx"):
                    continue
                if upward(s, do):
                    found[(s, d)].add((u, "weak" if do in weak.get(u, ()) else "refers"))
    for u, os_ in weak.items():
        for o in os_:
            s = obj2src[o]
            if is_handler(s):
                continue
            for do in chosen(u):
                if do != o and upward(s, do):
                    found[(s, obj2src[do])].add((u, "overridden"))
    for o, ns in names.items():
        s = obj2src[o]
        if is_handler(s):
            continue
        for u in ns:
            for do in chosen(u):
                if upward(s, do):
                    found[(s, obj2src[do])].add((u, "looked up"))
    names = buildread.demangle(u for v in found.values() for u, _ in v)
    kept = set()
    with open(os.path.join(top, "scripts/layer-kept.txt")) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                kept.add(line)
    faults, notes, seen = [], [], set()
    for (s, d), us in sorted(found.items()):
        for u, how in sorted((names.get(u, u), how) for u, how in us):
            edge = f"{s} -> {d}: {re.sub(r'[(].*', '', u)}"
            if edge in kept:
                seen.add(edge)
                continue
            why = "a handler file" if is_handler(d) else f"floor '{floor_of(d)}' above '{floor_of(s)}'"
            faults.append(f"{s}: " + LINKS[how].format(u=u, d=d) + f" ({why})")
    for edge in sorted(kept - seen):
        notes.append(f"check-layers: note: {edge} (scripts/layer-kept.txt) is no longer found: remove it")
    return faults, notes, len(seen)


def check_handlers(obj2src, defs, decls, rank):
    """The handlers' places from the objects, and the declarations of handlers and of functions of
    engine headers from the debug information."""
    kernel = set(cmdplaces.kernel_handlers())
    handlers = {}
    for (fn, types), words in cmdplaces.handlers().items():
        handlers[(fn, len(types.split(",")) if types else 0)] = words
    mine = sorted(s for s in defs if s.startswith("_ZN5dorir"))
    names = buildread.demangle(mine)
    misplaced = []
    for sym in mine:
        m = re.match(r"dorir::(\w+)(?:\[abi:\w+\])*\((.*)\)$", names[sym])
        if not m:
            continue
        args, depth, arity = m.group(2), 0, 0 if not m.group(2) else 1
        for ch in args:
            depth += ch in "<(" and 1 or ch in ">)" and -1 or 0
            arity += ch == "," and depth == 0
        words = handlers.get((m.group(1), arity))
        if not words:
            continue
        for d in sorted(obj2src[o] for o in defs[sym]):
            if m.group(1) in kernel and not d.startswith("engine/kernel/"):
                misplaced.append(f"{d}: defines {names[sym]}, the handler of {', '.join(words)}, one of the interpreter's "
                                 "own (kernel_handlers in scripts/check-layers.sh), outside engine/kernel")
            elif m.group(1) not in kernel and not d.startswith("commands/"):
                misplaced.append(f"{d}: defines {names[sym]}, the handler of {', '.join(words)}, outside commands/ (only "
                                 "the interpreter's own, kernel_handlers in scripts/check-layers.sh, stay in engine/kernel)")
    # Where the compiler saw each function declared, in any object: an engine header of a lower
    # floor than an object that defines it is a function off its floor; a handler (a function the
    # compiler saw declared in engine/kernel/handlers.h) declared in another engine header is one
    # declared twice.
    where = collections.defaultdict(set)
    for o, ds in decls.items():
        for d in ds:
            if d.file.startswith(("engine/", "vuro/")) and cmdplaces.is_included(d.file):
                where[d.symbol].add((d.file, d.line, d.name))
    declared_handlers = {sym for sym, fs in where.items() if any(f in HANDLERS for f, _, _ in fs)}
    if not declared_handlers:
        raise buildread.Fault("the debug information names no handler declared by engine/kernel/handlers.h: no "
                              "declaration read (a build without -g?)")
    offfloor, twice = [], []
    for sym in sorted(where):
        for h, hn, name in sorted(where[sym]):
            if h in HANDLERS:
                continue
            if sym in declared_handlers:
                twice.append(f"{h}:{hn}: declares {name}, a handler (engine/kernel/handlers.h declares every handler)")
                continue
            for o in sorted(defs.get(sym, ())):
                d = obj2src[o]
                if rank.get(cmdplaces.floor_of(h), -1) < rank.get(floor_of(d), -1):
                    offfloor.append(cmdplaces.offfloor_fault(d, None, names.get(sym, name).split("(")[0]
                                                             .replace("dorir::", "", 1), h, hn))
    return misplaced, sorted(set(twice)), sorted(set(offfloor))


def hooks(top):
    """The variables the floors' seams.h lists name as hooks (X(name, need, test): a record's name
    before its member, a static data member with its record), as symbols of namespace dorir."""
    out = set()
    for d, _, fs in os.walk(top):
        rel = os.path.relpath(d, top)
        if not rel.split(os.sep)[0] + "/" in buildread.ROOTS or "seams.h" not in fs:
            continue
        for m in re.finditer(r"\bX\(\s*(\w+(?:::\w+)*)", read(top, os.path.join(rel, "seams.h"))):
            out.add(f"dorir::{m.group(1)}")
    return out


def check_initialisation(top, obj2src, defs, kinds, weak=None):
    """The static initialisations that reach another object (but its resetter's constructor and
    what scripts/init-kept.txt keeps) or fill a hook; a symbol that only explicit weak
    definitions define is theirs."""
    weak = weak or {}
    kept = set()
    with open(os.path.join(top, "scripts/init-kept.txt")) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                kept.add(line.rstrip("\n"))
    hookvars = hooks(top)
    found, read_any = [], False
    inits = buildread.initialisations(obj2src)
    # The variables of vague linkage (an inline variable, a static of an inline function) that an
    # initialisation reaches: a header's, where the debug information says another file declares
    # them, unless it is the object's own construction of an inline variable (which every object
    # including the header runs, under the variable's guard) and no inline function it calls
    # reaches it.
    vague = {}
    for o, got in inits.items():
        if got:
            vague[o] = [sym for sym, how in got[1].items() if how == "inline-call" or (how == "inline" and (
                sym.startswith("_ZZ") or "_ZGV" + sym[2:] not in got[1]))]
    declared = buildread.variables_declared(top, vague)
    for o, s in sorted(obj2src.items(), key=lambda kv: kv[1]):
        got = inits[o]
        if got is None:
            continue
        read_any = True
        _, referred = got
        names = buildread.demangle(referred)
        for sym, how in sorted(referred.items()):
            name = names.get(sym, sym)
            if how in ("inline", "inline-call"):
                f, line = declared.get(o, {}).get(sym, (s, 0))
                if f != s and f.startswith(buildread.ROOTS) and f"{s}\t{name}" not in kept:
                    found.append((s, name, f"{'fills the hook' if name in hookvars else 'reaches the variable'} {name}, "
                                           f"defined in {f}:{line} (a variable of an inline function or an inline "
                                           "variable of that header, which every object including it holds)"))
                continue
            if how == "own":
                continue
            owners = [obj2src[d] for d in defs.get(sym) or weak.get(sym, ()) if d != o]
            if not owners or RESETTER.match(sym):
                continue
            if how == "called":
                what = f"calls {name}, defined in {owners[0]}"
            elif kinds.get(sym, "T") in "Tt":
                continue  # the address of another object's function (a destructor handed to atexit)
            else:
                what = f"{'fills the hook' if name in hookvars else 'reaches the variable'} {name}, defined in {owners[0]}"
            if f"{s}\t{name}" not in kept:
                found.append((s, name, what))
    if not read_any:
        raise buildread.Fault("no object has a static initialisation: no initialising code read")
    return [f"{s}: its static initialisation {what} (hooks are filled by the install functions; what a file computes "
            "at load from another is listed in scripts/init-kept.txt)" for s, name, what in found]


def main():
    top, build, floors = sys.argv[1], sys.argv[2], sys.argv[3].split()
    os.chdir(top)
    rank = {f: i for i, f in enumerate(floors)}
    try:
        obj2src = buildread.product(top, build)
        # A source of a folder on no floor (a new folder that a recursive glob builds): every other
        # rule would read it as below every floor.
        nofloor = sorted({cmdplaces.nofloor_fault(s) for s in obj2src.values() if floor_of(s) not in rank})
        if nofloor:
            print("\n".join(nofloor))
            sys.exit("check-layers: sources in folders on no floor (a new folder is entered in the places "
                     "docs/adding-a-command.md names)")
        every = {o: s for o, s in buildread.compiled(top, build).items() if os.path.exists(o)}
        records = buildread.deps(build, every)
        defs, refs, kinds = buildread.symbols(obj2src, kinds=True)
        decls = buildread.declarations(obj2src)
        includefaults = check_includes(top, obj2src, records, rank)
        toolkitfaults = check_toolkits(records, every) + check_toolkit_names(top, obj2src, records)
        weak, looked, weakkinds = buildread.chosen_links(obj2src, refs)
        linkfaults, notes, kept = check_links(top, obj2src, defs, refs, rank, weak, looked)
        misplaced, twice, offfloor = check_handlers(obj2src, defs, decls, rank)
        initfaults = check_initialisation(top, obj2src, defs, {**weakkinds, **kinds}, weak)
    except buildread.Fault as e:
        sys.exit(f"check-layers: {e}")
    groups = [
        (includefaults, "upward includes, read from the compiler's dependency records"),
        (toolkitfaults, "toolkits outside the window-system layer's backend and painter"),
        (linkfaults, "objects refer upwards or into handler files (service code belongs in a service file)"),
        (misplaced, "handlers defined outside commands/ (a service stands on its floor, a handler in commands/)"),
        (twice, "handlers declared outside engine/kernel/handlers.h"),
        (offfloor, "functions of engine headers defined above the header's floor (a function is declared on the "
                   "floor that defines it)"),
        (initfaults, "static initialisers that fill hooks or reach other files"),
    ]
    for line in sum((g for g, _ in groups), []) + notes:
        print(line)
    bad = [why for g, why in groups if g]
    for why in bad:
        print(f"check-layers: {why}", file=sys.stderr)
    if bad:
        sys.exit(1)
    read = sum(len(v) for v in records.values())
    print(f"check-layers: every object keeps to its floor ({len(obj2src)} objects of {len(set(obj2src.values()))} "
          f"sources read, {read} files their compilations reached, {sum(len(v) for v in decls.values())} declarations; "
          f"{kept} kept edges of scripts/layer-kept.txt)")


if __name__ == "__main__":
    main()
