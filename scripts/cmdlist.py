#!/usr/bin/python3
"""docs/commands.md, the list of built-in commands, written from the command list
(engine/kernel/commands.def) and the sources: for each word its row, the file of its handler, its
service files, its tests and its help file (scripts/cmdplaces.py reads the sources), and the
programs of the system directory that pass their line to a built-in.

    scripts/cmdlist.py            prints the page
    scripts/cmdlist.py --write    writes it into docs/commands.md
    scripts/cmdlist.py --check    fails when docs/commands.md differs (run by scripts/check-layers.sh)
"""
import os
import re
import sys
import textwrap

sys.dont_write_bytecode = True  # no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cmdplaces  # noqa: E402
import docpage  # noqa: E402

top = docpage.top
PAGE = "docs/commands.md"
SOURCES = "engine/kernel/commands.def and the sources"
WHERE = {"F_WX": "DorirWX", "F_CONSOLE": "dorir-wx", "F_BOTH": "both"}
WHEN = {"G_ANY": "", "G_FROM8": "from version 8", "G_BEFORE8": "before version 8",
        "G_FROM6": "from version 6", "G_BEFORE6": "before version 6"}
MARKS = {"M_NONE": "", "M_BY": "by", "M_SKIP": "skip"}
# The machinery that nearly every handler calls, left out of the services unless the handler's
# own folder is the floor it stands on (commands/parse for the parser's files): the base floor,
# the parser, the option finders, the tokenizer, macros, the scratch strings, the output family,
# stored results and the checks of names and numbers.
MACHINERY = ("engine/parse/parse.cpp", "engine/parse/options.cpp", "engine/parse/tokenizer.cpp",
             "engine/parse/macro.cpp", "engine/parse/strpool.cpp", "engine/output/spout.cpp",
             "engine/data/results.cpp", "engine/data/checks.cpp")
MOST = 6  # tests listed in a row before "N in all"
CALL = re.compile(r"(?<![\w.:>])([A-Za-z_]\w*)\s*\(")


def rel(path):
    return os.path.relpath(path, top)


def mirrored(handlerfile):
    """The engine folder a handler file's folder mirrors (commands/files/dta/x.cpp: engine/files/dta/),
    a folder of vuro/ for commands/vuro/..."""
    d = os.path.dirname(handlerfile)[len("commands/"):]
    return (d if d.startswith("vuro/") else "engine/" + d) + "/"


def arity(params):
    """The number of parameters of a parameter list, or of arguments of a call's text."""
    depth, n = 0, 0 if not params.strip() or params.strip() == "void" else 1
    for ch in params:
        depth += 1 if ch in "(<[{" else -1 if ch in ")>]}" else 0
        n += ch == "," and depth == 0
    return n


def calls(body):
    """The names a body calls, each with the number of arguments of the call."""
    out = set()
    for m in CALL.finditer(body):
        if m.group(1) in cmdplaces.KEYWORDS:
            continue
        depth, i = 1, m.end()
        while i < len(body) and depth:
            depth += 1 if body[i] == "(" else -1 if body[i] == ")" else 0
            i += 1
        out.add((m.group(1), arity(re.sub(r'"(\\.|[^"\\])*"', '""', body[m.end():i - 1]))))
    return out


_includes, _declared = {}, {}


def includes(path):
    """The headers a file includes (quoted includes)."""
    if path not in _includes:
        with open(os.path.join(top, path), encoding="utf-8", errors="replace") as f:
            _includes[path] = set(re.findall(r'^\s*#\s*include\s*"([^"]+)"', f.read(), re.M))
    return _includes[path]


def declared(header):
    """The names a header writes before "(": a superset of the functions it declares."""
    if header not in _declared:
        p = os.path.join(top, header)
        text = open(p, encoding="utf-8", errors="replace").read() if os.path.exists(p) else ""
        _declared[header] = set(re.findall(r"\b(\w+)\s*\(", text))
    return _declared[header]


