"""The test command (scripts/test.sh) on a copy of itself whose steps are stand-ins: each case
makes one step fail (the stand-ins of deps.sh, the checks, cmake, ctest and the unit program read
FAIL_AT) and checks that the last line names that step and that the exit status is the step's;
with no step failing the last line says that all the tests ctest counted passed, and how many it
skipped; a Break during ctest ends it with the same last line. DORIR_JOBS reaches every build and
ctest, and a value that is no number of jobs stops the command before it starts anything; the same
holds for the build of scripts/run.sh, which then starts the program with the arguments given.

    testcommand.py TEST.SH WORKDIR"""
import os
import shutil
import signal
import stat
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
import ending  # noqa: E402

# A stand-in: records its name and arguments, fails when FAIL_AT names it, and prints OUTPUT.
STANDIN = """#!/bin/sh
echo "{name} $*" >> "$CALLS"
{output}
[ "$FAIL_AT" = "{name}" ] && exit {status}
exit 0
"""
CTEST_OUT = """[ -n "$SLOW" ] && sleep 30
printf '%s\\n' "100% tests passed, 0 tests failed out of 7" "" \\
  "The following tests did not run:" "\t  3 - net/tls (Skipped)" "\t  5 - print/cups (Skipped)" """

# The step each stand-in's failure stops, as the last line names it.
STEPS = [
    ("deps", "installing what is missing (scripts/deps.sh)"),
    ("layers", "the include check (scripts/check-layers.sh)"),
    ("configure-test", "the sanitized build (build/test)"),
    ("build-test", "the sanitized build (build/test)"),
    ("objects", "the check of what the build resolved (scripts/check-layers.sh --objects)"),
    ("resets", "the resetters' check (scripts/check-resets.sh)"),
    ("configure-rel", "the optimised build (build/rel)"),
    ("build-rel", "the optimised build (build/rel)"),
    ("ctest", "the tests (ctest)"),
    ("unit", "the unit tests shuffled and repeated (DORIR_SHUFFLE_SEED=17 repeats them)"),
    ("counts", "the structure counts (scripts/structure-counts.sh)"),
]


