#!/usr/bin/env python3
"""Checks, with no display and no program run, that what DorirWX names exists:

- every command that a shipped menu file, a shipped dialog file or the window-system program's
  own code submits begins with a built-in word of DorirWX (engine/kernel/commands.def, at the
  interpreter version the program starts with, abbreviated no further than the word allows) or
  the name of a program in the system directory (an ado-file);
- every dialog a menu item opens ("DB name") has its dialog file in the system directory;
- every help topic the program names has its help file: the topics of the Help menu and the
  Viewer's buttons, the {help topic} links of the zazi text in the code and in the shipped help
  files, the help and view requests of the dialog files, and the help commands submitted.

The window-system program's code is read as text: a command is recognised where a string
constant begins the line handed to the Command window (submitCommand, submit, typecmd), or
gives the command word of output_filename and open_and_output_filename; lines made wholly at
run time are left to the menu walker (tests/xvfb/test_menuwalk.cpp), which chooses every item.

    named.py SOURCE-TREE"""
import os
import re
import sys

VERSION = 10
GUARDS = {"G_ANY": lambda v: True, "G_FROM8": lambda v: v >= 8, "G_BEFORE8": lambda v: v < 8,
          "G_FROM6": lambda v: v >= 6, "G_BEFORE6": lambda v: v < 6}
# Code of the window-system program that submits command lines.
SHELL_DIRS = ("shell", "dialogs", "winsys", "dorirwx")
# Code whose zazi text may link to help topics.
CODE_DIRS = ("engine", "vuro", "commands", "console", "shell", "dialogs", "winsys", "dorirwx")
# What is still expected to fail, each with what mends it: (kind, where, name) -> why. An entry
# that no longer fails fails the check, so that it is taken out once it is mended.
EXPECTED = {
    # The graph window saves a live graph with graph save, a type its save panel offers only for
    # a live graph, which the system cannot make. Its PostScript and EPS export submits graph
    # export too until the graph window's Save As through translate is merged; the entry stays
    # for graph save after that.
    ("command", "shell/graphsave.cpp", "graph"): "graph save of a live graph; graph export until merged",
}


def builtins(top):
    """(word, minimum abbreviation) of DorirWX's built-in words at VERSION."""
    out = []
    for line in open(os.path.join(top, "engine", "kernel", "commands.def")):
        m = re.match(r'CMD\("([^"]+)",\s*(\d+),\s*(\w+),\s*(\w+),', line)
        if m and GUARDS[m.group(3)](VERSION) and m.group(4) in ("F_BOTH", "F_WX"):
            out.append((m.group(1), int(m.group(2))))
    return out


def shipped(top, suffix):
    """The paths of the system directory's files of a suffix, in order."""
    for d, _, fs in sorted(os.walk(os.path.join(top, "sysdir"))):
        for f in sorted(fs):
            if f.endswith(suffix):
                yield os.path.join(d, f)


def system_files(top, suffix):
    return {os.path.basename(p)[:-len(suffix)] for p in shipped(top, suffix)}


class Names:
    def __init__(self, top):
        self.top = top
        self.words = builtins(top)
        self.ados = system_files(top, ".ado")
        self.dialogs = system_files(top, ".dlg")
        self.base = os.path.join(top, "sysdir", "ado", "base")
        self.aliases = {}
        for d, _, fs in os.walk(self.base):
            for f in fs:
                if f.endswith("help_alias.maint"):
                    for row in open(os.path.join(d, f), encoding="latin-1"):
                        parts = row.split()
                        if len(parts) == 2:
                            self.aliases[parts[0]] = parts[1]

    def command(self, word):
        if word in self.ados:
            return True
        return any(w.startswith(word) and len(word) >= n for w, n in self.words)

    def helpfile(self, topic):
        t = help_name(topic)
        for name in (t, self.aliases.get(t, "")):
            if name and os.path.exists(os.path.join(self.base, name[0], name + ".kvhlp")):
                return True
        return False


def help_name(topic):
    """The name help looks a topic up by: r(#) is the return code's page #; blanks and colons
    become one underscore, capitals small letters, other characters go; a function's name with
    its parentheses is f_ and the name (vf_ for vuro_)."""
    t = topic.strip()
    m = re.fullmatch(r"r\(\s*(\S{0,11}?)\s*\).*", t)
    if m:
        return m.group(1)
    out, func, i = "", False, 0
    while i < len(t):
        c = t[i]
        if c in " :":
            out += "_"
            while i + 1 < len(t) and t[i + 1] in " :":
                i += 1
        elif "A" <= c <= "Z":
            out += c.lower()
        elif c.isascii() and (c.isalnum() or c == "_"):
            out += c
        elif c == "(" and i + 2 == len(t) and t[i + 1] == ")":
            func = True
            break
        i += 1
    if func:
        out = "vf_" + out[5:] if out.startswith("vuro_") else "f_" + out
    return out