def services(names, byfile, fn, at):
    """The service files the handler fn defined at (file, line) calls: the files of the engine and
    Vuro, and other handler files, that define what its body and the file's own static helpers
    that it reaches call (of the same name, the definitions that take as many arguments as the
    call passes, where there are such), but the machinery."""
    f, n = at
    todo = [x for x in byfile[f] if x[0] == fn and x[2] == n]
    seen, called = set(), set()
    while todo:
        x = todo.pop()
        if (x[0], x[2]) in seen:
            continue
        seen.add((x[0], x[2]))
        for c, k in calls(x[3]):
            local = [y for y in byfile[f] if y[0] == c and y[4]]
            if local:
                todo += local
            else:
                called.add((c, k))
    own = mirrored(f) if f.startswith("commands/") else os.path.dirname(f) + "/"
    out = set()
    for c, k in called:
        found = [(g, params) for g, m, params, static in names.get(c, ()) if not static and g != f and
                 g.startswith(("engine/", "vuro/", "commands/"))]
        fits = [g for g, params in found if arity(params) == k] or [g for g, params in found]
        # Of those, the ones that include a header the handler's file includes and that declares
        # the name (where one does).
        hs = [h for h in includes(f) if c in declared(h)]
        seen_by = [g for g in fits if any(h in includes(g) for h in hs)]
        for g in seen_by or fits:
            if (g.startswith("engine/base/") or g in MACHINERY) and not g.startswith(own):
                continue
            out.add(g)
    return sorted(out)


def scripttests():
    """The script tests by name: {NAME: [ctest names]} and {AREA: [ctest names]}."""
    byname, byarea = {}, {}
    for folder, prefix in (("tests/scripts", "script"), ("tests/wx", "wx")):
        for d, subdirs, files in os.walk(os.path.join(top, folder)):
            subdirs[:] = sorted(x for x in subdirs if not x.endswith(".files"))
            for f in sorted(files):
                if f.endswith(".do"):
                    path = rel(os.path.join(d, f))[len(folder) + 1:-3]
                    name = f"{prefix}/{path}"
                    byname.setdefault(os.path.basename(path), []).append(name)
                    if "/" in path:
                        byarea.setdefault(path.split("/")[0], []).append(name)
    return byname, byarea


def unittests():
    d = os.path.join(top, "tests/unit")
    return {f[len("test_"):-4] for f in os.listdir(d) if f.startswith("test_") and f.endswith(".cpp")}


def tests_of(word, files, byname, byarea, units):
    """A word's tests: the script tests named after it (its name, or a name it begins, for words of
    four letters or more; a word's leading underscores left out), an area folder of its name, and
    the unit tests of its handler and service files."""
    w = word.lstrip("_")
    named = []
    for name in sorted(byname):
        if name == w or (len(w) >= 4 and name.startswith(w)):
            named += byname[name]
    out = []
    for area in (word, w):
        if area in byarea:
            out.append(f"`{'script' if byarea[area][0].startswith('script/') else 'wx'}/{area}/`")
            named = [t for t in named if not t.split("/")[1] == area]
            break
    named = sorted(set(named))
    out += [f"`{t}`" for t in named[:MOST]]
    if len(named) > MOST:
        out[-1] += f" ({len(named)} in all)"
    for f in files:
        stem = os.path.basename(f)[:-4]
        for s in (stem, re.sub(r"cmds?$", "", stem)):
            if s in units:
                out.append(f"`tests/unit/test_{s}.cpp`")
                break
    return ", ".join(dict.fromkeys(out))


def helpfiles():
    """Each help topic's file, with the topics the alias files send to another's."""
    base = os.path.join(top, "sysdir/ado/base")
    files, alias = {}, {}
    for d, subdirs, fs in os.walk(base):
        subdirs.sort()
        for f in sorted(fs):
            if f.endswith(".kvhlp"):
                files[f[:-6]] = rel(os.path.join(d, f))
            elif f.endswith("help_alias.maint"):
                with open(os.path.join(d, f)) as h:
                    for line in h:
                        parts = line.split()
                        if len(parts) == 2:
                            alias[parts[0]] = parts[1]
    return files, alias


def help_of(word, files, alias):
    for w in (word, word.lstrip("_")):
        if w in files:
            return f"`{files[w]}`"
        if w in alias and alias[w] in files:
            return f"`{files[alias[w]]}` (`{alias[w]}`)"
    return ""


def adoprograms(words):
    """The programs of the system directory that pass their line on to a built-in (`0', or
    `macval(0)', after an optional by prefix): [(word, file, built-in)]."""
    out = []
    for d, subdirs, fs in os.walk(os.path.join(top, "sysdir")):
        subdirs.sort()
        for f in sorted(fs):
            if not f.endswith(".ado"):
                continue
            with open(os.path.join(d, f)) as h:
                text = h.read()
            under = []
            for line in text.split("\n"):
                m = re.match(r"\s*(?:by\s[^:]*:\s*)?(\w+)\s+`(?:macval\()?0(?:\))?'\s*$", line)
                if m and m.group(1) in words and m.group(1) not in under:
                    under.append(m.group(1))
            for b in under:
                out.append((f[:-4], rel(os.path.join(d, f)), b))
    return out


