#!/usr/bin/python3
"""The README's list of built-in commands, written from the command list (engine/kernel/commands.def).

    scripts/cmdlist.py            prints the block
    scripts/cmdlist.py --write    puts it into README.md between its two marker lines
    scripts/cmdlist.py --check    fails when README.md's block differs (run by scripts/check-layers.sh)
"""
import os
import re
import sys
import textwrap

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BEGIN = "<!-- commands: written by scripts/cmdlist.py from engine/kernel/commands.def -->"
END = "<!-- end of commands -->"


def block():
    rows = []
    with open(os.path.join(top, "engine/kernel/commands.def")) as f:
        for line in f:
            m = re.match(r'CMD\("(\w+)",\s*(\d+),\s*(\w+),\s*(\w+),', line)
            if m:
                rows.append(m.groups())
    where = {"F_WX": " (DorirWX)", "F_CONSOLE": " (dorir-wx)", "F_BOTH": ""}
    when = {"G_ANY": "", "G_FROM8": " (from version 8)", "G_BEFORE8": " (before version 8)",
            "G_FROM6": " (from version 6)", "G_BEFORE6": " (before version 6)"}
    words = [f"`{w}` {n}{where[p]}{when[g]}" for w, n, g, p in rows]
    text = (f"The built-in words ({len(rows)}), in the order the dispatcher compares them, each with its "
            "minimum abbreviation: " + ", ".join(words) + ".")
    lines = [BEGIN] + textwrap.wrap(text, 98, break_on_hyphens=False) + [END]
    return "\n".join("  " + l for l in lines)[2:]


def main():
    readme = os.path.join(top, "README.md")
    with open(readme) as f:
        t = f.read()
    if len(sys.argv) == 1:
        print(block())
        return 0
    i, j = t.find(BEGIN), t.find(END)
    if i < 0 or j < 0:
        print("cmdlist: README.md has no block of commands (its marker lines)", file=sys.stderr)
        return 1
    new = t[:i] + block() + t[j + len(END):]
    if sys.argv[1] == "--write":
        with open(readme, "w") as f:
            f.write(new)
        return 0
    if new != t:
        print("cmdlist: README.md's list of commands differs from engine/kernel/commands.def "
              "(scripts/cmdlist.py --write)", file=sys.stderr)
        return 1
    return 0


sys.exit(main())
