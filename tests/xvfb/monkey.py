#!/usr/bin/env python3
"""Long runs of the random user of tests/xvfb/test_monkey.cpp, and the reduction of a failing run.

    tests/xvfb/monkey.py [--seed S] [--seconds N] [--minutes M] [--build DIR] [--out DIR] [--no-reduce]
    tests/xvfb/monkey.py --replay FILE [--build DIR] [--out DIR]
    tests/xvfb/monkey.py --reduce FILE [--build DIR] [--out DIR]

A run is the suite's Monkey test in a session of its own on an X server of its own
(tests/xvfb/anydisplay.sh), with the test program of a ready build: the sanitizers' build
(build/test, as scripts/test.sh builds it) or another (--build build/rel), which the script
neither builds nor changes; freed memory is overwritten.
Seeds S, S+1, ... run for N seconds each (default 120) until M minutes have passed (default: one
seed). A run fails when its process fails: a crash, a sanitizer report, the program no longer
handling its windows' events, a wait for a window that is not shown, windows that cannot be brought
back to the command line, or a run that goes on well past its own length. Its output is kept in
the findings folder (--out, by default dorir-monkey-findings in the system's folder for temporary
files) as seedS.log, the steps it made as seedS.steps ("+MS ACTION" lines, MS the pause before the
step), and the steps are reduced to seedS.min.steps: a replay of them fails the same way (the same
sanitizer summary, runtime error, signal or kind of failure), and of them no part can be left out
that keeps it failing (at most --tries replays). Each replay may run for as long as its steps'
pauses and the session's start and end take, so a replay that hangs fails after about the length
of the run it replays. --replay makes the steps of a file once; --reduce reduces them. The runs use
a copy of the test program made at the start in a folder of their own, so that a rebuild meanwhile
changes none of them, and runs side by side do not meet. The exit status is 0 when every run
passed.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import ending  # noqa: E402

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


# What a session takes besides its steps: its start (the data, the graph, the windows made), the
# wind-down that brings the windows back to the command line (at most 60 s) and its end.
SESSION_SECONDS = 120


def environment(seed, seconds, replay, limit):
    env = dict(os.environ)
    # The suite's own environment (tests/CMakeLists.txt), the strict string checks off as there;
    # freed memory is overwritten (the sanitizers' fill, or glibc's in a build without them), so
    # that what the toolkit's own code uses after it was freed shows too.
    env.update({
        "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=1:max_free_fill_size=4096:free_fill_byte=85",
        "MALLOC_PERTURB_": "85",
        "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
        "OPENBLAS_NUM_THREADS": "1",
        "QT_QPA_PLATFORM": "xcb",
        "BROWSER": "true",
        "CUPS_SERVER": "/nonexistent/no-printing-system.sock",
        "DORIR_MONKEY_GDB": "1",
        # Past its own length and a session's, the run has hung (the suite's watchdog ends it).
        "DORIR_XVFB_TEST_SECONDS": str(limit),
        "DORIR_MONKEY_SEED": str(seed),
        "DORIR_MONKEY_SECONDS": str(seconds),
    })
    env.pop("DORIR_MONKEY_REPLAY", None)
    if replay:
        env["DORIR_MONKEY_REPLAY"] = replay
    return env


PROGRAM = None   # the copy of the test program the runs use (a rebuild meanwhile leaves it alone)


def replay_seconds(path):
    """How long the steps of a replay file take: the sum of their pauses, in seconds."""
    with open(path) as f:
        return sum(int(m.group(1)) for m in (re.match(r"\+(\d+) ", l) for l in f) if m) // 1000 + 1


def run(seed, seconds, replay=None):
    """One run: (passed, output). A replay's length is that of its steps."""
    length = replay_seconds(replay) if replay else seconds
    limit = length + SESSION_SECONDS
    cmd = ["sh", os.path.join(TOP, "tests/xvfb/anydisplay.sh"), PROGRAM, "--gtest_filter=Monkey.RandomInput"]
    try:
        p = subprocess.run(cmd, env=environment(seed, seconds, replay, limit), stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=limit + 60)
        out, status = p.stdout.decode("utf-8", "replace"), p.returncode
    except subprocess.TimeoutExpired as e:
        out, status = (e.stdout or b"").decode("utf-8", "replace") + "\nmonkey.py: timed out\n", -1
    return status == 0, out + "\nmonkey.py: exit status %d\n" % status


def steps_of(output):
    """The steps a run made, as "+MS ACTION" lines."""
    out = []
    for line in output.splitlines():
        m = re.match(r"monkey step \d+ \+(\d+): (.*)$", line)
        if m:
            out.append("+%s %s" % (m.group(1), m.group(2)))
    return out


def signature(output):
    """What a failing run died of, to tell the same failure from another."""
    for pattern in (r"SUMMARY: \w+Sanitizer: [^\s]+ [^\s]+", r"^.*runtime error: .*$", r"monkey: FAILED: [^(\n]*",
                    r"AddressSanitizer: \w+", r"Failure$"):
        m = re.search(pattern, output, re.M)
        if m:
            # Addresses and steps differ from run to run.
            return re.sub(r"0x[0-9a-f]+|\d+ seconds", "", m.group(0)).strip()
    m = re.search(r"monkey.py: exit status (-?\d+)", output)
    return "exit status %s" % (m.group(1) if m else "?")


