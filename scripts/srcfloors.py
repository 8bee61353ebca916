#!/usr/bin/python3
"""The floors kept in the sources as written, for scripts/check-layers.sh (which runs it before
the build; scripts/buildcheck.py reads the same rules from what the build resolved):

- every file of the product's folders (engine, vuro, commands, winsys, shell, dialogs, console,
  dorirwx) stands on a floor; a file of commands/ is a handler file (<name>cmd.cpp or
  <name>cmds.cpp), and no handler file stands on an engine floor (engine/, vuro/);
- a file that is no handler file includes only headers of its own floor and of lower ones, the
  include read however it is written: in quotes, from the top of the tree or from the
  includer's own folder ("../kernel/dispatch.h"); in angle brackets, from the top
  (<engine/kernel/dispatch.h>); or through a macro the file defines as such a name
  ("#define H "engine/kernel/dispatch.h"" and then "#include H");
- no header outside winsys/qt (those of include/ among them) but the Qt backend's interface,
  qtapp.h, names a toolkit: a class of Qt (QWidget, QIODevice), a type or function of Cairo
  (cairo_t, struct _cairo) or of Pango (PangoLayout, struct _PangoLayout), also behind a forward
  declaration, an alias or a typedef (comments and string literals are not read);
- no CMake file outside winsys/qt (CMakeLists.txt and *.cmake) turns AUTOMOC on: the property
  AUTOMOC set through set_target_properties or set_property(TARGET ...) to a value CMake may
  read as true (ON, TRUE, YES, Y, 1 or another number but 0, in any case, quoted or not, or a
  variable or generator expression whose value the file does not show), nor CMAKE_AUTOMOC named
  but set to a false constant or unset;
- every hook a header declares (a function-pointer variable, also an array of them, one typed
  by an alias of a function-pointer type or a std::function, and a record at least half of
  whose members are function pointers, extern or inline) is a row of its floor's seams.h;
- the tables of docs/layout.md that give each file of a folder its row ("| File |" under the
  folder's heading, or "| File of `FOLDER/` |") name every file of their folder, and no other.

    scripts/srcfloors.py    prints each fault as FILE[:LINE]: TEXT, and fails when there is one
"""
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cmdplaces  # noqa: E402
import hooklist  # noqa: E402

