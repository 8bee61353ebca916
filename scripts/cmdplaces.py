#!/usr/bin/python3
"""Where the commands of engine/kernel/commands.def stand, read from the sources: the file that
defines each handler, the service files each handler calls, and the engine headers that declare
a handler, and the functions of engine headers that a higher floor defines. scripts/cmdlist.py
writes docs/commands.md from it; scripts/check-layers.sh runs it with --check.

    scripts/cmdplaces.py --check    prints each handler defined outside commands/ that is not one
                                    of the interpreter's own (kernel_handlers in
                                    scripts/check-layers.sh, defined in engine/kernel), each
                                    engine header but engine/kernel/handlers.h that declares a
                                    handler, each function such a header (engine/, vuro/)
                                    declares that a higher floor (commands/ among them)
                                    defines, each name of kernel_handlers that is no handler
                                    defined in engine/kernel, and each handler of the list that
                                    no source defines; fails when there is one
    scripts/cmdplaces.py --floor PATH...
                                    prints the floor of each path, a line each (floor_of: ""
                                    for a path outside the product's folders)

The sources are read by their braces (comments and literals left out), not by the comments that
close their blocks.
"""
import functools
import os
import re
import sys

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PRODUCT = ("engine", "vuro", "commands", "console", "winsys", "shell", "dialogs", "dorirwx")
ROW = re.compile(r'CMD\("(\w+)",\s*(\d+),\s*(\w+),\s*(\w+),\s*([\w|]+),\s*(\w+),\s*\(([^)]*)\),\s*\(([^)]*)\)\)')
OLDROW = re.compile(r'OLD\("(\w+)",\s*(\d+)\)')
# A definition at namespace level (column 0): its type, its name and the first line of its
# parameters.
DEFINITION = re.compile(r"^(?!static\b|return\b|typedef\b|using\b|extern\b)((?:[\w:<>,*&]+[\s*&]+)+?)(\w+)\s*\(([^)]*)\)?")
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "do", "else", "case", "new", "delete",
            "static_cast", "reinterpret_cast", "const_cast", "dynamic_cast", "decltype", "alignof", "noexcept"}
TYPEWORDS = {"int", "char", "double", "float", "long", "short", "unsigned", "signed", "bool", "void", "u8",
             "u16", "u32", "u64", "size_t", "const", "volatile"}


class Fault(ValueError):
    pass


# What may stand before a declaration's type: attributes ([[nodiscard]], __attribute__((...)),
# alignas(...)), the storage class static and a template's parameter list, any number of them in
# any order.
LEADING = re.compile(r"(?:\[\[.*?\]\]\s*|__attribute__\s*\(\(.*?\)\)\s*|alignas\s*\([^)]*\)\s*|(static)\s+|template\s*(<))",
                     re.S)


def lead(text):
    """The length of the attributes, storage class and template parameters a statement begins
    with, and whether static is among them: "[[nodiscard]] static int f(" gives (21, True)."""
    at, static = 0, False
    while True:
        m = LEADING.match(text, at)
        if not m:
            return at, static
        static = static or m.group(1) is not None
        at = m.end()
        if m.group(2):
            depth = 1
            while at < len(text) and depth:
                depth += {"<": 1, ">": -1}.get(text[at], 0)
                at += 1
            at = re.compile(r"\s*").match(text, at).end()


def read(rel):
    with open(os.path.join(top, rel), encoding="utf-8", errors="replace") as f:
        return f.read()


def rows():
    """The rows of the command list: (word, min, guard, programs, marks, fn, params, args), and the
    old words (word, min)."""
    cmds, olds = [], []
    for n, line in enumerate(read("engine/kernel/commands.def").split("\n"), 1):
        if line.startswith("CMD("):
            m = ROW.match(line)
            if not m:
                raise Fault(f"engine/kernel/commands.def:{n}: a row this script cannot read")
            cmds.append(m.groups())
        elif line.startswith("OLD("):
            m = OLDROW.match(line)
            if not m:
                raise Fault(f"engine/kernel/commands.def:{n}: a row this script cannot read")
            olds.append(m.groups())
    return cmds, olds


