#!/usr/bin/env bash
# Keeps every file's state resettable (engine/base/reset.h). For each source file of the engine,
# Vuro, the commands layer, the console, the window-system layer, the shell, the dialogs and the
# window-system program (dorirwx), its object's writable variables of static storage and of
# thread storage (its symbol table: the objects of its .bss and .data sections and the
# thread-local ones of its .tbss and .tdata sections) are compared with what its resetter names:
#   - variables at namespace scope need a resetter in the file, and the resetter names each of
#     them (its list, the first argument, read with the source's comments and literals left out:
#     a variable that only its release uses is not given back by it; each name
#     looked up from where the resetter stands, as the compiler looks it up, and compared with
#     the variable's qualified name: a seed of another namespace, a class's static member and a
#     variable template's instance, written with its arguments as the compiler spells them, are
#     told apart), so that engine_reset() brings each back; a variable it does not name keeps
#     what the session left in it, and must be listed in scripts/reset-kept.txt: a hook or table
#     filled while the program is loaded, or state that the file's release gives back;
#   - a variable that a header defines (an inline one, which every object including the header
#     holds; the debug information gives its declaring file) is the header's: it is named once,
#     at the header's line, unless the resetter of a source holding it names it or
#     scripts/reset-kept.txt lists it under the header;
#   - function statics (which no resetter can name) must hold only scratch, a cache of
#     constants, or hooks filled while the program is loaded: every one must be listed in
#     scripts/reset-kept.txt, so that a new one is looked at before it is accepted (in a file
#     that has no resetter too).
# Prints each fault and fails when there is one, or when the build maps none of the tree's
# sources; entries of the list that no object has any more are printed as a note.
#
# Usage: scripts/check-resets.sh BUILD_DIR (a built tree, e.g. build/test).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: check-resets.sh BUILD_DIR}" && pwd)
py=/usr/bin/python3
[ -x "$py" ] || py=python3
exec "$py" - "$top" "$build" <<'PYTHON'
import collections, os, re, sys

top, build = sys.argv[1], sys.argv[2]
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(top, "scripts"))
import buildread  # noqa: E402
import cmdplaces  # noqa: E402

FOLDERS = ("engine/", "vuro/", "commands/", "winsys/", "shell/", "dialogs/", "console/", "dorirwx/")
# The kinds of symbol that are variables: STT_OBJECT, and STT_TLS for thread_local ones.
VARIABLE = (1, 6)
WRITABLE = re.compile(r"\.(bss|data|tbss|tdata)(\.|$)")
RESETTER = re.compile(r"\bresetter\s+(\w+)\s*\(")

try:
    obj2src = buildread.product(top, build)
except buildread.Fault as e:
    sys.exit(f"check-resets: {e}")
listed = set()
with open(os.path.join(top, "scripts/reset-kept.txt")) as f:
    for line in f:
        if line.strip() and not line.startswith("#"):
            listed.add(line.rstrip("\n"))


NAMESPACE = re.compile(r"(?:inline\s+)?namespace\s*((?:[A-Za-z_]\w*\s*(?:::\s*)?)*)$")
USING_NAMESPACE = re.compile(r"\busing\s+namespace\s+((?:::)?[A-Za-z_][\w:]*)\s*;")
USING_NAME = re.compile(r"\busing\s+((?:::)?[A-Za-z_][\w:]*::([A-Za-z_]\w*))\s*;")
IDENT = re.compile(r"[A-Za-z_]\w*")
SPACE = re.compile(r"\s*")


def plain(name):
    """A qualified name as the two sides are compared: without blanks, ABI tags and unnamed
    namespaces (whose names their enclosing namespace finds)."""
    name = re.sub(r"\[abi:\w+\]", "", name).replace("(anonymous namespace)::", "")
    return re.sub(r"\s+", "", name)


def scope(text, at):
    """The namespaces that enclose offset at of the code, outermost first."""
    stack, head = [], 0
    for m in re.finditer(r"[{};]", text[:at]):
        if m.group(0) == "{":
            n = NAMESPACE.search(text[head:m.start()].strip())
            stack.append([p for p in re.split(r"\s*::\s*", n.group(1).strip()) if p] if n else [])
        elif m.group(0) == "}" and stack:
            stack.pop()
        head = m.end()
    return [p for frame in stack for p in frame]


