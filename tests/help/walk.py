#!/usr/bin/env python3
"""Walks every help page of the system directory and checks it against the programs:

- each syntax line's command word is a command of the program the page is for (which);
- each example runs without error, in a fresh dataset, in the program the page is for, and the
  programs it defines (program define NAME) take no name of a built-in command, which would run
  instead of them; a planted page whose example defines summarize must be named so;
- each option that tests/help/options.txt lists for a command appears among its page's options;
- search finds each page by the words of its keyword record, and by the words options.txt
  lists for it;
- every command page has a syntax, a description and an example.

The examples of one program run in one batch session: dorir-wx as a do-file, DorirWX on its
standard input over the headless backend. Usage:
    walk.py DORIR-WX DORIRWX SYSDIR-BASE OPTIONS-FILE WORKDIR"""
import os
import re
import shutil
import subprocess
import sys

NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


def unescape(text):
    return text.replace("{c -(}", "{").replace("{c )-}", "}")


def paragraphs(text):
    """The lines of a help file with each paragraph ({p ...} to {p_end}) joined into one line: the file
    wraps long paragraphs, and a line end inside a paragraph is a blank."""
    out, cur = [], None
    for line in text.split("\n"):
        if cur is not None:
            cur += " " + line
        elif line.startswith("{p ") and not line.endswith("{p_end}"):
            cur = line
            continue
        else:
            out.append(line)
            continue
        if cur.endswith("{p_end}"):
            out.append(cur)
            cur = None
    if cur is not None:
        out.append(cur)
    return out


def sections(text):
    """{title: heading} -> the lines under it."""
    out, cur = {}, None
    for line in paragraphs(text):
        m = re.match(r"\{title:([^}]*)\}$", line)
        if m:
            cur = m.group(1)
            out[cur] = []
        elif cur is not None:
            out[cur].append(line)
    return out


def first_cmd(line):
    """The text of the first {cmd:...} of a line, with nested directives kept whole."""
    i = line.find("{cmd:")
    if i < 0:
        return None
    depth, j = 0, i
    while j < len(line):
        if line[j] == "{":
            depth += 1
        elif line[j] == "}":
            depth -= 1
            if depth == 0:
                return line[i + 5:j]
        j += 1
    return None


def option_names(lines):
    """The full names of the options a page lists: {opt a:bc(...)} is abc, {cmdab:a:bc} is abc."""
    names = set()
    text = " ".join(lines)
    for m in re.finditer(r"\{opth? ([^{}]*(?:\{[^{}]*\}[^{}]*)*)\}", text):
        spec = m.group(1).split(":")
        full = "".join(spec[:2]) if len(spec) > 1 else spec[0]
        names.add(full.split("(")[0].strip())
    for m in re.finditer(r"\{cmdab:([^:}]*):([^:}]*)", text):
        names.add((m.group(1) + m.group(2)).split("(")[0])
    return names


class Page:
    def __init__(self, name, text):
        self.name = name
        self.text = text
        self.sec = sections(text)
        self.prog = "both"
        if "only in the window-system program" in text:
            self.prog = "wx"
        elif "only in the terminal program" in text:
            self.prog = "console"
        self.words = []
        for line in self.sec.get("Syntax", []):
            c = first_cmd(line)
            if c is None:
                continue
            c = unescape(c).strip()
            prefix = ""
            m = re.match(r"(version \d+(\.\d+)?:)\s*(.*)", c)
            if m:
                prefix, c = m.group(1) + " ", m.group(3) or first_cmd(line[line.find("{cmd:") + 5:]) or ""
            w = c.split()[0].rstrip(":") if c.split() else ""
            if NAME.match(w):
                self.words.append((prefix, w))
        self.examples = []
        cur = []
        for line in self.sec.get("Examples", []) + [""]:
            m = re.match(r"\{p 8 12\}\{cmd:\. (.*)\}\{p_end\}$", line)
            if m:
                cur.append(unescape(m.group(1)))
            elif cur:
                self.examples.append(cur)
                cur = []
        self.options = option_names(self.sec.get("Options", []))


def programs_defined(lines):
    """The names an example's lines define as programs: program [define] NAME, as the program
    command reads its words (its dir, list and drop define none)."""
    names = []
    for line in lines:
        words = line.replace(",", " , ").split()
        while words and words[0] in ("capture", "quietly", "noisily"):
            words = words[1:]
        if len(words) < 2 or len(words[0]) < 2 or not "program".startswith(words[0]):
            continue
        w = words[1]
        if len(w) >= 2 and "define".startswith(w):
            w = words[2] if len(words) > 2 else ""
        elif (len(w) >= 2 and "dir".startswith(w)) or "list".startswith(w) or w == "drop":
            continue
        if NAME.match(w) and w not in names:
            names.append(w)
    return names