def kernel_handlers():
    """The handlers of the interpreter's own commands, which stay in the kernel: the list
    kernel_handlers=(...) of scripts/check-layers.sh."""
    m = re.search(r"^kernel_handlers=\(([^)]*)\)", read("scripts/check-layers.sh"), re.M)
    if not m:
        raise Fault("scripts/check-layers.sh has no list kernel_handlers=(...)")
    return m.group(1).split()


def commas(text, opens="(<[{", closes=")>]}"):
    """The pieces of text between its commas outside brackets (those of opens and closes)."""
    parts, depth, cur = [], 0, ""
    for ch in text:
        depth += 1 if ch in opens else -1 if ch in closes else 0
        if ch == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    return parts + [cur]


def paramtypes(params):
    """A parameter list without names, defaults and spaces: "const char* word" is "constchar*"."""
    out = []
    for p in commas(params):
        p = p.split("=")[0].strip()
        if not p:
            continue
        toks = re.findall(r"\w+|[^\w\s]", p)
        if len(toks) > 1 and re.match(r"\w+$", toks[-1]) and toks[-1] not in TYPEWORDS:
            toks = toks[:-1]
        out.append("".join(toks))
    return ",".join(out)


# The files the build compiles, by their endings; every other file of the product's folders but
# the CMake files is one the build may include (a header of any ending: .h, .hpp, .hh, .ipp, .inc,
# .def, ...).
COMPILED = (".cpp", ".cc", ".cxx", ".c")


def is_compiled(path):
    return path.endswith(COMPILED)


def is_included(path):
    """Whether a file of the product's folders is one the build may include: any file but a
    compiled source and a CMake file."""
    name = os.path.basename(path)
    return not (is_compiled(path) or name == "CMakeLists.txt" or name.endswith(".cmake") or name.startswith("."))


def sources(kind):
    """The files of the product's folders of a kind, "compiled" (what the build compiles) or
    "included" (every other file the build may include), in the order of their paths."""
    take = is_compiled if kind == "compiled" else is_included
    for root in PRODUCT:
        for d, subdirs, files in os.walk(os.path.join(top, root)):
            subdirs.sort()
            for f in sorted(files):
                rel = os.path.relpath(os.path.join(d, f), top)
                if take(rel):
                    yield rel


# Where what the compiler does not read as code may begin: a preprocessor line, a comment, a
# string or character literal (a raw string's R among them), and a number with digit separators.
NOTCODE = re.compile(r"""^[ \t]*\#|//|/\*|(?<![\w])(?:u8|u|U|L)?R"|"|\d'|'""", re.M)


QUOTED = {'"': re.compile(r'"(?:[^"\\\n]|\\.)*"?'), "'": re.compile(r"'(?:[^'\\\n]|\\.)*'?")}


@functools.lru_cache(maxsize=None)
def code(text, directives=False):
    """The text as the compiler reads its braces: comments, the insides of string and character
    literals (raw strings too) and preprocessor lines (with their continuations; kept with
    directives) blanked, every other character (newlines among them) where it was, so that
    offsets and line numbers stay the text's; the digit separators of numbers (1'000) are no
    quotes."""
    out, n, pos = [], len(text), 0

    def upto(end):
        return n if end < 0 else end

    for m in NOTCODE.finditer(text):
        i, t = m.start(), m.group(0)
        if i < pos:
            continue
        if t.endswith("#") and directives:
            continue
        if t.endswith("#"):
            j = i
            while True:
                j = upto(text.find("\n", j))
                if j == n or text[j - 1] != "\\":
                    break
                j += 1
            keep, end = "", j
        elif t == "//":
            keep, end = "", upto(text.find("\n", i))
        elif t == "/*":
            end = text.find("*/", i + 2)
            keep, end = "", n if end < 0 else end + 2
        elif t.endswith('R"'):
            d = re.match(r'([^()\\\s]{0,16})\(', text[m.end():m.end() + 18])
            if not d:
                continue
            close = text.find(")" + d.group(1) + '"', m.end() + d.end())
            end = n if close < 0 else close + len(d.group(1)) + 2
            keep = t
        elif t.endswith("'") and t[0].isdigit():
            continue
        else:
            q = t[-1]
            end = QUOTED[q].match(text, i).end()
            keep = q
        out.append(text[pos:i])
        out.append(keep + re.sub(r"[^\n]", " ", text[i + len(keep):end - (1 if keep else 0)]) + ("" if not keep else text[end - 1:end]))
        pos = end
    out.append(text[pos:])
    return "".join(out)


