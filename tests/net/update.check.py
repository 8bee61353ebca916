"""After update.do: what each update installed, with which permissions, and that nothing a
source named landed outside the target folders."""
import os
import stat
import sys

work, www = sys.argv[1:3]
bad = []


def expect(cond, what):
    if not cond:
        bad.append(what)


def read(*parts):
    with open(os.path.join(work, *parts), "rb") as f:
        return f.read()


def files(folder):
    """Every file below folder, as paths relative to it."""
    out = set()
    top = os.path.join(work, folder)
    for d, _, names in os.walk(top):
        for n in names:
            out.add(os.path.relpath(os.path.join(d, n), top))
    return out


expect(files("upd") == {"mycmd.ado", "mycmd.kvhlp", "xcmd.ado", "tbin.plugin", "my.style", "Upper.ado", "update",
                        "dorir-wx.bin.Z"}, "upd holds %s" % sorted(files("upd")))
expect(read("upd", "update") == b"15jan2026\n", "upd/update holds the source's date")
# text files get this system's line ends, others their bytes
expect(read("upd", "mycmd.kvhlp") == b"{zazi}\nhelp for {cmd:mycmd}\n", "mycmd.kvhlp line ends")
expect(read("upd", "tbin.plugin") == read("src", "upd", "ado", "p.plugin"), "plug-in bytes")
for name in ("tbin.plugin", "mycmd.ado", "update"):
    mode = stat.S_IMODE(os.stat(os.path.join(work, "upd", name)).st_mode)
    want = 0o755 if name.endswith(".plugin") else 0o644
    expect(mode == want, "upd/%s has mode %o" % (name, mode))

expect(files("lettered") == {"m/mycmd.ado", "m/mycmd.kvhlp", "x/xcmd.ado", "o/old.ado", "t/tbin.plugin",
                             "style/my.style", "Upper.ado", "update"}, "lettered holds %s" % sorted(files("lettered")))
expect(files("locked") == {"upd/locked"}, "locked holds %s" % sorted(files("locked")))
expect(files("zupd") == {"zipcmd.ado", "zipdoc.txt", "update"}, "zupd holds %s" % sorted(files("zupd")))
expect(files("zbad") == set(), "zbad holds %s" % sorted(files("zbad")))
expect(files("bad") == set(), "bad holds %s" % sorted(files("bad")))
expect(files("esc") == {"deep.ado", "abs.ado", "update"}, "esc holds %s" % sorted(files("esc")))
expect(files("wupd") == {"webcmd.ado", "webcmd.kvhlp", "update"}, "wupd holds %s" % sorted(files("wupd")))
expect(read("wupd", "update") == b"15 Jan 2026\n", "wupd/update")
# nothing escaped the target folders
for name in ("outside.ado", "zipdots.ado", "deep.ado", "abs.ado"):
    expect(not os.path.exists(os.path.join(work, name)), name + " outside the targets")
expect(not os.path.exists("/tmp/zipabs.ado"), "/tmp/zipabs.ado")

if bad:
    print("\n".join(bad))
    sys.exit(1)
