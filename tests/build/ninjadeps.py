"""Builds in a folder whose path holds an apostrophe, & and blanks, # and $ (which the compiler
escapes in its dependency files) and letters outside ASCII: a small project of two sources and a
header, built with Ninja through scripts/ninjadeps.py, builds nothing the second time, and after
the header changes it compiles only the source that includes it. The same project built without
it compiles everything again each time with a Ninja that cuts such paths (Debian 12's 1.11.1): a
planted case that shows the fixture still finds the fault, where that Ninja is the one there.

    ninjadeps.py NINJADEPS.PY CMAKE WORKDIR"""
import os
import re
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
import ending  # noqa: E402

FILES = {
    "src/uses.cpp": '#include "shared.h"\nint uses() { return SHARED; }\n',
    "src/main.cpp": "int uses();\nint main() { return uses() - 1; }\n",
    "src/shared.h": "#define SHARED 1\n",
}
LISTS = """cmake_minimum_required(VERSION 3.20)
project(deps CXX)
if(LAUNCH)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${PYTHON} ${LAUNCH})
endif()
add_executable(deps src/main.cpp src/uses.cpp)
"""


def compiled(cmake, build):
    """The sources a build of BUILD compiled."""
    p = subprocess.run([cmake, "--build", build], capture_output=True, text=True)
    if p.returncode != 0:
        raise AssertionError(f"the build failed:\n{p.stdout}{p.stderr}")
    return sorted(re.findall(r"Building CXX object \S+/src/(\S+)\.o", p.stdout))


def project(root, cmake, launch):
    for name, text in FILES.items():
        os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
        with open(os.path.join(root, name), "w") as f:
            f.write(text)
    with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
        f.write(LISTS)
    build = os.path.join(root, "build")
    args = [cmake, "-S", root, "-B", build, "-G", "Ninja", f"-DPYTHON={sys.executable}"]
    if launch:
        args.append(f"-DLAUNCH={launch}")
    p = subprocess.run(args, capture_output=True, text=True)
    if p.returncode != 0:
        raise AssertionError(f"cmake failed:\n{p.stdout}{p.stderr}")
    compiled(cmake, build)
    return build


def check(launch, cmake, work):
    faults = []
    try:
        place = os.path.join(work, "l'été d'un dossier #2 $x & co")
        build = project(os.path.join(place, "with"), cmake, launch)
        again = compiled(cmake, build)
        if again:
            faults.append(f"a second build compiled {again}")
        time.sleep(1.1)  # a newer time stamp on file systems that count seconds
        os.utime(os.path.join(place, "with", "src", "shared.h"))
        after = compiled(cmake, build)
        if after != ["uses.cpp"]:
            faults.append(f"after the header changed the build compiled {after}, not uses.cpp alone")
        if compiled(cmake, build):
            faults.append("a build after that one compiled again")
        ninja = subprocess.run(["ninja", "--version"], capture_output=True, text=True).stdout.strip()
        if ninja.startswith("1.11."):
            plain = project(os.path.join(place, "without"), cmake, None)
            if not compiled(cmake, plain):
                faults.append(f"planted: without scripts/ninjadeps.py Ninja {ninja} built nothing the second "
                              "time: the fixture no longer shows the fault")
    except AssertionError as e:
        faults.append(str(e))
    return faults


if __name__ == "__main__":
    launch, cmake = os.path.abspath(sys.argv[1]), sys.argv[2]
    sys.exit(ending.faults_in(os.path.abspath(sys.argv[3]), lambda work: check(launch, cmake, work)))
