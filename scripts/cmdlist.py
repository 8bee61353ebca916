#!/usr/bin/python3
"""docs/commands.md, the list of built-in commands, written from the command list
(engine/kernel/commands.def) and the sources: for each word its row, the file of its handler, its
service files, its tests and its help file (scripts/cmdplaces.py reads the sources), and the
programs of the system directory that pass their line to a built-in.

    scripts/cmdlist.py                 prints the page
    scripts/cmdlist.py --write         writes it into docs/commands.md
    scripts/cmdlist.py --check         fails when docs/commands.md differs (run by scripts/check-layers.sh)
    scripts/cmdlist.py --tests WORD... lists every script test that runs each word (abbreviations as
                                       the dispatcher reads them), as the page's Tests column counts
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


# The interpreter's prefixes, which run the rest of their line as a command (after an optional
# ":"): the word is the prefix's and the rest's.
PREFIXES = {"quietly", "noisily", "capture", "break", "nobreak"}
GUARDS = {"G_ANY": lambda v: True, "G_FROM8": lambda v: v >= 800, "G_BEFORE8": lambda v: v <= 799,
          "G_FROM6": lambda v: v >= 600, "G_BEFORE6": lambda v: v <= 599}
VERSION = 1010  # the version a do-file starts at
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


def resolver(cmds, program):
    """The dispatcher's lookup for one program ("F_CONSOLE" for dorir-wx, "F_WX" for DorirWX):
    a function of a typed word and a version that gives the built-in word it runs, or None. The
    rows are compared in their order, a word matching a row by its minimum abbreviation (as
    cmdcmp does), where the row's programs and version guard hold."""
    rows = [(w, int(n), GUARDS[guard]) for w, n, guard, programs, *_ in cmds if programs in ("F_BOTH", program)]

    def lookup(typed, version):
        typed = typed[:32]
        for w, n, holds in rows:
            if w.startswith(typed) and len(typed) >= n and holds(version):
                return w
        return None
    return lookup


def statements(text):
    """The statements of a do-file as the interpreter reads them: comments left out (/* */, //
    after a blank or at the start, * at the start of a statement), lines joined at ///, and the
    statements of a #delimit ; stretch split at their semicolons."""
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    out, delimit, pending = [], False, ""
    for line in re.sub(r"[ \t]+///[^\n]*\n", " ", text).split("\n"):
        line = re.sub(r"(^|[ \t])//.*", "", line)
        if re.match(r"\s*#\s*delimit\s*;", line):
            delimit = True
            continue
        if re.match(r"\s*#\s*delimit", line):
            delimit, pending = False, ""
            continue
        if not delimit:
            out.append(line.strip())
            continue
        pending += " " + line
        while ";" in pending:
            st, pending = pending.split(";", 1)
            out.append(st.strip())
    return [st for st in out if st and not st.startswith("*")]


def words_run(text, lookup):
    """The built-in words a do-file runs: the command word of each statement after its prefixes
    (quietly, noisily, capture, break, nobreak, by ...:, bysort ...:, version #:), typed words
    resolved through the command table as the dispatcher resolves them, each prefix counted too;
    the lines of a Vuro block and the data lines of input (to their "end") are none. Words that
    are no built-in are kept as typed (a program's name)."""
    found, version, until = set(), VERSION, None
    for st in statements(text):
        if until:
            if st == "end":
                until = None
            continue
        line_version = version
        while st:
            m = WORD.match(st)
            if not m:
                break
            typed, rest = m.group(0), st[m.end():].strip()
            word = lookup(typed, line_version)
            if not word:
                found.add(typed)
                break
            found.add(word)
            if word in PREFIXES:
                st = rest[1:].strip() if rest.startswith(":") else rest
                continue
            if word in ("by", "bysort") and ":" in rest:
                st = rest.split(":", 1)[1].strip()
                continue
            if word == "version":
                number = re.match(r"\s*(\d+(?:\.\d+)?)", rest)
                if number and ":" in rest:
                    line_version = round(float(number.group(1)) * 100)
                    st = rest.split(":", 1)[1].strip()
                    continue
                if number:
                    version = round(float(number.group(1)) * 100)
            if word in ("vuro", "m") and rest in ("", ":"):
                until = "end"
            if word == "input":
                until = "end"
            break
    return found


def scriptwords(cmds):
    """The words each script test runs: {ctest name: (do-file, words)}, those of tests/scripts run
    by dorir-wx, those of tests/wx by DorirWX."""
    out = {}
    for folder, prefix, program in (("tests/scripts", "script", "F_CONSOLE"), ("tests/wx", "wx", "F_WX")):
        lookup = resolver(cmds, program)
        for d, subdirs, files in os.walk(os.path.join(top, folder)):
            subdirs[:] = sorted(x for x in subdirs if not x.endswith(".files"))
            for f in sorted(files):
                if f.endswith(".do"):
                    path = rel(os.path.join(d, f))
                    with open(os.path.join(top, path), encoding="utf-8", errors="replace") as h:
                        out[f"{prefix}/{path[len(folder) + 1:-3]}"] = (path, words_run(h.read(), lookup))
    return out


def unittests():
    d = os.path.join(top, "tests/unit")
    return {f[len("test_"):-4] for f in os.listdir(d) if f.startswith("test_") and f.endswith(".cpp")}


