"""What the writers of generated pages under docs/ share (scripts/cmdlist.py, scripts/hooklist.py):
print the page, write it, or check that the page in the tree is what its source gives."""
import os
import sys

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(script, page, source, make):
    """The command line of a writer: no argument prints the page, --write writes it, --check
    fails when the page in the tree differs. make() gives the text, or raises ValueError with
    what is wrong in the source. Returns the exit status."""
    try:
        text = make()
    except ValueError as e:
        print(f"{script}: {e}", file=sys.stderr)
        return 1
    if len(sys.argv) == 1:
        sys.stdout.write(text)
        return 0
    path = os.path.join(top, page)
    if sys.argv[1:] == ["--write"]:
        # Written beside the page and renamed over it once whole, so that a full disk leaves
        # the old page.
        new = path + ".new"
        try:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(new, "w") as f:
                f.write(text)
            os.replace(new, path)
        except OSError as e:
            if os.path.exists(new):
                os.remove(new)
            print(f"{script}: {page} not written: {e.strerror}", file=sys.stderr)
            return 1
        return 0
    if sys.argv[1:] != ["--check"]:
        print(f"usage: scripts/{script}.py [--write | --check]", file=sys.stderr)
        return 2
    old = open(path).read() if os.path.exists(path) else ""
    if old != text:
        print(f"{script}: {page} differs from {source} (scripts/regen.sh writes every generated page; "
              f"scripts/{script}.py --write this one)", file=sys.stderr)
        return 1
    return 0
