#!/usr/bin/python3
"""The floors kept in the sources as written, for scripts/check-layers.sh (which runs it before
the build; scripts/buildcheck.py reads the same rules from what the build resolved):

- every file of the product's folders (engine, vuro, commands, winsys, shell, dialogs, console,
  dorirwx) that the build compiles or may include, whatever its ending (.cpp, .h, .hpp, .hh, .ipp,
  .inc, .def, ...: all but the CMake files), stands on a floor: a folder that the floors do not
  name (a new one, a subfolder of a floor's folder, under engine/, vuro/ or a front end's folder)
  fails, naming the places a new folder is entered; a folder of commands/ mirrors one of the
  engine or of Vuro; a compiled file of commands/ is a handler file (<name>cmd.cpp or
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
- every hook a header declares (a variable, extern or inline, that is a function pointer, an
  array of them, one typed by an alias of a function-pointer type or a std::function, a record at
  least half of whose members are function pointers, a container of any of them, or a pointer,
  reference or smart pointer to an interface that a record of a higher floor implements, or none;
  in a namespace opened and closed on its line too), every static data member of such a type
  (named with its record, sortprogress::report), and every such variable that a source defines
  and a file of a higher floor declares extern for itself is a row of its floor's seams.h;
- the tables of docs/layout.md that give each file of a folder its row ("| File |" under the
  folder's heading, or "| File of `FOLDER/` |") name every file of their folder, and no other.

    scripts/srcfloors.py    prints each fault as FILE[:LINE]: TEXT, and fails when there is one
"""
import collections
import functools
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
    """Every file of the product's folders that the build compiles or may include, whatever its
    ending (.cpp, .h, .hpp, .hh, .ipp, .inc, .def, ...): all but the CMake files."""
    return sorted(list(cmdplaces.sources("compiled")) + list(cmdplaces.sources("included")))


@functools.lru_cache(maxsize=None)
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
            faults.append(cmdplaces.nofloor_fault(rel))
            continue
        d = os.path.dirname(rel)
        if d.startswith("commands/") and not cmdplaces.mirrored(d):
            faults.append(f"{rel}: its folder {d}/ mirrors no folder of the engine or of Vuro (a handler stands in the "
                          "folder of commands/ that mirrors the engine folder whose services it calls: commands/data for "
                          "engine/data, commands/vuro/compiler for vuro/compiler)")
        handler = cmdplaces.is_handler_name(rel)
        if rel.startswith("commands/") and cmdplaces.is_compiled(rel) and not handler:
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
        if cmdplaces.is_included(rel) and (not rel.startswith("winsys/qt/") or rel == "winsys/qt/qtapp.h"):
            faults += toolkit_names(rel, text)
    for d, _, names in os.walk(os.path.join(top, "include")):
        for n in sorted(names):
            rel = os.path.relpath(os.path.join(d, n), top)
            if cmdplaces.is_included(rel):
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
# A function-pointer declarator where a declaration's first parenthesis opens.
DECLARATOR = re.compile(r"\(\s*\*\s*(?:const\s+)?(\w+)\s*(?:\[[^]]*\]\s*)*\)\s*\(")
# Where a declaration of a variable may begin: at a line's start, or after a brace or a
# semicolon (one in a namespace opened and closed on its line, one in a function's body).
EXTERN = re.compile(r"(?:^|(?<=[;{}]))[ \t]*(extern|inline)\b", re.M)
# The words that may stand before a declaration's type; a constexpr one is a constant.
STORAGE = re.compile(r'(?:(?:extern|inline|static|thread_local|const|volatile|constinit|constexpr)\b\s*|"\s*"\s*)*')
# Where a member of a record's own level may begin (after its access specifiers too).
MEMBER = re.compile(r"(?:^|(?<=[;{}:]))[ \t]*(?:inline\s+)?static\b", re.M)
RECORD = re.compile(r"\b(?:struct|class)\s+(\w+)\s*(?:final\s*)?(?::\s*([^{;()]*))?\{")


def declaration(c, at):
    """The declaration that begins at offset at of the code c, to its first semicolon or brace
    outside parentheses and brackets."""
    depth, end = 0, min(len(c), at + 2000)
    for i in range(at, end):
        ch = c[i]
        if ch in "([":
            depth += 1
        elif ch in ")]":
            depth -= 1
        elif depth <= 0 and ch in ";{}":
            return c[at:i]
    return c[at:end]


