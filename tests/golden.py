"""Golden logs: a test's output against its NAME.out, with the echoes of the test's comments left
out of the comparison, and the switch that writes NAME.out anew from a run.

A comment written in a do-file (a "*" line, a "//" line, a "/* ... */" block, with the "> "
lines the log wraps it into) is echoed by the program as it reads it, and changes nothing else;
so that editing, adding or removing one leaves NAME.out valid, both logs are compared in the form
they would have without those echoes. The echo of a comment is recognised by where the program
writes it, never by its text alone:

- read from a do-file (the top level of a batch run, nested do-files, the lines of a block, a
  loop or a program definition): the prompt (". ", or ": " in vuro, where "*" starts no
  comment), the comment, its "> " lines, and at once the prompt of the next line read, which
  the same read prints; inside a loop or a program definition the number before the prompt
  belongs to the read, and passes to the line that follows;
- typed on standard input (the runs of DorirWX and NAME.stdin): after a blank line (or the
  echo of an empty typed line) the prompt, a "*" line with its "> " lines, a blank line and
  the next prompt (DorirWX puts the prompt after an empty typed line on the same line as the
  next one: that prompt stays).

The echo is taken out from its prompt to the next prompt, which is what the log holds when the
comment is not there. In the output of the run the echo must also be that of a comment of the
test's own do-files (the lexical rules of the do-file reader: quotes, "//" after a blank, "///",
nested blocks, tabs to 8 columns): a line the program printed that merely looks like one is
compared. The expected log is read by the shape alone (the do-file that wrote it may have had
other comments), so such a line in NAME.out fails the test until NAME.comments marks it.
With "#delimit ;" in force (from "delimiter now ;" to "delimiter now cr") comments are compared.

NAME.comments beside the test (its text says why) keeps every comment in the comparison: the
tests whose subject is how comments are read or shown, and those whose output lists them.
DORIR_WRITE_OUT=1 in the environment writes the run's output, comments included, as NAME.out
when it differs; the runners still fail on a wrong exit status or standard error, and write
nothing then.

    golden.py EXPECTED ACTUAL [--typed] [--source PATH]...   (exit status 1 on a difference)"""
import difflib
import os
import re
import shutil
import sys

ENCODING = "latin-1"


# ---- the do-file reader's lexical rules ---------------------------------------------------------

def logical_lines(text):
    """The logical lines of do-file text as the reader makes them (line-end delimiter): a list of
    (echo, content, complete), where echo is the physical lines as shown, joined without their
    line ends, content what runs, and complete whether the line ended (not so at the end of the
    text inside a block comment, after "///", or on a last line without a line end)."""
    lines = []
    text = text.replace("\r\n", "\n").replace("\r", "\n")
    i, n = 0, len(text)
    while i < n:
        echo, out = [], []
        col = 0
        prev = prev2 = " "
        cdepth = qdepth = 0
        inq = incomm = expect3 = cont = False
        pend = 0
        complete = False
        while True:
            if pend:
                pend -= 1
                ch = " "
            else:
                if i >= n:
                    break
                ch = text[i]
                i += 1
                if ch == "\t":
                    pend = 8 - col % 8 - 1
                    ch = " "
                elif ch != "\n" and (ord(ch) < 0x20 or ord(ch) > 0xFE):
                    continue
            col = 0 if ch == "\n" else col + 1
            if incomm:
                if expect3:
                    expect3 = False
                    if ch == "/":
                        cont = True
                        echo.append(ch)
                        continue
                if ch != "\n":
                    echo.append(ch)
                    continue
                incomm = False
                if cont:
                    cont = False
                    prev = prev2 = " "
                    continue
                complete = True
                break
            if not inq and qdepth == 0:
                if cdepth > 0:
                    if prev == "*" and ch == "/":
                        cdepth -= 1
                        prev = prev2 = " "
                    elif prev == "/" and ch == "*":
                        cdepth += 1
                        prev = prev2 = " "
                    else:
                        prev2, prev = prev, ch
                        if ch == "\n":
                            prev = prev2 = " "
                            continue
                    echo.append(ch)
                    continue
                if prev == "/" and ch == "*":
                    cdepth = 1
                    out.pop()
                    echo.append(ch)
                    prev = prev2 = " "
                    continue
                if prev == "/" and ch == "/" and prev2 == " ":
                    out.pop()
                    incomm = expect3 = True
                    echo.append(ch)
                    continue
            if ch == "\n":
                complete = True
                break
            if ch == '"':
                if prev == "`" and not inq:
                    qdepth += 1
                elif qdepth == 0:
                    inq = not inq
            elif ch == "'" and prev == '"' and not inq and qdepth > 0:
                qdepth -= 1
            out.append(ch)
            echo.append(ch)
            prev2, prev = prev, ch
        lines.append(("".join(echo), "".join(out), complete))
    return lines


