#!/usr/bin/python3
"""The structure counts' check (scripts/structure-counts.sh --check LIMITS), whose limits stand at
their counts: it passes the tree and its build with scripts/structure-limits.txt; with a limit
above its count it fails, saying to lower the limit to the count, and with one below it fails
too; on a copy of the tree (at a path with a blank in it) with a literal return code added to a
handler and a global saved into a local and put back by hand it fails naming both counts, while
a global kept by a cursor that moves on is no such pair; globals saved from std::exchange, into a
brace-initialised local and put back in a branch are counted, and the failure names each at its
file and line; so are the other shapes of both (a code as a branch of a ?:, in parentheses,
through a cast, thrown through throwrc or the error type, named with its name in rccodes.inc; a
global saved through a cast, by a lambda's capture, over a begin and an end,
qualified, by std::swap twice), but not what looks like them; a limits file that names a count
not taken (the static registrations without a build of the tree) fails.

    tests/layers/counts.py TOP BUILD
"""
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import treecopy  # noqa: E402

COPIED = ["engine", "vuro", "commands", "console", "winsys", "shell", "dialogs", "dorirwx", "include", "scripts"]


def limits():
    """The limits file of the tree: {key: limit}, in its order."""
    out = {}
    with open(os.path.join(TOP, "scripts/structure-limits.txt")) as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if line:
                out[line[0]] = int(line[1])
    return out


