#!/usr/bin/env python3
"""Graphs written by dorir-wx rendered by Ghostscript, an independent PostScript interpreter:
every EPS and PostScript file renders without error (exit 0), the ink lies where the data are,
a graph drawn twice and a graph file translated or replayed give the same pixels, and files
made from empty and huge data are valid; the text of a graph's title shows its accented letters
on the page, whichever writer of DorirWX or dorir-wx wrote it. Skipped when gs is not installed.

usage: ghostscript.py DORIR-WX SCRIPT-DIR WORK-DIR DORIRWX"""
import os
import re
import shutil
import subprocess
import sys

prog, srcdir, work, wxprog = (os.path.abspath(a) for a in sys.argv[1:5])
gs = shutil.which("gs")
if not gs:
    print("ghostscript not installed: test skipped")
    sys.exit(0)
shutil.rmtree(work, ignore_errors=True)
os.makedirs(os.path.join(work, "home"))
shutil.copy(os.path.join(srcdir, "ghostscript.do"), work)
env = dict(os.environ, HOME=os.path.join(work, "home"), TERM="dumb")
env.pop("S_ADO", None)
run = subprocess.run([prog, "-q", "-b", "do", "ghostscript.do"], cwd=work, env=env,
                     stdin=subprocess.DEVNULL, capture_output=True)
log = open(os.path.join(work, "ghostscript.log")).read()
failures = []


def fail(msg):
    failures.append(msg)


if run.returncode != 0 or re.search(r"^r\(\d+\);", log, re.M):
    fail("dorir-wx failed:\n" + log)
# DorirWX on the headless window system, its do-file on standard input.
with open(os.path.join(srcdir, "ghostscriptwx.do"), "rb") as script:
    wxrun = subprocess.run([wxprog, "-q"], cwd=work, env=dict(env, DORIRWX_BACKEND="headless"), stdin=script,
                           capture_output=True)
wxlog = wxrun.stdout.decode("utf-8", "replace")
if wxrun.returncode != 0 or wxrun.stderr or re.search(r"^r\(\d+\);", wxlog, re.M):
    fail(f"DorirWX failed (exit {wxrun.returncode}):\n{wxlog}\n{wxrun.stderr.decode('utf-8', 'replace')}")


