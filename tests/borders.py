"""The borders of the tables in a log stand in their columns, whatever letters the cells hold,
so that a golden file written from a wrong layout cannot hide a moved border.

A table is a block of two or more lines in a row that hold borders ("|" or "+", as the text logs
write line drawing); echoed command lines (". " and "> ") and blank lines end a block. Columns
are counted in the characters shown, as a terminal shows them (a wide East Asian character two
columns, a combining mark none). In each table, every line's borders stand in columns where the
line with the most borders has its own: a border moved by a column stands where the table has
none. The log must be UTF-8 throughout: a letter cut inside is a byte that is no UTF-8.

    borders.py LOG... [--tables N]   fails when a table's borders move, when a log is no UTF-8,
                                     or when the logs hold fewer than N tables (default 1)
    borders.py --planted             the check on logs of its own: each planted fault must be
                                     named, the sound log must pass
"""
import sys
import unicodedata

BORDERS = "|+"


def columns(text):
    """The columns each character of text begins at, and the columns the text takes."""
    at, col = [], 0
    for c in text:
        at.append(col)
        if unicodedata.combining(c) or unicodedata.category(c) in ("Mn", "Me"):
            continue
        col += 2 if unicodedata.east_asian_width(c) in ("W", "F") else 1
    return at, col


def tables(lines):
    """The blocks of lines that hold borders: lists of (line number, text)."""
    block = []
    for n, line in enumerate(lines, 1):
        if line.startswith((". ", "> ")) or not any(b in line for b in BORDERS):
            if len(block) >= 2:
                yield block
            block = []
            continue
        block.append((n, line))
    if len(block) >= 2:
        yield block


def check_table(name, block):
    """The faults of one table, as lines of text."""
    faults = []
    where = []
    for n, line in block:
        at, _ = columns(line)
        where.append((n, line, [at[i] for i, c in enumerate(line) if c in BORDERS]))
    most = max(where, key=lambda w: len(w[2]))[2]
    for n, line, cols in where:
        moved = [c for c in cols if c not in most]
        if moved:
            faults.append("%s:%d: a border in column %d, where the table has none: %s" % (name, n, moved[0] + 1, line))
    return faults


def check_log(name, data):
    """The faults of a log (bytes) and the number of its tables."""
    faults, count = [], 0
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        line = data[: e.start].count(b"\n") + 1
        faults.append("%s:%d: byte 0x%02x is no UTF-8 (a letter cut inside)" % (name, line, data[e.start]))
        # The tables are read on, each such byte a column of its own, as the engine counts it.
        text = data.decode("utf-8", errors="surrogateescape")
    for block in tables(text.split("\n")):
        count += 1
        faults += check_table(name, block)
    return faults, count


SOUND = """
. list

     +-------------------------+
     |     name       city   x |
     |-------------------------|
  1. |     caf\u00e9     Z\u00fcrich   1 |
  2. |   Dvo\u0159\u00e1k   \u00de\u00f3rsh\u00f6fn   2 |
     +-------------------------+

. tabulate city x

            |           x
       city |      caf\u00e9     Z\u00fcrich |     Total
------------+----------------------+----------
     Z\u00fcrich |         1          0 |         1
------------+----------------------+----------
      Total |         1          1 |         2
"""

PLANTED = [
    ("a right border a column left, as bytes padded it",
     SOUND.replace("  1. |     caf\u00e9     Z\u00fcrich   1 |", "  1. |     caf\u00e9    Z\u00fcrich   1 |"), "column 31"),
    ("a bar of a two-way table a column left",
     SOUND.replace("     Z\u00fcrich |         1", "    Z\u00fcrich |         1"), "where the table has none"),
    ("a letter cut inside", SOUND.encode() + "| \u00e9\u00e9 |\n| \u00e9".encode()[:-1] + b" |\n", "no UTF-8"),
    ("no table", "\n. display 1\n1\n", "tables"),
]


def main(argv):
    if argv == ["--planted"]:
        problems = []
        faults, count = check_log("sound", SOUND.encode())
        if faults or count != 2:
            problems.append("the sound log: %d tables, %s" % (count, faults))
        for what, log, named in PLANTED:
            data = log if isinstance(log, bytes) else log.encode()
            faults, count = check_log(what, data)
            if count < 1:
                faults.append("%s: no tables" % what)
            if not any(named in f for f in faults):
                problems.append("not named: %s (%s)" % (what, faults))
        for p in problems:
            print(p)
        return 1 if problems else 0
    least = 1
    if "--tables" in argv:
        i = argv.index("--tables")
        least = int(argv[i + 1])
        argv = argv[:i] + argv[i + 2:]
    if not argv:
        print(__doc__)
        return 2
    faults, count = [], 0
    for path in argv:
        with open(path, "rb") as f:
            found, n = check_log(path, f.read())
        faults += found
        count += n
    if count < least:
        faults.append("%d tables in %s, at least %d expected" % (count, ", ".join(argv), least))
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
