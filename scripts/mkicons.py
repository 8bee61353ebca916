#!/usr/bin/python3
"""Draws the system's toolbar and button pictures and writes them as PNG files into the system
directory (sysdir/ado/base/<first letter>/NAME.png), where the ado-path lookup of the window
program finds them. Each picture is a few filled shapes over a transparent ground, rendered at
four times its size and averaged down (antialiasing). Run it after changing a picture; the test
command checks that the files are what it writes.

    scripts/mkicons.py [--check]
"""
import math
import os
import struct
import sys
import zlib

SS = 4   # supersampling factor

# ---- a tiny rasteriser ---------------------------------------------------------------------------


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]   # premultiplied, 0-1

    def paint(self, inside, bbox, color):
        r, g, b, a = color
        x0, y0, x1, y1 = bbox
        x0, y0 = max(0, int(math.floor(x0)) - 1), max(0, int(math.floor(y0)) - 1)
        x1, y1 = min(self.w, int(math.ceil(x1)) + 1), min(self.h, int(math.ceil(y1)) + 1)
        for j in range(y0, y1):
            for i in range(x0, x1):
                n = 0
                for sj in range(SS):
                    y = j + (sj + 0.5) / SS
                    for si in range(SS):
                        if inside(i + (si + 0.5) / SS, y):
                            n += 1
                if not n:
                    continue
                k = a * n / (SS * SS)
                p = self.px[j * self.w + i]
                p[0] = r * k + p[0] * (1 - k)
                p[1] = g * k + p[1] * (1 - k)
                p[2] = b * k + p[2] * (1 - k)
                p[3] = k + p[3] * (1 - k)

    def png(self):
        raw = bytearray()
        for j in range(self.h):
            raw.append(0)
            for i in range(self.w):
                r, g, b, a = self.px[j * self.w + i]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                raw += bytes(max(0, min(255, int(round(v * 255)))) for v in (r, g, b, a))

        def chunk(kind, data):
            c = struct.pack(">I", len(data)) + kind + data
            return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        hdr = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", hdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def pixels_of(png):
    """The header and the uncompressed pixel rows of a PNG file written by Canvas.png (None for
    anything else), so that files are compared by what they show, not by how zlib packed them."""
    if not png or not png.startswith(b"\x89PNG\r\n\x1a\n"):
        return None
    pos, hdr, data = 8, None, b""
    while pos + 8 <= len(png):
        n, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            hdr = body
        elif kind == b"IDAT":
            data += body
        pos += 12 + n
    try:
        return hdr, zlib.decompress(data)
    except zlib.error:
        return None


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)


# Shapes: each returns (inside-test, bounding box), in the picture's units.

def poly(pts):
    def inside(x, y):
        c = False
        n = len(pts)
        for k in range(n):
            (xa, ya), (xb, yb) = pts[k], pts[(k + 1) % n]
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                c = not c
        return c
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return inside, (min(xs), min(ys), max(xs), max(ys))


def rect(x, y, w, h):
    return poly([(x, y), (x + w, y), (x + w, y + h), (x, y + h)])


def rrect(x, y, w, h, r):
    def inside(px, py):
        if not (x <= px <= x + w and y <= py <= y + h):
            return False
        cx = min(max(px, x + r), x + w - r)
        cy = min(max(py, y + r), y + h - r)
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    return inside, (x, y, x + w, y + h)


def circle(cx, cy, r):
    return (lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r), (cx - r, cy - r, cx + r, cy + r)