def declared_hook(decl, hooky):
    """The variable that a declaration declares (its storage class and qualifiers taken off) when
    its type is a hook's: a function pointer or an array of them, or a type that hooky finds (a
    std::function, an alias of either, a hook record, a pointer to an interface, a container of
    any of them); None for another variable, a function or a constant."""
    lead = STORAGE.match(decl).group(0)
    if re.search(r"\bconstexpr\b", lead):
        return None
    decl = decl[len(lead):]
    depth, cut = 0, len(decl)
    for i, ch in enumerate(decl):
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth = max(0, depth - 1)
        elif depth == 0 and ch == "=":
            cut = i
            break
        elif depth == 0 and ch == "(":
            m = DECLARATOR.match(decl, i)
            return m.group(1) if m else None
    head = re.sub(r"(?:\s*\[[^]]*\])+\s*$", "", decl[:cut].strip())
    m = re.search(r"(?<![\w:])(\w+)$", head)
    if not m or not head[:m.start()].strip():
        return None
    return m.group(1) if hooky.search(head[:m.start()]) else None


def own_level(body):
    """A record's body with what its own braces hold blanked (the bodies of its member functions,
    its nested records), newlines kept, so that only its own members are read."""
    out, depth, last = [], 0, 0
    for m in re.finditer(r"[{}]", body):
        if m.group(0) == "{":
            if depth == 0:
                out.append(body[last:m.end()])
                last = m.end()
            depth += 1
        else:
            depth -= 1
            if depth == 0:
                out.append(re.sub(r"[^\n]", " ", body[last:m.start()]))
                last = m.start()
    out.append(body[last:] if depth == 0 else re.sub(r"[^\n]", " ", body[last:]))
    return "".join(out)


BASES = re.compile(r"\b(?:struct|class)\s+\w+\s*(?:final\s*)?:(?!:)")


def hook_types(texts, sources):
    """What makes a type a hook's, read from the code of the headers (texts) and of the sources
    that derive a record from another: a function (floor) giving the pattern that finds it in a
    declaration's type on that floor (std::function, a function-pointer type, an alias of either, a
    hook record (at least half of whose members are function pointers), a pointer, reference or
    smart pointer to an interface (a record with virtual functions, or derived from one) that no
    record of the tree implements but above that floor, and a container of any of them), and the
    headers' records, [(header, name, offset of the body, body)]."""
    aliases, records, virtual, bases, bodies = set(), set(), set(), {}, []
    defined = collections.defaultdict(set)  # each record: the floors of the files that define it
    for rel, t in list(texts.items()) + [(rel, cmdplaces.code(read(rel))) for rel in sources if BASES.search(read(rel))]:
        if rel in texts:
            aliases.update(re.findall(r"\busing\s+(\w+)\s*=\s*(?:[^;()]*\(\s*\*\s*\)\s*\(|std::function\s*<)", t))
            aliases.update(re.findall(r"\btypedef\s+[^;()]*" + FNPTR, t))
            aliases.update(re.findall(r"\btypedef\s+std::function\s*<[^;]*>\s*(\w+)\s*;", t))
        if "struct" not in t and "class" not in t:
            continue
        for m in RECORD.finditer(t):
            body = own_level(t[m.end():record_end(t, m.end())])
            if rel in texts:
                bodies.append((rel, m.group(1), m.end(), body))
            defined[m.group(1)].add(cmdplaces.floor_of(rel))
            if re.search(r"\b(?:virtual|override)\b", body):
                virtual.add(m.group(1))
            if m.group(2):
                bases.setdefault(m.group(1), set()).update(re.findall(r"(\w+)\s*(?:<[^{]*>)?\s*(?:,|$)", m.group(2).strip()))
    fn = r"(?:" + FNPTR + r"|std::function\s*<|\b(?:" + "|".join(sorted(aliases) or ["(?!)"]) + r")\s+\w+)"
    for rel, name, at, body in bodies:
        members = [x.strip() for x in body.split(";") if x.strip() and not re.fullmatch(r"(?:public|private|protected)\s*:", x.strip())]
        if members and 2 * sum(bool(re.search(fn, x)) for x in members) >= len(members):
            records.add(name)
    grew = True
    while grew:
        grew = False
        for name, bs in bases.items():
            if name not in virtual and bs & virtual:
                virtual.add(name)
                grew = True
    # The highest floor of a record that implements each interface (derives from it, however far).
    rank = {f: i for i, f in enumerate(cmdplaces.floors())}
    above = {}
    for face in virtual:
        derived, todo = set(), [face]
        while todo:
            b = todo.pop()
            for name, bs in bases.items():
                if b in bs and name not in derived:
                    derived.add(name)
                    todo.append(name)
        above[face] = max((rank.get(f, -1) for name in derived for f in defined[name]), default=None)
    words = "|".join(sorted(aliases | records) or ["(?!)"])

    @functools.lru_cache(maxsize=None)
    def hooky(floor):
        mine = rank.get(floor, -1)
        faces = "|".join(sorted(f for f, top_ in above.items() if top_ is None or top_ > mine) or ["(?!)"])
        return re.compile(r"std::function\s*<|\(\s*\*\s*\)\s*\(|(?<![\w])(?:" + words + r")(?![\w])|(?<![\w])(?:" + faces
                          + r")\s*(?:const\s*)?[*&>]")

    return hooky, bodies