top = cmdplaces.top
FOLDERS = ("engine", "vuro", "commands", "winsys", "shell", "dialogs", "console", "dorirwx")
ROOTS = tuple(f + "/" for f in FOLDERS)
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:([<"])([^>"\n]*)[>"]|([A-Za-z_]\w*))', re.M)
DEFINE = re.compile(r'^[ \t]*#[ \t]*define[ \t]+([A-Za-z_]\w*)[ \t]+([<"])([^>"\n]*)[>"]', re.M)
# The toolkits' names: Qt's classes (Q, capitals, then a small letter), Cairo's types and
# functions (with the underscore of their structs' tags) and Pango's.
TOOLKIT = re.compile(r"(?<![\w])(?:_?Q[A-Z]+[a-z]\w*|_?cairo(?:_\w+)?|_?Pango[A-Z]\w*|pango_\w+)(?![\w])")


def files():
    out = []
    for root in FOLDERS:
        for d, subdirs, names in os.walk(os.path.join(top, root)):
            subdirs.sort()
            out += [os.path.relpath(os.path.join(d, n), top) for n in sorted(names)
                    if n.endswith((".cpp", ".h", ".inc", ".def"))]
    return sorted(out)


def read(rel):
    with open(os.path.join(top, rel), encoding="utf-8", errors="replace") as f:
        return f.read()


def targets(rel, text):
    """The includes of a file that name a file of the product's folders: [(line, path, macro)],
    the path as the compiler finds it (beside the includer first for quotes), macro the name of
    the macro it was included through, or None."""
    defs = {m.group(1): (m.group(2), m.group(3)) for m in DEFINE.finditer(text)}
    out = []
    for m in INCLUDE.finditer(text):
        quote, name, macro = m.group(1), m.group(2), m.group(3)
        if macro:
            if macro not in defs:
                continue
            quote, name = defs[macro]
        line = text.count("\n", 0, m.start()) + 1
        if quote == '"' and not name.startswith(ROOTS):
            near = os.path.normpath(os.path.join(os.path.dirname(rel), name))
            if not os.path.isfile(os.path.join(top, near)):
                continue
            name = near
        if name.startswith(ROOTS):
            out.append((line, os.path.normpath(name), macro))
    return out


def check():
    rank = {f: i for i, f in enumerate(cmdplaces.floors())}
    faults = []
    for rel in files():
        own = cmdplaces.floor_of(rel) or "none"
        if own not in rank:
            faults.append(f"{rel}: folder '{own}' is on no floor (add it to floors in scripts/check-layers.sh, the README's "
                          "map of the folders, the list of the floors in docs/layout.md and the floors of "
                          "engine/base/reset.cpp; docs/adding-a-command.md)")
            continue
        base = os.path.basename(rel)
        handler = base.endswith(("cmd.cpp", "cmds.cpp"))
        if rel.startswith("commands/") and rel.endswith(".cpp") and not handler:
            faults.append(f"{rel}: a file of the commands layer that is no handler file (<name>cmd.cpp or <name>cmds.cpp; a "
                          "service stands on its floor)")
        if handler and rel.startswith(("engine/", "vuro/")):
            faults.append(f"{rel}: a handler file on an engine floor (the engine's handlers stand in commands/, in the "
                          "folder of the floor they serve)")
            continue
        text = read(rel)
        if not handler:
            for line, inc, macro in targets(rel, text):
                target = cmdplaces.floor_of(inc) or "none"
                if rank.get(target, len(rank)) > rank[own]:
                    via = f" (through the macro {macro})" if macro else ""
                    faults.append(f"{rel}:{line}: includes {inc} from floor '{target}' above '{own}'{via}")
        if rel.endswith(".h") and (not rel.startswith("winsys/qt/") or rel == "winsys/qt/qtapp.h"):
            faults += toolkit_names(rel, text)
    for d, _, names in os.walk(os.path.join(top, "include")):
        for n in sorted(names):
            if n.endswith(".h"):
                rel = os.path.relpath(os.path.join(d, n), top)
                faults += toolkit_names(rel, read(rel))
    faults += automoc()
    faults += unlisted_hooks()
    faults += layout_tables()
    return faults


# ---- AUTOMOC ----------------------------------------------------------------------------------
# A CMake file's commands: a name, "(", arguments (quoted "...", bracketed [[...]] or [=[...]=],
# or unquoted, whose parentheses nest) and ")"; "#" begins a comment, "#[[" a bracket comment.
CMAKE_TOKEN = re.compile(r'#\[(=*)\[.*?\]\1\]|#[^\n]*|"(?:[^"\\]|\\.)*"|\[(=*)\[.*?\]\2\]|[()]|[^\s()#"]+(?:"(?:[^"\\]|\\.)*"[^\s()#"]*)*',
                         re.S)
FALSE = re.compile(r"(?i)(?:[+-]?(?:0+(?:\.0*)?|\.0+)(?:e[+-]?\d+)?|off|no|false|n|ignore|notfound|.*-notfound|)")
TRUE = re.compile(r"(?i)(?:on|yes|true|y|[+-]?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?)")


def cmake_commands(text):
    """The commands of a CMake file: [(name in lower case, [(argument, line)])], an argument's
    quotes or brackets taken off (a quoted one keeps a mark: ("x", True))."""
    out, name, args, depth, line = [], None, [], 0, 1
    pos = 0
    for m in CMAKE_TOKEN.finditer(text):
        line += text.count("\n", pos, m.start())
        pos = m.start()
        t = m.group(0)
        if t.startswith("#"):
            continue
        if name is None:
            if re.fullmatch(r"[A-Za-z_]\w*", t):
                name, args, depth = t.lower(), [], 0
            continue
        if t == "(":
            depth += 1
            if depth > 1:
                args.append(("(", line))
            continue
        if t == ")":
            depth -= 1
            if depth == 0:
                out.append((name, args))
                name = None
            else:
                args.append((")", line))
            continue
        if t.startswith('"'):
            args.append((t[1:-1], line))
        elif re.match(r"\[=*\[", t):
            args.append((re.sub(r"^\[=*\[\n?|\]=*\]$", "", t), line))
        else:
            args.append((t, line))
    return out


def cmake_true(value):
    """Whether CMake may read value as true: a true constant, or a value it takes from a
    variable or a generator expression."""
    return bool(TRUE.fullmatch(value) and not FALSE.fullmatch(value)) or "${" in value or "$<" in value or "$ENV{" in value


def cmake_files():
    out = []
    for d, subdirs, names in os.walk(top):
        rel = os.path.relpath(d, top)
        subdirs[:] = sorted(x for x in subdirs if not x.startswith(".") and not (rel == "." and x == "build"))
        out += [os.path.normpath(os.path.join(rel, n)) for n in sorted(names) if n == "CMakeLists.txt" or n.endswith(".cmake")]
    return out


def automoc():
    faults = []
    for rel in cmake_files():
        if rel.startswith("winsys/qt/"):
            continue
        for name, args in cmake_commands(read(rel)):
            words = [a for a, _ in args]
            if name == "set_target_properties" and "PROPERTIES" in words:
                at = words.index("PROPERTIES")
                targets = " ".join(words[:at])
                for k in range(at + 1, len(args) - 1, 2):
                    if words[k] == "AUTOMOC" and cmake_true(words[k + 1]):
                        faults.append(f"{rel}:{args[k][1]}: AUTOMOC outside winsys/qt (AUTOMOC {words[k + 1]} on {targets})")
            elif name == "set_property" and words[:1] == ["TARGET"] and "PROPERTY" in words:
                at = words.index("PROPERTY")
                if words[at + 1:at + 2] == ["AUTOMOC"] and any(cmake_true(v) for v in words[at + 2:]):
                    targets = " ".join(w for w in words[1:at] if w not in ("APPEND", "APPEND_STRING"))
                    faults.append(f"{rel}:{args[at + 1][1]}: AUTOMOC outside winsys/qt (AUTOMOC {';'.join(words[at + 2:])} on "
                                  f"{targets})")
            for k, (a, ln) in enumerate(args):
                if "CMAKE_AUTOMOC" not in a:
                    continue
                if name == "unset" or (name == "set" and k == 0 and all(FALSE.fullmatch(v) for v in words[1:] if v not in (
                        "PARENT_SCOPE",))):
                    continue
                faults.append(f"{rel}:{ln}: AUTOMOC outside winsys/qt (CMAKE_AUTOMOC in {name}({' '.join(words)}))")
    return faults


# ---- hooks ------------------------------------------------------------------------------------
FNPTR = r"\(\s*\*\s*(\w+)\s*(?:\[[^]]*\])?\s*\)\s*\("


def unlisted_hooks():
    """The hooks declared in the headers of the product's folders that their floor's seams.h does
    not list."""
    headers = [rel for rel in files() if rel.endswith(".h")]
    texts = {rel: cmdplaces.code(read(rel)) for rel in headers}
    # The aliases of function-pointer types and of std::function, and the hook records.
    aliases, records = set(), set()
    for t in texts.values():
        aliases.update(re.findall(r"\busing\s+(\w+)\s*=\s*(?:[^;()]*\(\s*\*\s*\)\s*\(|std::function\s*<)", t))
        aliases.update(re.findall(r"\btypedef\s+[^;()]*" + FNPTR, t))
        aliases.update(re.findall(r"\btypedef\s+std::function\s*<[^;]*>\s*(\w+)\s*;", t))
    fn = r"(?:" + FNPTR + r"|std::function\s*<|\b(?:" + "|".join(sorted(aliases) or ["(?!)"]) + r")\s+\w+)"
    for t in texts.values():
        for m in re.finditer(r"\b(?:struct|class)\s+(\w+)\s*(?:final\s*)?\{", t):
            members = [x for x in cmdplaces.members(t, m.end()) if not re.match(r"(?:public|private|protected)\s*:\s*$", x)]
            if members and 2 * sum(bool(re.search(fn, x)) for x in members) >= len(members):
                records.add(m.group(1))
    decl = re.compile(r"^[ \t]*(?:extern|inline)\s+(?!constexpr\b)(?:(?:const|volatile|thread_local|static)\s+)*(?:"
                      r"[^;()={}\n]*" + FNPTR + r"|std::function\s*<.*>\s*(\w+)\s*[;={]|(?:\w+::)*(?:"
                      + "|".join(sorted(aliases | records) or ["(?!)"]) + r")\s+(\w+)\s*(?:\[[^]]*\]\s*)?[;={])", re.M)
    listed = {}
    faults = []
    known = set(cmdplaces.floors())
    for rel in headers:
        floor = cmdplaces.floor_of(rel)
        if floor not in known:
            continue
        seams = hooklist.folder(floor) + "/seams.h"
        if seams not in listed:
            path = os.path.join(top, seams)
            rows = set()
            if os.path.isfile(path):
                rows = {name.split(".")[0] for name, _, _, _ in hooklist.hooks_of(seams, read(seams).splitlines())}
            listed[seams] = rows
        t = texts[rel]
        for m in decl.finditer(t):
            name = next(g for g in m.groups() if g)
            if name in listed[seams]:
                continue
            line = t.count("\n", 0, m.start()) + 1
            faults.append(f"{rel}:{line}: declares the hook {name}, which {seams} does not list (each floor lists the hooks "
                          "it declares in its seams.h)")
    return faults


# ---- the tables of docs/layout.md -------------------------------------------------------------
LAYOUT = "docs/layout.md"


def layout_tables():
    """Each table of a folder's files in docs/layout.md against the folder."""
    path = os.path.join(top, LAYOUT)
    if not os.path.isfile(path):
        return []
    tables, heading, cur = {}, None, None
    for n, line in enumerate(read(LAYOUT).split("\n"), 1):
        m = re.match(r"^###\s+`?([\w/.-]+)/`?\s*$", line)
        if m or line.startswith("#"):
            heading, cur = (m.group(1) if m else None), None
            continue
        m = re.match(r"^\|\s*File(?: of `([\w/.-]+)/`)?\s*\|", line)
        if m and (m.group(1) or heading):
            cur = m.group(1) or heading
            tables.setdefault(cur, {})
            continue
        if cur and line.startswith("|"):
            for name in re.findall(r"`([^`]+)`", line.split("|")[1]):
                tables[cur].setdefault(name, n)
        elif not line.startswith("|"):
            cur = None
    faults = []
    for folder, named in sorted(tables.items()):
        d = os.path.join(top, folder)
        held = sorted(f for f in os.listdir(d) if not f.startswith(".") and os.path.isfile(os.path.join(d, f))) if (
            os.path.isdir(d)) else []
        for f in held:
            if f not in named:
                faults.append(f"{folder}/{f}: a file of {folder}/ that the table of {folder}/ in {LAYOUT} does not name "
                              "(each file of a tabled folder has its row)")
        for f, n in sorted(named.items(), key=lambda x: x[1]):
            if f not in held:
                faults.append(f"{LAYOUT}:{n}: the table of {folder}/ names {f}, which {folder}/ does not hold")
    return faults


def toolkit_names(rel, text):
    lines = text.split("\n")
    return [f"{rel}:{n}: a toolkit type in a header: {lines[n - 1]}"
            for n, line in enumerate(cmdplaces.code(text, directives=True).split("\n"), 1) if TOOLKIT.search(line)]


if __name__ == "__main__":
    try:
        found = check()
    except (cmdplaces.Fault, hooklist.Fault) as e:
        sys.exit(f"srcfloors: {e}")
    for line in found:
        print(line)
    sys.exit(1 if found else 0)