def write(path, lines):
    with open(path, "w") as f:
        f.write("".join(l + "\n" for l in lines))


def replay_fails(steps, want, scratch):
    write(scratch, steps)
    passed, out = run(0, 0, scratch)
    return not passed and signature(out) == want


def reduce(steps, want, tries, scratch):
    """ddmin over the steps: the smallest list found whose replay fails with the same signature."""
    n, used = 2, 0
    while len(steps) >= 2 and used < tries:
        size = (len(steps) + n - 1) // n
        chunks = [steps[i:i + size] for i in range(0, len(steps), size)]
        reduced = False
        for i in range(len(chunks)):
            if used >= tries:
                break
            rest = [s for j, c in enumerate(chunks) if j != i for s in c]
            used += 1
            if rest and replay_fails(rest, want, scratch):
                print("  %d steps still fail (replay %d)" % (len(rest), used), flush=True)
                steps, n, reduced = rest, max(n - 1, 2), True
                break
        if not reduced:
            if n >= len(steps):
                break
            n = min(n * 2, len(steps))
    return steps


def finding(out_dir, name, output, tries, do_reduce):
    log = os.path.join(out_dir, name + ".log")
    with open(log, "w") as f:
        f.write(output)
    steps = steps_of(output)
    write(os.path.join(out_dir, name + ".steps"), steps)
    want = signature(output)
    print("%s: FAILED (%s), %d steps; output in %s" % (name, want, len(steps), log), flush=True)
    if not do_reduce or not steps:
        return
    scratch = os.path.join(out_dir, name + ".try.steps")
    if not replay_fails(steps, want, scratch):
        print("  a replay of the steps does not fail the same way: kept unreduced", flush=True)
        return
    small = reduce(steps, want, tries, scratch)
    path = os.path.join(out_dir, name + ".min.steps")
    write(path, small)
    os.remove(scratch)
    print("  reduced to %d steps: %s" % (len(small), path), flush=True)
    for s in small:
        print("    " + s)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--seconds", type=int, default=120)
    ap.add_argument("--minutes", type=float, default=0)
    ap.add_argument("--build", default=os.path.join(TOP, "build/test"))
    ap.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "dorir-monkey-findings"),
                    help="the findings folder (default: %(default)s)")
    ap.add_argument("--no-reduce", action="store_true")
    ap.add_argument("--tries", type=int, default=60)
    ap.add_argument("--replay")
    ap.add_argument("--reduce")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    program = os.path.join(build, "bin/dorir_xvfb_test")
    if not os.access(program, os.X_OK):
        print("%s: no test program; build it first: cmake --build %s --target dorir_xvfb_test" % (program, build))
        return 2
    out_dir = os.path.abspath(a.out)
    os.makedirs(out_dir, exist_ok=True)
    global PROGRAM
    ending.end_in_order_on_signals()
    own = tempfile.mkdtemp(prefix="dorir-monkey-")
    PROGRAM = os.path.join(own, "dorir_xvfb_test")
    shutil.copy2(program, PROGRAM)
    try:
        return runs(a, out_dir)
    finally:
        shutil.rmtree(own, ignore_errors=True)


def runs(a, out_dir):
    if a.replay or a.reduce:
        path = os.path.abspath(a.replay or a.reduce)
        passed, out = run(0, 0, path)
        if passed:
            print("%s: the replay passed" % path)
            return 0
        name = os.path.splitext(os.path.basename(path))[0] + ".replay"
        if a.reduce:
            with open(path) as f:
                steps = [l.rstrip("\n") for l in f if l.startswith("+")]
            write(os.path.join(out_dir, name + ".log"), [out])
            want = signature(out)
            print("%s: the replay fails (%s)" % (path, want), flush=True)
            small = reduce(steps, want, a.tries, os.path.join(out_dir, name + ".try.steps"))
            write(os.path.join(out_dir, name + ".min.steps"), small)
            print("  reduced to %d steps: %s" % (len(small), os.path.join(out_dir, name + ".min.steps")))
        else:
            finding(out_dir, name, out, a.tries, False)
        return 1
    end = time.time() + a.minutes * 60
    seed, failed = a.seed, 0
    while True:
        start = time.time()
        passed, out = run(seed, a.seconds)
        m = re.search(r"monkey: (\d+) steps made", out)
        print("seed %d: %s in %.0f s%s" % (seed, "passed" if passed else "FAILED", time.time() - start,
                                          ", %s steps" % m.group(1) if m else ""), flush=True)
        if not passed and not steps_of(out):
            print(out[-2000:])
            print("seed %d: the test program did not start its steps" % seed)
            return 2
        if not passed:
            failed += 1
            finding(out_dir, "seed%d" % seed, out, a.tries, not a.no_reduce)
        seed += 1
        if time.time() + a.seconds > end:
            break
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
