"""The runner of the script tests (tests/run_script.cmake with tests/golden.py) against itself:
each case copies a fixture of this folder (comments.do, whose comments stand in every place a
log echoes them, and typed.do, lines typed on standard input), edits it, runs the runner on it
with the fixture's own NAME.out, and checks whether the runner passed, and what it left in
NAME.out. Comments edited, added and removed leave NAME.out valid; a line the program printed
never drops out of the comparison, however much it looks like a comment; NAME.comments keeps
the comments in it; DORIR_WRITE_OUT=1 writes NAME.out from a run with the right exit status and
standard error whose output records no failure that NAME.out does not (failing.do's NAME.out
records those it means), and from no other; a line that fails inside a one-line if or a block
is one failure. Checks that test nothing (an assert over no observations, a failed assertion
under capture noisily, a line a check prints at the error level, an assert run quietly, a
silent capture whose _rc no later line reads, also under #delimit ;, a run that stops before
the do-file's last line) fail the runner, writing or comparing, even when NAME.out records
them, and it names each by file and line; their look-alikes, and the lines marked as meant,
pass.

    comments.py CMAKE RUNNER DORIR-WX DORIRWX WORKDIR"""
import os
import re
import shutil
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))

# Edits of comments.do and its nested do-file (the file, the text, what replaces it).
EDITED = [
    ("do", "// a line comment\n", "// a line comment, edited\n"),
    ("do", "/* a block comment\n   of two lines */", "/* a block comment\n   now of\n   three lines */"),
    ("do", "* a comment long enough that the log wraps it at the seventy-ninth column, here\n", "* short\n"),
    ("do", "\t* a comment inside a program definition\n",
     "\t* a comment inside a program definition, edited to run past the width of the log\n"),
    ("do", "\t* inside a loop\n", "\t*inside a loop, edited\n"),
    ("do", "\t* inside a block\n", "\t/* inside a block, edited */\n"),
    ("do", "// a Vuro comment\n", "// a Vuro comment, edited\n"),
    ("do", "/* a Vuro block comment */\n", "/* a Vuro block comment\n   of two lines */\n"),
    ("do", "* the last line\n", "* the last line, edited\n"),
    ("nested.do", "* the nested do-file's comment\n", "// the nested do-file's comment, edited\n"),
]
ADDED_REMOVED = [
    ("do", "* A do-file whose", "* a new first line\n* A do-file whose"),
    ("do", "\t* a comment inside a program definition\n", ""),
    ("do", "\t// and another\n", "\t* added after the last line of the program\n"),
    ("do", "\t* inside a loop\n", "\t* added\n\t// and another\n"),
    ("do", "do nested\n", "/* added before\n   the nested do-file */\ndo nested\n"),
    ("do", "// a Vuro comment\n", ""),
    ("do", "x = 3\n", "x = 3\n// added in Vuro\n"),
    ("do", "* the last line\n", ""),
    ("nested.do", "// its last line\n", ""),
]
TYPED_EDITED = [
    ("do", "* after an empty line\n", "* after an empty line, edited\n"),
    ("do", "* a typed comment long enough that the Results window wraps it at its width, here\n",
     "* a typed comment\n"),
    ("do", "    * inside a loop\n", "    * inside a loop, edited to run past the width of the Results window\n"),
    ("do", "* the last line\n", "* the last line, edited\n"),
    ("nested.do", "* the nested do-file's comment\n", "* the nested do-file's comment, edited\n"),
]
TYPED_ADDED_REMOVED = [
    ("do", "display \"one\"\n", "* added\ndisplay \"one\"\n"),
    ("do", "* after an empty line\n", ""),
    ("do", "    * inside a loop\n", ""),
    ("do", "    display `i'\n", "    display `i'\n    * added at the end of the loop\n"),
    ("do", "do nested\n", "do nested\n* added after the nested do-file\n"),
    ("nested.do", "// its last line\n", ""),
]

