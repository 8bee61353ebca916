#!/usr/bin/env python3
"""Random data-management programs whose every value is known, checked after every step.

Each program starts from an identifier `id` and makes variables of every storage type whose
values are functions of `id` (and of the few marker variables the steps below make, whose values
this script tracks row by row). It then runs a random mix of gen (one or many in a row), replace,
drop and keep of variables, keep if, drop if, drop in, keep in, set obs, sort, the by prefix,
compress, order, preserve and restore, save and use (also through a symbolic link that leads
nowhere until the first save makes its file), expand, append, merge, encode and decode.
The grouping markers are numbers (with extended missing values now and then) and texts, and set
obs comes after keep in and drop in, with the groups made right after it by bysort, kept one an
observation, listed with sepby() and constant(), and matched by merge from a file of their
values; the by prefix also runs over a sample that leaves one group no observation and another
only its first (gen, count, summarize and clist). After every step the program asserts each variable against its formula, the number of
observations, the marker variables at a few places and their sums, and that the data are in
the order the sort order claims, so that a value a command moved to the wrong place, or lost,
or an order claimed that the data do not have, stops the program at the step that did it.

    dataprog.py run PROGRAM --seeds 1-200 [--plain] [--work DIR] [--minutes M] [--no-reduce]
    dataprog.py show SEED           the do-file of one seed

`run` runs each seed's program with the fast paths and, with --plain, once more with them off
(DORIR_PLAIN=all, a checking build's switch): both runs must pass, and leave the same log and
byte-identical dataset files (the time stamp aside). A failing seed is printed with what failed
and its program reduced to the steps that still fail, on the fewest observations that still
fail. For long runs give a large range of seeds and --minutes: the run stops after that long and
prints every failing seed; the test command runs seeds 1-240. PROGRAM and --work are taken
from the folder the command is started in (a bare PROGRAM from PATH); without --work the runs
go in a fresh folder of the system's folder for temporary files, removed however the run ends.
"""
import argparse
import copy
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import ending  # noqa: E402

MISSING = None  # a missing value of a marker variable, greater than every number
INTMAX = float("inf")


class XM:
    """An extended missing value .a to .z of a marker: after every number and ., in letter order."""

    def __init__(self, letter):
        self.letter = letter

    def __eq__(self, other):
        return isinstance(other, XM) and other.letter == self.letter

    def __hash__(self):
        return hash(self.letter)

    def __repr__(self):
        return "." + self.letter


def okey(x):
    """A marker's value as it sorts: texts by their bytes ("" first), numbers, then ., .a, ..., .z."""
    if isinstance(x, str):
        return (0, x)
    if x is None:
        return (2, 0)
    if isinstance(x, XM):
        return (2, ord(x.letter) - 96)
    return (1, x)


def lit(x):
    """A marker's value as the program writes it."""
    if x is None:
        return "."
    if isinstance(x, str):
        return '"%s"' % x
    return repr(x) if isinstance(x, XM) else str(x)

# ---- formulas ------------------------------------------------------------------------------------

NUMKINDS = ("byte", "int", "long", "float", "double")
WIDTHS = (1, 2, 3, 5, 8, 12, 20, 32, 80, 160, 244)
PAD = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"


