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
nothing then. Nor does a run whose output records a failure that NAME.out does not (none when
there is no NAME.out yet): a failed assertion, or another return code the test does not expect
(an r(#) that no capture keeps, of a command for which NAME.out records no such code); it fails
naming each, and a line that fails inside a one-line if or a block, which the if or the block
reports once more, as one failure. A case that must fail runs under capture (capture noisily
shows its message) and checks its _rc; a failure NAME.out already records stays expected, and
so does the failure a run ends with when the test expects a failing exit status (--failing).

A golden test passes as long as its output is NAME.out, and so a check whose failure NAME.out
records tests nothing from then on. Checks that test nothing fail the test whether it compares
or writes, whatever NAME.out holds, each named by file and line: in the run's output, a failed
assertion ("assertion is false", under capture noisily too), a line that a check of the test's
do-file printed at the error level instead of failing (a display as error that a one-line if
runs or that stands in an if block), an assert that examined no observation (it runs over the
observations, and with none prints "(null assertion)" and holds whatever it asserts: a return
code or a scalar is checked by "if _rc != 111 error 9", which fails with r(9) when the code
differs, with or without data), and a run that stopped before the do-file's last line (an
exit, a session ended; not with --failing); in the test's do-files (the files among the
sources, with "#delimit ;" read as the reader has it), an assert run quietly, which hides its
"(null assertion)", and a silent capture whose _rc no later line reads before the next capture.
capture noisily shows the message, which NAME.out records. Three comments mark a line as meant,
at its end, or, typed on standard input where "//" starts no comment, as a comment line of the
same words right before it: "// message under test" (its failed assertion or error line is the
subject of the test), "// any rc" (a capture whose code is no matter, one that tidies up:
capture erase f) and "// ends the run" (the run stops after it on purpose).

    golden.py EXPECTED ACTUAL [--typed] [--failing] [--source PATH]...   (exit status 1 on a
        difference, 2 on a refusal to write)
    golden.py EXPECTED ACTUAL --refusals [--failing] [--source PATH]...   only whether a writing
        run may write EXPECTED"""
import difflib
import os
import re
import shutil
import sys

ENCODING = "latin-1"
# A "#delimit" line: the delimiter becomes the semicolon, or the line end with cr (any abbreviation
# of delimit, and any other word or none, sets the semicolon, as the reader has it).
DELIMIT = re.compile(r"^#\s*d(?:e|el|eli|elim|elimi|elimit)?(?:\s+(\S*)|$)")


# ---- the do-file reader's lexical rules ---------------------------------------------------------

def logical_lines(text, starts=None, delimit=False, ends=None):
    """The logical lines of do-file text as the reader makes them: a list of (echo, content,
    complete), where echo is the physical lines as shown, joined without their line ends,
    content what runs, and complete whether the line ended (not so at the end of the text
    inside a block comment, after "///", or on a last line without a line end). A list given
    as starts receives the number of the physical line each logical line begins on, one given
    as ends the offset in text just past each. The delimiter is the line end; with delimit,
    a "#delimit ;" line makes it the semicolon as the reader of a do-file does (until
    "#delimit cr"): a line ends at a ";" outside plain quotes, line ends inside it are blanks,
    blank lines are passed over, a "#" line ends at its line end and "///" continues nothing;
    starts then gives the line where each begins to hold what runs."""
    lines = []
    text = text.replace("\r\n", "\n").replace("\r", "\n")
    i, n = 0, len(text)
    number, counted = 1, 0   # the physical line at offset counted
    semi = False             # the semicolon is the delimiter
    while i < n:
        begun = i
        echo, out = [], []
        col = 0
        prev = prev2 = " "
        cdepth = qdepth = 0
        inq = incomm = expect3 = cont = False
        pend = 0
        complete = False
        offsets = []         # the offset in text of each character of out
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
                    if ch == "/" and not semi:
                        cont = True
                        echo.append(ch)
                        continue
                if ch != "\n":
                    echo.append(ch)
                    continue
                incomm = False
                if cont or semi:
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
                    offsets.pop()
                    echo.append(ch)
                    prev = prev2 = " "
                    continue
                if prev == "/" and ch == "/" and prev2 == " ":
                    out.pop()
                    offsets.pop()
                    incomm = expect3 = True
                    echo.append(ch)
                    continue
            if ch == "\n":
                if not semi or "".join(out).lstrip(" ").startswith("#"):
                    complete = True
                    break
                if not "".join(out).strip(" "):
                    echo, out, offsets = [], [], []
                    continue
                out.append(" ")
                offsets.append(i - 1)
                prev2, prev = prev, " "
                continue
            if semi and ch == ";" and not inq:
                echo.append(ch)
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
            offsets.append(i - 1)
            echo.append(ch)
            prev2, prev = prev, ch
        if semi and not complete and not "".join(out).strip(" ") and not "".join(echo).strip():
            break    # blanks after the last semicolon
        content = "".join(out)
        if starts is not None:
            held = [o for c, o in zip(out, offsets) if c != " "]
            at = held[0] if semi and held else begun
            number += text.count("\n", counted, at)
            counted = at
            starts.append(number)
        if ends is not None:
            ends.append(i)
        lines.append(("".join(echo), content, complete))
        if delimit:
            m = DELIMIT.match(content.strip(" "))
            if m:
                semi = m.group(1) != "cr"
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


# ---- the failures a log records ----------------------------------------------------------------

FAILED = re.compile(r"^r\((\d+)\);$")
# The prefixes a command line may begin with (at their minimum abbreviations or longer), and the
# ones among them that keep a failure's code (capture) and that show its message (noisily).
PREFIX = re.compile(r"^(?:(?P<capture>cap(?:t|tu|tur|ture)?)|(?P<quietly>qui(?:e|et|etl|etly)?)|"
                    r"(?P<noisily>n(?:o|oi|ois|oisi|oisil|oisily)?)|"
                    r"vers(?:i|io|ion)?\s+[\d.]+\s*:|bys?(?:o|or|ort)?\s[^:]*:)(?:\s+|(?<=:))")
DOFILE = re.compile(r"^do(?:\s|$)")
ECHO = re.compile(r"^(\. |: )(.*)$")
NUMBERED = re.compile(r"^ *\d+\. ")


def prefix_words(text):
    """A command line without its prefixes, and the kinds of those that matter here, in their
    order: "capture", "quietly", "noisily"."""
    kinds = []
    while True:
        m = PREFIX.match(text)
        if not m:
            return text, kinds
        kinds += [k for k in ("capture", "quietly", "noisily") if m.group(k) is not None]
        text = text[m.end():]


def prefixes(text):
    """A command line without its prefixes, whether capture is among them, and whether noisily
    is."""
    text, kinds = prefix_words(text)
    return text, "capture" in kinds, "noisily" in kinds


def command(text):
    """A command line without its prefixes, and whether capture is among them."""
    return prefixes(text)[:2]


def outcomes(log):
    """The lines of a log that are no echo of a command line, each with the command it follows
    and whether a capture keeps what it reports: [(index, line, echo of the command, captured)].
    A line inside a block that capture runs (capture noisily { ... }) or in a do-file that it
    runs is kept; so is the outcome of a command with a capture prefix. The command is the last
    line read (". " or Vuro's ": ", with its "> " lines) before the line, or the line that opened
    the block or ran the do-file that has just ended."""
    lines = log.split("\n")
    out, stack, last = [], [], None
    for i, line in enumerate(lines):
        m = ECHO.match(line)
        if m:
            j = continuation(lines, i)
            last = "\n".join(lines[i:j])
            cmd, captured = command((m.group(2) + "".join(l[2:] for l in lines[i + 1:j])).strip())
            captured = captured or any(c for _, c, _ in stack)
            after = lines[j] if j < len(lines) else ""
            if cmd.endswith("{") and not NUMBERED.match(after):
                stack.append(("block", captured, last))   # a block, read as it runs
            elif cmd == "}" and stack and stack[-1][0] == "block":
                last = stack.pop()[2]
            elif DOFILE.match(cmd) and after == "" and j + 1 < len(lines) and ECHO.match(lines[j + 1]):
                stack.append(("do", captured, last))      # a do-file it runs, which ends "end of do-file"
            continue
        if line == "end of do-file" and any(k == "do" for k, _, _ in stack):
            while True:
                kind, _, last = stack.pop()
                if kind == "do":
                    break
            continue
        out.append((i, line, last or "", any(c for _, c, _ in stack)))
    return out


def failures(log):
    """The failures a log records that no capture keeps: [(line number, the echo of the command
    that failed, code, whether it is a failed assertion)] (outcomes() says which a capture
    keeps and which command each follows). One failure is one entry: a line that fails inside
    a one-line if or a block is reported by the line and again by the if or the block around
    it, each "r(#);" right after the other with no more than echoes between them."""
    lines = log.split("\n")
    out = []
    before = None   # the failure that the outcome before this one reported, as (code, captured)
    for i, line, last, captured in outcomes(log):
        m = FAILED.match(line)
        if not m:
            before = None
            continue
        code = int(m.group(1))
        again = before == (code, captured)
        before = (code, captured)
        if not captured and not again:
            assertion = i > 0 and lines[i - 1] == ASSERTION_FALSE
            out.append((i + 1, last, code, assertion))
    return out


def unexpected(expected, actual):
    """The failures of the run's log (actual) that the expected log does not record for the same
    command with the same code: what a run may not write into NAME.out, as messages."""
    recorded = {}
    for _, cmd, code, _ in failures(expected or ""):
        recorded[(cmd, code)] = recorded.get((cmd, code), 0) + 1
    out = []
    for line, cmd, code, assertion in failures(actual):
        if recorded.get((cmd, code), 0) > 0:
            recorded[(cmd, code)] -= 1
            continue
        what = "a failed assertion, r(9)" if assertion and code == 9 else f"r({code})"
        out.append(f"  line {line} of the output: {what}, after\n    " + cmd.replace("\n", "\n    "))
    return out


# ---- checks that test nothing --------------------------------------------------------------------

NULL_ASSERTION = "(null assertion)"
ASSERTION_FALSE = "assertion is false"
# assert, and assert with its null option, which fails (r(8)) when it examines no observation.
ASSERT = re.compile(r"^as(?:s|se|ser|sert)?(?:\s|,|$)")
ASSERT_NULL = re.compile(r"^as(?:s|se|ser|sert)?\s.*,.*\bnull\b")
READS_RC = re.compile(r"(?<![\w`$])_rc\b")
ANY_RC = "// any rc"                   # ends a capture line whose code is no matter (it tidies up)
UNDER_TEST = "// message under test"   # ends a line whose failed assertion or error line is the subject
ENDS_RUN = "// ends the run"           # ends the line after which the run stops on purpose
DISPLAY = re.compile(r"(?:^|\s)di(?:s|sp|spl|spla|splay)?(?:\s|$)")
# the styles of display that print at the error level, after "as" or "in", and the markup ones
ERROR_STYLE = re.compile(r"(?:^|\s)(?:as|in)\s+(?:r|re|red|err|erro|error)(?:\s|$)")
ERROR_MARKUP = re.compile(r"\{err(?:or)?[}:]")
IF = re.compile(r"^(?:if|else)(?:\s|$)")
LOOP = re.compile(r"^(?:foreach|forv(?:a|al|alu|alue|alues)?|while)\s")
HEADLESS = re.compile(r"^_headless(?:\s|$)")
PROGRAM = re.compile(r"^pr(?:o|og|ogr|ogra|ogram)?\s+(?:(?:de|def|defi|defin|define)\s+)?(?!(?:dir|drop|l|li|lis|list)(?:\s|$))\S")


class Line:
    """A command line of a do-file as the reader makes it (the lines that are comments or blank
    left out): where it begins, its echo, what runs (without the blanks around it), the rest
    of the physical line after a line that a semicolon ends, where its comment stands, and the
    echo of the comment line right before it ("" when there is none)."""

    def __init__(self, number, echo, body, tail, before):
        self.number, self.echo, self.body, self.tail, self.before = number, echo, body, tail, before

    def marked(self, marker):
        """Whether the line is marked by marker ("// any rc"): the comment at its end, or a
        comment line of the same words right before it ("* any rc"), as a line typed on
        standard input, where "//" starts no comment, is marked."""
        words = marker[2:].strip()
        return (self.echo.rstrip().rstrip(";").rstrip().endswith(marker) or self.tail == marker
                or re.sub(r"^(?:\*|//)\s*", "", self.before.strip()) == words)


def test_lines(path):
    """The command lines (Line) of the do-file path, with "#delimit ;" as the reader has it, or
    None when path is no do-file that can be read."""
    if not (path.endswith(".do") and os.path.isfile(path)):
        return None
    try:
        with open(path, encoding=ENCODING) as f:
            text = f.read().replace("\r\n", "\n").replace("\r", "\n")
    except OSError:
        return None
    starts, ends = [], []
    out = []
    before = ""
    for k, (echo, content, _) in enumerate(logical_lines(text, starts, delimit=True, ends=ends)):
        if not content.strip() or is_comment(echo, content):
            before = echo if is_comment(echo, content) else ""
            continue
        tail = ""
        if echo.rstrip().endswith(";"):
            stop = text.find("\n", ends[k])
            tail = text[ends[k]:stop if stop >= 0 else len(text)].strip()
        out.append(Line(starts[k], echo, content.strip(), tail, before))
        before = ""
    return out


def test_files(paths):
    """(path, its command lines) for the do-files among paths (folders are passed over)."""
    out = []
    for path in paths:
        lines = test_lines(path)
        if lines is not None:
            out.append((path, lines))
    return out


def blanked(text):
    """text with what stands inside quotes (plain and compound) made blanks, the quotes kept."""
    out, depth, inq, prev = [], 0, False, ""
    for ch in text:
        if ch == '"':
            if prev == "`" and not inq:
                depth += 1
            elif depth == 0:
                inq = not inq
            out.append(ch)
        elif ch == "'" and prev == '"' and not inq and depth > 0:
            depth -= 1
            out.append(ch)
        else:
            out.append(" " if inq or depth else ch)
        prev = ch
    return "".join(out)


def blocks(lines):
    """The blocks each line stands in: for each Line, the kinds of the blocks around it, the
    outermost first ("if" for if, else and their else if, "loop", "program", "quietly" for one
    that quietly runs, "noisily" for one that noisily runs, "block" for the others)."""
    out, stack = [], []
    for line in lines:
        out.append(tuple(stack))
        cmd, kinds = prefix_words(line.body)
        if PROGRAM.match(cmd) and "program" not in stack:
            stack.append("program")
        elif cmd == "end" and stack and stack[0] == "program":
            stack = []
        elif cmd == "}" and stack and stack[-1] != "program":
            stack.pop()
        elif cmd.endswith("{"):
            if IF.match(cmd):
                stack.append("if")
            elif LOOP.match(cmd):
                stack.append("loop")
            elif cmd == "{" and any(k in ("quietly", "noisily") for k in kinds):
                stack.append([k for k in kinds if k in ("quietly", "noisily")][-1])
            else:
                stack.append("block")
    return out


def null_assertions(log, name):
    """The assertions of a log that examined no observation and so held whatever they asserted
    (assert runs over the observations, and with none it prints "(null assertion)" and passes),
    as messages naming name:line. A return code or a scalar is checked by a form that does not
    run over the observations: if _rc != 111 error 9. Only assert's null option, which makes
    such an assertion fail with r(8), may show one."""
    out = []
    for i, line, last, _ in outcomes(log):
        if line != NULL_ASSERTION:
            continue
        m = ECHO.match(last)
        cmd = command(m.group(2).strip())[0] if m else ""
        if ASSERT_NULL.match(cmd):
            continue
        out.append("  %s:%d: an assertion that examined no observation, after\n    %s"
                   % (name, i + 1, last.replace("\n", "\n    ")))
    return out


def quiet_assertions(paths):
    """The asserts of the do-files among paths that run quietly (a quietly prefix, or a quietly
    block, unless noisily comes after it), as messages naming file:line: quietly hides the
    "(null assertion)" of one that examines no observation, and so the check of it. Only the
    null option, which fails such an assertion, may run quietly."""
    out = []
    for path, lines in test_files(paths):
        for line, around in zip(lines, blocks(lines)):
            body = line.body
            if IF.match(body):      # the command of a one-line if or else, from its first prefix
                m = re.search(r"\s(?=qui(?:e|et|etl|etly)?\s)", blanked(body))
                body = body[m.end():] if m else ""
            cmd, kinds = prefix_words(body)
            shown = [k for k in list(around) + kinds if k in ("quietly", "noisily")]
            if ASSERT.match(cmd) and shown and shown[-1] == "quietly" and not ASSERT_NULL.match(cmd):
                out.append("  %s:%d: %s" % (path, line.number, line.body))
    if not out:
        return []
    return ["asserts run quietly, which hides the \"(null assertion)\" of one that examined no observation, so "
            "that it holds whatever it asserts unseen: run assert without quietly, or check a return code or a "
            "scalar by a line that does not run over the observations (if _rc != 198 error 9):\n" + "\n".join(out)]


def unread_captures(paths):
    """The silent captures of the do-files among paths (files; folders are passed over) whose
    return code no later line reads, as messages naming file:line, also under "#delimit ;".
    capture keeps a failure from the log, and a test that does not read the _rc it leaves tests
    nothing: a line after the capture (after the "}" of a captured block) and before the next
    capture must read _rc (if _rc != 111 error 9). capture noisily shows the message in the
    log, which NAME.out records. A capture whose code is no matter, one that tidies up, ends
    with the comment // any rc (Line.marked())."""
    out = []
    for path, items in test_files(paths):
        for k, line in enumerate(items):
            cmd, captured, noisily = prefixes(line.body)
            if not captured or noisily or line.marked(ANY_RC):
                continue
            after = k + 1
            if cmd.endswith("{"):        # the code is the block's, after its "}"
                depth = 1
                while after < len(items) and depth:
                    inner = items[after].body
                    depth += 1 if inner.endswith("{") else -1 if inner == "}" else 0
                    after += 1
            read = False
            for later in items[after:]:
                if READS_RC.search(later.body):
                    read = True
                    break
                if prefixes(later.body)[1]:
                    break
            if not read:
                out.append("  %s:%d: %s" % (path, line.number, line.body))
    if not out:
        return []
    return ["captures whose return code no later line reads (before the next capture), so that they test "
            "nothing: read it (if _rc != 111 error 9), show the message (capture noisily), or mark a capture "
            "that tidies up, %s:\n%s" % (marking(ANY_RC), "\n".join(out))]


def echoes(log):
    """The lines a log shows as read, each as (index of its first line, its text without the
    prompt or the number before it and with its "> " lines joined): the prompt is ". " (or
    several, after empty typed lines), Vuro's ": ", the number of a line a loop or a program
    definition stores, or "win> " for one typed while a window waits for its answer."""
    lines = log.split("\n")
    out = []
    i = 0
    while i < len(lines):
        line = lines[i]
        m = re.match(r"^(?:(?:\. )+|: | *\d+\. |win> )", line)
        if not m:
            i += 1
            continue
        j = continuation(lines, i)
        out.append((i, line[m.end():] + "".join(l[2:] for l in lines[i + 1:j])))
        i = j
    return out


def echo_text(last):
    """The command line an echo of outcomes() shows (its prompt taken off, its "> " lines
    joined), or "" for none."""
    m = ECHO.match(last)
    return m.group(2) + "".join(l[2:] for l in last.split("\n")[1:]) if m else ""


def marking(marker):
    """How a line is marked by marker, for the messages."""
    return "with the comment %s at its end (a typed line: a comment line \"* %s\" right before it)" % (
        marker, marker[2:].strip())


def squeezed(text):
    """text without its blanks, as two echoes of one line compare whatever its tabs and wraps."""
    return re.sub(r"\s+", "", text)


def failed_assertions(log, name, paths=()):
    """The failed assertions a log shows ("assertion is false"), as messages naming name:line,
    whether a capture keeps their failure or NAME.out records it: a test whose expected output
    holds one records a check that failed. Only one whose command line (the line the log shows
    before it: the line itself, or the line that runs the loop, program or do-file it is in)
    is marked // message under test (Line.marked(), in the do-files among paths, or at the end
    of the echo) is the subject of the test; so is the text of a display."""
    marked = {squeezed(line.echo) for _, lines in test_files(paths) for line in lines if line.marked(UNDER_TEST)}
    out = []
    for i, line, last, _ in outcomes(log):
        if line != ASSERTION_FALSE:
            continue
        text = echo_text(last)
        if text.rstrip().endswith(UNDER_TEST) or squeezed(text) in marked or DISPLAY.match(command(text.strip())[0]):
            continue
        out.append("  %s:%d: a failed assertion, after\n    %s" % (name, i + 1, last.replace("\n", "\n    ")))
    if not out:
        return []
    return ["failed assertions, which the test's expected output would record as if they held: an assertion "
            "meant to hold runs without capture, and a case that must fail checks its _rc (if _rc != 9 error 9); "
            "a line whose message is the subject of the test is marked so, %s:\n%s"
            % (marking(UNDER_TEST), "\n".join(out))]


def error_displays(lines):
    """The checks among lines that print at the error level: a display with an error style
    (as error, in red, {err}) that a one-line if or else runs, or that stands in an if or else
    block; as (Line, whether it stands in a loop or program, the text it begins its line with
    or "" when that is no plain text of three letters or more)."""
    out = []
    for line, around in zip(lines, blocks(lines)):
        cmd = prefixes(line.body)[0]
        hidden = blanked(cmd)
        if IF.match(cmd):
            m = DISPLAY.search(hidden, 2)
            at = m.start() if m else -1
        else:
            at = 0 if DISPLAY.match(hidden) and "if" in around else -1
        if at < 0:
            continue
        style = ERROR_STYLE.search(hidden, at)
        markup = ERROR_MARKUP.search(cmd, at)
        if not style and not markup:
            continue
        begin = ""
        q = re.compile(r'`?"').search(cmd, style.end() if style else at)
        if q:
            begin = re.split(r'["`$]', cmd[q.end():], maxsplit=1)[0]
            begin = ERROR_MARKUP.sub("", begin).strip()
        inside = "loop" in around or "program" in around
        out.append((line, inside, begin if len(begin) >= 3 else ""))
    return out


def check_messages(log, paths):
    """The lines of a log that a check of the test's do-files (among paths) printed at the error
    level (error_displays()), as messages naming file:line: a check that prints its failure
    instead of failing passes once NAME.out records it. A line is its check's when the log
    shows it after the check's echo, or, for a check inside a loop or a program, when it begins
    with the text the check begins its line with. A check whose printed line is the subject of
    the test is marked // message under test (Line.marked())."""
    checks = []
    for path, lines in test_files(paths):
        checks += [(path, line, inside, begin) for line, inside, begin in error_displays(lines)
                   if not line.marked(UNDER_TEST)]
    if not checks:
        return []
    loglines = log.split("\n")
    found = {}
    numbered = False   # inside the echo of a line that a loop or a program definition stores
    for i, line, last, _ in outcomes(log):
        if NUMBERED.match(line) or (numbered and line.startswith("> ")):
            numbered = True
            continue
        numbered = False
        if not line.strip() or line.startswith("> "):
            continue
        shown = squeezed(echo_text(last)) if last else None
        for path, check, inside, begin in checks:
            if shown == squeezed(check.echo) or (inside and begin and line.lstrip().startswith(begin)):
                found.setdefault((path, check.number), (check, i))
                break
    if not found:
        return []
    out = ["  %s:%d: %s\n    printed line %d of the output: %s" % (path, number, check.body, i + 1, loglines[i])
           for (path, number), (check, i) in sorted(found.items(), key=lambda x: x[0][1])]
    return ["checks that printed a line at the error level instead of failing, which the test's expected output "
            "would record as if they held: a check fails (if r(N) != 4 error 9), and one whose printed line is "
            "the subject of the test is marked so, %s:\n%s" % (marking(UNDER_TEST), "\n".join(out))]


def early_ends(log, paths):
    """The do-files among paths whose run stopped before their last line (an exit, a session
    ended), as messages naming file:line of the last line that ran: the lines after it, and
    the checks among them, never ran. A do-file is followed through the lines the log shows
    as read (its echoes, in their order); one of which the log shows none did not run here.
    The line after which the run stops on purpose is marked // ends the run (Line.marked())."""
    shown = [squeezed(text) for _, text in echoes(log)]
    out = []
    for path, lines in test_files(paths):
        # the do-file's lines against the log's echoes, in their order: loops, nested do-files
        # and lines printed like an echo stand between them
        matcher = difflib.SequenceMatcher(None, [squeezed(line.echo) for line in lines], shown, autojunk=False)
        reached = max((m.a + m.size - 1 for m in matcher.get_matching_blocks() if m.size), default=None)
        # A line typed while a window waits for its answer acts in it and shows nowhere: the
        # last line whose echo must show is the last that is no _headless line.
        final = max((k for k, line in enumerate(lines) if not HEADLESS.match(line.body)), default=None)
        if reached is None or final is None or reached >= final or lines[reached].marked(ENDS_RUN):
            continue
        rest = len(lines) - 1 - reached
        out.append("  %s:%d: %s\n    the %s after it, from line %d, never ran"
                   % (path, lines[reached].number, lines[reached].body,
                      "line" if rest == 1 else "%d lines" % rest, lines[reached + 1].number))
    if not out:
        return []
    return ["do-files whose run stopped before their last line, so that the checks after it test nothing: "
            "take the exit out, or mark the line after which the run stops on purpose, %s:\n%s"
            % (marking(ENDS_RUN), "\n".join(out))]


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


def vacuous_checks(expected_path, actual, actual_name=None, sources=(), failing=False):
    """The checks of a test that test nothing, as messages: the assertions of the run's output
    that examined no observation (null_assertions(), named by actual_name and the line) and
    those that failed (failed_assertions()), the lines its checks printed at the error level
    instead of failing (check_messages()), the asserts of its do-files among sources that run
    quietly (quiet_assertions()), their silent captures whose code no later line reads
    (unread_captures()), and a run that stopped before a do-file's last line (early_ends(); not
    when the test expects the run to fail, failing, as it stops at that failure). They fail the
    test even when NAME.out records them, and a writing run writes nothing."""
    name = actual_name or "the output of " + os.path.splitext(os.path.basename(expected_path))[0] + ".do"
    out = []
    null = null_assertions(actual, name)
    if null:
        out.append("assertions that examined no observation and so held whatever they asserted: a return code "
                   "or a scalar is checked by a form that does not run over the observations "
                   "(if _rc != 111 error 9):\n" + "\n".join(null))
    return (out + failed_assertions(actual, name, sources) + check_messages(actual, sources) + quiet_assertions(sources)
            + unread_captures(sources) + ([] if failing else early_ends(actual, sources)))


def refusals(expected_path, expected, actual, failing=False, actual_name=None, sources=()):
    """Why a run's output may not be written as expected_path: the failures it records that the
    file does not (a failed assertion, or a return code the test does not expect), and the
    checks that test nothing (vacuous_checks()), as a list of messages. A run that the test
    expects to fail (failing: a nonzero NAME.status) records the failure it ends with."""
    found = [] if failing else unexpected(expected, actual)
    name = os.path.basename(expected_path)
    out = []
    if found:
        where = "%s does not record" % name if expected is not None else "no %s records yet" % name
        kept = " (the run's output is %s)" % actual_name if actual_name else ""
        out.append("%s not written: the run's output holds failures that %s, a failed assertion or a return code "
                   "the test does not expect%s. A case that must fail runs under capture (capture noisily shows "
                   "its message) and checks its _rc (if _rc != 111 error 9):\n%s" % (name, where, kept, "\n".join(found)))
    for v in vacuous_checks(expected_path, actual, actual_name, sources, failing):
        out.append("%s not written: the test holds %s" % (name, v))
    return out


def compare(expected_path, actual, typed=False, sources=(), write=True, actual_name="actual", failing=False):
    """The problems of actual (the run's output) against the file expected_path, as a list of
    messages (empty when it matches). With DORIR_WRITE_OUT (and write, which a runner clears
    when the run failed otherwise) the file is written from actual when they differ, and
    nothing is reported, unless the output records a failure the file does not or the test
    holds checks that test nothing (refusals()): then nothing is written and that is the
    problem. A comparing run fails on those checks too, whatever NAME.out holds."""
    expected = None
    if os.path.exists(expected_path):
        with open(expected_path, encoding=ENCODING, newline="") as f:
            expected = f.read()
    named = actual_name if actual_name != "actual" else None
    if write and writing():
        if expected != actual:
            refused = refusals(expected_path, expected, actual, failing, named, sources)
            if refused:
                return refused
            write_beside(expected_path, actual)
            print("wrote " + expected_path)
            return []
        return ["%s not written: the test holds %s" % (os.path.basename(expected_path), v)
                for v in vacuous_checks(expected_path, actual, named, sources, failing)]
    if expected is None:
        return ["no expected output %s; the output was:\n%s" % (expected_path, actual)]
    vacuous = vacuous_checks(expected_path, actual, named, sources, failing)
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
        return vacuous
    diff = "".join(difflib.unified_diff(want.splitlines(True), got.splitlines(True), expected_path, actual_name))
    if expected == actual:
        return vacuous + ["the output is %s exactly, but the lines marked + look like echoes of comments that no "
                "do-file of the test holds: lines the program printed where such an echo would stand,\n"
                "which the comparison keeps only with %s beside the test:\n%s"
                % (os.path.basename(expected_path), os.path.basename(marker), diff)]
    return vacuous + ["output differs from %s%s:\n%s" % (os.path.basename(expected_path), note, diff)]


def main(argv):
    args, typed, sources, failing, check = [], False, [], False, False
    it = iter(argv)
    for a in it:
        if a == "--typed":
            typed = True
        elif a == "--source":
            sources.append(next(it))
        elif a == "--failing":
            failing = True
        elif a == "--refusals":
            check = True
        else:
            args.append(a)
    expected_path, actual_path = args
    with open(actual_path, encoding=ENCODING, newline="") as f:
        actual = f.read()
    if check:
        # Only whether a writing run may write the file (for a runner that writes several).
        expected = None
        if os.path.exists(expected_path):
            with open(expected_path, encoding=ENCODING, newline="") as f:
                expected = f.read()
        problems = refusals(expected_path, expected, actual, failing, actual_path, sources) if writing() else []
    else:
        problems = compare(expected_path, actual, typed, sources, actual_name=actual_path, failing=failing)
    for p in problems:
        print(p)
    # 2: a writing run refused to write.
    return 0 if not problems else 2 if writing() and problems[0].startswith(os.path.basename(expected_path) + " not written") else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