def ring(cx, cy, r, t, a0=0, a1=360):
    """A circular band of width t, from angle a0 to a1 (degrees, clockwise from 3 o'clock)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > t / 2:
            return False
        ang = math.degrees(math.atan2(y - cy, x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        if a1 - a0 >= 360:
            return True
        return lo <= ang <= hi if lo <= hi else (ang >= lo or ang <= hi)
    return inside, (cx - r - t, cy - r - t, cx + r + t, cy + r + t)


def line(x0, y0, x1, y1, t):
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy) or 1
    ox, oy = -dy / n * t / 2, dx / n * t / 2
    return poly([(x0 + ox, y0 + oy), (x1 + ox, y1 + oy), (x1 - ox, y1 - oy), (x0 - ox, y0 - oy)])


def frame(x, y, w, h, t):
    """The outline of a rectangle, t wide, inside it."""
    a, _ = rect(x, y, w, h)
    b, _ = rect(x + t, y + t, w - 2 * t, h - 2 * t)
    return (lambda px, py: a(px, py) and not b(px, py)), (x, y, x + w, y + h)


# ---- the pictures --------------------------------------------------------------------------------

INK = hexc("333a44")
PAPER = hexc("fbfbf6")
BLUE = hexc("2f6db5")
GREEN = hexc("2e9a47")
RED = hexc("c8352b")
TAN = hexc("d9a441")
GREY = hexc("8a9099")


def page(c, x=5, y=2, w=14, h=20, fold=5):
    c.paint(*poly([(x, y), (x + w - fold, y), (x + w, y + fold), (x + w, y + h), (x, y + h)]), INK)
    c.paint(*poly([(x + 1, y + 1), (x + w - fold, y + 1), (x + w - 1, y + fold), (x + w - 1, y + h - 1), (x + 1, y + h - 1)]), PAPER)
    c.paint(*poly([(x + w - fold, y), (x + w - fold, y + fold), (x + w, y + fold)]), GREY)


def text_lines(c, x, y, w, n, gap=3, color=GREY):
    for k in range(n):
        c.paint(*rect(x, y + k * gap, w - (4 if k % 3 == 2 else 0), 1.2), color)


def pencil(c, x, y):
    c.paint(*line(x, y, x + 9, y - 9, 3.2), TAN)
    c.paint(*poly([(x - 1.2, y + 1.2), (x - 0.3, y - 2.2), (x + 2.2, y + 0.3)]), INK)


def magnifier(c, cx, cy, r, t=2.2):
    c.paint(*circle(cx, cy, r), hexc("dcecff", 0.9))
    c.paint(*ring(cx, cy, r, t), INK)
    d = r / math.sqrt(2)
    c.paint(*line(cx + d, cy + d, cx + d + 5, cy + d + 5, 3), INK)


def arrow(c, left, color=BLUE):
    pts = [(4, 12), (11, 5), (11, 9), (20, 9), (20, 15), (11, 15), (11, 19)]
    if not left:
        pts = [(24 - x, y) for x, y in pts]
    c.paint(*poly(pts), color)


def curved(c, left, color=BLUE):
    # A half-turn above the centre ending in a head.
    c.paint(*ring(12, 14, 6, 2.6, 180, 360), color)
    if left:
        c.paint(*poly([(2.5, 13), (9.5, 13), (6, 19)]), color)
    else:
        c.paint(*poly([(21.5, 13), (14.5, 13), (18, 19)]), color)


def grid(c, x, y, cols, rows, cw, ch):
    c.paint(*rect(x, y, cols * cw, rows * ch), PAPER)
    c.paint(*rect(x, y, cols * cw, ch), hexc("cfd8e3"))
    for k in range(cols + 1):
        c.paint(*rect(x + k * cw - 0.5, y, 1, rows * ch), GREY)
    for k in range(rows + 1):
        c.paint(*rect(x, y + k * ch - 0.5, cols * cw, 1), GREY)


def window(c, dark):
    c.paint(*rrect(2, 3, 20, 18, 1.5), INK)
    c.paint(*rect(3, 6, 18, 14), hexc("1d2127") if dark else PAPER)
    for k, w in enumerate((12, 9, 14, 7)):
        c.paint(*rect(5, 8 + 3 * k, w, 1.3), hexc("e8e8e8") if dark else GREY)


def scissors(c):
    c.paint(*ring(7, 17, 3, 1.8), INK)
    c.paint(*ring(17, 17, 3, 1.8), INK)
    c.paint(*line(9, 15, 16, 3, 2), GREY)
    c.paint(*line(15, 15, 8, 3, 2), GREY)


def two_pages(c, s=1.0):
    page(c, int(3 * s), int(2 * s), int(12 * s), int(15 * s), int(4 * s))
    page(c, int(9 * s), int(7 * s), int(12 * s), int(15 * s), int(4 * s))


def clipboard(c):
    c.paint(*rrect(4, 4, 16, 18, 1.5), TAN)
    c.paint(*rect(6, 7, 12, 13), PAPER)
    c.paint(*rrect(8, 2, 8, 4, 1), INK)
    text_lines(c, 8, 10, 8, 3)


def question(c, cx, cy, s):
    c.paint(*ring(cx, cy - 2 * s, 2.6 * s, 1.6 * s, 170, 90 + 360 if False else 90), (1, 1, 1, 1))
    c.paint(*line(cx, cy + 0.6 * s, cx, cy + 2 * s, 1.6 * s), (1, 1, 1, 1))
    c.paint(*circle(cx, cy + 4 * s, 0.9 * s), (1, 1, 1, 1))


def pic_open(c):
    c.paint(*poly([(2, 6), (9, 6), (11, 8), (20, 8), (20, 19), (2, 19)]), hexc("b07f22"))
    c.paint(*poly([(5, 11), (23, 11), (20, 20), (2, 20)]), TAN)


def pic_save(c):
    c.paint(*rrect(3, 3, 18, 18, 1.5), BLUE)
    c.paint(*rect(7, 3, 10, 7), PAPER)
    c.paint(*rect(13, 4, 2.5, 5), INK)
    c.paint(*rect(6, 13, 12, 8), hexc("dde6f2"))


def pic_print(c):
    c.paint(*rect(7, 2, 10, 8), PAPER)
    c.paint(*frame(7, 2, 10, 8, 1), INK)
    c.paint(*rrect(2, 9, 20, 9, 2), GREY)
    c.paint(*rect(7, 14, 10, 8), PAPER)
    c.paint(*frame(7, 14, 10, 8, 1), INK)
    c.paint(*circle(18.5, 12, 1), GREEN)


def pic_log(c):
    c.paint(*rrect(4, 2, 15, 20, 1.5), hexc("6b4a2b"))
    c.paint(*rect(6, 3, 12, 18), PAPER)
    text_lines(c, 8, 6, 8, 5)
    for k in range(4):
        c.paint(*circle(4.5, 5 + 4.5 * k, 1.1), INK)


def pic_viewer(c):
    c.paint(*rrect(2, 3, 20, 18, 1.5), INK)
    c.paint(*rect(3, 6, 18, 14), PAPER)
    c.paint(*circle(12, 13, 5.5), BLUE)
    question(c, 12, 13, 1.0)


def pic_graph(c):
    c.paint(*rect(3, 3, 1.5, 18), INK)
    c.paint(*rect(3, 19.5, 18, 1.5), INK)
    for x, h, col in ((6, 8, BLUE), (10, 13, GREEN), (14, 6, RED), (18, 10, TAN)):
        c.paint(*rect(x, 19.5 - h, 3, h), col)


def pic_doedit(c):
    page(c)
    text_lines(c, 7, 8, 9, 4)
    pencil(c, 12, 20)


def pic_dataeditor(c):
    grid(c, 2, 3, 4, 4, 5, 4.5)
    pencil(c, 13, 21)


def pic_browse(c):
    grid(c, 2, 3, 4, 4, 5, 4.5)
    magnifier(c, 14, 14, 4)


def pic_more(c):
    c.paint(*circle(12, 12, 10), GREEN)
    c.paint(*poly([(7, 9), (17, 9), (12, 17)]), (1, 1, 1, 1))


def pic_break(c):
    pts = [(12 + 10 * math.cos(math.radians(22.5 + 45 * k)), 12 + 10 * math.sin(math.radians(22.5 + 45 * k))) for k in range(8)]
    c.paint(*poly(pts), RED)
    c.paint(*rect(6, 10.5, 12, 3), (1, 1, 1, 1))


def pic_results(c):
    window(c, True)


def pic_refresh(c):
    c.paint(*ring(12, 12, 7, 2.8, 30, 320), GREEN)
    c.paint(*poly([(14, 1.5), (21.5, 6), (14, 9.5)]), GREEN)


def pic_find(c):
    magnifier(c, 10, 10, 6)


def pic_new(c):
    page(c)


def pic_preview(c):
    page(c)
    text_lines(c, 7, 8, 9, 3)
    magnifier(c, 13, 14, 4)


def pic_run(c):
    c.paint(*poly([(6, 3), (20, 12), (6, 21)]), INK)
    c.paint(*poly([(8, 6.5), (16.5, 12), (8, 17.5)]), PAPER)


def pic_do(c):
    c.paint(*poly([(6, 3), (20, 12), (6, 21)]), GREEN)


def pic_rename(c):
    c.paint(*rrect(2, 7, 20, 10, 1.5), INK)
    c.paint(*rect(3, 8, 18, 8), PAPER)
    c.paint(*rect(6, 10, 1.5, 4), INK)
    c.paint(*rect(9, 11, 9, 1.5), GREY)


def pic_grapheditor(c):
    pic_graph(c)
    pencil(c, 12, 20)


def pic_objectbrowser(c):
    for k, ind in enumerate((0, 4, 4, 8, 4)):
        c.paint(*rect(4 + ind, 4 + 4 * k, 3, 3), BLUE if ind == 0 else GREY)
        c.paint(*rect(8 + ind, 5 + 4 * k, 12 - ind, 1.4), INK)


def pic_deselect(c):
    for k in range(0, 16, 4):
        c.paint(*rect(4 + k, 4, 2, 1.5), INK)
        c.paint(*rect(4 + k, 18.5, 2, 1.5), INK)
        c.paint(*rect(4, 4 + k, 1.5, 2), INK)
        c.paint(*rect(18.5, 4 + k, 1.5, 2), INK)
    c.paint(*line(8, 8, 16, 16, 2.2), RED)
    c.paint(*line(16, 8, 8, 16, 2.2), RED)


def pic_record(c):
    c.paint(*circle(12, 12, 7), RED)


def pic_pause(c):
    c.paint(*rect(6, 5, 4, 14), INK)
    c.paint(*rect(14, 5, 4, 14), INK)


def toggled(inner):
    def draw(c):
        c.paint(*rrect(1, 1, 30, 30, 4), hexc("b9c3cf"))
        c.paint(*rrect(2, 2, 28, 28, 3.5), hexc("dfe5ec"))
        sub = Canvas(24, 24)
        inner(sub)
        for j in range(24):
            for i in range(24):
                r, g, b, a = sub.px[j * 24 + i]
                if a:
                    p = c.px[(j + 4) * 32 + i + 4]
                    for k, v in enumerate((r, g, b)):
                        p[k] = v + p[k] * (1 - a)
                    p[3] = a + p[3] * (1 - a)
    return draw


def pic_select(c):
    c.paint(*poly([(6, 3), (6, 19), (10, 15.5), (13, 21.5), (15.5, 20.5), (12.5, 14.5), (17.5, 14.5)]), INK)


def pic_text(c):
    c.paint(*rect(5, 4, 14, 3), INK)
    c.paint(*rect(10.5, 4, 3, 16), INK)


def pic_line(c):
    c.paint(*line(4, 20, 20, 4, 2.4), INK)


def pic_marker(c):
    c.paint(*circle(8, 8, 4), BLUE)
    c.paint(*rect(13, 13, 7, 7), RED)


def pic_grid(c):
    for k in range(4, 21, 5):
        c.paint(*rect(k, 3, 1.2, 18), GREY)
        c.paint(*rect(3, k, 18, 1.2), GREY)


def pic_lock(c):
    c.paint(*ring(8, 6.5, 3.2, 1.8, 180, 360), INK)
    c.paint(*rect(4.8, 6.5, 1.8, 2), INK)
    c.paint(*rect(9.4, 6.5, 1.8, 2), INK)
    c.paint(*rrect(3, 8, 10, 7, 1), TAN)


def faded(inner, opacity=0.5):
    """The picture drawn at the given opacity (the pixels are premultiplied: every channel scales)."""
    def draw(c):
        inner(c)
        c.px = [[v * opacity for v in p] for p in c.px]
    return draw


def pic_small_help(c):
    c.paint(*circle(8, 8, 7), BLUE)
    question(c, 8, 8, 0.8)


def pic_small_reset(c):
    c.paint(*ring(8, 8, 5, 2, 30, 320), GREEN)
    c.paint(*poly([(9, 0.8), (14.5, 4), (9, 6.5)]), GREEN)


def pic_small_copy(c):
    for x, y in ((2, 1), (6, 5)):
        c.paint(*rect(x, y, 8, 10), INK)
        c.paint(*rect(x + 1, y + 1, 6, 8), PAPER)


def pic_close_button(c):
    c.paint(*circle(5, 5, 4.6), GREY)
    c.paint(*line(3, 3, 7, 7, 1.3), (1, 1, 1, 1))
    c.paint(*line(7, 3, 3, 7, 1.3), (1, 1, 1, 1))


def pic_resize_indicator(c):
    for k in (2, 5, 8):
        c.paint(*line(k, 9, 9, k, 1), GREY)


def pic_left_arrow(c):
    c.paint(*poly([(4, 7), (10, 3), (10, 11)]), INK)


def pic_right_arrow(c):
    c.paint(*poly([(10, 7), (4, 3), (4, 11)]), INK)


# The backgrounds of the dark-panel buttons: a left cap, a middle that is stretched to the width
# and a right cap (the pop-up's with its arrows), each in a normal ("N") and a pressed ("P")
# variant: a translucent dark capsule with a light rim; pressed, the inside lights up.
HUD_H = 20
HUD_CAP = 8
HUD_RIM = (1, 1, 1, 0.55)
HUD_INSIDE = {"N": hexc("1c1c1c", 0.85), "P": hexc("8c8c8c", 0.85)}


def hud_part(part, variant, width, arrows=False):
    def draw(c):
        # The capsule the part is cut from: its left end at 0 for a left cap, its right end at
        # the part's width for a right cap, running past both ends for the middle.
        if part == "left":
            x0, x1 = 0, width + 40
        elif part == "right":
            x0, x1 = -40, width
        else:
            x0, x1 = -40, width + 40
        r = HUD_H / 2
        c.paint(*rrect(x0, 0, x1 - x0, HUD_H, r), HUD_RIM)
        c.paint(*rrect(x0 + 1, 1, x1 - x0 - 2, HUD_H - 2, r - 1), HUD_INSIDE[variant])
        if arrows:
            mid = width - 10
            c.paint(*poly([(mid - 3.5, 8), (mid + 3.5, 8), (mid, 4)]), (1, 1, 1, 1))
            c.paint(*poly([(mid - 3.5, 12), (mid + 3.5, 12), (mid, 16)]), (1, 1, 1, 1))
    return draw


HUD_PICTURES = [
    (kind + part + v, (w, HUD_H), hud_part(part.lower(), v, w, kind == "HUDPopUp" and part == "Right"))
    for kind in ("HUDButton", "HUDPopUp") for v in ("N", "P")
    for part, w in (("Left", HUD_CAP), ("Fill", 4), ("Right", 20 if kind == "HUDPopUp" else HUD_CAP))
]


PICTURES = [
    # the main toolbar
    ("open24", 24, pic_open), ("save24", 24, pic_save), ("print24", 24, pic_print), ("log24", 24, pic_log),
    ("viewer24", 24, pic_viewer), ("results24", 24, pic_results), ("graph24", 24, pic_graph),
    ("doedit24", 24, pic_doedit), ("dataeditor24", 24, pic_dataeditor), ("browse24", 24, pic_browse),
    ("more24", 24, pic_more), ("break24", 24, pic_break),
    # the Viewer
    ("back24", 24, lambda c: arrow(c, True)), ("forward24", 24, lambda c: arrow(c, False)),
    ("refresh24", 24, pic_refresh), ("find24", 24, pic_find),
    # the do-file editor
    ("new24", 24, pic_new), ("cut24", 24, scissors), ("copy24", 24, two_pages), ("paste24", 24, clipboard),
    ("undo24", 24, lambda c: curved(c, True)), ("redo24", 24, lambda c: curved(c, False)),
    ("preview24", 24, pic_preview), ("run24", 24, pic_run), ("do24", 24, pic_do),
    # graph windows and the graph editor
    ("renamegraph24", 24, pic_rename), ("grapheditor24", 24, pic_grapheditor),
    ("objectbrowser24", 24, pic_objectbrowser), ("deselect24", 24, pic_deselect),
    ("record24", 24, pic_record), ("recordToggled32", 32, toggled(pic_record)),
    ("pause24", 24, pic_pause), ("pauseToggled32", 32, toggled(pic_pause)), ("play24", 24, pic_do),
    ("select24", 24, pic_select), ("text24", 24, pic_text), ("line24", 24, pic_line),
    ("marker24", 24, pic_marker), ("grid24", 24, pic_grid), ("lock16", 16, pic_lock),
    ("lock16inherited", 16, faded(pic_lock)),
    # dialogs
    ("small_help", 16, pic_small_help), ("small_reset", 16, pic_small_reset), ("small_copy", 16, pic_small_copy),
    # the floating toolbar window and the toolbar box
    ("close_button", 10, pic_close_button), ("resize_indicator", 9, pic_resize_indicator),
    ("leftArrow", 14, pic_left_arrow), ("rightArrow", 14, pic_right_arrow),
] + HUD_PICTURES


def main():
    check = "--check" in sys.argv[1:]
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sysdir", "ado", "base")
    stale = []
    for name, size, draw in PICTURES:
        c = Canvas(*size) if isinstance(size, tuple) else Canvas(size, size)
        draw(c)
        data = c.png()
        # The ado path's letter folder: the name's first letter as it is written.
        path = os.path.join(root, name[0], name + ".png")
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old == data or (old and pixels_of(old) == pixels_of(data)):
            continue
        if check:
            stale.append(path)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    for p in stale:
        print("not what scripts/mkicons.py writes:", os.path.relpath(p, os.path.join(root, "..", "..", "..")))
    if stale:
        print("(scripts/regen.sh writes every generated file, scripts/mkicons.py the pictures)")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