# The cases: name, fixture, program (wx: DorirWX on standard input, piped: dorir-wx on a pipe),
# edits, files added beside NAME.do, whether NAME.out is first written from the edited run,
# whether this run writes, and whether the runner passes. A written case also checks that
# NAME.out then holds the run's output (passed) or is left as it was (failed).
CASES = [
    ("as written", "comments", None, [], {}, False, False, True),
    ("comments edited", "comments", None, EDITED, {}, False, False, True),
    ("comments added and removed", "comments", None, ADDED_REMOVED, {}, False, False, True),
    ("a comment turned into a command", "comments", None,
     [("do", "\t* inside a block\n", "\tdisplay \"inside a block\"\n")], {}, False, False, False),
    ("a comment that continues onto the command after it", "comments", None,
     [("do", "\t* inside a block\n", "\t/// inside a block\n")], {}, False, False, False),
    ("a comment of the nested do-file turned into a command", "comments", None,
     [("nested.do", "// its last line\n", "display \"last\"\n")], {}, False, False, False),
    ("a printed line like a comment edited", "comments", None,
     [("do", 'display ". * printed: no comment"', 'display ". * printed: edited"')], {}, False, False, False),
    ("a printed line like a numbered comment edited", "comments", None,
     [("do", 'display "  1. // printed"', 'display "  1. // edited"')], {}, False, False, False),
    ("comments edited, compared by NAME.comments", "comments", None, EDITED, {"comments": "compared\n"},
     False, False, False),
    ("as written, compared by NAME.comments", "comments", None, [], {"comments": "compared\n"},
     False, False, True),
    # A line printed where the echo of a comment would stand (inside a block, right before the
    # next line's prompt): NAME.out read by its shape takes it for one, the run's output does
    # not, since no comment of the do-file reads so; the test fails until NAME.comments.
    ("a printed line where an echo stands", "comments", None,
     [("do", '\tdisplay "in the block"\n', '\tdisplay ". * in the block"\n')], {}, True, False, False),
    ("a printed line where an echo stands, compared by NAME.comments", "comments", None,
     [("do", '\tdisplay "in the block"\n', '\tdisplay ". * in the block"\n')], {"comments": "compared\n"},
     True, False, True),
    ("comments edited, written by DORIR_WRITE_OUT", "comments", None, EDITED, {}, False, True, True),
    ("a printed line edited, written by DORIR_WRITE_OUT", "comments", None,
     [("do", 'display ". * printed: no comment"', 'display ". * printed: edited"')], {}, False, True, True),
    ("written by DORIR_WRITE_OUT with a wrong exit status", "comments", None, EDITED, {"status": "1\n"},
     False, True, False),
    ("written by DORIR_WRITE_OUT with a wrong standard error", "comments", None, EDITED,
     {"err": "something\n"}, False, True, False),
    ("written by DORIR_WRITE_OUT with a check of its files that fails", "comments", None, EDITED,
     {"check.cmake": 'message(FATAL_ERROR "the check planted here fails")\n'}, False, True, False),
    ("typed, as written", "typed", "wx", [], {}, False, False, True),
    ("typed, comments edited", "typed", "wx", TYPED_EDITED, {}, False, False, True),
    ("typed, comments added and removed", "typed", "wx", TYPED_ADDED_REMOVED, {}, False, False, True),
    ("typed, a comment turned into a command", "typed", "wx",
     [("do", "* after an empty line\n", "display \"after\"\n")], {}, False, False, False),
    ("typed, a printed line like a comment edited", "typed", "wx",
     [("do", 'display ". * printed: no comment"', 'display ". * printed: edited"')], {}, False, False, False),
    ("typed, comments edited, written by DORIR_WRITE_OUT", "typed", "wx", TYPED_EDITED, {}, False, True, True),
    ("piped, as written", "typed", "piped", [], {}, False, False, True),
    ("piped, comments edited", "typed", "piped", TYPED_EDITED, {}, False, False, True),
    ("piped, comments added and removed", "typed", "piped", TYPED_ADDED_REMOVED, {}, False, False, True),
    ("piped, a printed line like a comment edited", "typed", "piped",
     [("do", 'display ". * printed: no comment"', 'display ". * printed: edited"')], {}, False, False, False),
    # A writing run whose output records a failure that NAME.out does not (a failed assertion, or
    # a return code no capture keeps) fails and writes nothing; captured ones, those NAME.out
    # records for the same command, and the failure a run ends with when NAME.status expects it
    # are written. failing.do's NAME.out records the failures it means.
    ("written by DORIR_WRITE_OUT with a failed assertion", "comments", None,
     [("do", 'display "one"\n', 'display "one"\nset obs 1\nassert 1 == 0\n')], {}, False, True, False),
    ("written by DORIR_WRITE_OUT with a failure no capture keeps", "comments", None,
     [("do", 'display "one"\n', 'display "one"\nsort nosuch\n')], {}, False, True, False),
    ("written by DORIR_WRITE_OUT with failures that capture keeps", "comments", None,
     [("do", 'display "one"\n', 'display "one"\ncapture noisily sort nosuch\ncapture noisily {\n\tsort nosuch\n}\n'
       "capture sort nosuch\nif _rc != 111 error 9\n")], {}, False, True, True),
    ("typed, written by DORIR_WRITE_OUT with a failure no capture keeps", "typed", "wx",
     [("do", 'display "one"\n', 'display "one"\nsort nosuch\n')], {}, False, True, False),
    ("failures that NAME.out records, written by DORIR_WRITE_OUT", "failing", None,
     [("do", 'display "before"\n', 'display "before, edited"\n')], {}, False, True, True),
    ("another return code of a command whose failure NAME.out records", "failing", None,
     [("do", "global code 101\n", "global code 102\n")], {}, False, True, False),
    ("a failure beside those NAME.out records", "failing", None,
     [("do", 'display "after"\n', 'display "after"\nsort nosuch\n')], {}, False, True, False),
    ("a failed assertion inside a nested do-file", "failing", None,
     [("nested.do", 'display "nested"\n', 'display "nested"\nassert x == 1\n')], {}, False, True, False),
    ("a run that NAME.status expects to fail, written by DORIR_WRITE_OUT", "failing", None, [],
     {"args": "-q -b do failing.do\n", "status": "1\n"}, False, True, True),
    # Checks that test nothing fail the test even when NAME.out records them ("copied": NAME.out
    # is first the run's own output), and a writing run writes nothing: an assert over no
    # observations, which holds whatever it asserts, and a silent capture whose code no later
    # line reads. The runner must name each by file and line, and nothing else (NAMED below).
    ("a null assertion that NAME.out records", "comments", None,
     [("do", 'display "one"\n', 'display "one"\nassert _rc == 111\n')], {}, "copied", False, False),
    ("a null assertion, written by DORIR_WRITE_OUT", "comments", None,
     [("do", 'display "one"\n', 'display "one"\nassert _rc == 111\n')], {}, False, True, False),
    ("a null assertion inside a loop, written by DORIR_WRITE_OUT", "comments", None,
     [("do", "\tdisplay `i'\n", "\tdisplay `i'\n\tassert `i' == 1\n")], {}, False, True, False),
    ("a captured failure left unread that NAME.out records", "comments", None,
     [("do", "* the last line\n", "* the last line\ncapture sort nosuch\n")], {}, "copied", False, False),
    ("a captured failure read only after the next capture, beside checks that do test, written by "
     "DORIR_WRITE_OUT", "comments", None,
     [("do", 'display "one"\n', 'display "one"\ncapture sort nosuch\ncapture erase nosuch.txt // any rc\n'
       'capture noisily sort nosuch\ncapture {\n\tsort nosuch\n}\ndisplay "read after the block"\n'
       'if _rc != 111 error 9\ncapture noisily assert 1 == 1, null\nif _rc != 8 error 9\n')],
     {}, False, True, False),
    # A failed assertion and a line that a check prints at the error level fail the test even when
    # NAME.out records them, unless their line is marked as the message under test; so do asserts
    # run quietly (whose "(null assertion)" does not show), a silent capture under #delimit ; and
    # a run that stops before the do-file's last line. Each is named by file and line.
    ("a failed assertion under capture noisily, its code never read, that NAME.out records", "comments", None,
     [("do", 'display "one"\n', 'display "one"\nset obs 3\ngenerate v = _n\ncapture noisily assert v < 3\n')],
     {}, "copied", False, False),
    ("a failed assertion under capture noisily, written by DORIR_WRITE_OUT", "comments", None,
     [("do", 'display "one"\n', 'display "one"\nset obs 3\ngenerate v = _n\ncapture noisily assert v < 3\n')],
     {}, False, True, False),
    ("a check that prints its failure at the error level, that NAME.out records", "comments", None,
     [("do", 'display "one"\n', 'display "one"\nset obs 3\ncount\nif r(N) != 4 display as error "wrong count: " r(N)\n')],
     {}, "copied", False, False),
    ("checks that print at the error level in a block, a loop and a program, written by DORIR_WRITE_OUT",
     "comments", None,
     [("do", 'display "one"\n', 'display "one"\nset obs 3\ncount\nif r(N) != 4 {\n\tdisplay as error "block: " r(N)\n}\n'
       'forvalues k = 1/2 {\n\tif `k\' == 2 di as err "loop: `k\'"\n}\n'
       'program define checkn\n\tif _N != 4 noisily display in red "program: " _N\nend\ncheckn\n')],
     {}, False, True, False),
    ("look-alikes of failed assertions and of checks' error lines, written by DORIR_WRITE_OUT", "comments", None,
     [("do", 'display "one"\n', 'display "one"\nset obs 3\ngenerate v = _n\n'
       'capture noisily assert v < 3 // message under test\nif _rc != 9 error 9\n'
       'display "assertion is false"\ndisplay as error "an error line that is no check"\ncount\n'
       'if r(N) != 3 display as error "wrong count: " r(N)\nif r(N) == 3 {\n\tdisplay as text "at the text level"\n}\n'
       'if r(N) == 3 display as error "the message itself" // message under test\n'
       'quietly {\n\tnoisily assert v < 4\n}\ndrop _all\ncapture quietly assert _N == 1, null\nif _rc != 8 error 9\n')],
     {}, False, True, True),
    ("asserts run quietly over no observations, a prefix and a block, that NAME.out records", "comments", None,
     [("do", 'display "one"\n', 'display "one"\ncapture sort nosuch\nquietly assert _rc == 198\n'
       'quietly {\n\tassert _rc == 111\n}\n')],
     {}, "copied", False, False),
    ("a silent capture under #delimit ;, that NAME.out records", "comments", None,
     [("do", 'display "one"\n', 'display "one"\n#delimit ;\ncapture confirm\n  variable nosuch ;\ndisplay "two";\n#delimit cr\n')],
     {}, "copied", False, False),
    ("captures under #delimit ; that are read or tidy up, written by DORIR_WRITE_OUT", "comments", None,
     [("do", 'display "one"\n', 'display "one"\n#delimit ;\ncapture confirm\n  variable nosuch ;\nif _rc != 111 error 9;\n'
       'capture erase nosuch.txt; // any rc\ndisplay "two";\n#delimit cr\n')],
     {}, False, True, True),
    ("a do-file that exits before its checks, that NAME.out records", "comments", None,
     [("do", 'display "one"\n', 'display "one"\nexit\n')], {}, "copied", False, False),
    ("a do-file that exits before its checks, written by DORIR_WRITE_OUT", "comments", None,
     [("do", 'display "one"\n', 'display "one"\nexit\n')], {}, False, True, False),
    ("an exit that ends a program, and one marked as the end of the run, written by DORIR_WRITE_OUT",
     "comments", None,
     [("do", 'display "one"\n', 'display "one"\nprogram define leave\n\texit\n\tdisplay "not shown"\nend\nleave\n'),
      ("do", "* the last line\n", '* the last line\nexit // ends the run\ndisplay "not reached"\n')],
     {}, False, True, True),
    ("typed, a session that ends before its last line, written by DORIR_WRITE_OUT", "typed", "wx",
     [("do", 'display "one"\n', 'display "one"\nexit, clear\n')], {}, False, True, False),
    ("typed, a session that ends where a comment line marks it, and a marked failed assertion, written by "
     "DORIR_WRITE_OUT", "typed", "wx",
     [("do", 'display "one"\n', 'display "one"\nset obs 2\n* message under test\ncapture noisily assert 0\n'
       'if _rc != 9 error 9\n'),
      ("do", "* the last line\n", '* the last line\n* ends the run\nexit, clear\ndisplay "not reached"\n')],
     {}, False, True, True),
    # A line that fails inside a one-line if or a block is reported by the line and by the if or
    # block around it: one failure, named once.
    ("a failing one-line if and a failing block, one failure each, written by DORIR_WRITE_OUT", "comments", None,
     [("do", 'display "one"\n', 'display "one"\nif 1 error 9\nif 1 {\n\terror 9\n}\n')], {}, False, True, False),
]
# What the runner must name (file, line) for the cases above that plant checks that test
# nothing: ("out", text) every line of the run's output that is text, ("do", text) the line of
# NAME.do that is text.
NAMED = {
    "a null assertion that NAME.out records": [("out", "(null assertion)")],
    "a null assertion, written by DORIR_WRITE_OUT": [("out", "(null assertion)")],
    "a null assertion inside a loop, written by DORIR_WRITE_OUT": [("out", "(null assertion)")],
    "a captured failure left unread that NAME.out records": [("do", "capture sort nosuch")],
    "a captured failure read only after the next capture, beside checks that do test, written by DORIR_WRITE_OUT":
        [("do", "capture sort nosuch")],
    "a failed assertion under capture noisily, its code never read, that NAME.out records":
        [("out", "assertion is false")],
    "a failed assertion under capture noisily, written by DORIR_WRITE_OUT": [("out", "assertion is false")],
    "a check that prints its failure at the error level, that NAME.out records":
        [("do", 'if r(N) != 4 display as error "wrong count: " r(N)')],
    "checks that print at the error level in a block, a loop and a program, written by DORIR_WRITE_OUT":
        [("do", 'display as error "block: " r(N)'), ("do", "if `k' == 2 di as err \"loop: `k'\""),
         ("do", 'if _N != 4 noisily display in red "program: " _N')],
    "asserts run quietly over no observations, a prefix and a block, that NAME.out records":
        [("do", "quietly assert _rc == 198"), ("do", "assert _rc == 111")],
    "a silent capture under #delimit ;, that NAME.out records": [("do", "capture confirm")],
    "a do-file that exits before its checks, that NAME.out records": [("do", "exit")],
    "a do-file that exits before its checks, written by DORIR_WRITE_OUT": [("do", "exit")],
    "typed, a session that ends before its last line, written by DORIR_WRITE_OUT": [("do", "exit, clear")],
    # the first report of each failure, not the second
    "a failing one-line if and a failing block, one failure each, written by DORIR_WRITE_OUT":
        [("out", "r(9);", (1, 3))],
}