# A page planted in the walk: its example defines a program named after a built-in command, which
# the walk must name (the page, the example and the word).
PLANTED = "zzwalkshadow"
PLANTED_TEXT = "\n".join([
    "{title:Examples}",
    "",
    "{p 8 12}{cmd:. program define summarize}{p_end}",
    '{p 8 12}{cmd:. display "a program of the example"}{p_end}',
    "{p 8 12}{cmd:. end}{p_end}",
    "{p 8 12}{cmd:. capture program drop summarize}{p_end}",
    "",
])


def page_files(base):
    """Each help page of the system directory BASE, in its letter folders: (name, path, source)."""
    for d in sorted(os.listdir(base)):
        full = os.path.join(base, d)
        if not os.path.isdir(full):
            continue
        for f in sorted(os.listdir(full)):
            if f.endswith(".kvhlp"):
                path = os.path.join(full, f)
                yield f[:-6], path, open(path, encoding="latin-1").read()


def load_pages(base):
    return {name: Page(name, text) for name, _, text in page_files(base)}


def reference_pages(base):
    """The contents page and the pages its Reference section lists: pages about a topic, with no
    syntax or examples of their own."""
    text = open(os.path.join(base, "c", "contents.kvhlp"), encoding="latin-1").read()
    part = text.split("{title:Reference}", 1)[1] if "{title:Reference}" in text else ""
    return {"contents"} | set(re.findall(r"\{help ([^:}]+)", part))


def load_keys(base):
    """Page -> words of its keyword record, as search takes them."""
    keys = {}
    rec = {}
    for line in open(os.path.join(base, "d", "dorir1.key"), encoding="latin-1").read().split("\n") + [""]:
        if not line.strip():
            if "o" in rec and "k" in rec:
                keys[rec["o"]] = [w.replace("-", "") for w in rec["k"].split()]
            rec = {}
        elif line.startswith(".") and len(line) > 2:
            rec[line[1]] = line[3:]
    return keys


def load_expected(path):
    """options.txt: "command: option ..." lines, and "search word: page" lines."""
    opts, searches = {}, []
    for line in open(path).read().split("\n"):
        line = line.split("#")[0].strip()
        if not line:
            continue
        head, _, rest = line.partition(":")
        if head.startswith("search "):
            searches.append((head[len("search "):].strip(), rest.strip()))
        else:
            opts[head.strip()] = rest.split()
    return opts, searches


RESET = ["drop _all", "label drop _all", "capture matrix drop _all", "capture scalar drop _all",
         "capture postutil clear", "capture file close _all", "capture estimates clear"]


def session(pages, keys, expected_searches, prog, work):
    """The lines of one session's do-file and the checks it makes: (kind, page, item)."""
    lines = ["set more off"]
    checks = []
    exdir = os.path.join(work, "ex-" + prog)
    os.makedirs(exdir, exist_ok=True)
    for name, p in sorted(pages.items()):
        here = p.prog == prog or (p.prog == "both" and prog == "console")
        if p.prog == "both" or p.prog == prog:
            for prefix, w in p.words:
                tag = "%d" % len(checks)
                checks.append(("syntax", name, (prefix + w).strip()))
                lines += ["capture %swhich %s" % (prefix, w), 'display "WALK %s " _rc' % tag]
        if not here:
            continue
        for i, ex in enumerate(p.examples):
            # No program the example defines is a built-in command, as which tells before it runs
            # (a program may take the name of an ado-file: the program in memory runs instead).
            for w in programs_defined(ex):
                tag = "%d" % len(checks)
                checks.append(("shadow", name, "example %d defines the program %s" % (i + 1, w)))
                lines += ["capture program drop %s" % w, 'display "WALK-WHICH %s"' % tag,
                          "capture noisily which %s" % w, 'display "WALK-WHICH-END"']
            f = os.path.join(exdir, "%s_%d.do" % (name, i + 1))
            with open(f, "w") as out:
                out.write("\n".join(ex) + "\n")
            tag = "%d" % len(checks)
            checks.append(("example", name, "example %d" % (i + 1)))
            lines += ['capture noisily do "%s"' % f, 'display "WALK %s " _rc' % tag, 'quietly cd "%s"' % work] + RESET
    if prog == "console":
        for name in sorted(keys):
            tag = "%d" % len(checks)
            checks.append(("search", name, " ".join(keys[name])))
            lines += ['display "WALK-SEARCH %s"' % tag, "search %s, nodetail" % " ".join(keys[name]),
                      'display "WALK-SEARCH-END"']
        for word, name in expected_searches:
            tag = "%d" % len(checks)
            checks.append(("search", name, word))
            lines += ['display "WALK-SEARCH %s"' % tag, "search %s, nodetail" % word, 'display "WALK-SEARCH-END"']
    return lines, checks