NAMESPACE = re.compile(r"(?:inline\s+)?namespace\s*([\w:]*)")
EXTERN = re.compile(r'extern\s*"\s*"')


def statements(text, path="?"):
    """Where each statement at a namespace's own level begins (not inside a function, a class or
    an initialiser; an extern "C" block stands at the level of its namespace), from the braces
    and semicolons of the code, however the statements are laid out on lines (several on one
    line, one over several): [(offset, namespace)], the offset of the statement's first
    character and the innermost namespace it stands in ("" outside every one, "(anonymous)" in
    an unnamed one). Raises Fault when the braces do not pair."""
    c = code(text)
    stack, head, out = [], 0, []

    def begin(at):
        m = re.compile(r"\s*").match(c, at)
        k = m.end()
        if k < len(c) and c[k] not in "{};":
            names = [x for x in stack if x]
            out.append((k, names[-1] if names else ""))

    begin(0)
    for m in re.finditer(r"[{};]", c):
        ch, i = m.group(0), m.start()
        if ch == "{":
            h = c[head:i].strip()
            n = NAMESPACE.fullmatch(h)
            if n:
                stack.append(n.group(1) or "(anonymous)")
            elif EXTERN.fullmatch(h):
                stack.append(None)
            else:
                stack.append(False)
        elif ch == "}":
            if not stack:
                raise Fault(f"{path}:{c.count(chr(10), 0, i) + 1}: a brace this script cannot pair")
            stack.pop()
        head = i + 1
        if False not in stack:
            begin(i + 1)
    if stack:
        raise Fault(f"{path}: {len(stack)} brace(s) this script cannot pair")
    return out


MACROCALL = re.compile(r"[A-Z_][A-Z0-9_]*[ \t]*\(")
LINEEND = re.compile(r"[ \t]*\n\s*")


def heads(text, path, pattern):
    """The statements at a namespace's level that pattern matches after their attributes and
    storage class: (match, offset of the match in code(text), namespace, static), the match
    taken on the code (comments and literals blanked) from the statement's start over as many
    lines as it runs."""
    c = code(text)
    for at, ns in statements(text, path):
        # A macro that expands to whole statements (DORIR_CMDSTATE(X)) takes no semicolon: what
        # follows it on the next line is the statement.
        while call := MACROCALL.match(c, at):
            rest = LINEEND.match(c, call.end() - 1 + inside(c[call.end() - 1:]))
            if not rest:
                break
            at = rest.end()
        piece = c[at:at + 4000]
        skip, static = lead(piece)
        m = pattern.match(piece[skip:])
        if m:
            yield m, at + skip, ns, static


def bodyend(c, at):
    """The offset just past the body of the function whose definition begins at offset at of the
    code c (code(text)): its first brace at the definition's level and those that follow it at
    that level after a comma (a constructor's initialisers) or at once; -1 when a ";" comes first."""
    depth, braces, opened = 0, 0, False
    for m in BRACKETS.finditer(c, at):
        ch = m.group(0)
        if braces:
            braces += 1 if ch == "{" else -1 if ch == "}" else 0
            if braces == 0:
                k = m.end()
                rest = c[k:k + 200].lstrip()
                if not rest.startswith((",", "{")):
                    return k
        elif ch in "([":
            depth += 1
        elif ch in ")]":
            depth -= 1
        elif ch == ";" and depth == 0 and not opened:
            return -1
        elif ch == "{" and depth == 0:
            braces, opened = 1, True
    return -1


BRACKETS = re.compile(r"[()\[\]{};]")


def members(c, start):
    """The members of the record whose body opens just before offset start of the code c: its
    text to the matching brace, split at the semicolons, each stripped (empty ones left out)."""
    i, depth = start, 1
    while depth and i < len(c):
        depth += {"{": 1, "}": -1}.get(c[i], 0)
        i += 1
    return [x.strip() for x in c[start:i - 1].split(";") if x.strip()]


