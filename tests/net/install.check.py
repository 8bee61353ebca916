"""After install.do: installed text files have this system's line ends, other files the bytes
they came with; only the plug-in is executable; everything the packages brought is inside PLUS
or the chosen folders, and the refused packages left nothing; the tracking file's bytes."""
import os
import re
import stat
import sys

work, www = sys.argv[1:3]
plus = os.path.join(work, "home", ".dorir10", "ado", "plus")
site = os.path.join(www, "site")
bad = []


def read(path):
    with open(path, "rb") as f:
        return f.read()


def expect(cond, what):
    if not cond:
        bad.append(what)


expect(read(os.path.join(plus, "h", "hello.ado")) == b'program hello\n\tdisplay "hello"\nend\n', "hello.ado line ends")
expect(read(os.path.join(plus, "m", "mycmd.ado")) == read(os.path.join(site, "X", "MyCmd.ado")), "mycmd.ado")
expect(read(os.path.join(plus, "t", "tcr.ado")) == b"line one\nline two\nline three\n", "tcr.ado (CR line ends)")
expect(read(os.path.join(plus, "t", "tbin.plugin")) == read(os.path.join(site, "bin_osx.plugin")), "plug-in bytes")
expect(read(os.path.join(work, "tdata.dta")) == read(os.path.join(site, "tdata.dta")), "tdata.dta bytes")
expect(read(os.path.join(work, "tlf.do")) == b"a\nb\n", "tlf.do")
expect(read(os.path.join(work, "other", "hdata.txt")) == b"a b\n1 2\n", "hdata.txt in other")
for root, dirs, files in os.walk(plus):
    for f in files:
        mode = os.stat(os.path.join(root, f)).st_mode
        executable = bool(mode & stat.S_IXUSR)
        expect(executable == f.endswith(".plugin"), "executable bit of " + f)
        expect(mode & 0o444 == 0o444, "readable by everybody: " + f)
# nothing outside the installation folders; nothing from the refused packages
for name in ("x.ado", "b1.ado", "b2.ado", "sb.ado", "secret.ado", "secret.txt"):
    for root, dirs, files in os.walk(work):
        expect(name not in files, name + " was written to " + root)
# the files beside the local site stay where they are, and only there
for name in ("lsecret.ado", "lsecret.txt"):
    for root, dirs, files in os.walk(work):
        expect(name not in files or root == os.path.join(work, "outside"), name + " was written to " + root)
expect(not os.path.exists(os.path.join(plus, "locked")), "lock left behind")
expect(not os.path.exists(os.path.join(plus, "next.trk")), "next.trk left behind")
trk = read(os.path.join(plus, "dorir.trk")).decode()
expect(trk.startswith("* 00000005\n*! version 1.0.0\n* Do not erase or edit this file\n"
                      "* It is used by Dorir to track the ado and help\n* files you have installed.\n\nS "),
       "tracking file header")
expect(re.search(r"\nN other\.pkg\nD [ 0-9]{2} [A-Z][a-z]{2} {1}[ 0-9]{4}\nU 5\nd Other site package\nf o/other\.ado\ne\n$", trk),
       "last tracking entry")
expect(read(os.path.join(plus, "backup.trk")).decode().startswith("* 00000004\n"), "backup.trk holds the version before")
if bad:
    print("\n".join(bad))
    sys.exit(1)
