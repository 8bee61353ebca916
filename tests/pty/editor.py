#!/usr/bin/env python3
"""The line editor of dorir-wx on a real terminal: each test starts dorir-wx on a
pseudo-terminal (TERM=xterm, 80 columns, 24 lines), waits for the prompt, types keys as an
xterm sends them, and checks what ran in the session's log (which records every line as it
ran and its output) or on the screen.

Usage: editor.py PROGRAM WORKDIR
"""
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import sys
import termios
import time
import unittest

PROGRAM = None
WORKDIR = None

# Keys as xterm sends them (keypad transmit mode).
PGUP, PGDN = b"\x1b[5~", b"\x1b[6~"
LEFT, RIGHT, UP, DOWN = b"\x1bOD", b"\x1bOC", b"\x1bOA", b"\x1bOB"
HOME, END, INS, DEL = b"\x1bOH", b"\x1bOF", b"\x1b[2~", b"\x1b[3~"
F2 = b"\x1bOQ"
F5 = b"\x1b[15~"
BS = b"\x7f"
ENTER = b"\r"


def ctrl(c):
    return bytes([ord(c.upper()) - 64])


class Session:
    """dorir-wx on a pseudo-terminal."""

    def __init__(self, name, term="xterm", args=("-q",), cols=80, rows=24, env=None):
        self.dir = os.path.join(WORKDIR, name)
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(os.path.join(self.dir, "home"))
        e = {k: v for k, v in os.environ.items() if k not in ("S_ADO", "SYSDIR_DORIR", "TERM", "KORVITERM")}
        e["HOME"] = os.path.join(self.dir, "home")
        e["SHELL"] = "/bin/sh"
        if term is not None:
            e["TERM"] = term
        e.update(env or {})
        pid, fd = pty.fork()
        if pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
                os.chdir(self.dir)
                os.execve(PROGRAM, [PROGRAM, *args], e)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        self.out = b""
        self.status = None

    def read(self, until=None, timeout=10.0):
        """Reads the screen until the pattern (bytes regex) appears in the new output."""
        start = len(self.out)
        end = time.time() + timeout
        while time.time() < end:
            if until is not None and re.search(until, self.out[start:]):
                return True
            r, _, _ = select.select([self.fd], [], [], 0.05)
            if not r:
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                break
            if not data:
                break
            self.out += data
        return until is None or bool(re.search(until, self.out[start:]))

    def prompt(self, timeout=10.0):
        """Waits until the program waits at the prompt ". " for a line."""
        if not self.read(rb"(^|\n)\. $", timeout):
            raise AssertionError("no prompt; the screen was:\n%r" % self.out[-2000:])

    def send(self, data, settle=0.05):
        os.write(self.fd, data)
        time.sleep(settle)

    def line(self, keys):
        """Types keys and Enter, then waits for the next prompt."""
        self.send(keys + ENTER, 0)
        self.prompt()

    def run(self, command):
        self.line(command.encode())

    def finish(self):
        """Leaves with exit and returns the exit status."""
        self.send(b"exit, clear" + ENTER, 0)
        return self.wait()

    def wait(self, timeout=20.0):
        end = time.time() + timeout
        while time.time() < end:
            if self.fd >= 0:
                self.read(timeout=0.1)
            else:
                time.sleep(0.05)
            p, st = os.waitpid(self.pid, os.WNOHANG)
            if p:
                self.status = st
                return st
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        raise AssertionError("dorir-wx did not end; the screen was:\n%r" % self.out[-2000:])

    def close(self):
        if self.fd >= 0:
            os.close(self.fd)
            self.fd = -1
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
            except OSError:
                pass

    def file(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read().decode("latin-1")


class EditorTest(unittest.TestCase):
    def start(self, name, **kw):
        s = Session(name, **kw)
        self.addCleanup(s.close)
        s.prompt()
        return s

    def logged(self, name, steps, **kw):
        """Runs steps (key strings typed and entered) between log using/log close and returns the
        log: each line ran is echoed in it as ". line", followed by its output."""
        s = self.start(name, **kw)
        s.run("log using s.log, text")
        for keys in steps:
            s.line(keys)
        s.run("log close")
        self.assertEqual(s.finish(), 0)
        return s, s.file("s.log")

    def assertRan(self, log, line, output=None):
        """The line ran (and printed output); long lines the log wraps with "> " are joined."""
        log = log.replace("\n> ", "")
        want = "\n. " + line + "\n" + ("" if output is None else output + "\n")
        if want not in log:
            self.fail("%r did not run as expected; the log ends:\n%s" % (want[:200], log[-1500:]))

    def test_editing_keys(self):
        """Each editing key, checked by the line that ran and its result."""
        cases = [
            # (what it shows, setup lines, keys, the line that runs, its output)
            ("recall, left, overwrite", [b"display 1+1"], PGUP + LEFT + b"2", "display 1+2", "3"),
            ("Ctrl-R recalls too", [b"display 1+1"], ctrl("r") + LEFT + b"5", "display 1+5", "6"),
            ("typing overwrites after Home", [], b"xisplay 7" + HOME + b"d", "display 7", "7"),
            ("Ins switches inserting on", [], b"isplay 8" + HOME + INS + b"d", "display 8", "8"),
            ("Ctrl-E switches inserting on", [], b"display 9" + LEFT + ctrl("e") + b"1", "display 19", "19"),
            ("Backspace moves onto the last character", [], b"display 123" + BS + b"4", "display 124", "124"),
            ("a second Backspace erases it", [], b"display 123" + BS + BS, "display 12", "12"),
            ("Ctrl-H is Left", [], b"display 45" + ctrl("h") + b"7", "display 47", "47"),
            ("Ctrl-D deletes under the cursor", [], b"display 4567" + HOME + RIGHT * 9 + ctrl("d"), "display 467", "467"),
            ("Ctrl-D on the last character", [], b"display 4567" + LEFT + ctrl("d") + b"9", "display 459", "459"),
            ("Delete inside the line", [], b"display 4567" + LEFT * 3 + DEL, "display 467", "467"),
            ("Ctrl-K is Home, Ctrl-P End", [], b"xisplay 5" + ctrl("k") + b"d" + ctrl("p") + b"5", "display 55", "55"),
            ("End key", [], b"xisplay 5" + HOME + b"d" + END + b"1", "display 51", "51"),
            ("Ctrl-U erases the line", [], b"garbage" + ctrl("u") + b"display 4", "display 4", "4"),
            ("Ctrl-X erases to the end", [], b"display 789" + LEFT * 2 + ctrl("x"), "display 7", "7"),
            ("Ctrl-L is Right", [], b"display 12" + HOME + ctrl("l") * 9 + b"3", "display 13", "13"),
            ("Up on one row neither moves nor recalls", [b"display 11"], b"display 22" + UP + DOWN, "display 22", "22"),
            ("Ctrl-D at an empty prompt does not end the session", [], ctrl("d") + b"display 6", "display 6", "6"),
        ]
        for i, (what, setup, keys, ran, output) in enumerate(cases):
            with self.subTest(what):
                _, log = self.logged("keys%d" % i, setup + [keys])
                self.assertRan(log, ran, output)

    def test_recall(self):
        """The number and Ctrl-W, PgUp and PgDn walk the review buffer."""
        three = [b"display 11", b"display 22", b"display 33"]
        cases = [
            # (what it shows, lines typed after the three, keys, the line that runs)
            ("3 Ctrl-W recalls the third most recent line", [], b"3" + ctrl("w"), "display 11"),
            ("PgUp twice then PgDn is the most recent", [], PGUP + PGUP + PGDN, "display 33"),
            ("PgDn past the newest gives an empty line", [], PGUP + PGDN + PGDN + b"display 5", "display 5"),
            ("PgDn before any PgUp does nothing", [], PGDN + b"display 6", "display 6"),
            ("Ctrl-B is PgDn", [], PGUP + PGUP + ctrl("b"), "display 33"),
            # the review buffer is made again at the new size and keeps its lines
            ("the lines outlive set maxvar", [b"set maxvar 6000"], b"4" + ctrl("w"), "display 11"),
            ("and a smaller buffer keeps the newest", [b"set maxvar 6000", b"set maxvar 2048"], PGUP * 3, "display 33"),
        ]
        for i, (what, more, keys, ran) in enumerate(cases):
            with self.subTest(what):
                _, log = self.logged("recall%d" % i, three + more + [keys])
                # the recalled line runs after the lines typed before it (it ran among them too)
                last = "\n. " + (three + more)[-1].decode() + "\n"
                self.assertRan(log[log.index(last) + 1:], ran)

    def test_interrupt_at_prompt(self):
        """Ctrl-C while the editor waits for a key (the interrupt signal interrupts the read)
        types nothing: the line typed so far stays, and so does an empty one."""
        s = self.start("interrupt")
        s.run("log using s.log, text")
        s.send(b"display 1", 0.3)
        s.send(ctrl("c"), 0.3)
        s.send(b"+2" + ENTER, 0)
        s.prompt()
        s.send(ctrl("c"), 0.3)
        s.run("display 4")
        s.run("log close")
        self.assertEqual(s.finish(), 0)
        log = s.file("s.log")
        self.assertRan(log, "display 1+2", "3")
        self.assertRan(log, "display 4", "4")
        self.assertNotIn("r(", log)

    def test_set_inkey(self):
        """A key sequence given with set inkey replaces the terminal entry's."""
        s = self.start("inkey")
        s.run("display 5")
        s.run("set inkey pgup <27> [ 9 9 ~")
        s.send(b"\x1b[99~" * 2 + LEFT + b"6" + ENTER, 0)
        s.prompt()
        self.assertIn(b"\r\n6\r\n", s.out)
        self.assertEqual(s.finish(), 0)

    def test_function_keys(self):
        s = self.start("fkeys")
        s.run("display 1")
        # F2 holds "#review;": the review runs at once, without Enter.
        s.send(F2, 0)
        s.prompt()
        self.assertRegex(s.out.decode("latin-1"), r"\n\d+ display 1\r\n")
        # A text longer than the pending-keys buffer is cut to it: no crash, the session goes on.
        s.run('global F5 "* ' + "y" * 400 + ';"')
        s.send(F5 + ctrl("u") + b"display 8" + ENTER, 0)
        s.prompt()
        self.assertIn(b"\r\n8\r\n", s.out)
        self.assertEqual(s.finish(), 0)

    def test_completion(self):
        setup = [b"set obs 1", b"generate price = 1", b"generate pride = 2", b"generate mpg = 3"]
        cases = [
            ("pr completes by i", b"display pr\tde", "display pride", "2"),
            ("m completes the name and a blank", b"display m\t", "display mpg ", "3"),
            ("a word matching nothing inserts nothing", b"display z\t", "display z", None),
        ]
        for i, (what, keys, ran, output) in enumerate(cases):
            with self.subTest(what):
                _, log = self.logged("complete%d" % i, setup + [keys])
                self.assertRan(log, ran, output)

    def test_wrap(self):
        """On 80 columns a row holds 77 characters of text: the 78th starts a "> " row, and the
        line runs whole; Up and Down move between the rows."""
        s = self.start("wrap")
        s.run("log using s.log, text")
        line = 'display "' + "x" * 68 + '"'
        self.assertEqual(len(line), 78)
        mark = len(s.out)
        s.run(line)
        shown = s.out[mark:].decode("latin-1")
        self.assertIn(line[:77] + "\r\n> " + line[77:], shown)
        long = 'display "' + "a" * 100 + '"'
        # Up from the end (row 1, column 35) lands on text position 33; Home then Down on 77.
        s.line(long.encode() + UP + b"b" + HOME + DOWN + b"c")
        s.run("log close")
        self.assertEqual(s.finish(), 0)
        log = s.file("s.log")
        self.assertRan(log, line, "x" * 68)
        text = list("a" * 100)
        text[33 - 9] = "b"
        text[77 - 9] = "c"
        text = "".join(text)
        self.assertRan(log, 'display "' + text + '"', text)

    def test_bad_input(self):
        """Bytes without a key and escape sequences no entry continues insert nothing; a line
        beyond the command line's capacity is cut and the next line runs."""
        s = self.start("bad")
        s.run("log using s.log, text")
        s.line(b"display 4\x00\xff\x01\x1bx\x1b[2x2")
        # A comment line longer than the command line holds, written while the screen is read.
        big = b"* " + b"z" * 170000
        for i in range(0, len(big), 4096):
            s.send(big[i:i + 4096], 0)
            s.read(timeout=0.01)
        s.line(b"")
        s.run("display 9")
        s.run("log close")
        self.assertEqual(s.finish(), 0)
        log = s.file("s.log")
        self.assertRan(log, "display 42", "42")
        self.assertRan(log, "display 9", "9")

    def test_start_up_note(self):
        cases = [
            ("an xterm edits", "xterm", b"Command line editing enabled"),
            ("no terminal entry", "no-such-terminal-type", b"Command line editing disabled"),
            ("no TERM at all", None, b"Command line editing disabled"),
        ]
        for i, (what, term, note) in enumerate(cases):
            with self.subTest(what):
                s = Session("note%d" % i, term=term, args=())
                self.addCleanup(s.close)
                s.prompt()
                self.assertIn(note, s.out)
                # Editing along the row still works, and the session ends normally.
                s.line(b"display 12" + BS + b"3")
                self.assertIn(b"\r\n13\r\n", s.out)
                self.assertEqual(s.finish(), 0)

    def test_no_cursor_motion(self):
        """Without cursor motion Ctrl-U starts a new prompt line after a backslash, and Tab moves
        right instead of completing."""
        s = self.start("nocm", term="dumb")
        s.send(b"garbage" + ctrl("u"))
        self.assertTrue(s.read(rb"garbage\\\r\n\. $"))
        s.line(b"display 3")
        self.assertIn(b"\r\n3\r\n", s.out)
        self.assertEqual(s.finish(), 0)

    def test_shell(self):
        s = self.start("shell")
        # A command: its output reaches the terminal.
        s.run("!echo hel" + "lo")
        self.assertIn(b"hello", s.out)
        # An interactive shell on the terminal, then the editor works again.
        s.send(b"shell" + ENTER, 0)
        self.assertTrue(s.read(rb"[$#] $"), s.out[-500:])
        s.send(b"echo in$((20+2))side\n", 0)
        self.assertTrue(s.read(rb"in22side"))
        s.send(b"exit\n", 0)
        s.prompt()
        s.line(b"display 15" + LEFT + b"7")
        self.assertIn(b"\r\n17\r\n", s.out)
        self.assertEqual(s.finish(), 0)

    def test_more(self):
        """--more-- takes one key without Enter: a blank shows the next page, q stops."""
        s = self.start("more")
        s.run("set more on")
        s.send(b"forvalues i = 1/60 {" + ENTER, 0)
        s.read(rb"> $|\d+\. $", 2)
        s.send(b"display `i'" + ENTER, 0)
        s.read(timeout=0.5)
        s.send(b"}" + ENTER, 0)
        self.assertTrue(s.read(rb"--more--"), s.out[-500:])
        # A blank: the next page; Enter: one more line; q: Break.
        s.send(b" ", 0)
        self.assertTrue(s.read(rb"\n44\r\n--more--"), s.out[-500:])
        s.send(b"\r", 0)
        self.assertTrue(s.read(rb"\x0845\r\n--more--"), s.out[-500:])
        s.send(b"q", 0)
        s.prompt()
        self.assertNotIn(b"46\r\n", s.out)
        self.assertEqual(s.finish(), 0)

    def test_help_backs_up(self):
        """help shows its text page by page; b at --more-- shows the page before the one on the
        screen again, then paging goes on forward from there; q stops."""
        s = self.start("helpback")
        with open(os.path.join(s.dir, "longhelp.kvhlp"), "w") as f:
            f.write("{zazi}\n" + "".join("hl%d\n" % i for i in range(1, 121)))
        s.run("set more on")

        def page():
            at = len(s.out)
            self.assertTrue(s.read(rb"--more--"), s.out[-500:])
            return [int(n) for n in re.findall(rb"hl(\d+)\r\n", s.out[at:])]

        s.send(b"help longhelp" + ENTER, 0)
        p1 = page()
        s.send(b" ", 0)
        p2 = page()
        s.send(b" ", 0)
        p3 = page()
        self.assertEqual(p1 + p2 + p3, list(range(1, p3[-1] + 1)))
        # b: two empty lines, then the page before the one on the screen.
        s.send(b"b", 0)
        back = page()
        self.assertEqual(back, list(range(back[0], back[0] + len(back))))
        self.assertLessEqual(back[0], p2[0])
        self.assertGreater(back[0], 1)
        self.assertLess(back[-1], p3[-1])
        # Paging goes on forward from there; q stops the help.
        s.send(b" ", 0)
        self.assertEqual(page()[0], back[-1] + 1)
        s.send(b"q", 0)
        s.prompt()
        self.assertNotIn(b"hl120\r\n", s.out)
        self.assertEqual(s.finish(), 0)

    def test_terminal_restored(self):
        """Raw mode while the editor runs; the terminal's own settings and the keypad back at
        exit."""
        s = self.start("restore")
        lflag = termios.tcgetattr(s.fd)[3]
        self.assertEqual(lflag & (termios.ICANON | termios.ECHO), 0)
        self.assertEqual(s.finish(), 0)
        self.assertTrue(s.out.endswith(b"\x1b[?1l\x1b>"), s.out[-50:])
        lflag = termios.tcgetattr(s.fd)[3]
        self.assertEqual(lflag & (termios.ICANON | termios.ECHO), termios.ICANON | termios.ECHO)

    def test_hang_up(self):
        """A terminal that goes away ends the session in order: the log is closed with everything
        in it, the preferences are saved, and the exit status is normal."""
        s = self.start("hangup")
        s.run("log using s.log, text")
        s.run("set level 90, permanently")
        s.run("display 31+1")
        os.close(s.fd)
        s.fd = -1
        st = s.wait()
        self.assertTrue(os.WIFEXITED(st), st)
        self.assertEqual(os.WEXITSTATUS(st), 0)
        self.assertRan(s.file("s.log"), "display 31+1", "32")
        self.assertIn("90", s.file("home/.dorir10/console/dorir10.rc"))


def main():
    global PROGRAM, WORKDIR
    PROGRAM, WORKDIR = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(WORKDIR, exist_ok=True)
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[3:])


if __name__ == "__main__":
    main()