def run(top, build, table, where):
    path = os.path.join(where, "limits.txt")
    with open(path, "w") as f:
        f.write("".join(f"{k} {v}\n" for k, v in table.items()))
    r = subprocess.run(["bash", os.path.join(top, "scripts/structure-counts.sh"), "--build", build, "--list", "--check", path],
                       capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def plant(path, text):
    """Puts text before the namespace's closing line at the end of a source."""
    with open(path) as f:
        src = f.read()
    tail = "}  // namespace dorir\n"
    assert src.endswith(tail), f"{path} no longer ends its namespace last"
    with open(path, "w") as f:
        f.write(src[:-len(tail)] + text + "\n" + tail)


def plant_lines(path, text):
    """plant() that gives the number of the line before the planted text."""
    with open(path) as f:
        first = f.read().count("\n") - 1
    plant(path, text)
    return first


def shapes(tmp, base, source):
    """Cases of the other shapes a literal return code and a global kept by hand take, each named
    at its file and line, beside the shapes that look like them and are none."""
    tree = os.path.join(tmp, "a tree of shapes")
    treecopy.copy(TOP, tree, COPIED)
    # Literal codes: a branch of a ?:, in parentheses, through a cast. None: a literal in the
    # condition or inside a computed value, a code given to a call, small literals of a ?: (kinds
    # and widths), a ?: of 0 and the code in force.
    at = plant_lines(os.path.join(tree, "commands/data/sortcmd.cpp"),
                     "static int plantedcodes(int rc, int n) {\n"
                     "    if (n == 1) return rc ? rc : 198;\n"
                     "    if (n == 2) return (198);\n"
                     "    if (n == 3) return static_cast<int>(111);\n"
                     "    if (n == 4) return n > 198 ? n : 0;\n"
                     "    if (n == 5) return (n + 198);\n"
                     "    if (n == 6) return static_cast<int>(n * 111);\n"
                     "    if (n == 7) return plantedcodes(198, n) ? rc : plantedcodes(rc, 111);\n"
                     "    if (n == 8) return n == 3 ? 2 : 5;\n"
                     "    return rc ? rc : 0;\n"
                     "}\n")
    codes = [f"commands/data/sortcmd.cpp:{at + k}: returns {v}" for k, v in ((2, 198), (3, 198), (4, 111))]
    notcodes = [f"commands/data/sortcmd.cpp:{at + k}: returns" for k in range(5, 11)]
    # Codes thrown as literals, given to throwrc or to the error type, each named with the name
    # rccodes.inc gives it. None: a code in force, one computed, small literals of a ?:, a call.
    at = plant_lines(os.path.join(tree, "commands/data/sortcmd.cpp"),
                     "static void plantedthrows(int rc, int n) {\n"
                     "    if (n == 1) throwrc(103);\n"
                     "    if (n == 2) throw rcerror{908};\n"
                     "    if (n == 3) throw rcerror{.rc = 198};\n"
                     "    if (n == 4) throwrc(static_cast<int>(111));\n"
                     "    if (n == 5) throwrc(rc);\n"
                     "    if (n == 6) throwrc(n + 103);\n"
                     "    if (n == 7) throw rcerror{rc ? rc : 2};\n"
                     "    throwrc(plantedcodes(198, n));\n"
                     "}\n")
    codes += [f"commands/data/sortcmd.cpp:{at + k}: throws {v}" for k, v in (
        (2, "103 (RC_TOOMANYVARS)"), (3, "908 (RC_MATSIZE)"), (4, "198 (RC_SYNTAX)"), (5, "111 (RC_NOTFOUND)"))]
    notcodes += [f"commands/data/sortcmd.cpp:{at + k}: throws" for k in range(6, 10)]
    # Globals kept by hand: saved through a cast, by a lambda's capture, over a begin and an end,
    # qualified, and by std::swap twice. None: a cursor taken through a cast or qualified, a
    # captured copy stepped before it is written back, a file's variable that is stepped, a swap
    # that moves a value in once and two locals swapped twice.
    dm = os.path.join(tree, "engine/data/dm.cpp")
    at = plant_lines(dm, "void plantedcast() {\n    const int old = static_cast<int>(nobs);\n    nobs = 0;\n    nobs = old;\n}\n"
                         "void plantedlambda() {\n    auto back = [saved = nobs] { nobs = saved; };\n    nobs = 0;\n    back();\n}\n"
                         "static int plantedsaved = 0;\n"
                         "void plantedbegin() {\n    plantedsaved = nobs;\n    nobs = 0;\n}\n"
                         "void plantedend() { nobs = plantedsaved; }\n"
                         "void plantedqualified() {\n    const int saved = dorir::nobs;\n    dorir::nobs = 0;\n"
                         "    dorir::nobs = saved;\n}\n"
                         "void plantedswap() {\n    int saved = 0;\n    std::swap(saved, nobs);\n    std::swap(nobs, saved);\n}\n"
                         "void plantedcursors() {\n    int at = static_cast<int>(nobs);\n    at++;\n    nobs = at;\n"
                         "    int next = dorir::nobs;\n    next += 2;\n    dorir::nobs = next;\n"
                         "    auto grow = [n = nobs]() mutable { n++; nobs = n; };\n    grow();\n"
                         "    int fresh = 0;\n    std::swap(fresh, nobs);\n"
                         "    int a = 0, b = 1;\n    std::swap(a, b);\n    std::swap(a, b);\n}\n"
                         "static int plantedcount = 0;\n"
                         "void plantedstart() { plantedcount = nobs; }\n"
                         "void plantedstep() { plantedcount++; }\n"
                         "void plantedfinish() { nobs = plantedcount; }\n")
    keep = "(keep<T> of engine/base/guards.h keeps it for the scope)"
    kept = [f"engine/data/dm.cpp:{at + 2}: nobs saved into old and put back by hand at line {at + 4} {keep}",
            f"engine/data/dm.cpp:{at + 7}: nobs saved into saved by a lambda's capture and put back by hand at line "
            f"{at + 7} {keep}",
            f"engine/data/dm.cpp:{at + 13}: nobs saved into plantedsaved and put back by hand at line {at + 16} {keep}",
            f"engine/data/dm.cpp:{at + 18}: dorir::nobs saved into saved and put back by hand at line {at + 20} {keep}",
            f"engine/data/dm.cpp:{at + 24}: nobs swapped into saved and swapped back by hand at line {at + 25} {keep}"]
    lit, hand = base["return-literal"], base["hand-kept-globals"]
    listed = os.path.join(tmp, "no build")
    return [("a copy with literal codes and globals kept by hand in their other shapes", tree, listed, source, 1,
             notcodes + [f"engine/data/dm.cpp:{at + k}: " for k in range(27, 46)],
             [f"return-literal: {lit + 7} is above its limit {lit}",
              f"hand-kept-globals: {hand + 5} is above its limit {hand}"] + kept + codes)]


def main():
    global TOP
    TOP, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    bad = 0
    base = limits()
    with tempfile.TemporaryDirectory(prefix="dorir counts.") as tmp:
        cases = []
        # The tree as it is.
        cases.append(("the tree and its limits", TOP, build, dict(base), 0, ["structure count"], []))
        # A limit above its count and one below it.
        table = dict(base)
        table["return-literal"] += 1
        table["parse-globals"] -= 1
        lit, glob = base["return-literal"], base["parse-globals"]
        cases.append(("a limit above its count and one below it", TOP, build, table, 1, [],
                      [f"return-literal: {lit} is below its limit {lit + 1}: the count fell, so lower its limit in "
                       f"limits.txt to {lit}", f"parse-globals: {glob} is above its limit {glob - 1}"]))
        # A copy with a literal return code in a handler and a global kept by hand; a cursor that
        # moves on and is written back is none.
        tree = os.path.join(tmp, "a tree")
        treecopy.copy(TOP, tree, COPIED)
        plant(os.path.join(tree, "commands/data/sortcmd.cpp"),
              "static int plantedcheck(const cmdline& line) {\n    if (line.nvars == 0) return 198;\n    return 0;\n}\n")
        plant(os.path.join(tree, "engine/data/sort.cpp"),
              "void plantedkeep() {\n    int saved = nobs;\n    nobs = 0;\n    nobs = saved;\n}\n"
              "void plantedcursor() {\n    int at = nobs;\n    at++;\n    nobs = at;\n}\n")
        source = {k: v for k, v in base.items() if k not in ("static-registrations", "engine-service-edges")}
        cases.append(("a copy with a literal code and a global kept by hand", tree, os.path.join(tmp, "no build"),
                      source, 1, [],
                      [f"return-literal: {lit + 1} is above its limit {lit}",
                       f"hand-kept-globals: {base['hand-kept-globals'] + 1} is above its limit {base['hand-kept-globals']}"]))
        # Globals kept by hand in the other shapes a save takes: from std::exchange, and
        # brace-initialised; and one put back in a branch. The failure names each place.
        tree2 = os.path.join(tmp, "another tree")
        treecopy.copy(TOP, tree2, COPIED)
        dm = os.path.join(tree2, "engine/data/dm.cpp")
        with open(dm) as f:
            first = f.read().count("\n") - 1
        plant(dm, "void plantedexchange(int n) {\n    const int saved = std::exchange(nobs, n);\n    nobs = saved;\n}\n"
                  "void plantedbrace() {\n    const int saved{nobs};\n    nobs = 0;\n    nobs = saved;\n}\n"
                  "void plantedbranch(bool b) {\n    int saved = nobs;\n    nobs = 0;\n    if (b) {\n        nobs = saved;\n"
                  "    }\n}\n")
        kept = base["hand-kept-globals"]
        cases.append(("a copy with globals kept by hand from std::exchange, brace-initialised and put back in a branch",
                      tree2, os.path.join(tmp, "no build"), source, 1, [],
                      [f"hand-kept-globals: {kept + 3} is above its limit {kept}"] +
                      [f"engine/data/dm.cpp:{first + at}: nobs saved into saved and put back by hand at line {first + back} "
                       "(keep<T> of engine/base/guards.h keeps it for the scope)"
                       for at, back in ((2, 3), (6, 8), (11, 14))]))
        cases += shapes(tmp, base, source)
        # A count that is not taken.
        cases.append(("the static registrations without a build", TOP, os.path.join(tmp, "no build"),
                      {"static-registrations": base["static-registrations"]}, 1, [],
                      ["static-registrations: no such count (or not taken)"]))
        os.makedirs(os.path.join(tmp, "no build"))
        for what, top, b, table, status, absent, texts in cases:
            rc, out = run(top, b, table, tmp)
            missing = [t for t in texts if t not in out]
            present = [a for a in absent if re.search(re.escape(a), out)]
            if (rc != 0) != bool(status) or missing or present:
                print(f"{what}: exit status {rc}, expected {'a failure' if status else 0}"
                      + "".join(f"\n  not said: {t}" for t in missing)
                      + "".join(f"\n  said: {a}" for a in present) + f"\n--- output:\n{out[-3000:]}")
                bad = 1
    return bad


if __name__ == "__main__":
    sys.exit(main())