def script(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def tree(work, test_sh):
    """A tree holding scripts/test.sh and stand-ins for everything it runs; returns its PATH."""
    top = os.path.join(work, "tree")
    os.makedirs(os.path.join(top, "scripts"))
    # The scripts that build read DORIR_JOBS through scripts/jobs.sh.
    for name in ("test.sh", "run.sh", "jobs.sh"):
        shutil.copy(os.path.join(os.path.dirname(test_sh), name), os.path.join(top, "scripts", name))
    for name, file in (("deps", "deps.sh"), ("resets", "check-resets.sh"), ("counts", "structure-counts.sh")):
        script(os.path.join(top, "scripts", file), STANDIN.format(name=name, output="", status=3))
    # check-layers.sh is the include check, and with --objects the check of the build.
    script(os.path.join(top, "scripts", "check-layers.sh"),
           '#!/bin/sh\ncase "$1" in --objects) n=objects;; *) n=layers;; esac\n'
           'echo "$n $*" >> "$CALLS"\n[ "$FAIL_AT" = "$n" ] && exit 4\nexit 0\n')
    bin_dir = os.path.join(work, "bin")
    os.makedirs(bin_dir)
    # cmake: configure (-S ... -B DIR) or build (--build DIR), of build/test, build/rel or
    # build/release (whose program is the unit stand-in).
    script(os.path.join(bin_dir, "cmake"),
           '#!/bin/sh\nif [ "$1" = --build ]; then what=build; dir=$2; else what=configure; dir=$4; fi\n'
           'case "$dir" in */build/rel) n=$what-rel;; */build/release) n=$what-release;; *) n=$what-test;; esac\n'
           'echo "$n $*" >> "$CALLS"\nmkdir -p "$dir/bin" "$dir/tests"\n'
           'cp "$UNIT" "$dir/bin/dorir_unit"\ncp "$UNIT" "$dir/bin/dorir-wx"\n[ "$FAIL_AT" = "$n" ] && exit 5\nexit 0\n')
    script(os.path.join(bin_dir, "ctest"), STANDIN.format(name="ctest", output=CTEST_OUT, status=8))
    script(os.path.join(work, "unit"), STANDIN.format(name="unit", output="", status=6))
    return top, bin_dir + os.pathsep + os.environ["PATH"]


def run(top, path, work, fail_at="", jobs=None, brk=False, command=("test.sh",)):
    """Runs the command (scripts/test.sh, or another script with its arguments); with brk, a Break
    (SIGINT to its process group) while ctest runs."""
    env = dict(os.environ, PATH=path, CALLS=os.path.join(work, "calls"), FAIL_AT=fail_at,
               UNIT=os.path.join(work, "unit"), DORIR_SHUFFLE_SEED="17", SLOW="1" if brk else "")
    env.pop("DORIR_JOBS", None)
    if jobs is not None:
        env["DORIR_JOBS"] = jobs
    if os.path.exists(env["CALLS"]):
        os.remove(env["CALLS"])
    p = subprocess.Popen([os.path.join(top, "scripts", command[0]), *command[1:]], env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True, start_new_session=True)
    if brk:
        end = time.time() + 20
        while time.time() < end and not (os.path.exists(env["CALLS"]) and "ctest" in open(env["CALLS"]).read()):
            time.sleep(0.05)
        os.killpg(p.pid, signal.SIGINT)
    out, err = p.communicate(timeout=60)
    lines = out.splitlines()
    calls = open(env["CALLS"]).read().splitlines() if os.path.exists(env["CALLS"]) else []
    return p.returncode, lines[-1] if lines else "", err, calls


def check(test_sh, work):
    faults = []
    top, path = tree(work, test_sh)
    status = {"layers": 4, "objects": 4, "ctest": 8, "unit": 6, "configure-test": 5, "build-test": 5,
              "configure-rel": 5, "build-rel": 5}
    for name, step in STEPS:
        rc, last, err, calls = run(top, path, work, name)
        want = f"scripts/test.sh: failed at {step} (exit status {status.get(name, 3)})"
        if rc != status.get(name, 3) or last != want:
            faults.append(f"{name} failing: status {rc}, last line {last!r} (not {want!r})")
        if calls and calls[-1].split()[0] != name:
            faults.append(f"{name} failing: the command went on to {calls[-1]!r}")
    rc, last, err, calls = run(top, path, work, brk=True)
    if rc != 130 or last != "scripts/test.sh: failed at the tests (ctest) (exit status 130)":
        faults.append(f"a Break during ctest: status {rc}, last line {last!r}")
    rc, last, err, calls = run(top, path, work, jobs="3")
    want = ("scripts/test.sh: all 7 tests passed (2 of them skipped), and every other step: the include and"
            " build checks, both builds, the shuffled unit run and the structure counts")
    if rc != 0 or last != want:
        faults.append(f"nothing failing: status {rc}, last line {last!r}\n{err}")
    for name in ("build-test", "build-rel", "ctest"):
        line = next((c for c in calls if c.split()[0] == name), "")
        if "--parallel 3" not in line and "-j 3" not in line:
            faults.append(f"DORIR_JOBS=3: {name} ran as {line!r}")
    for bad in ("0", "four", "-2"):
        rc, last, err, calls = run(top, path, work, jobs=bad)
        if rc != 2 or calls or "DORIR_JOBS" not in err:
            faults.append(f"DORIR_JOBS={bad}: status {rc}, standard error {err!r}, ran {calls}")
    # scripts/run.sh: its build takes DORIR_JOBS, and the program it built gets the arguments.
    start = ("run.sh", "-q", "my first.do")
    rc, last, err, calls = run(top, path, work, jobs="3", command=start)
    line = next((c for c in calls if c.split()[0] == "build-release"), "")
    if rc != 0 or "--parallel 3" not in line or not calls or calls[-1] != "unit -q my first.do":
        faults.append(f"scripts/run.sh with DORIR_JOBS=3: status {rc}, ran {calls}\n{err}")
    for bad in ("0", "four"):
        rc, last, err, calls = run(top, path, work, jobs=bad, command=start)
        if rc != 2 or calls or "scripts/run.sh: DORIR_JOBS" not in err:
            faults.append(f"scripts/run.sh with DORIR_JOBS={bad}: status {rc}, standard error {err!r}, ran {calls}")
    return faults


if __name__ == "__main__":
    test_sh = os.path.abspath(sys.argv[1])
    sys.exit(ending.faults_in(os.path.abspath(sys.argv[2]), lambda work: check(test_sh, work)))
