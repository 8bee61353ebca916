#!/usr/bin/python3
"""The reader of scripts/hooklist.py over small seams.h texts: each hook row comes out with the
header and the text its comment gives and the need the row gives, and a row whose comment is
missing or names another need than the row stops the page, so that docs/hooks.md cannot say
what the lists do not. The install functions' comments come out as prose and lists.

    hooklist.py SCRIPTS_DIR      (exit status 1 on a failed case)"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[1])
import hooklist  # noqa: E402

HEAD = "#pragma once\nnamespace dorir {\n"

# (what the case shows, the file's text, the rows expected or the start of the fault expected)
CASES = [
    ("a row takes its header and text from its comment, its need from the row",
     HEAD + "// hk (engine/x/hk.h: what x asks (the kernel)): required in DorirWX.\n"
            "#define DORIR_X_SEAMS(X) \\\n    X(hk, SEAM_WX, hk)\n",
     [("hk", "SEAM_WX", "engine/x/hk.h", "what x asks (the kernel)")]),
    ("a comment carried over several lines, with parentheses inside",
     HEAD + "// hk (engine/x/hk.h: the data editor (the shell (when one is open)) and the\n"
            "//   pasteboard): optional.\n"
            "#define DORIR_X_SEAMS(X) X(hk, SEAM_OPTIONAL, hk.open)\n",
     [("hk", "SEAM_OPTIONAL", "engine/x/hk.h", "the data editor (the shell (when one is open)) and the pasteboard")]),
    ("a comment without a need (the base floor's form) gives the text after the header",
     HEAD + "// out (engine/base/out.h): the writers; the output floor fills it.\n"
            "#define DORIR_BASE_SEAMS(X) X(out, SEAM_BOTH, out_filled())\n",
     [("out", "SEAM_BOTH", "engine/base/out.h", "the writers; the output floor fills it")]),
    ("a field of a record is described by the record's comment",
     HEAD + "// fe (engine/base/p.h): the pump and the beep; DorirWX fills the pump.\n"
            "#define DORIR_BASE_SEAMS(X) X(fe.pump, SEAM_WX, fe.pump)\n",
     [("fe.pump", "SEAM_WX", "engine/base/p.h", "the pump and the beep; DorirWX fills the pump")]),
    ("one comment for two hooks, and rows in the list's order",
     HEAD + "// a, b (shell/v.h, shell/w.h: the open viewers): required in DorirWX.\n"
            "// c (shell/c.h: the editor): required in dorir-wx and DorirWX.\n"
            "#define DORIR_SHELL_SEAMS(X) \\\n    X(c, SEAM_BOTH, c) \\\n    X(a, SEAM_WX, a) \\\n"
            "    X(b, SEAM_WX, b)\n",
     [("c", "SEAM_BOTH", "shell/c.h", "the editor"), ("a", "SEAM_WX", "shell/v.h, shell/w.h", "the open viewers"),
      ("b", "SEAM_WX", "shell/v.h, shell/w.h", "the open viewers")]),
    ("a row whose comment names another need stops the page",
     HEAD + "// hk (engine/x/hk.h: what x asks): required in DorirWX.\n"
            "#define DORIR_X_SEAMS(X) X(hk, SEAM_BOTH, hk)\n",
     "t.h: hook hk is SEAM_BOTH but its comment says \"required in DorirWX\""),
    ("a row without a comment stops the page",
     HEAD + "// hk (engine/x/hk.h: what x asks): optional.\n"
            "#define DORIR_X_SEAMS(X) \\\n    X(hk, SEAM_OPTIONAL, hk) \\\n    X(new_hook, SEAM_WX, new_hook)\n",
     "t.h: hook new_hook has no comment describing it"),
    ("a row of an unknown need stops the page",
     HEAD + "// hk (engine/x/hk.h: what x asks): optional.\n#define DORIR_X_SEAMS(X) X(hk, SEAM_SOMETIMES, hk)\n",
     "t.h: hook hk has an unknown need SEAM_SOMETIMES"),
    ("a file without a list has no rows",
     HEAD + "// Fills, once however often it is called:\n//   engine/x/a.cpp: b\nvoid install_x();\n", []),
]

INSTALL = """// ---- the floor ----
// Fills, once however often it is called, the handlers of the operators, from:
//   vuro/ops/opadd.cpp
//   vuro/ops/opcmp.cpp
//   engine/x/a.cpp, engine/x/b.cpp: the step of discard for the
//     sersets
// The programs call it first.
void install_x();
"""
INSTALL_PAGE = [
    "`install_x()`:", "",
    "Fills, once however often it is called, the handlers of the operators, from:", "",
    "- `engine/x/a.cpp`, `engine/x/b.cpp`: the step of discard for the sersets",
    "- in `vuro/ops/`: `opadd.cpp`, `opcmp.cpp`", "",
    "The programs call it first.", "",
]


def main():
    failed = 0
    for what, text, expected in CASES:
        try:
            got = hooklist.hooks_of("t.h", text.splitlines())
        except hooklist.Fault as e:
            got = str(e)
        ok = got == expected if not isinstance(expected, str) else isinstance(got, str) and got.startswith(expected)
        if not ok:
            print(f"FAILED: {what}\n  expected {expected!r}\n  got      {got!r}")
            failed = 1
    installs = hooklist.installs_of(INSTALL.splitlines())
    page = hooklist.render_install(*installs[0]) if len(installs) == 1 else None
    if page != INSTALL_PAGE:
        print(f"FAILED: an install function's comment as prose and lists\n  expected {INSTALL_PAGE!r}\n  got      {page!r}")
        failed = 1
    print(f"{len(CASES) + 1} cases" + (", some failed" if failed else ", all as expected"))
    return failed


sys.exit(main())
