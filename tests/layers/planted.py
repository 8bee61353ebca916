#!/usr/bin/python3
"""The include check (scripts/check-layers.sh) on a copy of the tree with faults planted in it:
it names each upward include of a service, an include of the commands layer from a floor, a
handler file left on an engine floor and a file of the commands layer that is no handler file,
and nothing else; a handler's include of a higher floor stays allowed.

    tests/layers/planted.py TOP
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True

# What the check reads: the sources, the scripts it runs, the pages it compares.
COPIED = ["engine", "vuro", "commands", "console", "winsys", "shell", "dialogs", "dorirwx", "include",
          "scripts", "tests/unit", "README.md", "docs"]


def plant_include(path, include):
    """Puts the include before the file's first include; returns its line number."""
    with open(path) as f:
        lines = f.read().split("\n")
    at = next(i for i, l in enumerate(lines) if l.startswith("#include"))
    lines.insert(at, f'#include "{include}"')
    with open(path, "w") as f:
        f.write("\n".join(lines))
    return at + 1


def main():
    top = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="dorir-layers.") as tmp:
        for p in COPIED:
            src = os.path.join(top, p)
            if os.path.isdir(src):
                shutil.copytree(src, os.path.join(tmp, p), ignore=shutil.ignore_patterns("__pycache__"))
            elif os.path.exists(src):
                shutil.copy2(src, os.path.join(tmp, p))

        def at(rel):
            return os.path.join(tmp, rel)

        expected = set()
        # A service on the data floor that includes the estimation floor.
        n = plant_include(at("engine/data/sort.cpp"), "engine/estimation/framework/coeftab.h")
        expected.add(f"engine/data/sort.cpp:{n}: includes engine/estimation/framework/coeftab.h "
                     "from floor 'estimation' above 'data'")
        # A service of Vuro that includes the kernel, above it.
        n = plant_include(at("vuro/compiler/vurosvc.cpp"), "engine/kernel/dispatch.h")
        expected.add(f"vuro/compiler/vurosvc.cpp:{n}: includes engine/kernel/dispatch.h "
                     "from floor 'kernel' above 'vuro/compiler'")
        # A header of the commands layer included from the kernel, below it.
        os.makedirs(at("commands/kernel"), exist_ok=True)
        with open(at("commands/kernel/planted.h"), "w") as f:
            f.write("#pragma once\n")
        n = plant_include(at("engine/kernel/dispatch.cpp"), "commands/kernel/planted.h")
        expected.add(f"engine/kernel/dispatch.cpp:{n}: includes commands/kernel/planted.h "
                     "from floor 'commands' above 'kernel'")
        # Handlers may include any floor: the shell from a handler of the data floor's commands.
        plant_include(at("commands/data/sortcmd.cpp"), "shell/cmdview.h")
        # A handler file left among the services, in engine/ and in vuro/.
        for rel in ("engine/data/plantedcmd.cpp", "vuro/ops/plantedcmds.cpp"):
            with open(at(rel), "w") as f:
                f.write("// planted\n")
            expected.add(f"{rel}: a handler file on an engine floor (the engine's handlers stand in "
                         "commands/, in the folder of the floor they serve)")
        # A service among the handlers.
        with open(at("commands/data/planted.cpp"), "w") as f:
            f.write("// planted\n")
        expected.add("commands/data/planted.cpp: a file of the commands layer that is no handler file "
                     "(<name>cmd.cpp or <name>cmds.cpp; a service stands on its floor)")

        run = subprocess.run(["bash", at("scripts/check-layers.sh")], cwd=tmp, capture_output=True, text=True)
        found = {l for l in run.stdout.splitlines() if re.match(r"[\w./-]+(:\d+)?: ", l)}
        bad = 0
        if run.returncode == 0:
            print("check-layers passed a tree with planted faults")
            bad = 1
        for l in sorted(expected - found):
            print(f"not reported: {l}")
            bad = 1
        for l in sorted(found - expected):
            print(f"reported but not planted: {l}")
            bad = 1
        if bad:
            print("--- output of check-layers:\n" + run.stdout + run.stderr)
        return bad


if __name__ == "__main__":
    sys.exit(main())
