#!/usr/bin/python3
"""scripts/regen.sh on a copy of the tree, at a path with a blank in it and run from another
folder, whose generated files are all stale (docs/commands.md, docs/hooks.md, a help file, a
picture of the system directory, the normal generator's tables, a help file that no entry writes
any more, and a help entry whose file is not written yet, which docs/commands.md links to): one
run writes every one of them, so that each check of the generated files passes after it. The
same run with the writers out of their order (docs/commands.md written before the help files it
links to) must leave a check failing, so that the stale files above show the order; and a
writer's failure stops the run.

    tests/docs/regen.py TOP
"""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import treecopy  # noqa: E402
import ending  # noqa: E402

COPIED = ["engine", "vuro", "commands", "console", "winsys", "shell", "dialogs", "dorirwx", "include",
          "scripts", "sysdir", "tests/unit", "tests/scripts", "tests/wx", "README.md", "docs"]
# The checks of the generated files, as the test command runs them.
CHECKS = [["scripts/cmdlist.py", "--check"], ["scripts/hooklist.py", "--check"], ["scripts/mkhelp.py", "--check"],
          ["scripts/mkicons.py", "--check"], ["scripts/dist/normtables.py", "--check"]]
# A help entry for a word that has none yet.
ENTRY = 'cmd("markout", "mark the observations to leave out", "{cmd:markout} {it:markvar} " + V,\n' \
        '    "A planted entry.", [], "markout planted")\n'


def stale_copy(top, tree):
    """A copy of the tree at tree whose generated files are all stale."""
    treecopy.copy(top, tree, COPIED)
    for rel in ("docs/commands.md", "docs/hooks.md", "sysdir/ado/base/s/sort.kvhlp", "engine/dist/rvnormal.inc"):
        with open(os.path.join(tree, rel), "a") as f:
            f.write("stale\n")
    with open(os.path.join(tree, "sysdir/ado/base/s/save24.png"), "wb") as f:
        f.write(b"stale")
    with open(os.path.join(tree, "sysdir/ado/base/s/stalecmd.kvhlp"), "w") as f:
        f.write("{zazi}\n")
    path = os.path.join(tree, "scripts/mkhelp.py")
    with open(path) as f:
        text = f.read()
    assert '\ncmd("sort",' in text and "markout.kvhlp" not in text, "scripts/mkhelp.py no longer has its sort entry"
    with open(path, "w") as f:
        f.write(text.replace('\ncmd("sort",', "\n" + ENTRY + 'cmd("sort",', 1))


def failing(tree):
    """The checks that fail on tree."""
    out = []
    for check in CHECKS:
        run = subprocess.run([sys.executable] + [os.path.join(tree, check[0])] + check[1:], capture_output=True, text=True)
        if run.returncode != 0:
            out.append((" ".join(check), run.stdout + run.stderr))
    return out


def main():
    ending.end_in_order_on_signals()
    top = os.path.abspath(sys.argv[1])
    bad = 0
    with tempfile.TemporaryDirectory(prefix="dorir regen.") as tmp:
        elsewhere = os.path.join(tmp, "another folder")
        os.makedirs(elsewhere)
        tree = os.path.join(tmp, "a tree")
        stale_copy(top, tree)
        passing = sorted(set(" ".join(c) for c in CHECKS) - {c for c, _ in failing(tree)})
        for check in passing:
            print(f"{check} passes a tree whose generated files are stale")
            bad = 1
        run = subprocess.run([os.path.join(tree, "scripts/regen.sh")], cwd=elsewhere, capture_output=True, text=True)
        if run.returncode != 0:
            print(f"scripts/regen.sh failed:\n{run.stdout}{run.stderr}")
            return 1
        for check, out in failing(tree):
            print(f"{check} fails after one run of scripts/regen.sh:\n{out}")
            bad = 1
        # The writers out of their order: docs/commands.md before the help files.
        moved = os.path.join(tmp, "a tree out of order")
        stale_copy(top, moved)
        path = os.path.join(moved, "scripts/regen.sh")
        with open(path) as f:
            lines = f.read().split("\n")
        last = next(i for i, l in enumerate(lines) if "cmdlist.py\" --write" in l)
        first = next(i for i, l in enumerate(lines) if "mkhelp.py\"" in l)
        lines.insert(first, lines.pop(last))
        with open(path, "w") as f:
            f.write("\n".join(lines))
        run = subprocess.run([path], cwd=elsewhere, capture_output=True, text=True)
        if run.returncode != 0:
            print(f"scripts/regen.sh out of order failed:\n{run.stdout}{run.stderr}")
            bad = 1
        elif "scripts/cmdlist.py --check" not in [c for c, _ in failing(moved)]:
            print("scripts/regen.sh with docs/commands.md written before the help files leaves every check passing "
                  "after one run: the stale files of this test no longer show the writers' order")
            bad = 1
        # A writer that cannot read its source stops the run, and says so.
        os.remove(os.path.join(tree, "engine/kernel/commands.def"))
        run = subprocess.run([os.path.join(tree, "scripts/regen.sh")], cwd=elsewhere, capture_output=True, text=True)
        if run.returncode == 0 or "regen: " in run.stdout:
            print(f"scripts/regen.sh went on past a writer that failed:\n{run.stdout}{run.stderr}")
            bad = 1
    return bad


if __name__ == "__main__":
    sys.exit(main())
