#!/usr/bin/env bash
# Keeps every file's state resettable (engine/base/reset.h). For each source file of the engine,
# Vuro, the commands layer, the console, the window-system layer, the shell, the dialogs and the
# window-system program (dorirwx), its object's writable variables of static storage and of
# thread storage (its symbol table: the objects of its .bss and .data sections and the
# thread-local ones of its .tbss and .tdata sections) are compared with what its resetter names:
#   - variables at namespace scope need a resetter in the file, and the resetter names each of
#     them (its argument lists, read with the source's comments and literals left out), so that
#     engine_reset() brings each back; a variable it does not name keeps what the session left
#     in it, and must be listed in scripts/reset-kept.txt: a hook or table filled while the
#     program is loaded, or state that the file's release gives back;
#   - function statics (which no resetter can name) must hold only scratch, a cache of
#     constants, or hooks filled while the program is loaded: every one must be listed in
#     scripts/reset-kept.txt, so that a new one is looked at before it is accepted.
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
import os, re, sys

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


def named(src):
    """The names a file's resetters name (every identifier of their argument lists) and the
    resetters' own names."""
    text = cmdplaces.code(open(os.path.join(top, src), encoding="utf-8", errors="replace").read())
    names, resetters = set(), set()
    for m in RESETTER.finditer(text):
        resetters.add(m.group(1))
        n = cmdplaces.inside(text[m.end() - 1:])
        names |= set(re.findall(r"[A-Za-z_]\w*", text[m.end() - 1:m.end() - 1 + n]))
    return names, resetters


faults, seen, objects = [], set(), []
for o, src in sorted(obj2src.items(), key=lambda kv: kv[1]):
    if not src.startswith(FOLDERS):
        continue
    sections, syms, _, _ = buildread._elf(o)
    allvars = [s[0] for s in syms if s[1] in VARIABLE and s[3] < len(sections) and WRITABLE.match(sections[s[3]][0])
               and not sections[s[3]][0].startswith(".data.rel.ro") and not re.match(r"__|\.|_ZGV|DW\.ref", s[0])]
    has = any(re.match(r"_ZN5dorir8resetterC[12]E", s[0]) and s[3] == 0 for s in syms)
    objects.append((src, allvars, has))
read = len(objects)
demangled = buildread.demangle(v for _, vs, _ in objects for v in vs)
for src, allvars, has in objects:
    if not allvars:
        continue
    statics = [v for v in allvars if v.startswith("_ZZ")]
    vars_ = [v for v in allvars if not v.startswith("_ZZ")]
    need = [(v, "static") for v in statics]
    if vars_:
        if not has:
            faults.append(f"{src}: variables of static storage without a resetter (engine/base/reset.h): "
                          + " ".join(sorted(demangled[v] for v in vars_)))
            continue
        names, resetters = named(src)
        for v in vars_:
            base = re.sub(r"\[abi:\w+\]", "", demangled[v]).split("::")[-1]
            if base in resetters:
                continue  # the resetter itself
            if base not in names:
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
                          "program is loaded, or state the file's release gives back)")
if not read:
    sys.exit("check-resets: no object of the engine, the commands layer or the window-system folders read")
for line in faults:
    print(line)
for entry in sorted(listed - seen):
    print(f"note: scripts/reset-kept.txt lists what no object has: {entry}")
sys.exit(1 if faults else 0)
PYTHON