def is_comment(echo, content, vuro=False):
    """A logical line the command loop passes over as a comment (a blank line is none)."""
    if not echo.strip():
        return False
    body = content.lstrip(" ")
    return body == "" or (body.startswith("*") and not vuro)


def source_comments(paths):
    """The echoes of the comments in the do-files at paths (files, or folders searched for
    .do and .ado files), as the reader shows them and as typed lines show them. Only regular
    files count (a test may name a device or a FIFO as a do-file), and none above 4 MB."""
    known = set()
    files = []
    for p in paths:
        if os.path.isdir(p):
            for root, _, names in os.walk(p):
                files += [os.path.join(root, f) for f in names if f.endswith((".do", ".ado"))]
        else:
            files.append(p)
    for f in files:
        try:
            if not os.path.isfile(f) or os.path.getsize(f) > 4 << 20:
                continue
            text = open(f, encoding=ENCODING).read()
        except OSError:
            continue
        for echo, content, complete in logical_lines(text):
            if complete and is_comment(echo, content):
                known.add(echo.rstrip())
        for line in text.replace("\r\n", "\n").split("\n"):
            if line.lstrip(" \t").startswith("*"):
                known.add(line.rstrip())
    return known


def echo_is_comment(pieces, vuro):
    """Whether the echo pieces (the text after the prompt and after each "> ") are one logical
    line that is a comment: read with every "> " a wrap of one physical line, and with every
    one a line end; a reading that does not give exactly one whole line does not count, and the
    two must not disagree."""
    verdicts = []
    for text in ("".join(pieces) + "\n", "\n".join(pieces) + "\n"):
        got = logical_lines(text)
        if len(got) == 1 and got[0][2]:
            verdicts.append(is_comment(got[0][0], got[0][1], vuro))
    return bool(verdicts) and all(verdicts)


# ---- the echoes of comments in a log ------------------------------------------------------------

READ = re.compile(r"^( *\d+)?(\. |: )(.*)$")     # a line read from a do-file, with its number
TYPED = re.compile(r"^((?:\. )*)\. (\s*\*.*)$")  # a typed "*" line, after empty typed lines' prompts


def without_comments(log, typed=False, known=None):
    """The log as it would be without the echoes of comments. With known (the echoes of the
    test's comments, from source_comments) an echo is taken out only when it is one of them."""
    lines = log.split("\n")
    out = []
    carry = ""           # what stays of the lines taken out, put before the next prompt
    semicolon = False
    i = 0
    while i < len(lines):
        line = lines[i]
        j = None
        if not semicolon:
            j, keep = read_comment(lines, i, known)
            if j is None and typed:
                j, keep = typed_comment(lines, i, known)
        if j is not None:
            carry += keep
            i = j
            continue
        line = carry + line
        carry = ""
        if line == "delimiter now ;":
            semicolon = True
        elif line == "delimiter now cr":
            semicolon = False
        out.append(line)
        i += 1
    if carry:
        out.append(carry)
    return "\n".join(out)


def continuation(lines, i):
    """The index past the "> " lines that follow line i."""
    j = i + 1
    while j < len(lines) and lines[j].startswith("> "):
        j += 1
    return j


def known_echo(pieces, known):
    return known is None or "".join(pieces).rstrip() in known