def judge(out, checks, pages):
    failures = []
    seen = {}
    for m in re.finditer(r"^WALK (\d+) (\S+)\s*$", out, re.M):
        seen[int(m.group(1))] = m.group(2)
    for m in re.finditer(r"^WALK-SEARCH (\d+)\s*$(.*?)^WALK-SEARCH-END\s*$", out, re.M | re.S):
        n = int(m.group(1))
        seen[n] = "0" if "(help %s)" % checks[n][1] in m.group(2) else "not listed"
    for m in re.finditer(r"^WALK-WHICH (\d+)\s*$(.*?)^WALK-WHICH-END\s*$", out, re.M | re.S):
        seen[int(m.group(1))] = "built-in" if "built-in command:" in m.group(2) else "0"
    for i, (kind, page, item) in enumerate(checks):
        rc = seen.get(i)
        if rc is None:
            failures.append("%s %s: %s did not run" % (kind, page, item))
        elif rc != "0":
            if kind == "shadow":
                word = item.split()[-1]
                failures.append("example %s: %s, but %s is a built-in command, which runs instead: a new "
                                "command word must not take a name that a help page's example defines as a "
                                "program (docs/adding-a-command.md)" % (page, item, word))
                continue
            what = {"syntax": "is no command (which: r(%s))", "example": "failed with r(%s)",
                    "search": "does not find the page (%s)"}[kind] % rc
            failures.append("%s %s: %s %s" % (kind, page, item, what))
    return failures


def sanitizer_reports(program, stderr):
    """A sanitizer's report on standard error fails the walk, whatever the checks say."""
    if re.search(r"Sanitizer|runtime error:", stderr):
        return ["%s reported on standard error:\n%s" % (program, stderr[-4000:])]
    return []


def main():
    # The paths as named from the folder the walk starts in (the sessions run in WORKDIR).
    console, wx, base, optfile, work = (os.path.abspath(a) for a in sys.argv[1:6])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    pages = load_pages(base)
    keys = load_keys(base)
    opts, searches = load_expected(optfile)
    failures = []
    reference = reference_pages(base)
    for name, p in sorted(pages.items()):
        if name in reference:
            continue
        for part in ("Syntax", "Description", "Examples"):
            if part not in p.sec:
                failures.append("page %s has no %s" % (name, part))
    for name, want in sorted(opts.items()):
        if name not in pages:
            failures.append("options of %s: no help page" % name)
            continue
        for o in want:
            if o not in pages[name].options:
                failures.append("options of %s: %s is not on its page" % (name, o))
    env = dict(os.environ)
    os.makedirs(os.path.join(work, "home"))
    env["HOME"] = os.path.join(work, "home")
    env["TERM"] = "dumb"
    for v in ("S_ADO", "SYSDIR_DORIR"):
        env.pop(v, None)
    # dorir-wx: one do-file in batch mode, with the planted page.
    walked = dict(pages)
    walked[PLANTED] = Page(PLANTED, PLANTED_TEXT)
    lines, checks = session(walked, keys, searches, "console", work)
    with open(os.path.join(work, "walk.do"), "w") as f:
        f.write("\n".join(lines) + "\n")
    r = subprocess.run([console, "-q", "-b", "do", "walk.do"], cwd=work, env=env, timeout=1500,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, encoding="latin-1")
    failures += sanitizer_reports("dorir-wx", r.stderr)
    out = open(os.path.join(work, "walk.log"), encoding="latin-1").read()
    found = judge(out, checks, walked)
    planted = [f for f in found if PLANTED in f]
    want = "example %s: example 1 defines the program summarize, but summarize is a built-in command" % PLANTED
    if not any(f.startswith(want) for f in planted):
        failures.append("the planted page %s was not named as it should be:\n  %s" % (PLANTED, "\n  ".join(planted)))
    failures += [f for f in found if PLANTED not in f]
    # DorirWX: the same lines typed on its standard input, over the headless backend.
    lines, checks = session(pages, keys, [], "wx", work)
    with open(os.path.join(work, "walkwx.do"), "w") as f:
        f.write("\n".join(lines) + "\n")
    env["DORIRWX_BACKEND"] = "headless"
    r = subprocess.run([wx, "-q"], cwd=work, env=env, timeout=1500, input="do walkwx.do\nexit, clear\n",
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, encoding="latin-1")
    failures += sanitizer_reports("DorirWX", r.stderr)
    with open(os.path.join(work, "walkwx.out"), "w", encoding="latin-1") as f:
        f.write(r.stdout)
    failures += judge(r.stdout, checks, pages)
    for f in failures:
        print(f)
    print("%d pages walked, %d failures" % (len(pages), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
