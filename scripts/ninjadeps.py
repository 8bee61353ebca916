#!/usr/bin/python3
"""Runs one compilation and then rewrites the dependency file it wrote (-MF) so that Ninja reads
every path in it. The compiler writes an apostrophe (and & * < > ^ `) into that file as it is, and
Ninja before 1.13 ends a path there: the header recorded is then a file that is not there, and
every build compiles everything again. CMakeLists.txt runs each compilation of a Ninja build
through this script where the tree's or the build's path holds such a character; each path that
holds one is written relative to the build folder (where Ninja runs the compiler) when that form
holds none and names the same file. Paths of other files (the system's headers) stay as written.

    ninjadeps.py COMPILER ARGUMENTS...     (the compiler's exit status is this script's)
"""
import os
import subprocess
import sys

# What a path may hold for Ninja 1.11's reader of dependency files to take it whole: its plain
# characters, and the blank, # and $ that the compiler escapes; every byte of a letter outside
# ASCII is plain.
READABLE = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+,/_:.~(){}%=@[]!- #$")


def readable(path):
    return all(c in READABLE or ord(c) > 127 for c in path)


def words(text):
    """The rules of a make-style dependency file: [[target..., ':', prerequisite...]], each word
    with the compiler's escapes undone (a blank, a tab and # after a backslash, $$)."""
    rules, rule, word, i = [], [], None, 0
    while i < len(text):
        c = text[i]
        if c == "\\" and text[i + 1:i + 2] in (" ", "\t", "#"):
            word = (word or "") + text[i + 1]
            i += 2
            continue
        if c == "\\" and text[i + 1:i + 2] == "\n":
            c = " "
            i += 1
        elif c == "$" and text[i + 1:i + 2] == "$":
            word = (word or "") + "$"
            i += 2
            continue
        if c in " \t\n":
            if word is not None:
                rule.append(word)
            word = None
            if c == "\n" and rule:
                rules.append(rule)
                rule = []
        elif c == ":" and word is not None and text[i + 1:i + 2] in (" ", "\t", "\n", "") and ":" not in rule:
            rule += [word, ":"]
            word = None
        else:
            word = (word or "") + c
        i += 1
    if word is not None:
        rule.append(word)
    if rule:
        rules.append(rule)
    return rules


def escaped(word):
    return word.replace("$", "$$").replace("#", "\\#").replace(" ", "\\ ").replace("\t", "\\\t")


def readable_form(path, here):
    """PATH as Ninja reads it: itself when readable, else its form relative to HERE when that one
    is readable and names the same file, else itself."""
    if readable(path):
        return path
    rel = os.path.relpath(path, here)
    try:
        if readable(rel) and os.path.samefile(rel, path):
            return rel
    except OSError:  # either form names no file (a link between them): keep the compiler's
        pass
    return path


def rewrite(depfile, here):
    with open(depfile, encoding="utf-8", errors="surrogateescape") as f:
        rules = words(f.read())
    lines = []
    for rule in rules:
        parts = [w if w == ":" else escaped(readable_form(w, here)) for w in rule]
        colon = parts.index(":") if ":" in parts else len(parts)
        head = " ".join(parts[:colon]) + ":"
        lines.append(" \\\n  ".join([head] + parts[colon + 1:]))
    new = depfile + ".new"
    with open(new, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(new, depfile)


def main(argv):
    if not argv:
        print("usage: ninjadeps.py COMPILER ARGUMENTS...", file=sys.stderr)
        return 2
    try:
        status = subprocess.call(argv)
    except KeyboardInterrupt:
        return 130
    except OSError as e:
        print(f"ninjadeps.py: {argv[0]}: {e.strerror}", file=sys.stderr)
        return 127
    if status < 0:
        return 128 - status
    depfile = next((argv[k + 1] for k in range(len(argv) - 1) if argv[k] == "-MF"), None)
    if status == 0 and depfile and os.path.exists(depfile):
        rewrite(depfile, os.getcwd())
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