def read_comment(lines, i, known):
    """A comment read from a do-file at line i: (index of the next prompt, number kept), or
    (None, None)."""
    m = READ.match(lines[i])
    if not m or (m.group(1) and len(m.group(1)) < 3):
        return None, None
    number, prompt, text = m.group(1) or "", m.group(2), m.group(3)
    if number and prompt != ". ":
        return None, None
    j = continuation(lines, i)
    if j >= len(lines) or not lines[j].startswith(prompt):
        return None, None
    pieces = [text] + [l[2:] for l in lines[i + 1:j]]
    if not echo_is_comment(pieces, prompt == ": ") or not known_echo(pieces, known):
        return None, None
    return j, number


def typed_comment(lines, i, known):
    """A "*" line typed on standard input at line i: (index of the next prompt, the empty
    lines' prompts kept), or (None, None). Its prompt stands after the blank line that ends
    what the line before printed, or after the prompt of an empty typed line; a line printed
    stands after the echo of its command or after another line printed."""
    m = TYPED.match(lines[i])
    if not m or (i > 0 and lines[i - 1] not in ("", ". ")):
        return None, None
    j = continuation(lines, i)
    if j + 1 >= len(lines) or lines[j] != "" or not lines[j + 1].startswith(". "):
        return None, None
    pieces = [m.group(2)] + [l[2:] for l in lines[i + 1:j]]
    if not known_echo(pieces, known):
        return None, None
    return j + 1, m.group(1)


# ---- comparing and writing ----------------------------------------------------------------------

def writing():
    """Whether this run writes its golden files anew (DORIR_WRITE_OUT=1)."""
    return os.environ.get("DORIR_WRITE_OUT", "") not in ("", "0")


def write_beside(path, text):
    """Writes text as the file path: beside it first, with its mode, so that a failed write (a
    full disk) leaves the old file whole."""
    new = path + ".new"
    try:
        with open(new, "w", encoding=ENCODING, newline="") as f:
            f.write(text)
        if os.path.exists(path):
            shutil.copymode(path, new)
        os.replace(new, path)
    except BaseException:
        if os.path.exists(new):
            os.remove(new)
        raise


def compare(expected_path, actual, typed=False, sources=(), write=True, actual_name="actual"):
    """The problems of actual (the run's output) against the file expected_path, as a list of
    messages (empty when it matches). With DORIR_WRITE_OUT (and write, which a runner clears
    when the run failed otherwise) the file is written from actual when they differ, and
    nothing is reported."""
    expected = None
    if os.path.exists(expected_path):
        with open(expected_path, encoding=ENCODING, newline="") as f:
            expected = f.read()
    if write and writing():
        if expected != actual:
            write_beside(expected_path, actual)
            print("wrote " + expected_path)
        return []
    if expected is None:
        return ["no expected output %s; the output was:\n%s" % (expected_path, actual)]
    marker = os.path.splitext(expected_path)[0] + ".comments"
    if os.path.exists(marker):
        want, got, note = expected, actual, ""
    else:
        # Also when both are the same: a line printed that NAME.out seems to echo as a comment
        # would otherwise go unseen the day the program no longer prints it.
        want = without_comments(expected, typed)
        got = without_comments(actual, typed, source_comments(sources))
        note = " (the echoes of comments left out)"
    if want == got:
        return []
    diff = "".join(difflib.unified_diff(want.splitlines(True), got.splitlines(True), expected_path, actual_name))
    if expected == actual:
        return ["the output is %s exactly, but the lines marked + look like echoes of comments that no "
                "do-file of the test holds: lines the program printed where such an echo would stand,\n"
                "which the comparison keeps only with %s beside the test:\n%s"
                % (os.path.basename(expected_path), os.path.basename(marker), diff)]
    return ["output differs from %s%s:\n%s" % (os.path.basename(expected_path), note, diff)]


def main(argv):
    args, typed, sources = [], False, []
    it = iter(argv)
    for a in it:
        if a == "--typed":
            typed = True
        elif a == "--source":
            sources.append(next(it))
        else:
            args.append(a)
    expected_path, actual_path = args
    with open(actual_path, encoding=ENCODING, newline="") as f:
        actual = f.read()
    problems = compare(expected_path, actual, typed, sources, actual_name=actual_path)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
