#!/usr/bin/python3
"""The structure counts' check (scripts/structure-counts.sh --check LIMITS), whose limits stand at
their counts: it passes the tree and its build with scripts/structure-limits.txt; with a limit
above its count it fails, saying to lower the limit to the count, and with one below it fails
too; on a copy of the tree (at a path with a blank in it) with a literal return code added to a
handler and a global saved into a local and put back by hand it fails naming both counts, while
a global kept by a cursor that moves on is no such pair; globals saved from std::exchange, into a
brace-initialised local and put back in a branch are counted, and the failure names each at its
file and line; a limits file that names a count not taken (the static registrations without a
build of the tree) fails.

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
    r = subprocess.run(["bash", os.path.join(top, "scripts/structure-counts.sh"), "--build", build, "--check", path],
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
