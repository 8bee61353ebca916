"""After copy.do: the bytes of the copies, text copies with this system's line ends, the public
target's mode, and no partial file left by a replacing copy."""
import os
import stat
import sys

work, www = sys.argv[1:3]
bad = []


def read(name):
    with open(os.path.join(work, name), "rb") as f:
        return f.read()


def expect(cond, what):
    if not cond:
        bad.append(what)


expect(read("b.txt") == b"line one\nline two\nline three\n", "b.txt: the text copy replaced it")
expect(os.stat(os.path.join(work, "b.txt")).st_mode & 0o444 == 0o444, "b.txt readable by everybody")
expect(read("c.txt") == b"first\nfirst\n", "c.txt: two appended copies")
expect(read("lf.txt") == b"line one\nline two\nline three\n", "lf.txt line ends")
expect(read("readme.txt") == open(os.path.join(www, "site", "readme.txt"), "rb").read(), "downloaded readme.txt")
expect(not os.path.exists(os.path.join(work, "d")), "d removed")
expect(not os.path.exists(os.path.join(work, "e.txt")), "a failed copy left e.txt")
for root, dirs, files in os.walk(work):
    for f in files:
        expect(not f.endswith(".part") and not f.endswith(".tmp"), "partial file " + os.path.join(root, f))
if bad:
    print("\n".join(bad))
    sys.exit(1)