def tests_of(word, files, byname, byarea, units, runs):
    """A word's tests: the script tests that run it (runs, the ctest names) and those named after it
    (its name, or a name it begins, for words of four letters or more; a word's leading
    underscores left out), those of an area folder of its name as the folder and their number,
    the named ones first, at most MOST names and then the number in all; and the unit tests of
    its handler and service files."""
    w = word.lstrip("_")
    named = []
    for name in sorted(byname):
        if name == w or (len(w) >= 4 and name.startswith(w)):
            named += byname[name]
    every = sorted(set(named) | set(runs))
    total, out = len(every), []
    for area in (word, w):
        if area in byarea:
            kind = "script" if byarea[area][0].startswith("script/") else "wx"
            out.append(f"`{kind}/{area}/`")
            every = [t for t in every if not t.startswith(f"{kind}/{area}/")]
            total = len(byarea[area]) + len(every)  # the folder's tests and those outside it
            break
    every = sorted(set(named) & set(every)) + sorted(set(every) - set(named))
    out += [f"`{t}`" for t in every[:MOST]]
    if len(every) > MOST:
        out[-1] += f" ({total} in all)"
    for f in files:
        stem = os.path.basename(f)[:-4]
        for s in (stem, re.sub(r"cmds?$", "", stem)):
            if s in units:
                out.append(f"`tests/unit/test_{s}.cpp`")
                break
    return ", ".join(dict.fromkeys(out))


def runners(words):
    """{word: [ctest names of the script tests that run it]} from scriptwords()."""
    out = {}
    for test, (path, ws) in sorted(words.items()):
        for w in ws:
            out.setdefault(w, []).append(test)
    return out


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
    `macval(0)', after optional by and version prefixes): [(word, file, built-in)]."""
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
                m = re.match(r"\s*(?:(?:by|version)\s[^:]*:\s*)*(\w+)\s+`(?:macval\()?0(?:\))?'\s*$", line)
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
    runs = runners(scriptwords(cmds))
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
        "ctest names: the script tests that run the word and those named after it (a name it begins,",
        "for words of four letters or more), an area folder of its name standing for its tests, the",
        f"named ones first, at most {MOST} and then the number in all, and the unit tests of the",
        "handler's and the services' files; and the help file the word's help topic opens. A script",
        "runs the command word of each of its statements, after the prefixes (`quietly`, `noisily`,",
        "`capture`, `break`, `nobreak`, `by ...:`, `bysort ...:`, `version #:`, each counted too), an",
        "abbreviation read as the dispatcher reads it (in `dorir-wx` for `tests/scripts`, in `DorirWX`",
        "for `tests/wx`); the lines of a Vuro block and the data lines of `input` run no command, and",
        "a script that runs a program over a built-in counts for the built-in.",
        "`scripts/cmdlist.py --tests WORD` lists every script test that runs a word.",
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
        under = [t for p in over.get(word, []) for t in runs.get(p, [])]  # the tests of the programs over it
        name = f"`{word}`" + (" (under " + ", ".join(f"`{w}`" for w in over[word]) + ")" if word in over else "")
        out.append(f"| {name} | {n} | {WHERE[programs]} | {WHEN[guard]} | {', '.join(mark)} | {handler} | "
                   f"{', '.join(f'`{s}`' for s in svc)} | "
                   f"{tests_of(word, files, byname, byarea, units, runs.get(word, []) + under)} | "
                   f"{help_of(word, hfiles, halias)} |")
    out += ["", "## Programs over a built-in", "",
            "The programs of the system directory that pass their whole line to a built-in word: the",
            "word is typed as the program's, and the built-in's row above has its handler.", "",
            "| Word | Program | Built-in | Tests | Help |", "|---|---|---|---|---|"]
    for w, f, b in ados:
        out.append(f"| `{w}` | `{f}` | `{b}` | {tests_of(w, [], byname, byarea, units, runs.get(w, []))} | "
                   f"{help_of(w, hfiles, halias)} |")
    olds = ("The estimator words of earlier releases that `unabcmd` still reports as built-ins, with "
            "their minimum abbreviations: " + ", ".join(f"`{w}` {n}" for w, n in olds) + ".")
    out += [""] + textwrap.wrap(olds, 96, break_on_hyphens=False)
    return "\n".join(out) + "\n"


def list_tests(typed):
    """--tests WORD...: every script test that runs each word (an abbreviation is resolved as the
    dispatcher resolves it; a program's name is taken as it is), a line "CTEST-NAME  DO-FILE" each.
    The exit status is 1 when a word has none."""
    try:
        cmds, _ = cmdplaces.rows()
    except cmdplaces.Fault as e:
        print(f"cmdlist: {e}", file=sys.stderr)
        return 1
    words = scriptwords(cmds)
    runs = runners(words)
    status = 0
    for t in typed:
        word = resolver(cmds, "F_CONSOLE")(t, VERSION) or resolver(cmds, "F_WX")(t, VERSION) or t
        tests = runs.get(word, [])
        if not tests:
            print(f"cmdlist: no script test runs {word}", file=sys.stderr)
            status = 1
        for test in tests:
            print(f"{test}  {words[test][0]}")
    return status


if __name__ == "__main__":
    if sys.argv[1:2] == ["--tests"]:
        if len(sys.argv) == 2:
            sys.exit("usage: scripts/cmdlist.py --tests WORD...")
        sys.exit(list_tests(sys.argv[2:]))
    sys.exit(docpage.run("cmdlist", PAGE, SOURCES, page))