def read(path):
    with open(path, encoding="latin-1", newline="") as f:
        return f.read()


def write(path, text):
    with open(path, "w", encoding="latin-1", newline="") as f:
        f.write(text)


def prepare(case_dir, fixture, program, edits, files):
    """The case's NAME.do, NAME.files and NAME.out; the name it runs under."""
    name = "piped" if program == "piped" else fixture
    shutil.rmtree(case_dir, ignore_errors=True)
    os.makedirs(case_dir)
    shutil.copytree(os.path.join(here, fixture + ".files"), os.path.join(case_dir, name + ".files"))
    shutil.copy(os.path.join(here, name + ".out"), os.path.join(case_dir, name + ".out"))
    texts = {"do": read(os.path.join(here, fixture + ".do")),
             "nested.do": read(os.path.join(here, fixture + ".files", "nested.do"))}
    for which, old, new in edits:
        if texts[which].count(old) != 1:
            raise SystemExit("the fixture %s does not hold once: %r" % (which, old))
        texts[which] = texts[which].replace(old, new)
    write(os.path.join(case_dir, name + ".do"), texts["do"])
    write(os.path.join(case_dir, name + ".files", "nested.do"), texts["nested.do"])
    if program == "piped":
        write(os.path.join(case_dir, name + ".stdin"), "")
    for suffix, text in files.items():
        write(os.path.join(case_dir, name + "." + suffix), text)
    return name


