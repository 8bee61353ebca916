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
  declaration, an alias or a typedef (comments and string literals are not read).

    scripts/srcfloors.py    prints each fault as FILE[:LINE]: TEXT, and fails when there is one
"""
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cmdplaces  # noqa: E402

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
            faults.append(f"{rel}: folder '{own}' is on no floor (add it to scripts/check-layers.sh, the README's map and "
                          "docs/layout.md)")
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
    return faults


def toolkit_names(rel, text):
    lines = text.split("\n")
    return [f"{rel}:{n}: a toolkit type in a header: {lines[n - 1]}"
            for n, line in enumerate(cmdplaces.code(text, directives=True).split("\n"), 1) if TOOLKIT.search(line)]


if __name__ == "__main__":
    try:
        found = check()
    except cmdplaces.Fault as e:
        sys.exit(f"srcfloors: {e}")
    for line in found:
        print(line)
    sys.exit(1 if found else 0)