PREFIXES = {"capture", "cap", "quietly", "qui", "noisily", "noi"}
# Lines that are no commands but that the engine reads where they are submitted: end leaves
# Vuro's interactive mode, which the shell ends before it quits.
NOT_COMMANDS = {"end"}


def first_word(line):
    """The command word of a line: prefixes taken off; None when the line does not begin with one."""
    words = line.strip().split()
    while words and words[0] in PREFIXES:
        words = words[1:]
    if not words:
        return None
    m = re.match(r"[A-Za-z_][A-Za-z0-9_]*", words[0])
    return m.group(0) if m else None


def rel(top, path):
    return os.path.relpath(path, top)


def sources(top, dirs, suffixes=(".cpp", ".h", ".inc")):
    for d in dirs:
        for root, _, fs in os.walk(os.path.join(top, d)):
            for f in sorted(fs):
                if f.endswith(suffixes):
                    yield os.path.join(root, f)


def strip_comments(text):
    """C++ text without its comments, string constants kept."""
    out, i, n = [], 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif text[i] in "\"'":
            # A string or character constant, kept whole.
            j = i + 1
            while j < n and text[j] != text[i]:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def call_args(text, start):
    """The arguments of the call whose "(" is at start, split at the top-level commas."""
    depth, args, cur, i = 0, [], "", start
    while i < len(text):
        c = text[i]
        if c == '"':
            j = i + 1
            while j < len(text) and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            cur += text[i:j + 1]
            i = j + 1
            continue
        if c in "([{":
            depth += 1
            if depth == 1:
                i += 1
                continue
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(cur)
                return args
        elif c == "," and depth == 1:
            args.append(cur)
            cur = ""
            i += 1
            continue
        cur += c
        i += 1
    return args


def unquote(lit):
    return bytes(lit[1:-1], "latin-1").decode("unicode_escape")


def leading_literals(arg):
    """The string constants that can begin the text an argument makes: the first one, and those
    directly after the ? or : of a choice that nothing is joined in front of."""
    out = []
    for m in re.finditer(r'"(?:[^"\\]|\\.)*"', arg):
        before = arg[:m.start()].rstrip()
        before = re.sub(r"(std::string\s*\(|\()\s*$", "", before).rstrip()
        choice = (before.endswith("?") or before.endswith(":") and not before.endswith("::")) and "+" not in before
        if not before or choice:
            out.append(unquote(m.group(0)))
    return out


def shell_commands(top):
    """(where, line) of the command lines the shell's code submits as constants."""
    found = []
    for path in sources(top, SHELL_DIRS):
        text = strip_comments(open(path, encoding="utf-8").read())
        for m in re.finditer(r"\b(submitCommand|submit|typecmd|enterCommand|output_filename|open_and_output_filename)\s*\(",
                             text):
            args = call_args(text, m.end() - 1)
            if not args:
                continue
            fn = m.group(1)
            pick = {"output_filename": 1, "open_and_output_filename": 3}.get(fn, 0)
            if pick >= len(args):
                continue
            for lit in leading_literals(args[pick]):
                found.append((rel(top, path), lit))
    return found


def menu_items(top):
    """(where, title, action) of the items of the shipped menu files."""
    out = []
    for path in shipped(top, ".mnu"):
        for line in open(path, encoding="latin-1"):
            line = line.strip()
            if not line or line.startswith("*") or line.startswith("#") or line.endswith("{") or line == "}":
                continue
            m = re.match(r'"([^"]*)"\s+(?:"([^"]*)"|(.*))$', line)
            if m:
                out.append((rel(top, path), m.group(1), m.group(2) if m.group(2) is not None else m.group(3).strip()))
    return out


def dialog_parts(top):
    """(where, command lines begun by the dialog programs, help requests) of each dialog file."""
    out = []
    for path in shipped(top, ".dlg"):
        starts, views = [], []
        in_program, begins = False, False
        for line in open(path, encoding="latin-1"):
            s = line.strip()
            for v in re.findall(r'view\("([^"]*)"\)', s):
                views.append(v)
            if re.match(r"PROGRAM\b", s):
                in_program, begins = True, True
            elif s == "END":
                in_program = False
            elif in_program and s.startswith("put "):
                m = re.match(r'put\s+"([^"]*)"', s)
                if begins and m:
                    starts.append(m.group(1))
                begins = False
            elif in_program and re.match(r"(dorir|exec)\b", s):
                begins = True
        out.append((rel(top, path), starts, views))
    return out