def functions(path, text):
    """The functions a source defines at namespace level, however their definitions are laid out
    on lines: (name, params, the line of the name, body text, static), the body running from the
    line the definition begins on to the brace that closes it."""
    lines = text.split("\n")
    c = code(text)
    starts = [0]
    for line in lines:
        starts.append(starts[-1] + len(line) + 1)
    out = []
    for m, at, ns, static in heads(text, path, DEFINITION):
        if m.group(2) in KEYWORDS:
            continue
        if ns not in ("dorir", "(anonymous)") and not m.group(1).startswith("dorir::"):
            continue
        end = bodyend(c, at)
        if end < 0:
            continue
        first = c.count("\n", 0, at) + 1
        n = c.count("\n", 0, at + m.start(2)) + 1
        last = next(k for k in range(first - 1, len(lines)) if starts[k + 1] >= end)
        body = "\n".join(lines[first - 1:last + 1])
        # The whole parameter list, over as many lines as it takes, without its comments.
        p = at + m.end(2)
        params = " ".join(c[p:p + inside(c[p:])].strip()[1:-1].split())
        out.append((m.group(2), params, n, body, static or ns == "(anonymous)"))
    return out


def inside(text):
    """The length of the bracketed list that text begins with (after blanks), its brackets
    included: "(int a, int b) {" gives 14."""
    depth = 0
    for i, ch in enumerate(text):
        if ch in "(<[{":
            depth += 1
        elif ch in ")>]}":
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


@functools.lru_cache(maxsize=None)
def index():
    """Every function defined at namespace level in the product's sources, by name: a list of
    (file, line, params, static), and each source's functions."""
    names, byfile = {}, {}
    for path in sources("compiled"):
        fs = functions(path, read(path))
        byfile[path] = fs
        for name, params, n, body, static in fs:
            names.setdefault(name, []).append((path, n, params, static))
    return names, byfile


def handlers():
    """Each handler of the command list, (fn, paramtypes), with the words whose rows name it."""
    cmds, _ = rows()
    out = {}
    for word, n, guard, programs, marks, fn, params, args in cmds:
        out.setdefault((fn, paramtypes(params)), []).append(word)
    return out


def places(names=None):
    """Where each handler is defined: {(fn, paramtypes): [(file, line)]}, the definitions in
    namespace dorir whose parameters are the row's."""
    if names is None:
        names, _ = index()
    out = {}
    for (fn, types) in handlers():
        out[(fn, types)] = [(f, n) for f, n, params, static in names.get(fn, ())
                            if not static and paramtypes(params) == types]
    return out


def is_handler_file(path):
    return path.startswith("commands/") or path.endswith(("cmd.cpp", "cmds.cpp"))


def is_handler_name(path):
    """Whether a file is named as a handler file is: <name>cmd.cpp or <name>cmds.cpp."""
    return path.endswith(("cmd.cpp", "cmds.cpp"))


def declarations():
    """The engine headers but engine/kernel/handlers.h that declare a handler: (file, line, fn),
    each declaration read as engine_functions() reads it (attributes before it, its parameters
    over several lines)."""
    hs = handlers()
    out = []
    for (fn, n), places in sorted(engine_functions().items()):
        for path, line, types in places:
            if (fn, types) in hs:
                out.append((path, line, fn))
    return sorted(out)


def arity(text):
    """The number of parameters of the parameter list that text begins with ("(int a, ...) ..."),
    which may run over several lines: commas outside nested brackets, 0 for "()" and "(void)"."""
    depth, count, inner = 0, 0, ""
    for ch in text:
        if ch in "(<[{":
            depth += 1
            if depth == 1:
                continue
        elif ch in ")>]}":
            depth -= 1
            if depth == 0:
                break
        if depth == 1 and ch == ",":
            count += 1
        if depth >= 1:
            inner += ch
    inner = inner.strip()
    return 0 if inner in ("", "void") else count + 1


