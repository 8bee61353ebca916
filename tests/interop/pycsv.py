# CSV interoperability with python's csv module. "write" makes python.csv (a header row, quoted
# cells with commas, blanks and quotes, empty cells, integers, decimals); "check" reads dorir.csv,
# written by outsheet, comma, and compares every value with what was put in.
import csv
import sys

ROWS = [
    ["id", "name", "score", "note", "big"],
    [1, "Smith, John", 3.25, "", 100000],
    [2, "Jane Doe", -1.5, 'says "hi"', 2],
    [3, "", 0.125, "plain", -7],
    [300, "last, one", "", "x,y,z", 32741],
]

# What dorir.csv must hold: outsheet of the data insheet read from python.csv, and a few
# values made in dorir-wx (see csv.do).
EXPECTED = [
    ["id", "name", "score", "note", "big"],
    ["1", "Smith, John", "3.25", "", "100000"],
    ["2", "  padded  ", "-1.5", 'says "hi"', "2"],
    ["3", "", ".125", "plain", "-7"],
    ["300", "last, one", "", "x,y,z", "32741"],
]


def write():
    with open("python.csv", "w", newline="") as f:
        csv.writer(f).writerows(ROWS)


def check():
    with open("dorir.csv", newline="") as f:
        got = list(csv.reader(f))
    if got != EXPECTED:
        for want, have in zip(EXPECTED, got):
            if want != have:
                print("expected", want, "read", have, file=sys.stderr)
        if len(got) != len(EXPECTED):
            print("rows: expected", len(EXPECTED), "read", len(got), file=sys.stderr)
        sys.exit(1)


{"write": write, "check": check}[sys.argv[1]]()
