#!/usr/bin/python3
"""docs/commands.md, the list of built-in commands, written from the command list
(engine/kernel/commands.def).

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
import docpage  # noqa: E402

top = docpage.top
PAGE = "docs/commands.md"
ROW = re.compile(r'CMD\("(\w+)",\s*(\d+),\s*(\w+),\s*(\w+),\s*([\w|]+),\s*(\w+),\s*\(([^)]*)\),\s*\(([^)]*)\)\)')
OLDROW = re.compile(r'OLD\("(\w+)",\s*(\d+)\)')
WHERE = {"F_WX": "DorirWX", "F_CONSOLE": "dorir-wx", "F_BOTH": "both"}
WHEN = {"G_ANY": "", "G_FROM8": "from version 8", "G_BEFORE8": "before version 8",
        "G_FROM6": "from version 6", "G_BEFORE6": "before version 6"}
MARKS = {"M_NONE": "", "M_BY": "by", "M_SKIP": "skip"}


def rows():
    cmds, olds = [], []
    with open(os.path.join(top, "engine/kernel/commands.def")) as f:
        for n, line in enumerate(f, 1):
            if line.startswith("CMD("):
                m = ROW.match(line)
                if not m:
                    raise ValueError(f"engine/kernel/commands.def:{n}: a row this script cannot read")
                cmds.append(m.groups())
            elif line.startswith("OLD("):
                m = OLDROW.match(line)
                if not m:
                    raise ValueError(f"engine/kernel/commands.def:{n}: a row this script cannot read")
                olds.append(m.groups())
    return cmds, olds


def page():
    cmds, olds = rows()
    out = [
        "# Built-in commands",
        "",
        "<!-- written by scripts/cmdlist.py from engine/kernel/commands.def: edit that, then run",
        "     scripts/cmdlist.py --write; scripts/check-layers.sh fails while this page differs -->",
        "",
        f"The built-in words ({len(cmds)}), in the order the dispatcher compares them (a typed word is",
        "matched against the rows that share its first character, in this order). Each row of",
        "`engine/kernel/commands.def` gives the word's minimum abbreviation, the programs that have",
        "it, the interpreter versions that have it, its marks (by: the by prefix runs it; skip: it is",
        "dispatched while a block is passed over, so that its nesting counts) and the handler with the",
        "arguments the row calls it with (`engine/kernel/handlers.h` declares the handlers;",
        "`git grep -n '^int NAME('` finds one). A word that is no built-in goes on to a front end's",
        "own words, a line for a class object (one that begins with \".\"), the programs and plug-ins",
        "in memory, and the ado path (the dispatcher, `dispatch` in `engine/kernel/dispatch.cpp`).",
        "",
        "| Word | Min. | Programs | Versions | Marks | Handler |",
        "|---|---|---|---|---|---|",
    ]
    for word, n, guard, programs, marks, fn, params, args in cmds:
        mark = ", ".join(MARKS[m] for m in marks.split("|") if MARKS[m])
        out.append(f"| `{word}` | {n} | {WHERE[programs]} | {WHEN[guard]} | {mark} | `{fn}({args})` |")
    olds = ("The estimator words of earlier releases that `unabcmd` still reports as built-ins, with "
            "their minimum abbreviations: " + ", ".join(f"`{w}` {n}" for w, n in olds) + ".")
    out += [""] + textwrap.wrap(olds, 96, break_on_hyphens=False)
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    sys.exit(docpage.run("cmdlist", PAGE, "engine/kernel/commands.def", page))
