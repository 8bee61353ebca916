#!/usr/bin/python3
"""docs/hooks.md, the hooks of every floor and their install functions, written from the floors'
seams.h files (the floors and their order are those of scripts/check-layers.sh).

    scripts/hooklist.py            prints the page
    scripts/hooklist.py --write    writes it into docs/hooks.md
    scripts/hooklist.py --check    fails when docs/hooks.md differs (run by scripts/check-layers.sh)

Each hook is a row X(name, need, test) of the floor's list DORIR_<FLOOR>_SEAMS; its line in the
page comes from the comment that describes it in the same file, "name (header: what the floor
asks through it): need.". A row without such a comment, or whose comment names another need than
the row's, fails every mode: the page says what the lists say.
"""
import os
import re
import sys
import textwrap

sys.dont_write_bytecode = True  # no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cmdplaces  # noqa: E402
import docpage  # noqa: E402

top = docpage.top
PAGE = "docs/hooks.md"
NEEDS = {
    "SEAM_BOTH": "required in dorir-wx and DorirWX",
    "SEAM_WX": "required in DorirWX",
    "SEAM_CONSOLE": "required in dorir-wx",
    "SEAM_OPTIONAL": "optional",
}
SHOWN = {"SEAM_BOTH": "both", "SEAM_WX": "DorirWX", "SEAM_CONSOLE": "dorir-wx", "SEAM_OPTIONAL": "optional"}


class Fault(ValueError):
    pass


floors = cmdplaces.floors
folder = cmdplaces.folder


def comment_entries(lines):
    """The comment lines of a file as entries: a line "// text" begins one, the lines "//   text"
    under it continue it."""
    entries, cur = [], None
    for line in lines:
        s = line.strip()
        if not s.startswith("//"):
            cur = None
            continue
        body = s[2:]
        if body.startswith("   ") and cur is not None:
            cur.append(body.strip())
        elif body.startswith(" ") and body[1:2] not in ("", " "):
            cur = [body.strip()]
            entries.append(cur)
        else:
            cur = None
    return [" ".join(e) for e in entries]


def split_entry(text):
    """An entry "names (inside): rest" as (names, inside, rest); None when it has no such form."""
    m = re.match(r"([\w.:]+(?:, [\w.:]+)*) \(", text)
    if not m:
        return None
    depth, i = 0, m.end() - 1
    for j in range(i, len(text)):
        if text[j] == "(":
            depth += 1
        elif text[j] == ")":
            depth -= 1
            if depth == 0:
                rest = text[j + 1:].strip()
                rest = rest[1:].strip() if rest.startswith(":") else rest
                return m.group(1).split(", "), text[i + 1:j], rest.rstrip(".")
    return None


def hooks_of(path, lines):
    """The rows of the file's hook list, each as (name, need, header, what)."""
    text = "\n".join(lines)
    m = re.search(r"#define DORIR_\w+_SEAMS\(X\)((?:.*\\\n)*.*)", text)
    if not m:
        return []
    described = {}
    for e in comment_entries(lines):
        parts = split_entry(e)
        if parts:
            for n in parts[0]:
                described.setdefault(n, parts)
    out = []
    for name, need in re.findall(r"X\(([\w.:]+),\s*(\w+),", m.group(1)):
        parts = described.get(name) or described.get(name.split(".")[0])
        if not parts:
            raise Fault(f"{path}: hook {name} has no comment describing it")
        _, inside, rest = parts
        where, sep, what = inside.partition(": ")
        if need not in NEEDS:
            raise Fault(f"{path}: hook {name} has an unknown need {need}")
        if rest in NEEDS.values():
            if rest != NEEDS[need]:
                raise Fault(f"{path}: hook {name} is {need} but its comment says \"{rest}\"")
        elif rest:
            what = f"{what}; {rest}" if what else rest
        out.append((name, need, where, what))
    return out


def installs_of(lines):
    """Each install function declared in the file with the comment block above it."""
    out = []
    for k, line in enumerate(lines):
        m = re.match(r"void (install_\w+)\(\);", line.strip())
        if not m:
            continue
        block = []
        j = k - 1
        while j >= 0 and lines[j].strip().startswith("//") and not lines[j].strip().startswith("// ----"):
            block.insert(0, lines[j].strip()[2:])
            j -= 1
        out.append((m.group(1), block))
    return out


