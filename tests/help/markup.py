#!/usr/bin/env python3
"""Renders every help page of the system directory as the programs show it and fails when markup
is left in what is shown: a directive the renderer could not take (an unknown character of {c},
an unknown directive, a brace left open) is shown as its own text, braces and all.

DorirWX shows each page in its Viewer (help, over the headless backend, and every line of the
page read back); dorir-wx renders each file with type in one batch session. A brace on a page
the user is meant to see is written as {c -(} or {c )-}, so a page passes when it shows no more
braces of either kind than its source writes so. Two pages planted in the working folder check
the check: one with faults of each kind must be named, one that only shows escaped braces must
not. Usage:
    markup.py DORIR-WX DORIRWX SYSDIR-BASE WORKDIR"""
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True   # the tree stays as it is
from walk import page_files  # noqa: E402

OPEN = re.compile(r"\{(?:c|char) (?:-\(|123|0x7[bB])\}")
CLOSE = re.compile(r"\{(?:c|char) (?:\)-|125|0x7[dD])\}")

# The planted pages: each line of the bad one holds a fault the renderer shows as text; the good
# one shows braces only through the escapes (a global's reference, a block, one brace alone).
PLANTED_BAD = "\n".join([
    "{zazi}",
    "{title:Planted faults}",
    "",
    "{p 4 4}A character the table does not have: {c S'}id{c a'}k.{p_end}",
    "{p 4 4}A directive that is none: {bogus:text}.{p_end}",
    "{p 4 4}A paragraph whose end is misspelt.{p_edn}",
    "{p 4 4}A brace left open: {cmd:display{p_end}",
    ""])
PLANTED_GOOD = "\n".join([
    "{zazi}",
    "{title:Planted escapes}",
    "",
    "{p 4 4}A global's reference {cmd:$}{cmd:{c -(}}{it:name}{cmd:{c )-}}, a block"
    " {cmd:while 1 {c -(}} ... {cmd:{c )-}}, and {c 123}, {char 0x7d}.{p_end}",
    "{p 8 12}{cmd:. forvalues i = 1/3 {c -(}}{p_end}",
    ""])


def load_pages(base):
    """Page name -> (path, its source)."""
    return {name: (path, text) for name, path, text in page_files(base)}


def escaped(source):
    """The braces the page means to show: ({ count, } count)."""
    return len(OPEN.findall(source)), len(CLOSE.findall(source))


def judge(program, shown, pages):
    """The failures of one program: pages not shown, and pages that show markup."""
    failures = []
    for name, (path, source) in sorted(pages.items()):
        lines = shown.get(name)
        if lines is None or not any(l.strip() for l in lines):
            failures.append("%s: help %s showed no page" % (program, name))
            continue
        text = "\n".join(lines)
        want_open, want_close = escaped(source)
        if text.count("{") > want_open or text.count("}") > want_close:
            left = [l.strip() for l in lines if "{" in l or "}" in l]
            failures.append("%s: help %s shows markup (%d braces shown where the page escapes %d):\n    %s"
                            % (program, name, text.count("{") + text.count("}"), want_open + want_close,
                               "\n    ".join(left)))
    return failures


def wx_pages(wx, names, work, env):
    """DorirWX: each page in the Viewer, every line of it read back."""
    lines = ["set more off"]
    for name in names:
        lines += ['display "MARKUP-PAGE %s"' % name, "help %s" % name, "_headless page viewer"]
    with open(os.path.join(work, "markupwx.do"), "w") as f:
        f.write("\n".join(lines) + "\n")
    env = dict(env, DORIRWX_BACKEND="headless")
    r = subprocess.run([wx, "-q"], cwd=work, env=env, timeout=1500, input="do markupwx.do\nexit, clear\n",
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, encoding="latin-1")
    with open(os.path.join(work, "markupwx.out"), "w", encoding="latin-1") as f:
        f.write(r.stdout)
    shown, cur = {}, None
    for line in r.stdout.split("\n"):
        m = re.match(r"^MARKUP-PAGE (\S+)\s*$", line)
        if m:
            cur = shown.setdefault(m.group(1), [])
        elif cur is not None and line.startswith("| "):
            cur.append(line[2:])
    return shown, r.stderr


def console_pages(console, pages, names, work, env):
    """dorir-wx: each file rendered by type in one batch session, read from its log."""
    lines = ["set more off", "set linesize 255"]
    for name in names:
        lines += ['display "MARKUP-PAGE %s"' % name, 'type "%s"' % pages[name][0]]
    lines.append('display "MARKUP-END"')
    with open(os.path.join(work, "markup.do"), "w") as f:
        f.write("\n".join(lines) + "\n")
    r = subprocess.run([console, "-q", "-b", "do", "markup.do"], cwd=work, env=env, timeout=1500,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, encoding="latin-1")
    log = open(os.path.join(work, "markup.log"), encoding="utf-8", errors="replace").read()
    shown, cur = {}, None
    for line in log.split("\n"):
        m = re.match(r"^MARKUP-PAGE (\S+)\s*$", line)
        if m:
            cur = shown.setdefault(m.group(1), [])
        elif line.startswith(". type \"") or line.startswith(". display \"MARKUP-"):
            continue
        elif cur is not None:
            cur.append(line)
    return shown, r.stderr


def sanitizer_reports(program, stderr):
    if re.search(r"Sanitizer|runtime error:", stderr):
        return ["%s reported on standard error:\n%s" % (program, stderr[-4000:])]
    return []


def main():
    console, wx, base, work = (os.path.abspath(a) for a in sys.argv[1:5])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "home"))
    pages = load_pages(base)
    planted = {}
    for name, text in (("zzmarkup_bad", PLANTED_BAD), ("zzmarkup_good", PLANTED_GOOD)):
        path = os.path.join(work, name + ".kvhlp")
        with open(path, "w", encoding="latin-1") as f:
            f.write(text)
        planted[name] = (path, text)
    every = dict(pages, **planted)
    names = sorted(every)
    env = dict(os.environ)
    env["HOME"] = os.path.join(work, "home")
    env["TERM"] = "dumb"
    for v in ("S_ADO", "SYSDIR_DORIR"):
        env.pop(v, None)
    failures = []
    for program, (shown, stderr) in (("DorirWX", wx_pages(wx, names, work, env)),
                                     ("dorir-wx", console_pages(console, every, names, work, env))):
        failures += sanitizer_reports(program, stderr)
        found = judge(program, shown, every)
        # The check itself: the planted faults are named, the planted escapes are not.
        bad = [f for f in found if f.startswith("%s: help zzmarkup_bad shows markup" % program)]
        if not bad:
            failures.append("%s: the planted page of faults was not named" % program)
        elif bad[0].count("\n") != 4:
            failures.append("%s: not every planted fault was named:\n%s" % (program, bad[0]))
        failures += [f for f in found if "help zzmarkup_bad " not in f]
    for f in failures:
        print(f)
    print("%d pages rendered in each program, %d failures" % (len(pages), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