def record_end(c, start):
    """The offset of the brace that closes the record whose body opens just before offset start."""
    depth = 1
    for m in re.compile(r"[{}]").finditer(c, start):
        depth += 1 if m.group(0) == "{" else -1
        if depth == 0:
            return m.start()
    return len(c)


def unlisted_hooks():
    """The hooks that their floor's seams.h does not list: those the headers of the product's folders
    declare (a variable, extern or inline, of a hook's type: declared_hook(); a static data member
    of such a type, named with its record, sortprogress::report), and those a source defines and
    a file of a higher floor declares extern for itself (no header declaring them), named where
    they are defined."""
    every = files()
    headers = [rel for rel in every if cmdplaces.is_included(rel)]
    texts = {rel: cmdplaces.code(read(rel)) for rel in headers}
    sources = [rel for rel in every if cmdplaces.is_compiled(rel)]
    hooky, bodies = hook_types(texts, sources)
    known = set(cmdplaces.floors())
    rank = {f: i for i, f in enumerate(cmdplaces.floors())}
    listed = {}

    def rows(floor):
        seams = cmdplaces.folder(floor) + "/seams.h"
        if seams not in listed:
            path = os.path.join(top, seams)
            got = set()
            if os.path.isfile(path):
                got = {name.split(".")[0] for name, _, _, _ in hooklist.hooks_of(seams, read(seams).splitlines())}
            listed[seams] = got
        return seams, listed[seams]

    faults = []

    def unlisted(rel, t, at, name, more=""):
        seams, got = rows(cmdplaces.floor_of(rel))
        if name not in got:
            line = t.count("\n", 0, at) + 1
            faults.append(f"{rel}:{line}: {'defines' if more else 'declares'} the hook {name}, which {seams} does not list"
                          f"{more} (each floor lists the hooks it declares in its seams.h)")

    for rel in headers:
        if cmdplaces.floor_of(rel) not in known:
            continue
        t = texts[rel]
        for m in EXTERN.finditer(t):
            name = declared_hook(declaration(t, m.start(1)), hooky(cmdplaces.floor_of(rel)))
            if name:
                unlisted(rel, t, m.start(1), name)
    # A record's static data members of a hook's type.
    for rel, record, at, body in bodies:
        if cmdplaces.floor_of(rel) not in known:
            continue
        for m in MEMBER.finditer(body):
            name = declared_hook(declaration(body, m.end() - len("static")), hooky(cmdplaces.floor_of(rel)))
            if name:
                unlisted(rel, texts[rel], at + m.start(), f"{record}::{name}")
    # A hook that a source defines and a file of a higher floor declares extern for itself.
    wanted = {}
    for rel in sources:
        raw = read(rel)
        if "extern" not in raw:
            continue
        t = cmdplaces.code(raw)
        for m in EXTERN.finditer(t):
            if m.group(1) != "extern":
                continue
            name = declared_hook(declaration(t, m.start(1)), hooky(""))
            if name:
                wanted.setdefault(name, (rel, t.count("\n", 0, m.start(1)) + 1))
    for name, (user, userline) in sorted(wanted.items()):
        word = re.compile(r"(?<![\w])" + re.escape(name) + r"(?![\w])")
        for rel in sources:
            raw = read(rel)
            if rel == user or not word.search(raw) or rank.get(cmdplaces.floor_of(rel), len(rank)) >= rank.get(
                    cmdplaces.floor_of(user), -1):
                continue
            t = cmdplaces.code(raw)
            for at, ns in cmdplaces.statements(raw, rel):
                decl = declaration(t, at)
                if ns == "(anonymous)" or re.match(r"(?:static|extern|typedef|using)\b", decl):
                    continue
                if declared_hook(decl, hooky(cmdplaces.floor_of(rel))) == name:
                    unlisted(rel, t, at, name, f" (declared extern in {user}:{userline}, on floor "
                                               f"'{cmdplaces.floor_of(user)}', and in no header)")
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
