#!/usr/bin/env python3
"""Derives the tables of the normal generator (engine/dist/rvnormal.inc) with 40-digit
arithmetic: the rectangle-wedge-tail method for the half-normal density
f(x) = sqrt(2/pi) exp(-x^2/2) with 31 rectangles of width 1/8 on [0, 3.875], 31 wedges and the
tail beyond 3.875, laid out on 64 equally likely slots.

Slot j (1..31) draws rectangle j with probability P[j] (x = S[j] + U Q[j], U < P[j]); slot
31 + w draws wedge w with probability P[31 + w]; slot 63 draws the tail with probability P[63];
slot 0 has no primary piece. Each slot's remaining probability 1 - P[j] is an alias: x = Y[j] +
U Z[j] for U >= P[j], uniform over one rectangle. The aliases are assigned by Walker's pairing:
the small slots (0, the rectangles of mass below one slot, 32..63) in index order against the
rectangles of mass above one slot in index order; a large rectangle whose excess is used up
becomes small and joins the end of the small queue. D[w] and E[w] are the wedge constants:
E[w] the largest multiplier for which u + E (f(x)/f(w/8) - 1) stays above the wedge's
triangular envelope (64/w where f is concave, the chord bound beyond x = 1), D[w] the minimum of
that curve over the wedge (a quick acceptance bound).

    scripts/dist/normtables.py            prints the tables
    scripts/dist/normtables.py --write    writes them into engine/dist/rvnormal.inc
    scripts/dist/normtables.py --check    fails when engine/dist/rvnormal.inc differs from them
"""
import os
import sys

import mpmath as mp

mp.mp.dps = 40
f = lambda x: mp.sqrt(2 / mp.pi) * mp.exp(-x * x / 2)
h = mp.mpf(1) / 8
m = {k: 8 * f(k * h) for k in range(1, 32)}           # rectangle masses in slot units
P = [mp.mpf(0)] * 64
for w in range(1, 32):                                  # wedge masses
    s = w * h
    P[31 + w] = 64 * (mp.quad(f, [s - h, s]) - h * f(s))
P[63] = 64 * 2 * (1 - mp.ncdf(31 * h))                  # tail mass
alias = [None] * 64
small, large, excess = [0], [], {}
for k in range(1, 32):
    if m[k] >= 1:
        P[k] = mp.mpf(1); excess[k] = m[k] - 1; large.append(k)
    else:
        P[k] = m[k]
small += [k for k in range(16, 32) if m[k] < 1] + list(range(32, 64))
assert all(m[k] >= 1 for k in range(1, 16)) and all(m[k] < 1 for k in range(16, 32))
li = 0
while small:
    s = small.pop(0)
    L = large[li]
    alias[s] = L
    excess[L] -= 1 - P[s]
    if excess[L] < 0:
        P[L] = 1 + excess[L]
        if li == len(large) - 1:
            assert abs(excess[L]) < mp.mpf(10) ** -30
            P[L] = mp.mpf(1)
            continue
        small.append(L)
        li += 1
assert li == len(large) - 1 and abs(excess[large[-1]]) < mp.mpf(10) ** -30
Y = [mp.mpf(0)] * 64
Z = [mp.mpf(0)] * 64
for j in range(64):
    if alias[j] is not None and P[j] < 1:
        Z[j] = 1 / (8 * (1 - P[j]))
        Y[j] = (alias[j] - 1) * h - P[j] * Z[j]
Q = [mp.mpf(0)] + [1 / (8 * P[j]) for j in range(1, 32)]
S = [mp.mpf(0)] + [(j - 1) * h for j in range(1, 32)]
E = [mp.mpf(0)] * 32
D = [mp.mpf(0)] * 32
for w in range(1, 32):
    s = w * h
    E[w] = 64 / mp.mpf(w) if w <= 8 else 1 / (mp.exp((s * s - (s - h) ** 2) / 2) - 1)
    curve = lambda u: u + E[w] * (mp.exp((s * s - (s - h + u * h) ** 2) / 2) - 1)
    if w <= 8:
        D[w] = curve(0)
    else:
        du = lambda u: mp.diff(curve, u)
        u0 = mp.findroot(du, 0.5)
        D[w] = curve(u0)
# Checks of the construction: total probability of each rectangle and the quoted entries.
for k in range(1, 32):
    got = P[k] + sum(1 - P[j] for j in range(64) if alias[j] == k)
    assert abs(got - m[k]) < mp.mpf(10) ** -30, k
assert abs(sum(m.values()) + sum(P[32:]) - 64) < mp.mpf(10) ** -30

out = []


def emit(name, vals, note):
    if note:
        out.append("// %s" % note)
    out.append("constexpr double %s[%d] = {" % (name, len(vals)))
    line = "   "
    for v in vals:
        item = " %s," % mp.nstr(v, 17, min_fixed=-5, max_fixed=5) if v != 0 else " 0,"
        if len(line) + len(item) > 100:
            out.append(line)
            line = "   "
        line += item
    out.append(line)
    out.append("};")


out.append("// Tables of the normal generator, derived by scripts/dist/normtables.py (do not edit).")
emit("NP", P, "P[j]: probability of slot j's primary piece (rectangle j, wedge j - 31, tail at 63)")
emit("NQ", Q, "Q[j] = 1/(8 P[j]): rectangle j as S[j] + U Q[j] for U < P[j]")
emit("NY", Y, "Y[j], Z[j]: slot j's alias rectangle as Y[j] + U Z[j] for U >= P[j]")
emit("NZ", Z, "")
emit("NS", S, "S[j] = (j - 1)/8: left end of rectangle j")
emit("ND", D, "D[w]: quick acceptance bound of wedge w")
emit("NE", E, "E[w]: multiplier of wedge w's acceptance curve")
text = "\n".join(out) + "\n"
target = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                      "engine", "dist", "rvnormal.inc")
if sys.argv[1:] == ["--write"]:
    with open(target, "w") as f:
        f.write(text)
elif sys.argv[1:] == ["--check"]:
    try:
        with open(target) as f:
            same = f.read() == text
    except OSError:
        same = False
    if not same:
        sys.exit("engine/dist/rvnormal.inc differs from what scripts/dist/normtables.py derives (run scripts/regen.sh, "
                 "which writes every generated file)")
elif sys.argv[1:]:
    sys.exit(__doc__)
else:
    sys.stdout.write(text)