def render(name, eps=True):
    """Renders the file as a gray image at 72 dpi; (width, height, pixels) or None."""
    out = os.path.join(work, name + ".pgm")
    args = [gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r72", "-o", out]
    if eps:
        args.insert(4, "-dEPSCrop")
    r = subprocess.run(args + [os.path.join(work, name)], capture_output=True)
    if r.returncode != 0 or r.stderr:
        fail(f"{name}: gs exit {r.returncode}: {r.stdout.decode()[-300:]} {r.stderr.decode()[-300:]}")
        return None
    data = open(out, "rb").read()
    # The header: P5, width, height, maximum, with comment lines; the pixels after one blank.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:]


def lines(name):
    return open(os.path.join(work, name), encoding="latin-1").read().split("\n")


def ink(img, x, y, r=2):
    """True when some pixel within r of (x, y) (y counted up from the bottom) is dark."""
    w, h, px = img
    for yy in range(max(0, y - r), min(h, y + r + 1)):
        for xx in range(max(0, x - r), min(w, x + r + 1)):
            if px[(h - 1 - yy) * w + xx] < 128:
                return True
    return False


# The example graph: markers at x = 0..100 on the diagonal of a 6 x 4 inch page.
d = lines("d.eps")
for want in ("%!PS-Adobe-2.0 EPSF-2.0", "%%BoundingBox: 0 0 432 288",
             "%%HiResBoundingBox: 0.000 0.000 432.000 288.000"):
    if want not in d[:6]:
        fail(f"d.eps: no line {want!r} in its header")
if d[-3:] != ["S showpage", "%%EOF", ""]:
    fail(f"d.eps ends {d[-3:]!r}")
img = render("d.eps")
if img:
    w, h, _ = img
    if (w, h) != (432, 288):
        fail(f"d.eps renders {w} x {h}")
    xr = 72 * 6 / 32000
    for v in range(0, 101, 10):
        x, y = round((1000 + 300 * v) * xr), round((1000 + 193.33 * v) * xr)
        if not ink(img, x, y):
            fail(f"d.eps: no ink at the marker of {v} ({x}, {y})")
    for x, y in ((400, 30), (30, 250), (300, 40), (100, 200)):
        if ink(img, x, y, 6):
            fail(f"d.eps: ink away from the diagonal at ({x}, {y})")
same = [("dagain.eps", "drawn twice"), ("dfile.eps", "translated from the graph file"),
        ("dreplay.eps", "replayed from the graph file")]
for name, how in same:
    other = render(name)
    if img and other and other[2] != img[2]:
        fail(f"{name}: the graph {how} gives other pixels")

ps = lines("d.ps")
if ps[0] != "%!PS-Adobe-2.0" or "72.0000 432.0000 translate" not in ps:
    fail("d.ps: header or placement")
render("d.ps", eps=False)
dl = lines("dl.eps")
if "%%BoundingBox: 0 0 288 432" not in dl or "0.0000 432.0000 translate" not in dl or "-90 rotate" not in dl:
    fail("dl.eps: landscape box or placement")
land = render("dl.eps")
if land and land[:2] != (288, 432):
    fail(f"dl.eps renders {land[:2]}")
if not any(l.endswith("setcmykcolor") for l in lines("dc.eps")):
    fail("dc.eps: no CMYK colours")
cmyk = render("dc.eps")
if img and cmyk:
    dark = lambda im: [p < 128 for p in im[2]]
    if dark(cmyk) != dark(img):
        fail("dc.eps: CMYK colours put the ink elsewhere")

shapes = lines("shapes.eps")
texts = [l for l in shapes if l.endswith("Stxtc")]
if texts != [r"15000 17637 0.000 1037 (a\(b\)c\\d \) show \( \351t\351 {x}) Stxtc"]:
    fail(f"shapes.eps: text line {texts!r}")
if "15000 12000 3000 10.000 -30.000 1 Spie" not in shapes:
    fail("shapes.eps: pie slice")
for name in ("shapes.eps", "stroke.eps"):
    if render(name) is None:
        continue
stroke = lines("stroke.eps")
if any(l.endswith("Stxtc") for l in stroke) or not any(l.endswith(" Sl") for l in stroke):
    fail("stroke.eps: text not drawn with strokes")

# Labels: one text per point, "low" up to x = 50 and "high" beyond, each starting at its point.
labels = [l for l in lines("labels.eps") if l.endswith("Stxtl")]
words = [l.split("(")[1].split(")")[0] for l in labels]
if words != ["low"] * 51 + ["high"] * 50:
    fail(f"labels.eps: label texts {words[:3]}... ({len(words)} in all)")
img = render("labels.eps")
if img:
    xr = 72 * 6 / 32000
    for v in (0, 30, 70, 100):
        x, y = round((1000 + 300 * v) * xr), round((1000 + 193.33 * v) * xr)
        if not ink(img, x + 3, y + 2, 3):
            fail(f"labels.eps: no ink at the label of {v} ({x}, {y})")
    if ink(img, 400, 30, 6) or ink(img, 30, 250, 6):
        fail("labels.eps: ink away from the labels")

empty = render("empty.eps")
if empty and min(empty[2]) < 250:
    fail("empty.eps is not blank")
huge = render("huge.eps")
for l in lines("huge.eps"):
    for tok in l.split():
        if tok.lower() in ("nan", "-nan", "inf", "-inf"):
            fail(f"huge.eps: {l!r}")

# ---- the old graph commands -------------------------------------------------------------------
# A point of the old space (rows from the top of 23063, columns of 32000) on the 6 x 4 inch page
# at 72 dpi, y counted up from the bottom: columns begin 320 units in, and 23063 rows take the
# page's height less one percent at the top.
def oldpx(row, col):
    return round((col + 320) * 432 / 32640), round(288 * (23063 - row) / (1.01 * 23063))


maps = {}
for l in lines("og.txt"):
    if l.strip():
        name, *vals = l.split()
        maps[name] = [float(v) for v in vals]


def markers(name, ys):
    """Pixels of the points (x, y) = (k + 1, ys[k]) by the maps the graph stored."""
    ay, by, ax, bx = maps[name]
    return [oldpx(ay * y + by, ax * (k + 1) + bx) for k, y in enumerate(ys)]


images = {n: render(n + ".eps") for n in ("ogup", "ogupmem", "ogdown", "ogusing", "oghist", "ogpie", "ogbar",
                                          "ogbox", "ogmatrix", "ogstar", "ogoneway", "oglabels", "ogkey")}
up, down = images["ogup"], images["ogdown"]
if up and down:
    rising, falling = markers("up", range(1, 11)), markers("down", range(10, 0, -1))
    for (x, y), (fx, fy) in zip(rising, falling):
        if not ink(up, x, y):
            fail(f"ogup.eps: no marker at ({x}, {y})")
        if not ink(down, fx, fy):
            fail(f"ogdown.eps: no marker at ({fx}, {fy})")
    # The rising series leaves no ink where the falling one has its second and last but one
    # points, and the other way (the ends lie on the axis lines).
    for (x, y), (fx, fy) in ((rising[1], falling[1]), (rising[-2], falling[-2])):
        if ink(up, fx, fy, 1) or ink(down, x, y, 1):
            fail("ogup.eps and ogdown.eps: a series drawn at the other's ends")
    if not all(b[1] > a[1] for a, b in zip(rising, rising[1:])):
        fail("ogup.eps: the markers do not rise")
    if not all(b[1] < a[1] for a, b in zip(falling, falling[1:])):
        fail("ogdown.eps: the markers do not fall")
# The saving() file and the graph in memory give the same page.
if up and images["ogupmem"] and up[2] != images["ogupmem"][2]:
    fail("ogup.eps: the saving() file and the graph in memory give other pixels")
# graph7 using of one file: the same page scaled into the plot box (640 units in on every side).
using = images["ogusing"]
if up and using:
    w, h, px = up
    missing = 0
    for yy in range(0, h, 3):
        for xx in range(0, w, 3):
            if px[(h - 1 - yy) * w + xx] < 128:
                ux = round(640 * 432 / 32000 + xx * 30720 / 32000)
                uy = round(288 - 288 * (22423 - (yy / 288) * 21783) / 23063)
                missing += not ink(using, ux, uy, 2)
    if missing:
        fail(f"ogusing.eps: {missing} inked places of the graph have no ink in its panel")
# The histogram of 1..10 in 5 bins of 2: the top edge of every bar at the height of 2.
if images["oghist"]:
    ay, by, ax, bx = maps["hist"]
    for k in range(5):
        x, y = oldpx(ay * 2 + by, ax * (1 + (k + 0.5) * 1.8) + bx)
        if not ink(images["oghist"], x, y):
            fail(f"oghist.eps: no bar top at ({x}, {y})")
# The stacked bar reaches 5, and no bar stands above it.
if images["ogbar"]:
    ay, by, ax, bx = maps["bar"]
    x, top = oldpx(ay * 5 + by, ax * 0.5 + bx)
    if not ink(images["ogbar"], x, top):
        fail(f"ogbar.eps: no bar top at ({x}, {top})")
    if ink(images["ogbar"], x, top + 12, 3):
        fail("ogbar.eps: ink above the stacked bar")
# The box of 1..10 and 100: 100 an outside value, the whisker ending at 10 and nothing between.
if images["ogbox"]:
    img = images["ogbox"]
    ay, by = maps["box"][:2]
    _, y100 = oldpx(ay * 100 + by, 0)
    xs = [x for x in range(60, 432) if ink(img, x, y100, 0)]
    if not xs:
        fail("ogbox.eps: no outside value at 100")
    else:
        x = (xs[0] + xs[-1]) // 2
        _, y10 = oldpx(ay * 10 + by, 0)
        if not ink(img, x, y10, 1):
            fail("ogbox.eps: no whisker cap at 10")
        for v in range(20, 90, 10):
            if ink(img, x, oldpx(ay * v + by, 0)[1], 1):
                fail(f"ogbox.eps: ink at {v} between the whisker and the outside value")
# Pie, matrix, star, one-way: ink on the page, in the pie's part and in the legend's.
for name in ("ogpie", "ogmatrix", "ogstar", "ogoneway", "oglabels"):
    img = images[name]
    if img and min(img[2]) >= 128:
        fail(f"{name}.eps: a blank page")
if images["ogpie"]:
    w, h, px = images["ogpie"]
    left = any(px[(h - 1 - y) * w + x] < 128 for y in range(h) for x in range(0, 2 * w // 3))
    right = any(px[(h - 1 - y) * w + x] < 128 for y in range(h) for x in range(2 * w // 3, w))
    if not (left and right):
        fail("ogpie.eps: no pie or no legend")
# The pie of one slice of the whole: its slice sweeps a full turn, and the disc has ink on its
# circle left, right, above and below the centre (a sweep reduced to nothing draws the radius
# line to the top alone).
disc = [l.split() for l in lines("ogdisc.eps") if l.endswith(" Spie")]
full = [v for v in disc if float(v[4]) - float(v[3]) == 360]
if len(full) != 1:
    fail(f"ogdisc.eps: pie slices {disc!r}, none of a full turn")
else:
    img = render("ogdisc.eps")
    if img:
        x, y, r = (float(v) * 432 / 32000 for v in full[0][:3])
        for dx, dy in ((-1, 0), (1, 0), (0, 1), (0, -1)):
            if not ink(img, round(x + dx * r), round(y + dy * r)):
                fail(f"ogdisc.eps: no ink on the disc's circle at {(dx, dy)}")
# The key of three y variables: two entries side by side on the top line, the third below the
# first.
def textat(name, text, kind="Stxt"):
    """(x, y) of every text line of the file that shows text (kind: Stxtc centred only)."""
    return [tuple(int(v) for v in l.split()[:2]) for l in lines(name) if f" ({text}) {kind}" in l]


keys = [textat("ogkey.eps", f" {v}") for v in ("up", "up2", "up3")]
if any(len(k) != 1 for k in keys):
    fail(f"ogkey.eps: key entries {keys!r}")
else:
    (x1, y1), (x2, y2), (x3, y3) = (k[0] for k in keys)
    if not (y1 == y2 and y3 < y1 and x3 == x1 and x2 > x1):
        fail(f"ogkey.eps: key entries at {keys!r}")
# The matrix of three variables: the labels of columns 0 and 2 at the bottom, of column 1 at
# the top (hundreds runs from 100 to 1000, neg from -10 to -1; x labels are centred).
lows = [y for t in ("1", "10", "-10", "-1") for _, y in textat("ogmatrix.eps", t, "Stxtc")]
highs = [y for t in ("100", "1000") for _, y in textat("ogmatrix.eps", t, "Stxtc")]
if len(lows) != 4 or len(highs) != 2 or max(lows) >= min(highs):
    fail(f"ogmatrix.eps: column labels at {lows!r} and {highs!r}")
texts = [l for l in lines("oglabels.eps") if l.endswith("Stxtl")]
for want in (r"(a{b}c) Stxtl", r"(p\(q\)\\r) Stxtl"):
    if not any(l.endswith(want) for l in texts):
        fail(f"oglabels.eps: no text line ending {want!r}")

# The table with accented letters: Ghostscript's text of the page (txtwrite lays the glyphs of
# the fixed-width font out at their places) holds the letters, a letter Latin-1 lacks as "?",
# one for each column a wide one takes, and the right-justified cells of each column of list's
# and tabulate's table end at one place.
r = subprocess.run([gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-o", "-",
                    os.path.join(work, "accents.ps")], capture_output=True)
page = r.stdout.decode("utf-8", "replace").split("\n")
if r.returncode != 0:
    fail(f"accents.ps: gs exit {r.returncode}: {r.stderr.decode()[-300:]}")
at = next((i for i, l in enumerate(page) if ". tabulate city" in l), len(page))
for table, words in ((page[:at], ("café", "Dvo?ák", "Ångström", "plain")), (page[:at], ("Zürich", "Þórshöfn", "????", "Bern")),
                     (page[at:], ("Zürich", "Þórshöfn", "????", "Bern", "Total"))):
    ends = set()
    for w in words:
        found = [l for l in table if w in l]
        if not found:
            fail(f"accents.ps: no line holds {w!r}:\n" + "\n".join(page))
        ends |= {l.index(w) + len(w) for l in found}
    if len(ends) != 1:
        fail(f"accents.ps: the cells {words!r} end in the columns {sorted(ends)}:\n" + "\n".join(page))

# A title in several languages, from every writer of graph PostScript: Ghostscript's text of the
# page holds it whole, its accented letters as they are and the CJK letter, which Latin-1 lacks,
# as the two "?" of the two columns it takes.
title = "Zoë Müller café ?? fin"
for name in ("intl.eps", "intl.ps", "intlmem.eps", "intlprinted.ps",
             "wxintl.eps", "wxintl.ps", "wxsave.ps", "wxpreview.eps", "wxsave.eps"):
    path = os.path.join(work, name)
    if not os.path.exists(path):
        fail(f"{name} was not written")
        continue
    r = subprocess.run([gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-o", "-", path],
                       capture_output=True)
    text = r.stdout.decode("utf-8", "replace")
    if r.returncode != 0 or title not in text:
        fail(f"{name}: gs exit {r.returncode}, the page's text has no {title!r}:\n{text}")
r = subprocess.run([gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-o", "-",
                    os.path.join(work, "macchars.eps")], capture_output=True)
if "Café naïve" not in r.stdout.decode("utf-8", "replace"):
    fail(f"macchars.eps: gs exit {r.returncode}, the page's text has no 'Café naïve':\n{r.stdout.decode('utf-8', 'replace')}")

# The logs at 24 points: a line slot holds 32 letters on a letter page with margins of an inch,
# fewer than the layout's 40 columns. Every line's words are on the pages (its end "-fin" as
# well), each page's ink ends within its right margin, and the pages' headers count them.
for name in ("bigzazi.ps", "biglog.ps", "bigtxt.ps"):
    path = os.path.join(work, name)
    r = subprocess.run([gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-o", "-", path],
                       capture_output=True)
    if r.returncode != 0:
        fail(f"{name}: gs exit {r.returncode}: {r.stderr.decode()[-300:]}")
        continue
    # The font's hyphen reads back as a minus sign.
    text = r.stdout.decode("utf-8", "replace").replace("\u2212", "-")
    joined = re.sub(r"\s+", "", text)
    for i in range(1, 31):
        if f"w{i}abbbb" not in joined:
            fail(f"{name}: the line of w{i}a is not on the pages:\n{text}")
    if joined.count("kkkk-fin") < 30:
        fail(f"{name}: {joined.count('kkkk-fin')} ends of the 30 lines are on the pages:\n{text}")
    heads = re.findall(r"Page (\d+)", text)
    if not heads or heads != [str(k) for k in range(1, len(heads) + 1)]:
        fail(f"{name}: the pages' headers count {heads}")
    r = subprocess.run([gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", path], capture_output=True)
    boxes = re.findall(r"%%HiResBoundingBox: ([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+)", r.stderr.decode())
    if r.returncode != 0 or len(boxes) < 2:
        fail(f"{name}: gs bbox exit {r.returncode}, {len(boxes)} pages: {r.stderr.decode()[-300:]}")
    for k, box in enumerate(boxes):
        if float(box[2]) > 612 - 72 + 1:
            fail(f"{name}: the ink of page {k + 1} ends at x = {box[2]}, past the right margin (540)")

# Lines of 400 letters of one to four bytes (after 0 to 5 zeros) at every font size from 9 to 40 points, through the
# text and log translators: read back, the pages hold every letter of every line in its order,
# a letter Latin-1 lacks as the "?" of each column it takes (the mark of e + U+0301 none), and
# nothing else but the "> " that begins each line's next part: a letter cut between its bytes
# shows as Latin-1 letters of its bytes ("\u00e4\u00b8" of the first and second of a CJK
# letter's three). No line is a "> " alone: the lines of x that end at the width with a blank
# after them make no continuation.
glyphs = ["?", "??", "?", "??", "e", "\u00e9"]   # the letters of the do-file's lines
lines_want = [(g, "0" * k + g * 400) for g in glyphs for k in range(6)]
want = "".join("A" + l + "Z" for _, l in lines_want) + "".join("x" * n for n in range(30, 101)) + "end"
for size in range(9, 41):
    for name in (f"grid{size}.ps", f"gridlog{size}.ps"):
        r = subprocess.run([gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-o", "-",
                            os.path.join(work, name)], capture_output=True)
        text = r.stdout.decode("utf-8", "replace")
        if r.returncode != 0:
            fail(f"{name}: gs exit {r.returncode}: {r.stderr.decode()[-300:]}")
            continue
        alone = [l for l in text.split("\n") if l.strip() == ">"]
        got = re.sub(r"[\s>]+", "", text)
        lines_got = re.findall(r"A([^AZ]*)Z", got)
        for k, (g, w) in enumerate(lines_want):
            line = lines_got[k] if k < len(lines_got) else ""
            if line != w:
                at = next((i for i, (a, b) in enumerate(zip(line, w)) if a != b), min(len(line), len(w)))
                fail(f"{name}: line {k + 1}, of 400 {g!r}, reads {line[max(0, at - 6):at + 6]!r} at letter {at}")
        if got != want:
            fail(f"{name}: the pages' letters differ from the file's")
        if alone:
            fail(f"{name}: {len(alone)} lines hold nothing but \"> \"")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ghostscript: all files render")