def named(case_dir, name, what, said):
    """What is wrong with the file:line places the runner named for a planted case: each place
    NAMED gives must be named, and no other."""
    want = set()
    for kind, text, *which in NAMED[what]:
        path = os.path.join(case_dir, "work", "actual.out") if kind == "out" else os.path.join(case_dir, name + ".do")
        places = [number for number, line in enumerate(read(path).split("\n"), 1) if line.strip() == text]
        if which:
            places = [places[k - 1] for k in which[0] if k <= len(places)]
        want |= {(os.path.basename(path), number) for number in places}
    got = {(os.path.basename(m.group(1)), int(m.group(2)))
           for m in re.finditer(r"^  (\S.*?\.(?:do|out)):(\d+): ", said, re.M)}
    got |= {("actual.out", int(m.group(1))) for m in re.finditer(r"^  line (\d+) of the output: ", said, re.M)}
    if not want:
        return "the case plants nothing to name"
    if got != want:
        return "the runner named %s, not %s" % (sorted(got), sorted(want))
    return None


def run(cmake, runner, prog, case_dir, name, program, writing):
    cmd = [cmake, "-DPROGRAM=" + prog, "-DSCRIPT=" + os.path.join(case_dir, name + ".do"),
           "-DPYTHON=" + sys.executable, "-DWORKDIR=" + os.path.join(case_dir, "work")]
    if program == "wx":
        cmd.append("-DSTDIN=1")
    env = dict(os.environ)
    env.pop("DORIR_WRITE_OUT", None)
    if writing:
        env["DORIR_WRITE_OUT"] = "1"
    r = subprocess.run(cmd + ["-P", runner], env=env, capture_output=True, text=True, encoding="latin-1",
                       timeout=300)
    return r.returncode == 0, r.stdout + r.stderr