def closing(text, at):
    """The offset just past the bracket that closes the one at offset at of the code (angle
    brackets are no brackets here: a release's body may compare, or write "->")."""
    depth = 0
    for m in re.compile(r"[(\[{]|[)\]}]").finditer(text, at):
        depth += 1 if m.group(0) in "([{" else -1
        if depth == 0:
            return m.end()
    return len(text)


def arguments(text, at):
    """The length of the template arguments that begin at offset at of text ("<...>"), 0 when
    the "<" opens none (a comparison in a release's body)."""
    depth = 0
    for k in range(at, min(len(text), at + 400)):
        ch = text[k]
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
            if depth == 0:
                return k + 1 - at
        elif ch in ";{}()[]=|!?" or (ch == "&" and text[k + 1:k + 2] == "&"):
            return 0
    return 0


def written(args):
    """The names an argument list writes, as written: each qualified name (its template arguments
    with it: "lastkey<double>", "drawmemo::drawbase", "::dorir::seed"), but the members that
    follow a "." or a "->"."""
    out, i = set(), 0
    while True:
        m = IDENT.search(args, i)
        if not m:
            return out
        before = args[max(0, m.start() - 16):m.start()].rstrip()
        if m.start() and (args[m.start() - 1].isalnum() or args[m.start() - 1] == "_"):
            i = m.end()
            continue
        name, j = m.group(0), m.end()
        while True:
            k = SPACE.match(args, j).end()
            if args.startswith("<", k) and (n := arguments(args, k)):
                name += args[k:k + n]
                j = k + n
                k = SPACE.match(args, j).end()
            if args.startswith("::", k):
                nxt = IDENT.match(args, SPACE.match(args, k + 2).end())
                if nxt:
                    name += "::" + nxt.group(0)
                    j = nxt.end()
                    continue
            break
        if not before.endswith((".", "->")):
            out.add(("::" if before.endswith("::") else "") + plain(name))
        i = j


def named(src):
    """What a file's resetters name and the resetters themselves, as the qualified names the
    compiler gives them: ({name}, {resetter}). A name written in a resetter's argument lists (its
    release's among them) is looked up as C++ looks it up from where the resetter stands: in
    each enclosing namespace, in the namespaces the file's using-directives name, through its
    using-declarations, or from the global namespace for one written with a leading "::"."""
    text = cmdplaces.code(open(os.path.join(top, src), encoding="utf-8", errors="replace").read())
    names, resetters = set(), set()
    for m in RESETTER.finditer(text):
        outer = scope(text, m.start())
        prefixes = [outer[:k] for k in range(len(outer) + 1)]
        used = [plain(u.group(1)) for u in USING_NAMESPACE.finditer(text, 0, m.start())]
        prefixes += [p + [u.lstrip(":")] if not u.startswith("::") else [u[2:]] for u in used for p in prefixes]
        aliases = {u.group(2): plain(u.group(1)) for u in USING_NAME.finditer(text, 0, m.start())}

        def resolve(w):
            if w.startswith("::"):
                return {w[2:]}
            first, _, rest = w.partition("::")
            ws = [w] + ([aliases[first] + ("::" + rest if rest else "")] if first in aliases else [])
            return {"::".join(p + [x]) if not x.startswith("::") else x[2:] for x in ws for p in prefixes}

        resetters |= resolve(m.group(1))
        # The names of its list, the first argument ("{a, b}"): what its release uses (a lambda
        # reading a flag) is not given back by the resetter.
        args = text[m.end() - 1:closing(text, m.end() - 1)]
        first = SPACE.match(args, 1).end()
        inlist = args[first:closing(args, first)] if args.startswith("{", first) else ""
        for w in written(inlist):
            names |= resolve(w)
    return names, resetters


