"""After updatewx.do: update swap kept the program that ran as inst/DorirWX.old, put the staged
program in its place (the archive's script, which said it started) and left nothing staged.
The kept program, a copy of DorirWX as large as it (some hundreds of MB in the sanitized build),
goes once looked at, whatever the checks found: the test leaves no copy of the program behind."""
import os
import sys

work, www = sys.argv[1:3]
inst = os.path.join(work, "inst")
old = os.path.join(inst, "DorirWX.old")
bad = []


def expect(cond, what):
    if not cond:
        bad.append(what)


def head(path, n):
    with open(path, "rb") as f:
        return f.read(n)


try:
    expect(os.path.isfile(old) and head(old, 4) == b"\x7fELF" and os.access(old, os.X_OK),
           "inst/DorirWX.old is not the program that ran")
    new = os.path.join(inst, "DorirWX")
    expect(os.path.isfile(new) and head(new, 9) == b"#!/bin/sh", "inst/DorirWX is not the staged program")
    expect(sorted(os.listdir(inst)) == ["DorirWX", "DorirWX.old", "update"], "inst holds %s" % sorted(os.listdir(inst)))
finally:
    if os.path.lexists(old):
        os.remove(old)

if bad:
    print("\n".join(bad))
    sys.exit(1)