# A function declared at namespace level in a header (column 0): its type and its name, before the
# parameter list.
DECLARATION = re.compile(r"^(?!static\b|return\b|typedef\b|using\b|template\b|friend\b|#)((?:[\w:<>,*&]+[\s*&]+)+?)(\w+)\s*\(")


@functools.lru_cache(maxsize=None)
def floors():
    """The floors from the bottom up: the list floors=(...) of scripts/check-layers.sh."""
    m = re.search(r"^floors=\(([^)]*)\)", read("scripts/check-layers.sh"), re.M)
    if not m:
        raise Fault("scripts/check-layers.sh has no list floors=(...)")
    return tuple(m.group(1).split())


# The floors that stand with all their subfolders: the commands layer (commands/, whose folders
# mirror those of the engine) and estimation (engine/estimation/, a folder a subsystem).
WHOLE = ("commands", "estimation")
# The folders of the front ends, whose floors are named by their paths (winsys/headless).
FRONT = ("winsys", "shell", "dialogs", "console", "dorirwx")


def folder(floor):
    """The folder of a floor: engine/FLOOR for the engine's floors, the floor's own path for Vuro's,
    the commands layer's and the front ends' (vuro/ops, commands, winsys/headless)."""
    if floor.split("/")[0] in FRONT or floor.startswith("vuro/") or floor == "commands":
        return floor
    return "engine/" + floor


@functools.lru_cache(maxsize=None)
def folders():
    """{folder: floor} of the floors of scripts/check-layers.sh."""
    return {folder(f): f for f in floors()}


@functools.lru_cache(maxsize=None)
def floor_of(path):
    """The floor of a path, as scripts/check-layers.sh names it: the floor whose folder holds the
    file (a subfolder of commands/ or engine/estimation/ stands on that floor); for a file of the
    product's folders whose folder is no floor's, the name that folder would take as a floor
    (engine/stats/x.cpp "stats", winsys/stats/x.cpp "winsys/stats"), which floors() does not
    hold; "" for a path outside them (or right in engine/ or vuro/)."""
    if not path.startswith(tuple(r + "/" for r in PRODUCT)):
        return ""
    for f in WHOLE:
        if path.startswith(folder(f) + "/"):
            return f
    d = os.path.dirname(path)
    known = folders()
    if d in known:
        return known[d]
    if d in ("engine", "vuro"):
        return ""
    return d[len("engine/"):] if d.startswith("engine/") else d


def mirrored(d):
    """The folder of the engine or of Vuro that a folder of the commands layer mirrors (commands/data
    mirrors engine/data, commands/vuro/compiler vuro/compiler), or None when it mirrors none."""
    rest = d[len("commands/"):]
    for there in ([rest] if rest.split("/")[0] == "vuro" else []) + ["engine/" + rest]:
        if os.path.isdir(os.path.join(top, there)):
            return there
    return None


def nofloor_fault(rel):
    """The fault of a file whose folder stands on no floor: its message names the places a new
    folder is entered (docs/adding-a-command.md)."""
    own = floor_of(rel) or "none"
    engine = rel.startswith(("engine/", "vuro/"))
    return (f"{rel}: folder '{own}' is on no floor (add it to floors in scripts/check-layers.sh, the README's map of the "
            "folders, the list of the floors in docs/layout.md" + (" and the floors of engine/base/reset.cpp" if engine else "")
            + "; docs/adding-a-command.md)")


def engine_functions():
    """The functions the engine's headers (engine/ and vuro/) declare in namespace dorir, but
    engine/kernel/handlers.h, which declares the handlers: {(name, arity): [(header, line,
    parameter types)]}."""
    out = {}
    for path in sources("included"):
        if not path.startswith(("engine/", "vuro/")) or path == "engine/kernel/handlers.h":
            continue
        text = read(path)
        c = code(text)
        for m, at, ns, static in heads(text, path, DECLARATION):
            if ns != "dorir" or static or m.group(2) in KEYWORDS or m.group(1).strip() in ("extern", "inline", "constexpr"):
                continue
            p = at + m.end() - 1
            params = c[p:p + inside(c[p:])]
            n = c.count("\n", 0, at + m.start(2)) + 1
            out.setdefault((m.group(2), arity(params)), []).append((path, n, paramtypes(params[1:-1])))
    return out