def render_install(name, block):
    """The comment of an install function as prose and a list: lines indented by two more blanks
    are items, by four their continuations; items that are only a path are gathered in one line."""
    out, prose, items = [], [], []

    def wrap(text, first=""):
        return textwrap.wrap(text, 96, initial_indent=first, subsequent_indent=" " * len(first),
                             break_on_hyphens=False, break_long_words=False)

    def flush_prose():
        if prose:
            out.extend(wrap(" ".join(prose)))
            out.append("")
            prose.clear()

    def flush_items():
        if not items:
            return
        bare = [i for i in items if re.fullmatch(r"[\w/.+-]+", i)]
        for i in items:
            if i not in bare:
                path, sep, what = i.partition(": ")
                paths = ", ".join(f"`{p}`" for p in path.split(", "))
                out.extend(wrap(f"{paths}: {what}" if sep else paths, "- "))
        if bare:
            base = os.path.commonpath(bare) if len(bare) > 1 else os.path.dirname(bare[0])
            names = ", ".join(f"`{os.path.relpath(i, base)}`" for i in bare)
            out.extend(wrap(f"in `{base}/`: {names}", "- "))
        out.append("")
        items.clear()

    for b in block:
        if b.startswith("     ") and items:
            items[-1] += " " + b.strip()
        elif b.startswith("   "):
            flush_prose()
            items.append(b.strip())
        else:
            flush_items()
            prose.append(b.strip())
    flush_prose()
    flush_items()
    return [f"`{name}()`:", ""] + out


def page():
    fl = floors()
    seams = {}
    for root in ("engine", "vuro", "commands") + cmdplaces.FRONT:
        for dp, dn, fn in os.walk(os.path.join(top, root)):
            dn.sort()
            if "seams.h" in fn:
                seams[os.path.relpath(dp, top)] = os.path.join(dp, "seams.h")
    known = {folder(f) for f in fl}
    for d in sorted(seams):
        if d not in known:
            raise Fault(f"{d}/seams.h belongs to no floor of scripts/check-layers.sh")
    out = [
        "# Hooks",
        "",
        "<!-- written by scripts/hooklist.py from the floors' seams.h files: edit those, then run",
        "     scripts/hooklist.py --write; scripts/check-layers.sh fails while this page differs -->",
        "",
        "A lower floor reaches a higher one only through a hook it declares: a record of function",
        "pointers or one function pointer, which a higher floor or a program fills. Each floor lists",
        "its hooks in its own `seams.h`, an X-macro `DORIR_<FLOOR>_SEAMS` of rows",
        "`X(name, need, the test that it is filled)` (the machinery is in `engine/base/seams.h`), with",
        "the programs that need each filled: both programs, `DorirWX` only, `dorir-wx` only, or",
        "optional (the floor does without it). Both programs check the lists once they have started",
        "(`seams_require`): a required hook left unfilled stops a debug build naming it and is an",
        "internal error in a release build.",
        "",
        "A floor whose files fill hooks or tables of lower floors does so in one install function,",
        "`install_FLOOR()` in its `seams.h`, idempotent; what each one fills is listed under its",
        "floor. No file fills a hook from a static initialiser. docs/layout.md tells the order in",
        "which the programs call the install functions.",
        "",
        "The floors from the bottom up:",
        "",
    ]
    total = 0
    for f in fl:
        d = folder(f)
        out.append(f"## {f} (`{d}/`)")
        out.append("")
        if d not in seams:
            out += ["No `seams.h`: the floor declares no hooks and has no install function.", ""]
            continue
        rel = os.path.relpath(seams[d], top)
        with open(seams[d]) as fh:
            lines = fh.read().splitlines()
        hooks = hooks_of(rel, lines)
        total += len(hooks)
        if hooks:
            out += ["| Hook | Declared in | What the floor asks through it | Required in |", "|---|---|---|---|"]
            for name, need, where, what in hooks:
                w = ", ".join(f"`{p}`" if re.fullmatch(r"[\w/.+-]+", p) else p for p in where.split(", "))
                out.append(f"| `{name}` | {w} | {what.replace('|', '/')} | {SHOWN[need]} |")
            out.append("")
        else:
            out += [f"`{rel}` declares no hooks.", ""]
        for name, block in installs_of(lines):
            out += render_install(name, block)
    out[out.index("The floors from the bottom up:")] = f"The floors from the bottom up ({total} hooks in all):"
    while out[-1] == "":
        out.pop()
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    sys.exit(docpage.run("hooklist", PAGE, "the seams.h files", page))
