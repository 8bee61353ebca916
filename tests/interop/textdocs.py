#!/usr/bin/env python3
"""Text documents written by dorir-wx read back by independent readers: the PostScript of the
text translators renders in Ghostscript without error and with the number of pages its trailer
names, and the HTML of log html and log webhtml parses with python3's html.parser with every
element closed and the anchors' addresses as written. Skipped when gs is not installed.

usage: textdocs.py DORIR-WX SCRIPT-DIR WORK-DIR"""
import html.parser
import os
import re
import shutil
import subprocess
import sys

prog, srcdir, work = (os.path.abspath(a) for a in sys.argv[1:4])
gs = shutil.which("gs")
if not gs:
    print("ghostscript not installed: test skipped")
    sys.exit(0)
shutil.rmtree(work, ignore_errors=True)
os.makedirs(os.path.join(work, "home"))
shutil.copy(os.path.join(srcdir, "textdocs.do"), work)
env = dict(os.environ, HOME=os.path.join(work, "home"), TERM="dumb")
env.pop("S_ADO", None)
run = subprocess.run([prog, "-q", "-b", "do", "textdocs.do"], cwd=work, env=env,
                     stdin=subprocess.DEVNULL, capture_output=True)
log = open(os.path.join(work, "textdocs.log"), encoding="latin-1").read()
failures = []
if run.returncode != 0 or re.search(r"^r\(\d+\);", log, re.M):
    failures.append("dorir-wx failed:\n" + log)

# PostScript: renders, and the trailer's page count is the number of pages Ghostscript shows.
for name, pages in (("long.ps", 3), ("plain.ps", 3), ("text.ps", 3)):
    path = os.path.join(work, name)
    if not os.path.exists(path):
        failures.append(name + " not written")
        continue
    text = open(path, "rb").read().decode("latin-1")
    m = re.search(r"^%%Pages: (\d+)$", text, re.M)
    if not m or int(m.group(1)) != pages:
        failures.append(f"{name}: trailer {m.group(0) if m else None}, want {pages} pages")
    r = subprocess.run([gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", path],
                       capture_output=True, text=True)
    shown = len(re.findall(r"^%%BoundingBox:", r.stderr, re.M))
    if r.returncode != 0 or "Error" in r.stdout + r.stderr or shown != pages:
        failures.append(f"{name}: gs exit {r.returncode}, {shown} pages: {(r.stdout + r.stderr)[-500:]}")


class Checker(html.parser.HTMLParser):
    """Keeps the open elements; every end tag must close the innermost one."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.errors, self.hrefs, self.text = [], [], [], []

    def handle_starttag(self, tag, attrs):
        if tag == "p":
            return
        self.stack.append(tag)
        if tag == "a":
            self.hrefs += [v for k, v in attrs if k == "href"]

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.errors.append(f"</{tag}> closes {self.stack[-1:]}")
        else:
            self.stack.pop()

    def handle_data(self, data):
        self.text.append(data)


for name, hrefs in (("long.html", []), ("web.html", ["/help.cgi?regress", "/search.cgi?query=a+b"])):
    c = Checker()
    c.feed(open(os.path.join(work, name), encoding="latin-1").read())
    c.close()
    if c.errors or c.stack:
        failures.append(f"{name}: {c.errors} open at the end {c.stack}")
    if c.hrefs != hrefs:
        failures.append(f"{name}: links {c.hrefs}, want {hrefs}")
    text = "".join(c.text)
    if "line 150 of the log" not in text or "result (x) \\ back" not in text:
        failures.append(name + ": text lost")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("text documents read back")
