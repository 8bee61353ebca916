#!/usr/bin/python3
"""The reader of do-files that fills the Tests column of docs/commands.md (scripts/cmdlist.py)
over small do-files of its own: each gives the built-in words it runs, after the prefixes and
with abbreviations read through the command table as the dispatcher reads them, and nothing
from comments, Vuro blocks or the data lines of input; a word that no script runs has no
tests, and --tests lists the scripts that run a word.

    cmdlist.py SCRIPTS_DIR      (exit status 1 on a failed case)"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[1])
import cmdlist  # noqa: E402
import cmdplaces  # noqa: E402

# (what the case shows, the do-file, the program, the words it runs)
CASES = [
    ("a prefix and the command after it, abbreviated",
     "quietly summarize x\nqui su x\n", "F_CONSOLE", {"quietly", "summarize"}),
    ("prefixes in a row, with and without a colon",
     "capture noisily tab x\ncap: n di 1\nnobreak capture: count\n", "F_CONSOLE",
     {"capture", "noisily", "tabulate", "display", "nobreak", "count"}),
    ("by and bysort, their variable lists and options before the colon",
     "by g: su x\nbys g (t): count if x > 1\nby g, sort: list\n", "F_CONSOLE",
     {"by", "bysort", "summarize", "count", "list"}),
    ("version #: runs the rest at that version: graph is graph7 below version 8",
     "version 7: graph x\nversion 10.1: count\n", "F_CONSOLE", {"version", "graph", "count"}),
    ("version # alone sets the version of the lines after it",
     "gr x\nversion 7\ngr x\n", "F_CONSOLE", {"gr", "version", "graph"}),
    ("a word that abbreviates nothing from version 8 runs no built-in",
     "gr x\n", "F_CONSOLE", {"gr"}),
    ("comments: /* */ over lines, // after a blank, * at the start of a statement",
     "/* su x\ncount */ display 1\n* use auto\ndi 2 // tabulate x\n// list\n", "F_CONSOLE", {"display"}),
    ("a line joined at /// is one statement",
     "quietly ///\n  summarize x\n", "F_CONSOLE", {"quietly", "summarize"}),
    ("#delimit ; splits statements at their semicolons",
     "#delimit ;\nsu x; count\n  if x > 1;\n#delimit cr\nlist\n", "F_CONSOLE", {"summarize", "count", "list"}),
    ("a Vuro block and the data lines of input run no command, up to their end",
     "vuro\nsort(x, 1)\nend\ninput x\nuse\ncount\nend\nsort x\n", "F_CONSOLE", {"vuro", "input", "sort"}),
    ("a program's lines are the program's commands; a word that is no built-in is kept as typed",
     "program define t\n  summarize `0'\nend\nt x\nmerge 1:1 id using f\n", "F_CONSOLE",
     {"program", "summarize", "end", "t", "merge"}),
    ("the words of each program's own table: edit in DorirWX, none in dorir-wx",
     "ed x\n", "F_WX", {"edit"}),
    ("", "ed x\n", "F_CONSOLE", {"ed"}),
]


def main():
    cmds, _ = cmdplaces.rows()
    failed = 0
    for what, text, program, expected in CASES:
        got = cmdlist.words_run(text, cmdlist.resolver(cmds, program))
        if got != expected:
            print(f"FAILED: {what}\n  expected {sorted(expected)}\n  got      {sorted(got)}")
            failed = 1
    # The column and --tests of the tree: summarize, run by scripts under quietly and by, has the
    # scripts that run it; a word no script runs has none.
    runs = cmdlist.runners(cmdlist.scriptwords(cmds))
    for word, test in (("summarize", "script/by/by"), ("use", "script/files/append"), ("count", "script/by/by")):
        if test not in runs.get(word, []):
            print(f"FAILED: {test} runs {word}, but the reader does not find it")
            failed = 1
    script = os.path.join(sys.argv[1], "cmdlist.py")
    run = subprocess.run([sys.executable, script, "--tests", "su"], capture_output=True, text=True)
    if run.returncode != 0 or "script/by/by  tests/scripts/by/by.do\n" not in run.stdout:
        print(f"FAILED: --tests su\n{run.stdout}{run.stderr}")
        failed = 1
    run = subprocess.run([sys.executable, script, "--tests", "plantednoword"], capture_output=True, text=True)
    if run.returncode != 1 or run.stdout or "no script test runs plantednoword" not in run.stderr:
        print(f"FAILED: --tests of a word no script runs\n{run.stdout}{run.stderr}")
        failed = 1
    print(f"{len(CASES) + 5} cases" + (", some failed" if failed else ", all as expected"))
    return failed


sys.exit(main())