def offfloor(byfile=None, declared=None):
    """The functions defined above the floor of an engine header that declares them: (file, line,
    name, header, header line). A definition is the header's when it takes the parameter types
    the header gives, or when it takes as many and nothing takes those types (a declaration and
    its definition may spell a type two ways); another overload of the name is none. The
    handlers are left out (declarations() names an engine header that declares one)."""
    if byfile is None:
        _, byfile = index()
    if declared is None:
        declared = engine_functions()
    hs = handlers()
    rank = {f: i for i, f in enumerate(floors())}
    exact = {(name, paramtypes(params)) for fs in byfile.values() for name, params, n, body, static in fs if not static}
    out = []
    for path, fs in sorted(byfile.items()):
        mine = rank.get(floor_of(path), -1)
        for name, params, n, body, static in fs:
            types = paramtypes(params)
            if static or (name, types) in hs:
                continue
            for h, hn, htypes in declared.get((name, arity(f"({params})")), ()):
                if rank.get(floor_of(h), -1) >= mine:
                    continue
                if htypes == types or (name, htypes) not in exact:
                    out.append((path, n, name, h, hn))
                    break
    return out


def offfloor_fault(path, n, name, h, hn):
    """The line that check() and the object check print for a function of offfloor() (n None: a
    line without the definition's line number)."""
    if n is not None:
        path = f"{path}:{n}"
    if path.startswith("commands/"):
        return (f"{path}: defines {name}, declared in {h}:{hn}, an engine header (a service stands on the floor "
                "of its header; what only handlers use is declared in commands/)")
    return (f"{path}: defines {name}, declared in {h}:{hn}, a header of floor '{floor_of(h)}' below "
            f"'{floor_of(path.split(':')[0])}' (a function is declared on the floor that defines it; a lower floor reaches it "
            "through a hook)")


def check():
    """The faults of the handlers' places, as lines "file:line: text"."""
    hs, kernel = handlers(), kernel_handlers()
    where = places()
    faults = []
    known = {fn for fn, types in hs}
    for fn in kernel:
        if fn not in known:
            faults.append(f"scripts/check-layers.sh: kernel_handlers names {fn}, the handler of no row of "
                          "engine/kernel/commands.def")
    rowat = {m.group(1): n for n, line in enumerate(read("engine/kernel/commands.def").split("\n"), 1)
             for m in [re.match(r'CMD\("(\w+)"', line)] if m}
    for (fn, types), ws in hs.items():
        words = ", ".join(ws)
        if not where[(fn, types)]:
            faults.append(f"engine/kernel/commands.def:{rowat[ws[0]]}: the handler {fn}({types}) of {words} is defined "
                          "in no source (none at namespace level in namespace dorir with the row's parameters)")
        for f, n in where[(fn, types)]:
            if fn in kernel:
                if not f.startswith("engine/kernel/"):
                    faults.append(f"{f}:{n}: defines {fn}, the handler of {words}, one of the interpreter's own "
                                  "(kernel_handlers in scripts/check-layers.sh), outside engine/kernel")
            elif not f.startswith("commands/"):
                faults.append(f"{f}:{n}: defines {fn}, the handler of {words}, outside commands/ (only the "
                              "interpreter's own, kernel_handlers in scripts/check-layers.sh, stay in engine/kernel)")
    for f, n, fn in declarations():
        faults.append(f"{f}:{n}: declares {fn}, a handler (engine/kernel/handlers.h declares every handler)")
    for f, n, fn, h, hn in offfloor():
        faults.append(offfloor_fault(f, n, fn, h, hn))
    return faults


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    if sys.argv[1:2] == ["--floor"]:
        try:
            print("\n".join(floor_of(p) for p in sys.argv[2:]))
        except Fault as e:
            sys.exit(f"cmdplaces: {e}")
        sys.exit(0)
    if sys.argv[1:] != ["--check"]:
        sys.exit(__doc__)
    try:
        faults = check()
    except Fault as e:
        sys.exit(f"cmdplaces: {e}")
    for l in faults:
        print(l)
    sys.exit(1 if faults else 0)