def page():
    try:
        cmds, olds = cmdplaces.rows()
        kernel = set(cmdplaces.kernel_handlers())
    except cmdplaces.Fault as e:
        raise ValueError(str(e))
    names, byfile = cmdplaces.index()
    where = cmdplaces.places(names)
    byname, byarea = scripttests()
    units = unittests()
    hfiles, halias = helpfiles()
    words = {c[0] for c in cmds}
    ados = adoprograms(words)
    over = {}
    for w, f, b in ados:
        over.setdefault(b, []).append(w)
    out = [
        "# Built-in commands",
        "",
        "<!-- written by scripts/cmdlist.py from engine/kernel/commands.def and the sources: edit",
        "     those, then run scripts/cmdlist.py --write; scripts/check-layers.sh and the test",
        "     docs/commands fail while this page differs -->",
        "",
        f"The built-in words ({len(cmds)}), in the order the dispatcher compares them (a typed word is",
        "matched against the rows that share its first character, in this order). Each row of",
        "`engine/kernel/commands.def` gives the word's minimum abbreviation, the programs that have",
        "it, the interpreter versions that have it, its marks (by: the by prefix runs it; skip: it is",
        "dispatched while a block is passed over, so that its nesting counts) and the handler with the",
        "arguments the row calls it with (`engine/kernel/handlers.h` declares the handlers). A word",
        "that is no built-in goes on to a front end's own words, a line for a class object (one that",
        "begins with \".\"), the programs and plug-ins in memory, and the ado path (the dispatcher,",
        "`dispatch` in `engine/kernel/dispatch.cpp`); the programs of the system directory that pass",
        "their line to a built-in follow the table.",
        "",
        "Read from the sources: the file that defines the handler (in `commands/`, but the",
        "interpreter's own commands, marked \"kernel\", which stay in `engine/kernel`: the list",
        "`kernel_handlers` of `scripts/check-layers.sh`); the service files, the files of the engine",
        "and of Vuro that define what the handler and its file's own helpers call, leaving out the",
        "machinery nearly every handler calls (`engine/base`, the parser, the option finders, the",
        "tokenizer, macros, the scratch strings, the output family, stored results and the checks of",
        "names and numbers, unless the handler's folder mirrors that floor); the tests, by their",
        "ctest names: the script tests named after the word (a name it begins, for words of four",
        "letters or more) or an area folder of its name, and the unit tests of the handler's and the",
        "services' files (`grep -rlw '^WORD' tests/scripts tests/wx` finds every script that runs it);",
        "and the help file the word's help topic opens.",
        "",
        "| Word | Min. | Programs | Versions | Marks | Handler | Services | Tests | Help |",
        "|---|---|---|---|---|---|---|---|---|",
    ]
    for word, n, guard, programs, marks, fn, params, args in cmds:
        mark = [MARKS[m] for m in marks.split("|") if MARKS[m]]
        if fn in kernel:
            mark.append("kernel")
        at = where[(fn, cmdplaces.paramtypes(params))]
        handler = f"`{fn}({args})`" + "".join(f" in `{f}`" for f, _ in at)
        svc = sorted({s for a in at for s in services(names, byfile, fn, a)})
        files = [f for f, _ in at] + svc
        name = f"`{word}`" + (" (under " + ", ".join(f"`{w}`" for w in over[word]) + ")" if word in over else "")
        out.append(f"| {name} | {n} | {WHERE[programs]} | {WHEN[guard]} | {', '.join(mark)} | {handler} | "
                   f"{', '.join(f'`{s}`' for s in svc)} | {tests_of(word, files, byname, byarea, units)} | "
                   f"{help_of(word, hfiles, halias)} |")
    out += ["", "## Programs over a built-in", "",
            "The programs of the system directory that pass their whole line to a built-in word: the",
            "word is typed as the program's, and the built-in's row above has its handler.", "",
            "| Word | Program | Built-in | Tests | Help |", "|---|---|---|---|---|"]
    for w, f, b in ados:
        out.append(f"| `{w}` | `{f}` | `{b}` | {tests_of(w, [], byname, byarea, units)} | {help_of(w, hfiles, halias)} |")
    olds = ("The estimator words of earlier releases that `unabcmd` still reports as built-ins, with "
            "their minimum abbreviations: " + ", ".join(f"`{w}` {n}" for w, n in olds) + ".")
    out += [""] + textwrap.wrap(olds, 96, break_on_hyphens=False)
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    sys.exit(docpage.run("cmdlist", PAGE, SOURCES, page))
