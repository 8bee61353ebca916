#!/usr/bin/env python3
"""Writes tests/unit/data/elemref.txt, the high-precision references of the elementary
functions under the incomplete beta and gamma ratios (engine/dist/elemfn.h), with mpmath
(python3-mpmath) at 650 digits, enough for the cancellation in x - ln(1 + x), 1/Gamma(1 + a) - 1
and ln Gamma(1 + a) at arguments down to 1e-300. Each line is

    routine arg1 [arg2] = value [scale]

with the routine's own arguments (erfc1's first is its ind flag); value carries 25 significant
digits. Where a scale follows, the error is measured relative to it instead of the value: psi
below 1/2, formed by the reflection psi(x) = psi(1 - x) - pi cot(pi x), is measured against
|psi(1 - x)| + |pi cot(pi x)|, the size of the terms whose difference it is (near its zeros
there the value itself is far smaller). The points cover each routine's range as elemfn.h states it: both ends, the joins of its
pieces and pseudo-random points between (log-uniform where the range spans decades). The
arguments are doubles written with 17 digits, so the reference is the exact value at the double
the test passes. Run from anywhere; takes under a minute.
"""
import os
import random

import mpmath as mp

mp.mp.dps = 650
rng = random.Random(20261219)


def uniform(lo, hi, n):
    return [rng.uniform(lo, hi) for _ in range(n)]


def loguniform(lo, hi, n):
    return [float(mp.exp(rng.uniform(float(mp.log(lo)), float(mp.log(hi))))) for _ in range(n)]


def signed_log(lo, hi, n):
    return [x * rng.choice((-1, 1)) for x in loguniform(lo, hi, n)]


def lngamma(a):
    return mp.loggamma(mp.mpf(a))


def stirling_rest(x):
    # del(x) = ln Gamma(x) - (x - 1/2) ln x + x - ln sqrt(2 pi)
    x = mp.mpf(x)
    return mp.loggamma(x) - (x - mp.mpf(1) / 2) * mp.log(x) + x - mp.log(mp.sqrt(2 * mp.pi))


ROUTINES = {
    "erf1": (lambda x: mp.erf(mp.mpf(x)),
             [0.0078125, 0.5, 4.0, 5.7] + signed_log(1e-300, 0.5, 30) + signed_log(0.5, 4, 40) +
             signed_log(4, 5.8, 20)),
    "erfc1_0": (lambda x: mp.erfc(mp.mpf(x)),
                [-5.5, -0.5, 0.5, 4.0, 26.0] + uniform(-5.5, 0.5, 30) + uniform(0.5, 4, 40) +
                uniform(4, 26.5, 40)),
    "erfc1_1": (lambda x: mp.exp(mp.mpf(x) ** 2) * mp.erfc(mp.mpf(x)),
                [-5.5, -0.5, 0.5, 4.0, 1e4] + uniform(-5.5, 0.5, 30) + uniform(0.5, 4, 40) +
                loguniform(4, 1e6, 40)),
    "rexp": (lambda x: mp.expm1(mp.mpf(x)),
             [-0.15, 0.15, 1e-300] + signed_log(1e-200, 0.15, 40) + signed_log(0.15, 700, 40)),
    "alnrel": (lambda a: mp.log1p(mp.mpf(a)),
               [-0.375, 0.375, 1e-300] + signed_log(1e-200, 0.375, 40) + uniform(-0.999, -0.375, 20) +
               loguniform(0.375, 1e10, 20)),
    "rlog1": (lambda x: mp.mpf(x) - mp.log1p(mp.mpf(x)),
              [-0.39, -0.18, 0.18, 0.57, -0.3, 1 / 3] + signed_log(1e-150, 0.18, 30) +
              uniform(-0.39, -0.18, 15) + uniform(0.18, 0.57, 15) + uniform(-0.999, -0.39, 15) +
              loguniform(0.57, 1e10, 15)),
    "rlog": (lambda x: mp.mpf(x) - 1 - mp.log(mp.mpf(x)),
             [0.61, 0.82, 1.18, 1.57, 0.7, 4 / 3] + [1 + d for d in signed_log(1e-15, 0.18, 30)] +
             uniform(0.61, 0.82, 15) + uniform(1.18, 1.57, 15) + loguniform(1e-300, 0.61, 15) +
             loguniform(1.57, 1e300, 15)),
    "gam1": (lambda a: 1 / mp.gamma(mp.mpf(a) + 1) - 1,
             [-0.5, 0.5, 1.5, 1.0] + signed_log(1e-200, 0.5, 30) + uniform(0.5, 1.5, 30)),
    "gamln1": (lambda a: lngamma(mp.mpf(a) + 1),
               [-0.2, 0.6, 1.25, 1.0] + signed_log(1e-200, 0.2, 20) + uniform(0.2, 0.6, 15) +
               uniform(0.6, 1.25, 25) + [1 + d for d in signed_log(1e-15, 0.2, 10)]),
    "gamln": (lambda a: lngamma(a),
              [0.8, 2.25, 10.0, 1.5, 3.0] + loguniform(1e-300, 0.8, 20) + uniform(0.8, 2.25, 20) +
              uniform(2.25, 10, 20) + loguniform(10, 1e300, 30)),
    "psi": (lambda x: mp.digamma(mp.mpf(x)),
            [0.5, 3.0, 1e-9, -1e-9, 1.0, 2.0] + uniform(0.5, 3, 30) + loguniform(3, 1e15, 30) +
            uniform(-20, 0.5, 30) + signed_log(1e-300, 1e-9, 10)),
}