def pad(n):
    return (PAD * (n // len(PAD) + 1))[:n]


def numformula(r, gentype):
    """A value of the storage type's lineage, as an expression in id."""
    if gentype == "byte":
        e = "mod(id*%d+%d,201)-100" % (r.randint(1, 97), r.randint(0, 500))
    elif gentype == "int":
        e = "mod(id*%d+%d,60001)-30000" % (r.randint(1, 9973), r.randint(0, 99999))
    elif gentype == "long":
        e = "id*%d-%d" % (r.randint(1, 3000), r.randint(0, 999999))
    elif gentype == "float":
        e = r.choice(["float(id/%d+%d)" % (r.randint(1, 9), r.randint(-50, 50)),
                      "float(id*%d/8)" % r.randint(1, 99),
                      "float(sqrt(id)+%d)" % r.randint(0, 9)])
    else:
        # Never a float's value, so that compress keeps it a double.
        e = r.choice(["id/%d+%d.1" % (r.randint(2, 13), r.randint(-9, 9)),
                      "sqrt(id)*%d+0.3" % r.randint(1, 9),
                      "ln(id+%d)+0.7" % r.randint(1, 9)])
    if r.random() < 0.3:
        e = "cond(mod(id,%d)==%d,%s,%s)" % (r.randint(2, 17), r.randint(0, 1), r.choice([".", ".a", ".b", ".z"]), e)
    return e


def strformula(r, width):
    # Long values from zero-padded numbers, so that the expression's literals stay few.
    e = '"%s"+string(id*%d)+"%s"' % (r.choice("pqrs"), r.randint(1, 999), pad(min(width, 8)))
    for _ in range((width - 8) // 40 + (width > 8)):
        e += '+string(id*%d,"%%040.0f")' % r.randint(1, 99999)
    e = "substr(%s,1,%d)" % (e, width)
    if r.random() < 0.3:
        e = 'cond(mod(id,%d)==%d,"",%s)' % (r.randint(2, 17), r.randint(0, 1), e)
    return e


NAMEWORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


def refs(formula):
    return set(NAMEWORD.findall(formula))


# ---- conditions on the identifier and the marker variables -----------------------------------------

class Cond:
    """`var op value` or `mod(id,p)==q` / `!=`: rendered for the program, evaluated here."""

    def __init__(self, r, known):
        k = r.random()
        if k < 0.45 or not known:
            self.form = ("mod", r.randint(2, 9), r.randint(0, 1), r.choice(["==", "!="]))
        elif k < 0.7:
            self.form = ("cmp", "id", r.choice([">", "<=", "<"]), r.randint(1, 400))
        else:
            var = r.choice(sorted(known))
            self.form = ("cmp", var, r.choice(["==", "!=", ">", "<="]), r.randint(0, 6))

    def usable(self, m):
        return self.form[0] == "mod" or self.form[1] in m.vars

    def text(self):
        if self.form[0] == "mod":
            _, p, q, op = self.form
            return "mod(id,%d)%s%d" % (p, op, q)
        _, var, op, val = self.form
        return "%s%s%d" % (var, op, val)

    def holds(self, row):
        if self.form[0] == "mod":
            _, p, q, op = self.form
            same = row["id"] % p == q
            return same if op == "==" else not same
        _, var, op, val = self.form
        x = row.get(var)
        x = INTMAX if x is None or isinstance(x, XM) else x
        return {"==": x == val, "!=": x != val, ">": x > val, "<=": x <= val, "<": x < val}[op]


# ---- the model of the data -----------------------------------------------------------------------------

class Var:
    """A variable of the program. kind: byte/int/long/float/double/str (a formula in id and the
    markers), known (a marker whose values the model holds row by row), enc (encoded from a
    string formula, checked through decode)."""

    def __init__(self, kind, gentype, formula=None, lineage=None):
        self.kind = kind
        self.gentype = gentype
        self.formula = formula
        self.lineage = lineage or gentype  # the type whose values replace gives it
        self.narrowed = False  # a double compress may have stored in a smaller type


class Model:
    def __init__(self, cap):
        self.vars = []        # names in the dataset's order
        self.info = {}        # name -> Var
        self.rows = []        # the markers' values of each observation, in order
        self.cap = cap        # most observations the program makes
        self.parts = {}       # part number -> saved model (append) or merge file model
        self.appended = set() # parts appended into the data in memory (carried by preserve)
        self.preserved = None
        self.everkinds = {}   # name -> kind it has ever had (a name comes back with its kind)

    def known(self):
        return [v for v in self.vars if self.info[v].kind == "known"]

    def numknown(self):
        return [v for v in self.known() if not self.info[v].gentype.startswith("str")]

    def val(self, row, v):
        """The value of marker v in the row: a text marker absent there holds "", a number "."."""
        x = row.get(v)
        if x is None and self.info[v].gentype.startswith("str"):
            return ""
        return x

    def keys(self):
        """The grouping markers the data hold."""
        return [v for v in ("k", "ks") if v in self.info]

    def formulas(self):
        return [v for v in self.vars if self.info[v].kind not in ("known",)]

    def maxid(self):
        return max((row["id"] for row in self.rows), default=0)

    def referenced(self):
        used = set()
        for v in self.vars:
            if self.info[v].formula:
                used |= refs(self.info[v].formula)
        return used

    def droppable(self):
        keep = self.referenced() | {"id"}
        return [v for v in self.vars if v not in keep]

    def snapshot(self):
        return (list(self.vars), copy.deepcopy(self.info), [dict(row) for row in self.rows], set(self.appended))

    def restore(self, snap):
        self.vars, self.info, self.rows, self.appended = list(snap[0]), copy.deepcopy(snap[1]), [dict(r) for r in snap[2]], set(snap[3])

    def add(self, name, var):
        self.vars.append(name)
        self.info[name] = var
        self.everkinds[name] = "str" if var.kind in ("str",) else var.kind

    def remove(self, names):
        gone = set(names)
        self.vars = [v for v in self.vars if v not in gone]
        for v in gone:
            self.info.pop(v, None)
        for row in self.rows:
            for v in gone:
                row.pop(v, None)

    def uniqueids(self):
        ids = [row["id"] for row in self.rows]
        return len(ids) == len(set(ids))


def missing_of(var):
    return '""' if var.kind in ("str", "enc") else "."


def wrap(model, test, branch_true, kept_vars=None):
    """Every formula variable becomes cond(test, <its value in the rows test picks>, <its value>)."""
    for v in kept_vars if kept_vars is not None else model.formulas():
        var = model.info[v]
        t = branch_true(v, var)
        var.formula = "cond(%s,%s,%s)" % (test, t, var.formula)


# ---- steps -------------------------------------------------------------------------------------------

class Step:
    """A step of a program: its choices are made when it is generated; rendered on a model, it
    gives its command lines (none when what it names is no longer there) and changes the model."""

    def __init__(self, r):
        self.seed = r.randrange(1 << 30)

    def rng(self):
        return random.Random(self.seed)

    def render(self, m):
        return []


def typewidth(gentype):
    return {"byte": 1, "int": 2, "long": 4, "float": 4, "double": 8}.get(gentype) or int(gentype[3:] or 244)


def strwidth(var):
    return int(var.gentype[3:]) if var.gentype[3:].isdigit() else 244


def rowwidth(m):
    """The bytes of a row at the widest its variables may be stored."""
    return sum(strwidth(m.info[v]) if m.info[v].kind == "str" else 8 for v in m.vars)


def newname(m, r, kind):
    # A name used before comes back now and then, with the kind it had.
    old = [n for n, k in m.everkinds.items() if k == kind and n not in m.info and not n.startswith(("o", "m", "w"))]
    if old and r.random() < 0.25:
        return r.choice(sorted(old))
    m.counter = getattr(m, "counter", 0) + 1
    return "v%d" % m.counter


class Gen(Step):
    """One or many gen in a row."""

    def __init__(self, r, m, count):
        super().__init__(r)
        self.items = []
        for _ in range(count):
            kind = r.choice(NUMKINDS + ("str",) * 2)
            name = newname(m, r, "str" if kind == "str" else kind)
            if kind == "str":
                w = r.choice(WIDTHS)
                self.items.append((name, "str", "str%d" % w, strformula(r, w)))
            else:
                self.items.append((name, kind, kind, numformula(r, kind)))
            m.everkinds[name] = kind
        self.by = r.random() < 0.3

    def render(self, m):
        out = []
        if self.by and "k" in m.vars:
            out += sortlines(m, "k")
        for name, kind, gentype, formula in self.items:
            if name in m.info or (rowwidth(m) + typewidth(gentype)) * m.cap > m.memory // 2:
                continue
            pre = "by k: " if self.by and "k" in m.vars else ""
            out.append("%sgen %s %s = %s" % (pre, gentype, name, formula))
            m.add(name, Var(kind, gentype, formula))
        return out


class Replace(Step):
    def __init__(self, r, m):
        super().__init__(r)
        cands = m.formulas()
        self.name = r.choice(cands) if cands else None
        self.cond = Cond(r, []) if r.random() < 0.6 else None
        self.by = r.random() < 0.3

    def render(self, m):
        if self.name not in m.info or m.info[self.name].kind in ("enc",) or m.info[self.name].narrowed:
            return []
        r = self.rng()
        var = m.info[self.name]
        if var.kind == "str":
            w = r.choice(WIDTHS)
            # A wider text promotes the variable: only while the data area has room for it.
            if w > strwidth(var) and (rowwidth(m) - strwidth(var) + w) * m.cap > m.memory // 2:
                w = min(strwidth(var), 244)
            if w > strwidth(var):
                var.gentype = "str%d" % w
            new = strformula(r, w)
        else:
            # Now and then values an integer type of its own cannot hold: replace promotes it.
            # (Integers only: a type compress made smaller takes a value that is no integer as a
            # float, whatever the variable was made as.)
            wider = {"byte": ["int", "long"], "int": ["long"]}.get(var.lineage)
            if wider and r.random() < 0.25:
                var.lineage = r.choice(wider)
            new = numformula(r, var.lineage)
        out = []
        pre = ""
        if self.by and "k" in m.vars:
            out += sortlines(m, "k")
            pre = "by k: "
        if self.cond and len(var.formula) < 1500:
            out.append("%sreplace %s = %s if %s" % (pre, self.name, new, self.cond.text()))
            var.formula = "cond(%s,%s,%s)" % (self.cond.text(), new, var.formula)
        else:
            out.append("%sreplace %s = %s" % (pre, self.name, new))
            var.formula = new
        return out


class DropVars(Step):
    def __init__(self, r, m, keep):
        super().__init__(r)
        self.keep = keep
        d = m.droppable()
        self.names = r.sample(d, r.randint(1, max(1, len(d) * 3 // 4))) if d else []
        self.ranged = r.random() < 0.4

    def render(self, m):
        d = set(m.droppable())
        names = [n for n in self.names if n in d]
        if not names:
            return []
        if self.keep:
            stay = [v for v in m.vars if v not in names]
            gone = names
            text = varlist(m, stay, self.ranged)
            line = "keep " + text
        else:
            gone = names
            line = "drop " + varlist(m, names, self.ranged)
        m.remove(gone)
        return [line]


def varlist(m, names, ranged):
    """The names, with runs of neighbours in the dataset written as first-last."""
    if not ranged:
        return " ".join(names)
    pos = {v: i for i, v in enumerate(m.vars)}
    chosen = sorted(names, key=lambda v: pos[v])
    out, i = [], 0
    while i < len(chosen):
        j = i
        while j + 1 < len(chosen) and pos[chosen[j + 1]] == pos[chosen[j]] + 1:
            j += 1
        out.append(chosen[i] if j == i else "%s-%s" % (chosen[i], chosen[j]))
        i = j + 1
    return " ".join(out)


class KeepIf(Step):
    def __init__(self, r, m, keep):
        super().__init__(r)
        self.keep = keep
        self.cond = Cond(r, [v for v in m.numknown() if v != "id"])
        self.by = r.random() < 0.3

    def render(self, m):
        if not self.cond.usable(m) or not m.rows:
            return []
        stay = [row for row in m.rows if self.cond.holds(row) == self.keep]
        if not stay:
            return []
        out = []
        pre = ""
        if self.by and "k" in m.vars:
            out += sortlines(m, "k")
            pre = "by k: "
        m.rows = [row for row in m.rows if self.cond.holds(row) == self.keep]
        out.append("%s%s if %s" % (pre, "keep" if self.keep else "drop", self.cond.text()))
        return out


class InRange(Step):
    def __init__(self, r, keep):
        super().__init__(r)
        self.keep = keep

    def render(self, m):
        return inrange(m, self.rng(), self.keep)


class SetObs(Step):
    def __init__(self, r):
        super().__init__(r)
        self.extra = r.randint(1, 40)

    def render(self, m):
        n = len(m.rows)
        extra = min(self.extra, m.cap - n)
        if extra < 1 or n == 0:
            return []
        return newobs(m, extra)


def newobs(m, extra):
    """set obs for extra observations more, whose ids follow every id of the data; every other
    variable is missing in them."""
    n = len(m.rows)
    mx = m.maxid()
    wrap(m, "id>%d" % mx, lambda v, var: missing_of(var))
    for k in range(extra):
        row = {v: None for v in m.known()}
        row["id"] = mx + n + k + 1
        m.rows.append(row)
    return ["set obs %d" % (n + extra), "replace id = %d + _n if id == ." % mx]


def sortkey(m, first):
    keys = [first] + sorted(v for v in m.known() if v != first)
    return keys


def sortrows(m, keys):
    m.rows.sort(key=lambda row: tuple(okey(m.val(row, k)) for k in keys))


def groups(m, key):
    """The runs (first, last) of the rows that hold the same value of key, in the rows' order."""
    out, i, rows = [], 0, m.rows
    while i < len(rows):
        j = i
        while j + 1 < len(rows) and m.val(rows[j + 1], key) == m.val(rows[i], key):
            j += 1
        out.append((i, j))
        i = j + 1
    return out


def pickkey(m, choice):
    """The grouping marker chosen, another one where it is gone, or None."""
    keys = m.keys()
    if not keys:
        return None
    return choice if choice in keys else keys[0]


class KeyStep(Step):
    """A step on a grouping marker, k or ks, that makes the one it chose when it is gone."""

    def __init__(self, r):
        super().__init__(r)
        self.key = r.choice(["k", "ks"])
        self.maker = MakeKey(r) if self.key == "k" else MakeStrKey(r)

    def withkey(self, m):
        """The lines that make the marker (none when it is there) and its name."""
        return self.maker.render(m), self.key

    def newcount(self, m):
        """Names the marker wN of the counts this step makes."""
        m.wcount = getattr(m, "wcount", 0) + 1
        self.name = "w%d" % m.wcount



def sortlines(m, first):
    keys = sortkey(m, first)
    sortrows(m, keys)
    return ["sort " + " ".join(keys)]


class Sort(Step):
    def __init__(self, r, m):
        super().__init__(r)
        kn = m.known()
        self.first = r.choice(kn) if kn else "id"

    def render(self, m):
        if self.first not in m.vars:
            return []
        if self.first == "id" and m.uniqueids():
            sortrows(m, ["id"])
            return ["sort id"]
        return sortlines(m, self.first)


class ByCount(Step):
    """by k: gen long wN = _n (or _N): a marker the model counts."""

    def __init__(self, r, m):
        super().__init__(r)
        m.wcount = getattr(m, "wcount", 0) + 1
        self.name = "w%d" % m.wcount
        self.what = r.choice(["_n", "_N"])
        self.key = r.choice(["k", "k", "ks"])

    def render(self, m):
        key = pickkey(m, self.key)
        if key is None or self.name in m.info:
            return []
        out = sortlines(m, key)
        for i, j in groups(m, key):
            for p in range(i, j + 1):
                m.rows[p][self.name] = p - i + 1 if self.what == "_n" else j - i + 1
        m.add(self.name, Var("known", "long"))
        out.append("by %s: gen long %s = %s" % (key, self.name, self.what))
        return out


class MakeKey(Step):
    """The grouping marker k, a function of id with few values, of any numeric type."""

    def __init__(self, r):
        super().__init__(r)
        self.p = r.randint(1, 97)
        self.q = r.randint(2, 12)
        self.type = r.choice(NUMKINDS)
        # Now and then an extended missing value in some observations.
        self.xm = (r.randint(2, 9), r.randint(0, 1), r.choice("abz")) if r.random() < 0.4 else None

    def render(self, m):
        if "k" in m.info:
            return []
        e = "mod(id*%d,%d)" % (self.p, self.q)
        for row in m.rows:
            row["k"] = row["id"] * self.p % self.q
            if self.xm and row["id"] % self.xm[0] == self.xm[1]:
                row["k"] = XM(self.xm[2])
        if self.xm:
            e = "cond(mod(id,%d)==%d,.%s,%s)" % (self.xm[0], self.xm[1], self.xm[2], e)
        m.add("k", Var("known", self.type))
        return ["gen %s k = %s" % (self.type, e)]


class MakeStrKey(Step):
    """The text grouping marker ks, a function of id with few values, "" among them."""

    def __init__(self, r):
        super().__init__(r)
        self.p = r.randint(1, 97)
        self.q = r.randint(2, 12)
        self.width = r.choice([3, 5, 12, 40])

    def render(self, m):
        if "ks" in m.info:
            return []
        for row in m.rows:
            x = row["id"] * self.p % self.q
            row["ks"] = "" if x == 0 else "s%d" % x
        m.add("ks", Var("known", "str%d" % self.width))
        return ['gen str%d ks = cond(mod(id*%d,%d)==0,"","s"+string(mod(id*%d,%d)))' % (
            self.width, self.p, self.q, self.p, self.q)]


def inrange(m, r, keep):
    """keep in or drop in of a part of the rows, or nothing for fewer than 2."""
    n = len(m.rows)
    if n < 2:
        return []
    a = r.randint(1, n)
    b = r.randint(a, min(n, a + max(1, n // 3)))
    if keep:
        a, b = (1, max(1, n - n // 4)) if r.random() < 0.5 else (a, b)
        m.rows = m.rows[a - 1:b]
        return ["keep in %d/%s" % (a, "l" if b == n else b)]
    if b - a + 1 == n:
        b -= 1
    m.rows = m.rows[:a - 1] + m.rows[b:]
    return ["drop in %s/%d" % ("f" if a == 1 else a, b)]


class SortedKeyStep(KeyStep):
    """A KeyStep that makes a marker wN of its own over the data sorted on its grouping marker:
    nothing when there are no observations or wN is made already."""

    def __init__(self, r, m):
        super().__init__(r)
        self.newcount(m)

    def render(self, m):
        if not m.rows or self.name in m.info:
            return []
        out, key = self.withkey(m)
        return self.sorted(m, out + sortlines(m, key), key, self.rng())


class Regrow(SortedKeyStep):
    """Data sorted by a grouping marker, keep in or drop in, set obs (the new observations take
    the rows the dropped ones held, and their marker, "" or ., sorts before a text or an extended
    missing value), and at once bysort on the marker: a count of each group, or the groups of one
    observation dropped (both whatever the order inside the groups). Then a sort on every marker
    gives the rows an order the model knows again."""

    def __init__(self, r, m):
        super().__init__(r, m)
        self.cut = r.choice([True, False, None])
        self.extra = r.randint(1, 30)
        self.drop = r.random() < 0.3

    def sorted(self, m, out, key, r):
        if self.cut is not None:
            out += inrange(m, r, self.cut)
        extra = min(self.extra, m.cap - len(m.rows))
        if extra >= 1:
            out += newobs(m, extra)
        size = {}
        for row in m.rows:
            x = okey(m.val(row, key))
            size[x] = size.get(x, 0) + 1
        if self.drop and any(c > 1 for c in size.values()):
            m.rows = [row for row in m.rows if size[okey(m.val(row, key))] > 1]
            out.append("bysort %s: drop if _N == 1" % key)
        else:
            for row in m.rows:
                row[self.name] = size[okey(m.val(row, key))]
            m.add(self.name, Var("known", "long"))
            out.append("bysort %s: gen long %s = _N" % (key, self.name))
        return out + sortlines(m, key)


class BySort(KeyStep):
    """bysort marker (every other marker): keep the first or last observation of each group, or
    number them; the order of the whole list leaves none to chance."""

    def __init__(self, r, m):
        super().__init__(r)
        self.what = r.choice(["first", "last", "n"])
        self.newcount(m)

    def render(self, m):
        if not m.rows or self.name in m.info:
            return []
        out, key = self.withkey(m)
        keys = sortkey(m, key)
        sortrows(m, keys)
        pre = "bysort %s%s: " % (key, " (%s)" % " ".join(keys[1:]) if len(keys) > 1 else "")
        runs = groups(m, key)
        if self.what == "first":
            m.rows = [m.rows[i] for i, _ in runs]
            return out + [pre + "keep if _n == 1"]
        if self.what == "last":
            m.rows = [m.rows[j] for _, j in runs]
            return out + [pre + "keep if _n == _N"]
        for i, j in runs:
            for p in range(i, j + 1):
                m.rows[p][self.name] = p - i + 1
        m.add(self.name, Var("known", "long"))
        return out + [pre + "gen long %s = _n" % self.name]


class BySample(SortedKeyStep):
    """by marker with an if that leaves one group no observation in the sample and cuts another
    to its first observation (the last group among either now and then): _n or _N made there,
    missing elsewhere, and the count and the sum of id that by leaves from its last group, which
    may be the empty one."""

    def __init__(self, r, m):
        super().__init__(r, m)
        self.what = r.choice(["_n", "_N"])

    def sorted(self, m, out, key, r):
        runs = groups(m, key)
        pick = lambda: runs[-1] if r.random() < 0.4 else r.choice(runs)
        gone, one = m.val(m.rows[pick()[0]], key), m.val(m.rows[pick()[0]], key)
        cond = "%s != %s & (%s != %s | _n == 1)" % (key, lit(gone), key, lit(one))
        taken = []  # per group, the rows of its sample
        for i, j in runs:
            rows = [p for p in range(i, j + 1)
                    if m.val(m.rows[p], key) != gone and (m.val(m.rows[p], key) != one or p == i)]
            taken.append(rows)
            for p in range(i, j + 1):
                m.rows[p][self.name] = (p - i + 1 if self.what == "_n" else j - i + 1) if p in rows else None
        m.add(self.name, Var("known", "long"))
        last = taken[-1]
        out += ["by %s: gen long %s = %s if %s" % (key, self.name, self.what, cond),
                "quietly by %s: count if %s" % (key, cond),
                "assert r(N)==%d" % len(last),
                "quietly by %s: summarize id if %s" % (key, cond),
                "assert r(N)==%d & r(sum)==%d" % (len(last), sum(m.rows[p]["id"] for p in last))]
        if len(m.rows) <= 40:
            out.append("by %s: clist %s id if %s, noobs" % (key, key, cond))
        return out


class ListKey(KeyStep):
    """list of a group's observations with constant() of its marker (which fails where the
    marker is not the same in each), and of the first observations with sepby() of it."""

    def __init__(self, r, m):
        super().__init__(r)
        self.which = r.choice(["first", "last", "any"])

    def render(self, m):
        if not m.rows:
            return []
        r = self.rng()
        out, key = self.withkey(m)
        out += sortlines(m, key)
        runs = groups(m, key)
        i, j = runs[0] if self.which == "first" else runs[-1] if self.which == "last" else r.choice(runs)
        j = min(j, i + 39)
        cols = [key] + [v for v in sorted(m.known()) if v != key][:3]
        out.append("list %s in %d/%d, constant(%s) noobs" % (" ".join(cols), i + 1, j + 1, key))
        out.append("list %s in 1/%d, sepby(%s) noobs" % (" ".join(cols), min(len(m.rows), 25), key))
        return out


class MergeKey(KeyStep):
    """merge by a grouping marker from a file of its values, each once with its rank uN: made by
    bysort marker: keep if _n == 1, the plain missing value dropped, and set obs adding it again
    after the others (where it breaks the order the file is sorted before it is saved)."""

    def __init__(self, r, m):
        super().__init__(r)
        m.ucount = getattr(m, "ucount", 0) + 1
        self.part = m.ucount

    def render(self, m):
        name = "u%d" % self.part
        if not m.rows or m.preserved is not None or name in m.info:
            return []
        made, key = self.withkey(m)
        missing = "" if m.info[key].gentype.startswith("str") else None
        values = sorted({okey(m.val(row, key)) for row in m.rows if m.val(row, key) != missing})
        rank = {x: i + 1 for i, x in enumerate(values)}
        rank[okey(missing)] = len(values) + 1
        out = made + ["preserve", "keep " + key, "bysort %s: keep if _n == 1" % key,
               "drop if %s == %s" % (key, lit(missing)), "set obs %d" % (len(values) + 1),
               "gen long %s = _n" % name, 'if "`: sortedby\'" != "%s" sort %s' % (key, key),
               "save r%d, replace" % self.part, "restore"]
        out += sortlines(m, key)
        for row in m.rows:
            row[name] = rank[okey(m.val(row, key))]
        m.add(name, Var("known", "long"))
        return out + ["merge %s using r%d, nokeep" % (key, self.part), "assert _merge == 3", "drop _merge"]


class Compress(Step):
    def __init__(self, r, m):
        super().__init__(r)
        self.names = r.sample(m.vars, min(len(m.vars), r.randint(1, 4))) if r.random() < 0.4 else None

    def render(self, m):
        names = list(m.vars) if self.names is None else [n for n in self.names if n in m.info]
        # A double compress stored in a smaller type takes the values replace gives it as
        # floats: it is replaced no more.
        for n in names:
            if m.info[n].kind == "double":
                m.info[n].narrowed = True
        if self.names is None:
            return ["compress"]
        return ["compress " + " ".join(names)] if names else []


class Order(Step):
    def __init__(self, r, m):
        super().__init__(r)
        self.names = r.sample(m.vars, min(len(m.vars), r.randint(1, 5)))

    def render(self, m):
        names = [n for n in self.names if n in m.info]
        if not names:
            return []
        m.vars = names + [v for v in m.vars if v not in names]
        return ["order " + " ".join(names)]


class Preserve(Step):
    def render(self, m):
        if m.preserved is not None:
            return []
        m.preserved = m.snapshot()
        return ["preserve"]


class Restore(Step):
    def render(self, m):
        if m.preserved is None:
            return []
        m.restore(m.preserved)
        m.preserved = None
        return ["restore"]


# The link each run's folder holds: it leads to a file of a folder of its own, not there until a
# save through the link makes it.
LINKED = ("linked.dta", os.path.join("saved", "linked.dta"))


class SaveUse(Step):
    def render(self, m):
        if self.rng().random() < 0.3:
            return ["save linked, replace", "use linked, clear"]
        return ["save main, replace", "use main, clear"]


class Expand(Step):
    def __init__(self, r):
        super().__init__(r)
        self.cond = Cond(r, [])
        self.times = r.randint(2, 3)

    def render(self, m):
        extra = [row for row in m.rows if self.cond.holds(row) for _ in range(self.times - 1)]
        if not extra or len(m.rows) + len(extra) > m.cap:
            return []
        m.rows = m.rows + [dict(row) for row in extra]
        return ["expand %d if %s" % (self.times, self.cond.text())]


def dropenc(m):
    enc = [v for v in m.vars if m.info[v].kind == "enc"]
    if not enc:
        return []
    m.remove(enc)
    return ["drop " + " ".join(enc)]


def refresh(m, r):
    """Fresh values for the variables whose formulas grew long, before a step that nests them."""
    out = []
    for v in m.formulas():
        var = m.info[v]
        if len(var.formula) > 1500:
            var.formula = strformula(r, r.choice(WIDTHS)) if var.kind == "str" else numformula(r, var.lineage)
            out.append("replace %s = %s" % (v, var.formula))
    return out


class PartStep(Step):
    """A file made from a part of the data between preserve and restore: the observations
    the condition cond() makes keeps (all when None), made over by fill, saved as the prefix and
    the part's number, for a step after it."""

    kind, prefix = None, None

    def __init__(self, r, m, cond):
        super().__init__(r)
        m.pcount = getattr(m, "pcount", 0) + 1
        self.part = m.pcount
        self.cond = cond()

    def usable(self, m):
        return m.preserved is None and bool(m.rows)

    def render(self, m):
        if not self.usable(m):
            return []
        snap = m.snapshot()
        out = ["preserve"] + dropenc(m)
        if self.cond:
            rows = [row for row in m.rows if self.cond.holds(row)]
            if not rows:
                m.restore(snap)
                return []
            m.rows = rows
            out.append("keep if " + self.cond.text())
        out += self.fill(m)
        out += ["save %s%d, replace" % (self.prefix, self.part), "restore"]
        m.parts[self.part] = (self.kind, m.snapshot())
        m.restore(snap)
        return out


class SavePart(PartStep):
    """A part of the data saved with a marker oN = 1, for append."""

    kind, prefix = "append", "p"

    def __init__(self, r, m):
        super().__init__(r, m, lambda: Cond(r, []) if r.random() < 0.6 else None)
        d = m.droppable()
        self.gone = r.sample(d, r.randint(0, len(d) // 2)) if d else []

    def fill(self, m):
        out = []
        gone = [v for v in self.gone if v in m.droppable()]
        if gone:
            out.append("drop " + " ".join(gone))
            m.remove(gone)
        name = "o%d" % self.part
        for row in m.rows:
            row[name] = 1
        m.add(name, Var("known", "byte"))
        return out + ["gen byte %s = 1" % name]


def takefile(m, pvars, pinfo, common, fileonly):
    """The formulas once a file's observations come in: a variable of the data takes the file's
    value (missing where the file has no such variable) where the test common holds; a variable
    of the file alone has the file's value where fileonly holds and is missing elsewhere."""
    for v in m.formulas():
        var = m.info[v]
        t = pinfo[v].formula if v in pinfo else missing_of(var)
        var.formula = "cond(%s,%s,%s)" % (common, t, var.formula)
        if v in pinfo:
            inherit(var, pinfo[v])
    for v in pvars:
        if v not in m.info:
            pv = copy.deepcopy(pinfo[v])
            if pv.kind != "known":
                pv.formula = "cond(%s,%s,%s)" % (fileonly, pv.formula, missing_of(pv))
            m.add(v, pv)


def inherit(var, other):
    """A variable that takes the values of another file's variable of its name: what those
    values need (a text's width, a type compress may have made smaller)."""
    var.narrowed = var.narrowed or other.narrowed
    if var.kind == "str" and strwidth(other) > strwidth(var):
        var.gentype = other.gentype


def partsof(m, kind):
    return sorted(k for k, (kd, _) in m.parts.items() if kd == kind)


class Append(Step):
    def __init__(self, r, m):
        super().__init__(r)
        parts = partsof(m, "append")
        self.part = r.choice(parts) if parts else None

    def render(self, m):
        kind, p = m.parts.get(self.part, (None, None))
        if kind != "append" or self.part in m.appended:
            return []
        pvars, pinfo, prows, papp = p
        marker = "o%d" % self.part
        if marker in m.info or len(m.rows) + len(prows) > m.cap:
            return []
        if any(pinfo[v].kind != m.info[v].kind for v in pvars if v in m.info and v != marker):
            return []
        out = dropenc(m) + refresh(m, self.rng())
        takefile(m, pvars, pinfo, "%s==1" % marker, "%s==1" % marker)
        for row in m.rows:
            row[marker] = None
        known = m.known()
        for prow in prows:
            row = {v: prow.get(v) for v in known}
            m.rows.append(row)
        m.appended.add(self.part)
        out.append("append using p%d" % self.part)
        return out


class SaveMergePart(PartStep):
    """A file of some observations' id, k and pure variables with new ones, for merge."""

    kind, prefix = "merge", "q"

    def __init__(self, r, m):
        super().__init__(r, m, lambda: Cond(r, []))
        self.new = Gen(r, m, r.randint(1, 4))
        self.extra = r.randint(0, 20)

    def usable(self, m):
        return super().usable(m) and m.uniqueids()

    def fill(self, m):
        stay = [v for v in m.vars if v in ("id", "k") or (m.info[v].kind != "known" and refs(m.info[v].formula) <= {"id"})]
        out = ["keep " + " ".join(stay)]
        m.remove([v for v in m.vars if v not in stay])
        # Observations of its own, past every id of the data.
        if self.extra:
            out += newobs(m, self.extra)
        out += self.new.render(m)
        sortrows(m, ["id"])
        return out + ["sort id"]


class Merge(Step):
    def __init__(self, r, m):
        super().__init__(r)
        parts = partsof(m, "merge")
        self.part = r.choice(parts) if parts else None

    def render(self, m):
        kind, p = m.parts.get(self.part, (None, None))
        if kind != "merge":
            return []
        marker = "m%d" % self.part
        if not m.uniqueids() or marker in m.info:
            return []
        pvars, pinfo, prows, _ = p
        if any(v in m.info and pinfo[v].kind != m.info[v].kind for v in pvars):
            return []
        pids = {row["id"]: row for row in prows}
        mids = {row["id"] for row in m.rows}
        using_only = [row for row in prows if row["id"] not in mids]
        if len(m.rows) + len(using_only) > m.cap:
            return []
        out = dropenc(m) + refresh(m, self.rng())
        sortrows(m, ["id"])
        out.append("sort id")
        takefile(m, pvars, pinfo, "%s==2" % marker, "%s!=1" % marker)
        known = m.known()
        for row in m.rows:
            u = pids.get(row["id"])
            for v in known:
                if v not in row and v not in ("id",):
                    row[v] = u.get(v) if u is not None else None
            row[marker] = 3 if u is not None else 1
        for u in using_only:
            row = {v: u.get(v) for v in known}
            row[marker] = 2
            m.rows.append(row)
        m.add(marker, Var("known", "byte"))
        out += ["merge id using q%d" % self.part, "rename _merge %s" % marker]
        return out


# A value-label set holds at most this many values (encode past it fails with r(134), "too many
# values"). The model does not know how many distinct texts a formula gives, only that there are
# no more than the observations.
VLMAX = 65536


class Encode(Step):
    def __init__(self, r, m):
        super().__init__(r)
        strs = [v for v in m.vars if m.info[v].kind == "str"]
        self.src = r.choice(strs) if strs else None
        m.lcount = getattr(m, "lcount", 0) + 1
        self.label = m.lcount
        self.decode = r.random() < 0.4

    def render(self, m):
        if self.src not in m.info or m.info[self.src].kind != "str":
            return []
        e = "e%d" % self.label
        if e in m.info:
            return []
        if len(m.rows) > VLMAX:
            # More observations than a set holds values: the encode may succeed or give r(134);
            # either way it leaves nothing the model tracks (a failure makes no variable and no
            # set, as the assertions check).
            return ["capture noisily encode %s, gen(%s) label(L%d)" % (self.src, e, self.label),
                    "local zzrc = _rc",
                    "assert `zzrc' == 0 | `zzrc' == 134",
                    "if `zzrc' == 134 confirm new variable %s" % e,
                    "capture label list L%d" % self.label,
                    "assert `zzrc' == 0 | _rc == 111",
                    "capture drop %s" % e,
                    "capture label drop L%d" % self.label]
        out = ["encode %s, gen(%s) label(L%d)" % (self.src, e, self.label)]
        m.add(e, Var("enc", "long", m.info[self.src].formula))
        if self.decode:
            d = "d%d" % self.label
            if d not in m.info:
                out.append("decode %s, gen(%s)" % (e, d))
                m.add(d, Var("str", "str", m.info[self.src].formula, lineage="str"))
        return out


# ---- programs ------------------------------------------------------------------------------------------

class Program:
    def __init__(self, seed):
        self.seed = seed
        r = random.Random(seed)
        size = r.random()
        if size < 0.2:
            self.n = r.randint(1, 10)
        elif size < 0.55:
            self.n = r.randint(11, 300)
        elif size < 0.85:
            self.n = r.randint(301, 3000)
        elif size < 0.97:
            self.n = r.randint(3001, 20000)
        else:
            self.n = 100000
        # Wide rows (up to a few hundred variables) only where the observations are few.
        self.wide = self.n <= 3000 and r.random() < 0.25
        self.idtype = r.choice(["long", "long", "double"])
        self.memory = r.choice([10, 10, 32, 100])
        m = self.model()
        self.steps = []
        first = Gen(r, m, r.randint(150, 300) if self.wide else r.randint(2, 8))
        first.by = False
        self.steps.append(first)
        first.render(m)
        nsteps = r.randint(4, 10) if self.n >= 20000 else r.randint(6, 24)
        table = [
            (10, lambda: Gen(r, m, r.choice([1, 1, 2, r.randint(3, 40)]))),
            (8, lambda: Replace(r, m)),
            (5, lambda: DropVars(r, m, False)),
            (4, lambda: DropVars(r, m, True)),
            (4, lambda: KeepIf(r, m, True)),
            (4, lambda: KeepIf(r, m, False)),
            (3, lambda: InRange(r, False)),
            (2, lambda: InRange(r, True)),
            (3, lambda: SetObs(r)),
            (5, lambda: Sort(r, m)),
            (5, lambda: MakeKey(r)),
            (3, lambda: MakeStrKey(r)),
            (4, lambda: ByCount(r, m)),
            (4, lambda: Regrow(r, m)),
            (3, lambda: BySort(r, m)),
            (3, lambda: BySample(r, m)),
            (2, lambda: ListKey(r, m)),
            (2, lambda: MergeKey(r, m)),
            (3, lambda: Compress(r, m)),
            (2, lambda: Order(r, m)),
            (3, lambda: Preserve(r)),
            (3, lambda: Restore(r)),
            (3, lambda: SaveUse(r)),
            (3, lambda: Expand(r)),
            (4, lambda: SavePart(r, m)),
            (6, lambda: Append(r, m) if partsof(m, "append") else SavePart(r, m)),
            (4, lambda: SaveMergePart(r, m)),
            (6, lambda: Merge(r, m) if partsof(m, "merge") else SaveMergePart(r, m)),
            (2, lambda: Encode(r, m)),
        ]
        total = sum(w for w, _ in table)
        for _ in range(nsteps):
            x = r.uniform(0, total)
            for w, make in table:
                x -= w
                if x <= 0:
                    break
            step = make()
            self.steps.append(step)
            step.render(m)
        self.steps.append(Restore(r))

    def model(self):
        m = Model(cap=max(2 * self.n, self.n + 60))
        m.memory = self.memory << 20
        m.rows = [{"id": i + 1} for i in range(self.n)]
        m.add("id", Var("known", self.idtype))
        return m

    def dofile(self, keep=None):
        """The program's text (only the steps of keep, by index, when given)."""
        m = self.model()
        lines = ["* random data program, seed %d" % self.seed, "set more off"] + SORTEDOK
        if self.memory != 10:
            lines.append("set memory %dm" % self.memory)
        lines += ["set obs %d" % self.n, "gen %s id = _n" % self.idtype]
        lines += checks(m, random.Random(self.seed))
        for i, step in enumerate(self.steps):
            if keep is not None and i not in keep and i != len(self.steps) - 1:
                continue
            body = step.render(m)
            if not body:
                continue
            lines.append("* step %d" % i)
            # Now and then the step's lines run as one command, inside a loop of one pass, so
            # that nothing the command loop does between commands (packing the rows, giving
            # back pages) comes between them.
            if len(body) > 1 and random.Random(step.seed ^ 0x2545f491).random() < 0.3:
                body = ["forvalues pass = 1/1 {"] + body + ["}"]
            lines += body
            lines += checks(m, random.Random(step.seed ^ 0x5bd1e995))
        lines += ["save final, replace", 'display "program complete"']
        return "\n".join(lines) + "\n"


def checks(m, r):
    """The assertions that the data are what the model says."""
    n = len(m.rows)
    out = ["assert _N == %d" % n]
    if n == 0:
        return out
    # Each formula against its variable, a few to a line.
    line = []
    for v in m.formulas():
        var = m.info[v]
        if var.kind == "enc":
            out += ["decode %s, gen(zzchk)" % v, "assert zzchk == %s" % var.formula, "drop zzchk"]
            continue
        line.append("%s==%s" % (v, var.formula))
        # (a line's expression holds a few hundred literals, and 512 bytes of text ones)
        if sum(len(x) for x in line) > 600 or len(line) >= 8:
            out.append("assert " + " & ".join(line))
            line = []
    if line:
        out.append("assert " + " & ".join(line))
    # The markers at a few observations (the first and the last among them), and their sums.
    known = m.known()
    places = sorted({1, n} | {r.randint(1, n) for _ in range(3)})
    for p in places:
        row = m.rows[p - 1]
        out.append("assert " + " & ".join("%s[%d]==%s" % (v, p, lit(m.val(row, v))) for v in known))
    for v in known:
        if m.info[v].gentype.startswith("str"):
            out.append('quietly count if %s != ""' % v)
            out.append("assert r(N)==%d" % sum(1 for row in m.rows if m.val(row, v) != ""))
            continue
        vals = [row[v] for row in m.rows if row.get(v) is not None and not isinstance(row[v], XM)]
        out.append("quietly summarize %s" % v)
        out.append("assert r(N)==%d & r(sum)==%d" % (len(vals), sum(vals)))
    # The order the sort order claims (sortedok, defined at the start).
    out.append("sortedok")
    return out


# The data are in the order the sort order names: each observation after the one before it in
# the first variable, or the same there and after it (or the same) in those that follow.
SORTEDOK = """program define sortedok
    local sb : sortedby
    local n : word count `sb'
    if `n' == 0 exit
    local e ""
    local close ""
    local i 0
    foreach v of local sb {
        local i = `i' + 1
        if `i' < `n' {
            local e "`e'`v'[_n-1] < `v' | (`v'[_n-1] == `v' & ("
            local close "`close'))"
        }
        else local e "`e'`v'[_n-1] <= `v'`close'"
    }
    assert _n == 1 | (`e')
end""".split("\n")


# ---- running ---------------------------------------------------------------------------------------------

def zero_stamp(data):
    """A dataset file with its time stamp blanked (bytes 91-108 of the header)."""
    if len(data) > 109 and data[0] in (113, 114, 115):
        return data[:91] + b"\0" * 18 + data[109:]
    return data


def run_one(program, text, work, plain):
    """Runs the do-file in a fresh folder: (failure text or None, log, {file: bytes})."""
    if os.path.isdir(work):
        shutil.rmtree(work)
    os.makedirs(os.path.join(work, os.path.dirname(LINKED[1])))
    os.symlink(LINKED[1], os.path.join(work, LINKED[0]))
    with open(os.path.join(work, "prog.do"), "w") as f:
        f.write(text)
    env = dict(os.environ)
    if plain:
        env["DORIR_PLAIN"] = "all"
    else:
        env.pop("DORIR_PLAIN", None)
    with subprocess.Popen([program, "-q", "-b", "do", "prog.do"], cwd=work, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE) as p:
        try:
            _, stderr = p.communicate(timeout=900)
        except BaseException as e:
            # A run past its time, or this script ending: the program ends in order, its temporary
            # files with it (killed if it does not).
            p.terminate()
            try:
                p.communicate(timeout=30)
            except subprocess.TimeoutExpired:
                p.kill()
            if isinstance(e, subprocess.TimeoutExpired):
                return "timed out", "", {}
            raise
    log = ""
    logpath = os.path.join(work, "prog.log")
    if os.path.exists(logpath):
        with open(logpath, errors="replace") as f:
            log = f.read()
    files = {}
    for name in sorted(os.listdir(work)):
        # (the link of LINKED leads nowhere until a save through it)
        if name.endswith(".dta") and os.path.exists(os.path.join(work, name)):
            with open(os.path.join(work, name), "rb") as f:
                files[name] = zero_stamp(f.read())
    fail = None
    if p.returncode != 0 or "program complete" not in log or stderr:
        where = ""
        steps = re.findall(r"^\. \* step (\d+)", log, re.M)
        if steps:
            where = " at step %s" % steps[-1]
        tail = "\n".join(log.rstrip().split("\n")[-12:])
        fail = "exit status %d%s\n%s\n%s" % (p.returncode, where, stderr.decode(errors="replace")[-3000:], tail)
    elif not os.path.islink(os.path.join(work, LINKED[0])) or os.readlink(os.path.join(work, LINKED[0])) != LINKED[1]:
        fail = "the link %s no longer leads to %s" % LINKED
    return fail, log, files


def outcome(program, prog, keep, work, plain):
    """None when the program passes (both ways with plain), else what failed."""
    text = prog.dofile(keep)
    fail, log, files = run_one(program, text, os.path.join(work, "fast"), False)
    if fail:
        return "with the fast paths: " + fail
    if not plain:
        return None
    pfail, plog, pfiles = run_one(program, text, os.path.join(work, "plain"), True)
    if pfail:
        return "with the fast paths off: " + pfail
    if plog != log:
        a, b = log.split("\n"), plog.split("\n")
        k = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
        return "the logs differ at line %d:\n  fast:  %s\n  plain: %s" % (
            k + 1, a[k] if k < len(a) else "(end)", b[k] if k < len(b) else "(end)")
    for name in sorted(set(files) | set(pfiles)):
        if files.get(name) != pfiles.get(name):
            return "the files %s differ between the fast and the plain runs" % name
    return None


def reduce(program, prog, work, plain, first):
    """The fewest steps (greedy, then one at a time) that still fail, and a smaller size."""
    keep = list(range(len(prog.steps) - 1))
    last = first
    chunk = max(1, len(keep) // 2)
    while chunk >= 1:
        i = 0
        changed = False
        while i < len(keep):
            trial = keep[:i] + keep[i + chunk:]
            why = outcome(program, prog, set(trial), work, plain)
            if why:
                keep, last, changed = trial, why, True
            else:
                i += chunk
        if not changed:
            chunk //= 2
    # Fewer observations, while it still fails.
    while prog.n > 1:
        smaller = copy.copy(prog)
        smaller.n = max(1, prog.n // 2)
        why = outcome(program, smaller, set(keep), work, plain)
        if not why:
            break
        prog, last = smaller, why
    return prog, set(keep), last


def seedrange(text):
    a, _, b = text.partition("-")
    return range(int(a), int(b or a) + 1)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="verb", required=True)
    for verb in ("run",):
        p = sub.add_parser(verb)
        p.add_argument("program")
        p.add_argument("--seeds", required=True)
        p.add_argument("--plain", action="store_true", help="run each program with the fast paths off too")
        p.add_argument("--work", default=None)
        p.add_argument("--minutes", type=float, default=None)
        p.add_argument("--no-reduce", action="store_true")
    s = sub.add_parser("show")
    s.add_argument("seed", type=int)
    args = ap.parse_args()
    if args.verb == "show":
        sys.stdout.write(Program(args.seed).dofile())
        return 0
    # The program as named from the folder the command was started in (each run starts it from
    # a folder of its own); a bare name is looked for on PATH.
    program = os.path.abspath(args.program) if os.sep in args.program else shutil.which(args.program)
    if not program or not os.access(program, os.X_OK) or os.path.isdir(program):
        print("dataprog.py: no program %s" % args.program, file=sys.stderr)
        return 2
    # A folder of its own goes however the run ends (a failure, an error of this script, Ctrl-C,
    # a termination signal); in a folder given with --work the folders of failing seeds stay.
    ending.end_in_order_on_signals()
    own = args.work is None
    work = tempfile.mkdtemp(prefix="dataprog") if own else os.path.abspath(args.work)
    try:
        start = time.time()
        failed = []
        ran = 0
        for seed in seedrange(args.seeds):
            if args.minutes is not None and time.time() - start > 60 * args.minutes:
                break
            prog = Program(seed)
            why = outcome(program, prog, None, os.path.join(work, str(seed)), args.plain)
            ran += 1
            if why:
                failed.append(seed)
                print("seed %d fails: %s" % (seed, why), flush=True)
                if not args.no_reduce:
                    small, keep, why = reduce(program, prog, os.path.join(work, "reduce"), args.plain, why)
                    print("reduced (%d observations): %s\n%s" % (small.n, why, small.dofile(keep)), flush=True)
            else:
                shutil.rmtree(os.path.join(work, str(seed)), ignore_errors=True)
    finally:
        if own:
            shutil.rmtree(work, ignore_errors=True)
    print("%d programs, %d failing%s" % (ran, len(failed), (": " + " ".join(map(str, failed))) if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
