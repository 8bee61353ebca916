#!/usr/bin/env python3
"""A first session in the terminal, as docs/first-session.md shows it: dorir-wx -q starts on a
pseudo-terminal (TERM=dumb, 80 columns, 24 lines) in a fresh folder that holds the CSV files of
firstsession.files/, each line of firstsession.do is typed at the prompt as a user types it,
Space answers each --more-- of the help's pages, and the text the screen shows is compared with
firstsession.out (DORIR_WRITE_OUT=1 writes it). The page must show those files, those lines and
that text as they stand here: what it promises a newcomer is what the program shows.

Usage: firstsession.py PROGRAM WORKDIR
"""
import difflib
import os
import re
import shutil
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
sys.path.insert(0, os.path.join(here, "..", "pty"))
import ending  # noqa: E402
import editor  # noqa: E402

PAGE = os.path.join(here, "..", "..", "docs", "first-session.md")
FILES = os.path.join(here, "firstsession.files")
# The erased prompt of a help page's pause: the prompt, backspaces over it, blanks, backspaces.
MORE = "--more--" + "\b" * 8 + " " * 8 + "\b" * 8


def session(lines):
    """What the screen shows while LINES are typed, one at each prompt."""
    s = editor.Session("firstsession", term="dumb")
    try:
        for f in sorted(os.listdir(FILES)):
            shutil.copy(os.path.join(FILES, f), s.dir)
        s.prompt()
        for k, line in enumerate(lines):
            s.send(line.encode() + editor.ENTER, 0)
            last = k == len(lines) - 1
            while not last:
                if not s.read(rb"(\n\. |--more--)$", 20.0):
                    raise AssertionError(f"{line}: no prompt and no --more--; the screen was:\n{s.out[-2000:]!r}")
                if not s.out.endswith(b"--more--"):
                    break
                s.send(b" ")
        if s.wait() != 0:
            raise AssertionError(f"exit, clear did not end the session with status 0 ({s.status})")
        shown = s.out.decode("utf-8", "replace").replace("\r\n", "\n").replace(MORE, "")
        return shown.lstrip("\n")
    finally:
        s.close()


def blocks(page):
    """The page's fenced blocks, each under the marker <!-- NAME --> before it: {NAME: text}."""
    return {m.group(1): m.group(2) for m in
            re.finditer(r"<!-- (\S+) -->\n+```[a-z]*\n(.*?)```\n", page, re.S)}


def main():
    editor.PROGRAM, editor.WORKDIR = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    ending.end_in_order_on_signals()
    with open(os.path.join(here, "firstsession.do")) as f:
        typed = f.read()
    out_path = os.path.join(here, "firstsession.out")
    try:
        shown = session(typed.splitlines())
    finally:
        shutil.rmtree(os.path.join(editor.WORKDIR, "firstsession"), ignore_errors=True)
    faults = []
    if os.environ.get("DORIR_WRITE_OUT") == "1":
        with open(out_path, "w") as f:
            f.write(shown)
    with open(out_path) as f:
        golden = f.read()
    if shown != golden:
        faults.append("the screen differs from tests/docs/firstsession.out:\n" + "".join(difflib.unified_diff(
            golden.splitlines(True), shown.splitlines(True), "firstsession.out", "the screen")))
    with open(PAGE) as f:
        page = blocks(f.read())
    wanted = {"typed": typed, "shown": golden}
    for name in sorted(os.listdir(FILES)):
        with open(os.path.join(FILES, name)) as f:
            wanted[name] = f.read()
    for name, text in wanted.items():
        if name not in page:
            faults.append(f"docs/first-session.md shows no block <!-- {name} -->")
        elif page[name] != text:
            faults.append(f"docs/first-session.md: its block <!-- {name} --> is not what the test has")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