faults, seen, objects = [], set(), []
for o, src in sorted(obj2src.items(), key=lambda kv: kv[1]):
    if not src.startswith(FOLDERS):
        continue
    sections, syms, _, _ = buildread._elf(o)
    found = [s for s in syms if s[1] in VARIABLE and s[3] < len(sections) and WRITABLE.match(sections[s[3]][0])
             and not sections[s[3]][0].startswith(".data.rel.ro") and not re.match(r"__|\.|_ZGV|DW\.ref", s[0])]
    has = any(re.match(r"_ZN5dorir8resetterC[12]E", s[0]) and s[3] == 0 for s in syms)
    # A variable that every object including a header may hold (an inline one: STB_WEAK or
    # STB_GNU_UNIQUE, in a COMDAT group) is the header's where the debug information says the
    # header declares it.
    shared = [s[0] for s in found if s[2] in (2, 10) and sections[s[3]][4] & 0x200 and not s[0].startswith("_ZZ")]
    objects.append((o, src, [s[0] for s in found], has, shared))
read = len(objects)
demangled = buildread.demangle(v for _, _, vs, _, _ in objects for v in vs)
try:
    declared = buildread.variables_declared(top, {o: shared for o, _, _, _, shared in objects})
except buildread.Fault as e:
    sys.exit(f"check-resets: {e}")
names_of = {}


def names(src):
    if src not in names_of:
        names_of[src] = named(src)
    return names_of[src]


def unnamed(name, said, have):
    """The fault's end for a variable that no resetter names: what a resetter writes of the same
    template under arguments that name none of the object's variables have (spelt otherwise than
    the compiler spells them)."""
    base = plain(name).split("<")[0]
    near = sorted(w for w in said if "<" in w and w.split("<")[0] == base and w not in have)
    return f" (the resetter names {', '.join(near)}: write the arguments as they stand here)" if near else ""


headers = collections.defaultdict(list)
for o, src, allvars, has, _ in objects:
    if not allvars:
        continue
    statics = [v for v in allvars if v.startswith("_ZZ")]
    vars_ = []
    for v in allvars:
        where = declared.get(o, {}).get(v)
        if v.startswith("_ZZ"):
            continue
        if where and where[0] != src and where[0].startswith(buildread.ROOTS):
            headers[(where[0], where[1], demangled[v])].append((src, has))
        else:
            vars_.append(v)
    need = [(v, "static") for v in statics]
    if vars_ and not has:
        # Its function statics are compared all the same, and the lines of scripts/reset-kept.txt
        # that name what it holds stand.
        faults.append(f"{src}: variables of static storage without a resetter (engine/base/reset.h): "
                      + " ".join(sorted(demangled[v] for v in vars_)))
        seen.update(f"{src}\t{demangled[v]}" for v in vars_)
    elif vars_:
        said, resetters = names(src)
        for v in vars_:
            name = plain(demangled[v])
            if name in resetters:
                continue  # the resetter itself
            if name not in said:
                need.append((v, "unnamed"))
    for v, why in need:
        name = demangled[v]
        seen.add(f"{src}\t{name}")
        if f"{src}\t{name}" in listed:
            continue
        if why == "static":
            faults.append(f"{src}: function static not in scripts/reset-kept.txt (scratch, a cache of constants or a "
                          f"loaded hook?): {name}")
        else:
            faults.append(f"{src}: its resetter does not name {name}, so engine_reset() leaves it as the session left "
                          "it: name it there, or list it in scripts/reset-kept.txt (a hook or table filled while the "
                          "program is loaded, or state the file's release gives back)"
                          + unnamed(name, said, {plain(demangled[v]) for v in vars_}))
# A header's variable, once: a resetter of a source that holds it may name it.
for (header, line, name), holders in sorted(headers.items()):
    seen.add(f"{header}\t{name}")
    if f"{header}\t{name}" in listed or any(has and plain(name) in names(src)[0] for src, has in holders):
        continue
    srcs = sorted({src for src, _ in holders})
    more = f" and {len(srcs) - 1} more" if len(srcs) > 1 else ""
    faults.append(f"{header}:{line}: defines {name}, a variable of static storage in a header (in the objects of "
                  f"{srcs[0]}{more}), and no resetter names it, so engine_reset() leaves it as the session left it: "
                  "define it in a source whose resetter names it, or name it in the resetter of a source that includes "
                  "the header, or list it in scripts/reset-kept.txt")
if not read:
    sys.exit("check-resets: no object of the engine, the commands layer or the window-system folders read")
for line in faults:
    print(line)
for entry in sorted(listed - seen):
    print(f"note: scripts/reset-kept.txt lists what no object has: {entry}")
sys.exit(1 if faults else 0)
PYTHON
