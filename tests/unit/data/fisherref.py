#!/usr/bin/env python3
"""Writes tests/unit/data/fisherref.txt, the reference p-values of Fisher's exact test for
r x c tables. Each line is

    rows columns | cells row by row | exact p | R's p

The exact p is a rational number summed in exact arithmetic (written to 30 digits): the
probability of a table is prod(r_i!) prod(c_j!) / (N! prod(n_ij!)), and p sums the probabilities
of every table with the observed margins that is no more probable than the observed one. The
tables are listed column by column with a cache on the sorted remaining row totals. R's value
comes from fisher.test(t, workspace = 2e8) (Rscript on PATH) and is written for comparison
only. Run from anywhere; takes a few seconds.
"""
import os
import subprocess
from decimal import Decimal, getcontext
from fractions import Fraction
from functools import lru_cache
from math import factorial

TABLES = [
    (3, 3, "3 1 0 1 4 2 0 2 5"),
    (6, 2, "2 0 1 3 4 1 0 2 3 3 1 0"),
    (2, 6, "20 15 8 3 1 0 2 5 8 10 6 5"),
    (3, 3, "1 1 1 1 1 1 1 1 1"),
    (3, 4, "5 2 1 0 2 6 3 1 0 2 4 7"),
    (4, 3, "2 2 2 3 1 1 1 3 2 0 2 4"),
    (4, 4, "4 3 1 2 1 5 2 2 3 1 6 1 0 2 2 5"),
    (3, 5, "6 2 1 3 0 1 5 2 2 4 0 1 6 3 2"),
    (5, 5, "3 1 2 0 1 1 4 1 2 0 2 0 3 1 2 0 2 1 4 1 1 0 2 1 3"),
    (10, 3, "3 1 0 2 2 1 1 3 1 0 2 3 4 1 0 1 1 2 2 0 3 1 2 2 0 3 2 2 1 1"),
    (6, 4, "3 1 0 2 1 4 1 0 2 1 3 1 0 2 1 4 1 1 2 1 2 0 3 1"),
    (5, 5, "6 1 2 0 1 2 5 1 1 0 1 2 4 2 1 0 1 2 5 2 1 0 1 3 6"),
    # sixteen rows of three columns (R's value is not the exact one here)
    (16, 3, "2 2 0 3 3 1 2 0 1 1 1 1 3 2 0 3 1 3 0 1 1 2 1 0 0 1 0 2 3 0 3 1 0 0 2 2 4 4 2 1 0 1 2 2 0 0 0 1"),
    # 76 columns of one observation: more than 2^64 paths of one length meet at a node
    (2, 78, "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 9 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 8"),
]


def pexact(T):
    if len(T) > len(T[0]):
        T = [list(col) for col in zip(*T)]  # fewer rows: fewer ways to fill a column
    r, c = len(T), len(T[0])
    R = [sum(row) for row in T]
    C = [sum(T[i][j] for i in range(r)) for j in range(c)]
    num = 1
    for x in R + C:
        num *= factorial(x)
    den = factorial(sum(R))
    obs = 1
    for row in T:
        for x in row:
            obs *= factorial(x)

    def fills(i, left, rem, cur):
        if i == r - 1:
            if left <= rem[i]:
                yield cur + (left,)
            return
        for x in range(min(left, rem[i]) + 1):
            yield from fills(i + 1, left - x, rem, cur + (x,))

    @lru_cache(maxsize=None)
    def tails(j, rem):
        """prod(n!) of the columns j... -> number of ways, for remaining row totals rem."""
        if j == c:
            return {1: 1}
        out = {}
        for col in fills(0, C[j], rem, ()):
            d = 1
            for x in col:
                d *= factorial(x)
            nrem = tuple(sorted(rem[i] - col[i] for i in range(r)))
            for dd, k in tails(j + 1, nrem).items():
                out[d * dd] = out.get(d * dd, 0) + k
        return out

    p = Fraction(0)
    for d, k in tails(0, tuple(sorted(R))).items():
        if d >= obs:  # no more probable than the observed table
            p += k * Fraction(num, den * d)
    return p


def rvalue(r, c, cells):
    code = f"cat(sprintf('%.17g', fisher.test(matrix(c({cells.replace(' ', ',')}), {r}, {c}, byrow = TRUE), workspace = 2e8)$p.value))"
    try:
        return subprocess.run(["Rscript", "-e", code], capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "."


def main():
    getcontext().prec = 30
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fisherref.txt")
    with open(out, "w") as f:
        f.write("# Reference p-values of Fisher's exact test: rows columns | cells row by row | the exact\n")
        f.write("# rational p-value to 30 digits (summed over columns in exact arithmetic) | R's fisher.test(t,\n")
        f.write("# workspace = 2e8) for comparison.\n")
        for r, c, cells in TABLES:
            v = list(map(int, cells.split()))
            p = pexact([v[i * c:(i + 1) * c] for i in range(r)])
            f.write(f"{r} {c} | {cells} | {Decimal(p.numerator) / Decimal(p.denominator)} | {rvalue(r, c, cells)}\n")


if __name__ == "__main__":
    main()