# Two-argument routines: (function, points).
PAIRS = {
    "esum": (lambda mu, x: mp.exp(mp.mpf(mu) + mp.mpf(x)),
             [(rng.uniform(-300, 300), rng.uniform(-300, 300)) for _ in range(40)] +
             [(m, -m + rng.uniform(-5, 5)) for m in uniform(-300, 300, 20)]),
    "algdiv": (lambda a, b: lngamma(b) - lngamma(mp.mpf(a) + mp.mpf(b)),
               [(a, b) for a, b in zip(loguniform(1e-10, 1e10, 60), loguniform(8, 1e10, 60))] + [(8.0, 8.0)]),
    "bcorr": (lambda a, b: stirling_rest(a) + stirling_rest(b) - stirling_rest(mp.mpf(a) + mp.mpf(b)),
              [(a, b) for a, b in zip(loguniform(8, 1e8, 60), loguniform(8, 1e8, 60))] + [(8.0, 8.0)]),
    "gsumln": (lambda a, b: lngamma(mp.mpf(a) + mp.mpf(b)),
               [(a, b) for a, b in zip(uniform(1, 2, 40), uniform(1, 2, 40))] + [(1.0, 1.0), (2.0, 2.0), (1.0, 1.5)]),
    "betaln": (lambda a, b: lngamma(a) + lngamma(b) - lngamma(mp.mpf(a) + mp.mpf(b)),
               [(a, b) for a, b in zip(loguniform(1e-10, 1e10, 150), loguniform(1e-10, 1e10, 150))] +
               [(a, b) for a, b in zip(uniform(0.5, 12, 60), uniform(0.5, 12, 60))] +
               [(a, b) for a, b in zip(uniform(2, 12, 20), loguniform(1000, 1e8, 20))]),
}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "elemref.txt")
    lines = ["# References of the elementary functions of elemfn.h; written by elemref.py."]
    for name, (f, xs) in ROUTINES.items():
        routine, args = (name[:-2], name[-1] + " ") if name.startswith("erfc1") else (name, "")
        for x in xs:
            line = "%s %s%r = %s" % (routine, args, float(x), mp.nstr(f(float(x)), 25))
            if routine == "psi" and x < 0.5:
                x = mp.mpf(float(x))
                line += " " + mp.nstr(abs(mp.digamma(1 - x)) + abs(mp.pi * mp.cot(mp.pi * x)), 25)
            lines.append(line)
    for name, (f, ps) in PAIRS.items():
        for a, b in ps:
            lines.append("%s %r %r = %s" % (name, float(a), float(b), mp.nstr(f(float(a), float(b)), 25)))
    with open(out, "w") as fh:
        fh.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
