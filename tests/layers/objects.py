#!/usr/bin/python3
"""The object check (scripts/check-layers.sh --objects BUILD) on builds made up here, in a folder
whose path has a blank in it: it fails on a build that maps none of the tree's sources (an empty
compile_commands.json, and the build of another clone) and on one that leaves a source out,
naming it; it reads a whole build (without the Qt backend too) and passes it, saying how many
objects it read; it names an object that refers to a symbol of a higher floor, and one that
defines a function that a header of a lower floor declares (but another overload of its name).

    tests/layers/objects.py TOP
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import ending  # noqa: E402

ROOTS = ("engine", "vuro", "commands", "console", "winsys", "shell", "dialogs", "dorirwx")


def sources(top):
    out = []
    for r in ROOTS:
        for d, _, fs in os.walk(os.path.join(top, r)):
            out += [os.path.relpath(os.path.join(d, f), top) for f in fs if f.endswith((".cpp", ".c"))]
    return sorted(out)


def main():
    ending.end_in_order_on_signals()
    top = os.path.abspath(sys.argv[1])
    cxx = shutil.which("c++") or shutil.which("g++") or shutil.which("clang++")
    if not cxx:
        print("no C++ compiler on the PATH")
        return 1
    tree = sources(top)
    bad = 0
    with tempfile.TemporaryDirectory(prefix="dorir objects.") as tmp:
        # Three objects: one that defines nothing, one of the kernel that defines a function and
        # one of the data floor that calls it.
        objs = {}
        for name, text in (("none", ""),
                           ("up", "namespace dorir { int planted_up() { return 1; } }\n"),
                           ("use", "namespace dorir { int planted_up(); int planted_use() { return planted_up(); } }\n"),
                           ("spout", "namespace dorir { int dupblnk(int n) { return n; } }\n"),
                           ("getrec", "namespace dorir { struct recbufdf; int getrec(recbufdf*, int) { return 0; } }\n")):
            src = os.path.join(tmp, name + ".cpp")
            with open(src, "w") as f:
                f.write(text)
            objs[name] = os.path.join(tmp, name + ".o")
            subprocess.run([cxx, "-c", src, "-o", objs[name]], check=True)

        def build(name, files, root=top, special=None):
            """A build folder whose compile_commands.json maps files (paths below root) to objects,
            each a copy of the object special gives it (the empty one by default)."""
            b = os.path.join(tmp, name)
            os.makedirs(os.path.join(b, "o"))
            entries = []
            for k, rel in enumerate(files):
                o = os.path.join("o", f"{k}.o")
                shutil.copy(objs[(special or {}).get(rel, "none")], os.path.join(b, o))
                entries.append({"directory": b, "file": os.path.join(root, rel),
                                "command": f"c++ -c {os.path.join(root, rel)} -o {o}"})
            with open(os.path.join(b, "compile_commands.json"), "w") as f:
                json.dump(entries, f)
            return b

        cases = [
            ("an empty list", build("empty", []), 1, "maps none of the"),
            ("the build of another clone", build("other", tree, root=os.path.join(tmp, "other clone")), 1,
             "maps none of the"),
            ("a build that leaves a source out", build("part", [s for s in tree if s != "engine/data/sort.cpp"]), 1,
             "engine/data/sort.cpp: no object in"),
            ("a whole build", build("whole", tree), 0, f"({len(tree)} objects of {len(tree)} sources read"),
            ("a whole build without the Qt backend", build("noqt", [s for s in tree if not s.startswith("winsys/qt/")]),
             0, "objects of"),
            ("an object that refers to a higher floor",
             build("upward", tree, special={"engine/data/sort.cpp": "use", "engine/kernel/dispatch.cpp": "up"}), 1,
             "engine/data/sort.cpp: refers to dorir::planted_up(), defined in engine/kernel/dispatch.cpp "
             "(floor 'kernel' above 'data')"),
            # A function of an engine header defined on a higher floor; another overload of a
            # name that a lower header declares (getrec of the text records, beside that of the
            # dataset file's readers) is none.
            ("a function of a lower floor's header defined above it",
             build("offfloor", tree, special={"engine/kernel/dispatch.cpp": "spout",
                                              "engine/files/text/records.cpp": "getrec"}), 1,
             "engine/kernel/dispatch.cpp: defines dupblnk, declared in engine/output/spout.h:", "getrec"),
        ]
        for what, b, status, text, *absent in cases:
            run = subprocess.run(["bash", os.path.join(top, "scripts/check-layers.sh"), "--objects", b],
                                 capture_output=True, text=True)
            out = run.stdout + run.stderr
            if (run.returncode != 0) != bool(status) or text not in out or any(a in out for a in absent):
                print(f"{what}: exit status {run.returncode}, expected {'a failure' if status else 0} "
                      f"saying {text!r}{''.join(f' and not {a!r}' for a in absent)}\n--- output:\n{out}")
                bad = 1
    return bad


if __name__ == "__main__":
    sys.exit(main())
