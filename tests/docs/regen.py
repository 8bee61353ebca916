#!/usr/bin/python3
"""scripts/regen.sh on a copy of the tree, at a path with a blank in it and run from another
folder, whose generated files are all stale (docs/commands.md, docs/hooks.md, a help file, a
picture of the system directory, and a help file that no entry writes any more): one run writes
every one of them, so that each check of the generated files passes after it, and a writer's
failure stops the run.

    tests/docs/regen.py TOP
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import ending  # noqa: E402

COPIED = ["engine", "vuro", "commands", "console", "winsys", "shell", "dialogs", "dorirwx", "include",
          "scripts", "sysdir", "tests/unit", "tests/scripts", "tests/wx", "README.md", "docs"]
# The checks of the generated files, as the test command runs them.
CHECKS = [["scripts/cmdlist.py", "--check"], ["scripts/hooklist.py", "--check"], ["scripts/mkhelp.py", "--check"],
          ["scripts/mkicons.py", "--check"]]


def main():
    ending.end_in_order_on_signals()
    top = os.path.abspath(sys.argv[1])
    bad = 0
    with tempfile.TemporaryDirectory(prefix="dorir regen.") as tmp:
        tree = os.path.join(tmp, "a tree")
        for p in COPIED:
            src = os.path.join(top, p)
            if os.path.isdir(src):
                shutil.copytree(src, os.path.join(tree, p), symlinks=True, ignore=shutil.ignore_patterns("__pycache__"))
            elif os.path.exists(src):
                os.makedirs(os.path.dirname(os.path.join(tree, p)), exist_ok=True)
                shutil.copy2(src, os.path.join(tree, p))
        # Every generated file stale.
        for rel in ("docs/commands.md", "docs/hooks.md", "sysdir/ado/base/s/sort.kvhlp"):
            with open(os.path.join(tree, rel), "a") as f:
                f.write("stale\n")
        with open(os.path.join(tree, "sysdir/ado/base/s/save24.png"), "wb") as f:
            f.write(b"stale")
        with open(os.path.join(tree, "sysdir/ado/base/s/stalecmd.kvhlp"), "w") as f:
            f.write("{zazi}\n")
        for check in CHECKS:
            run = subprocess.run([sys.executable] + [os.path.join(tree, check[0])] + check[1:], capture_output=True,
                                 text=True)
            if run.returncode == 0:
                print(f"{' '.join(check)} passes a tree whose generated files are stale")
                bad = 1
        elsewhere = os.path.join(tmp, "another folder")
        os.makedirs(elsewhere)
        run = subprocess.run([os.path.join(tree, "scripts/regen.sh")], cwd=elsewhere, capture_output=True, text=True)
        if run.returncode != 0:
            print(f"scripts/regen.sh failed:\n{run.stdout}{run.stderr}")
            return 1
        for check in CHECKS:
            run = subprocess.run([sys.executable] + [os.path.join(tree, check[0])] + check[1:], capture_output=True,
                                 text=True)
            if run.returncode != 0:
                print(f"{' '.join(check)} fails after scripts/regen.sh:\n{run.stdout}{run.stderr}")
                bad = 1
        # A writer that cannot read its source stops the run, and says so.
        os.remove(os.path.join(tree, "engine/kernel/commands.def"))
        run = subprocess.run([os.path.join(tree, "scripts/regen.sh")], cwd=elsewhere, capture_output=True, text=True)
        if run.returncode == 0 or "regen: the help files" in run.stdout:
            print(f"scripts/regen.sh went on past a writer that failed:\n{run.stdout}{run.stderr}")
            bad = 1
    return bad


if __name__ == "__main__":
    sys.exit(main())