def main():
    cmake, runner, console, wx, workdir = sys.argv[1:6]
    failures = []
    for i, (what, fixture, program, edits, files, write_first, writing, passes) in enumerate(CASES):
        case_dir = os.path.join(workdir, "case%02d" % (i + 1))
        name = prepare(case_dir, fixture, program, edits, files)
        prog = wx if program == "wx" else console
        out = os.path.join(case_dir, name + ".out")
        if write_first == "copied":
            run(cmake, runner, prog, case_dir, name, program, False)
            shutil.copy(os.path.join(case_dir, "work", "actual.out"), out)
        elif write_first:
            ok, said = run(cmake, runner, prog, case_dir, name, program, True)
            if not ok:
                failures.append("%s: writing NAME.out first failed:\n%s" % (what, said))
                continue
        before = read(out)
        ok, said = run(cmake, runner, prog, case_dir, name, program, writing)
        problem = None
        if ok != passes:
            problem = "the runner %s" % ("failed" if passes else "passed")
        elif writing and ok and read(out) != read(os.path.join(case_dir, "work", "actual.out")):
            problem = "NAME.out is not the run's output"
        elif writing and ok and run(cmake, runner, prog, case_dir, name, program, False)[0] is not True:
            problem = "the run fails against the NAME.out it wrote"
        elif writing and not ok and read(out) != before:
            problem = "NAME.out was written by a failed run"
        elif what in NAMED:
            problem = named(case_dir, name, what, said)
        print("%-4s %s" % ("ok" if problem is None else "BAD", what))
        if problem:
            failures.append("%s: %s; the runner said:\n%s" % (what, problem, said))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