def code_help_topics(top):
    """(where, topic) of the help topics that the code's text names."""
    found = []
    for path in sources(top, CODE_DIRS):
        text = strip_comments(open(path, encoding="utf-8").read())
        lits = re.findall(r'"((?:[^"\\]|\\.)*)"', text)
        for lit in lits:
            # A topic joined on at run time ends the constant: the walker meets those.
            for t in re.findall(r"\{help ([^}:#]+)(?=[}:#])", lit):
                found.append((rel(top, path), t))
        # The Help menu's rows and the viewer's requests of help pages (kind 12).
        for t in re.findall(r'\{\s*\d+,\s*"([A-Za-z_][A-Za-z0-9_]*)",\s*12\s*\}', text):
            found.append((rel(top, path), t))
        for m in re.finditer(r"\bdonewtopic\s*\(", text):
            args = call_args(text, m.end() - 1)
            if len(args) == 3 and args[2].strip() == "12" and re.fullmatch(r'\s*"[^"]*"\s*', args[1]):
                t = unquote(args[1].strip())
                if t:
                    found.append((rel(top, path), t))
    return found


def help_file_topics(names):
    found = []
    for path in shipped(names.top, ".kvhlp"):
        for t in re.findall(r"\{help ([^}:#]+)(?=[}:#])", open(path, encoding="latin-1").read()):
            found.append((rel(names.top, path), t))
    return found


def help_request(line):
    """The topic of a help or view help request, or None."""
    m = re.match(r"\s*(?:view\s+)?help\s+(\S+)\s*$", line)
    return m.group(1) if m else None


def check(top):
    names = Names(top)
    failures = []   # (kind, where, name, message)

    def command(where, line):
        w = first_word(line)
        if w and w not in NOT_COMMANDS and not names.command(w):
            failures.append(("command", where, w, "submits \"%s\": %s is no command of DorirWX" % (line.strip(), w)))
        t = help_request(line)
        if t and not names.helpfile(t):
            failures.append(("help", where, t, "asks for help %s, which has no help file" % t))

    for where, title, action in menu_items(top):
        if action.startswith("DB "):
            d = action[3:].split(",")[0].strip()
            if d not in names.dialogs and not names.command(d):
                failures.append(("dialog", where, d, "item \"%s\" opens dialog %s, which is not there" % (title, d)))
        elif action.startswith("XEQ") or action.startswith("CHECK"):
            continue
        else:
            command(where + " item \"%s\"" % title, action)
    for where, starts, views in dialog_parts(top):
        for line in starts:
            command(where, line)
        for v in views:
            t = help_request(v)
            if t and not names.helpfile(t):
                failures.append(("help", where, t, "views help %s, which has no help file" % t))
    for where, line in shell_commands(top):
        command(where, line)
    topics = code_help_topics(top) + help_file_topics(names)
    for where, t in topics:
        if not names.helpfile(t):
            failures.append(("help", where, t, "names help %s, which has no help file" % t))
    # A reading that finds nothing checks nothing: each source must give what it holds.
    counts = {"menu items": len(menu_items(top)), "dialog files": len(dialog_parts(top)),
              "command lines of the code": len(shell_commands(top)), "help topics": len(topics)}
    for what, n in counts.items():
        if n == 0:
            failures.append(("reading", what, what, "no %s found: the reading of the sources is broken" % what))
    return failures, counts


def main():
    top = sys.argv[1]
    failures, counts = check(top)
    print(", ".join("%d %s" % (n, what) for what, n in counts.items()))
    seen = set()
    bad = 0
    for kind, where, name, message in failures:
        key = (kind, where.split(" item ")[0], name)
        seen.add(key)
        if key in EXPECTED:
            print("expected: %s: %s (%s)" % (where, message, EXPECTED[key]))
            continue
        print("%s: %s" % (where, message))
        bad += 1
    for key, why in sorted(EXPECTED.items()):
        if key not in seen:
            print("%s: %s %s no longer fails (%s): take it out of EXPECTED" % (key[1], key[0], key[2], why))
            bad += 1
    print("%d failures" % bad)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
