#!/usr/bin/python3
"""Where the commands of engine/kernel/commands.def stand, read from the sources: the file that
defines each handler, the service files each handler calls, and the engine headers that declare
a handler, and the functions of engine headers that commands/ defines. scripts/cmdlist.py writes
docs/commands.md from it; scripts/check-layers.sh runs it with --check.

    scripts/cmdplaces.py --check    prints each handler defined outside commands/ that is not one
                                    of the interpreter's own (kernel_handlers in
                                    scripts/check-layers.sh, defined in engine/kernel), each
                                    engine header but engine/kernel/handlers.h that declares a
                                    handler, each function such a header (engine/, vuro/)
                                    declares that commands/ defines, and each name of
                                    kernel_handlers that is no handler defined in engine/kernel;
                                    fails when there is one
"""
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


class Fault(Exception):
    pass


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


def paramtypes(params):
    """A parameter list without names, defaults and spaces: "const char* word" is "constchar*"."""
    out = []
    for p in params.split(","):
        p = p.split("=")[0].strip()
        if not p:
            continue
        toks = re.findall(r"\w+|[^\w\s]", p)
        if len(toks) > 1 and re.match(r"\w+$", toks[-1]) and toks[-1] not in TYPEWORDS:
            toks = toks[:-1]
        out.append("".join(toks))
    return ",".join(out)


def sources(ext):
    for root in PRODUCT:
        for d, subdirs, files in os.walk(os.path.join(top, root)):
            subdirs.sort()
            for f in sorted(files):
                if f.endswith(ext):
                    yield os.path.relpath(os.path.join(d, f), top)


def toplevel(text):
    """The lines of a source with the namespace each stands in at column 0: (number, line,
    namespace), the namespace "" outside every one."""
    stack = []
    for n, line in enumerate(text.split("\n"), 1):
        m = re.match(r"namespace\s*([\w:]*)\s*\{", line)
        if m:
            stack.append(m.group(1) or "(anonymous)")
            continue
        if re.match(r"\}\s*//\s*namespace", line) and stack:
            stack.pop()
            continue
        yield n, line, stack[-1] if stack else ""


def functions(path, text):
    """The functions a source defines at namespace level: (name, params, first line, body text,
    static), the body running to the first "}" at column 0 (or the line itself)."""
    lines = text.split("\n")
    out = []
    for n, line, ns in toplevel(text):
        static = line.startswith("static ")
        m = DEFINITION.match(line[7:] if static else line)
        if not m or m.group(2) in KEYWORDS or line.rstrip().endswith(";"):
            continue
        if ns not in ("dorir", "(anonymous)") and not m.group(1).startswith("dorir::") and "dorir::" not in line.split("(")[0]:
            continue
        end = n - 1
        if not re.search(r"\{.*\}\s*$", line):
            while end < len(lines) and lines[end] != "}":
                end += 1
        body = "\n".join(lines[n - 1:end + 1])
        if "{" not in body:
            continue
        out.append((m.group(2), m.group(3), n, body, static or ns == "(anonymous)"))
    return out


def index():
    """Every function defined at namespace level in the product's sources, by name: a list of
    (file, line, params, static), and each source's functions."""
    names, byfile = {}, {}
    for path in sources(".cpp"):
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


def declarations():
    """The engine headers but engine/kernel/handlers.h that declare a handler: (file, line, fn)."""
    hs = handlers()
    out = []
    for path in sources(".h"):
        if not path.startswith(("engine/", "vuro/")) or path == "engine/kernel/handlers.h":
            continue
        for n, line, ns in toplevel(read(path)):
            m = re.match(r"int\s+(\w+)\s*\(([^)]*)\)\s*;", line)
            if m and ns == "dorir" and (m.group(1), paramtypes(m.group(2))) in hs:
                out.append((path, n, m.group(1)))
    return out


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


def engine_functions():
    """The functions the engine's headers (engine/ and vuro/) declare in namespace dorir, but
    engine/kernel/handlers.h, which declares the handlers: {(name, arity): (header, line)}."""
    out = {}
    for path in sources(".h"):
        if not path.startswith(("engine/", "vuro/")) or path == "engine/kernel/handlers.h":
            continue
        text = read(path)
        lines = text.split("\n")
        for n, line, ns in toplevel(text):
            if ns != "dorir":
                continue
            m = DECLARATION.match(line)
            if not m or m.group(2) in KEYWORDS or m.group(1).strip() in ("extern", "inline", "constexpr"):
                continue
            rest = "\n".join(lines[n - 1:n + 20])[m.end() - 1:]
            out.setdefault((m.group(2), arity(rest)), (path, n))
    return out


def services_in_commands(byfile=None):
    """The functions that commands/ defines and an engine header declares: (file, line, name,
    header, header line), the handlers left out (declarations() names an engine header that
    declares one). A service stands on the floor of the header that declares it; a piece of a
    handler is declared in commands/."""
    if byfile is None:
        _, byfile = index()
    declared, hs = engine_functions(), handlers()
    out = []
    for path, fs in sorted(byfile.items()):
        if not path.startswith("commands/"):
            continue
        lines = read(path).split("\n")
        for name, params, n, body, static in fs:
            if static or (name, paramtypes(params)) in hs:
                continue
            at = lines[n - 1].find(name + "(")
            if at < 0:
                continue
            rest = "\n".join(lines[n - 1:n + 20])[at + len(name):]
            where = declared.get((name, arity(rest)))
            if where:
                out.append((path, n, name, where[0], where[1]))
    return out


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
    for (fn, types), words in hs.items():
        words = ", ".join(words)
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
    for f, n, fn, h, hn in services_in_commands():
        faults.append(f"{f}:{n}: defines {fn}, declared in {h}:{hn}, an engine header (a service stands on the "
                      "floor of its header; what only handlers use is declared in commands/)")
    return faults


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    if sys.argv[1:] != ["--check"]:
        sys.exit(__doc__)
    try:
        faults = check()
    except Fault as e:
        sys.exit(f"cmdplaces: {e}")
    for l in faults:
        print(l)
    sys.exit(1 if faults else 0)
