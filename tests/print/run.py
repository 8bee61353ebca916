"""Printing through the printing system: starts a CUPS scheduler of its own (its files, socket
and queue in a fresh folder; nothing of the machine's printing is touched), with one queue
whose backend records each job it receives, runs NAME.do in DorirWX over the headless window
system with CUPS_SERVER naming that scheduler, and compares what DorirWX printed with NAME.out.
Then every job the queue received must be a whole PDF whose text (read back with pdftotext)
holds the lines NAME.jobs lists for it, one job a line ("|" between the texts it must hold); a
part "right=A/B/..." asks instead that the last word A, the last word B ... of the page's text
(pdftotext's words and their boxes) end at one place across the page, as the right-justified
cells of a table's column do (a word that ends with a wide letter, whose glyph is narrower than
its two cells, within half a cell of the others); "inside=S" asks that a word ending with S be
on the pages and that no word of the job end past its page's right edge; "joined=T" that the
job's words, one after the other without the blanks and line ends between them, hold T (a line
continued on the next lines of the page reads whole).
Without cupsd the test is skipped. The comparison leaves out the echoes of the do-file's
comments, and DORIR_WRITE_OUT=1 writes NAME.out from a run that exits as it should, whose jobs
are the ones asked for and whose output records no failure that NAME.out does not
(tests/golden.py).

    run.py DORIRWX NAME.do KEEPDIR"""
import html
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import ending  # noqa: E402
import golden  # noqa: E402

BACKEND = """#!/bin/sh
# dorirjob: records a job (its PDF and its title) in the folder of the device URI.
if [ $# -eq 0 ]; then
  echo 'direct dorirjob "Unknown" "Dorir test jobs"'
  exit 0
fi
dir=${DEVICE_URI#dorirjob:}
n=$(ls "$dir" | grep -c '\\.pdf$')
out="$dir/job$((n + 1))"
if [ $# -ge 6 ]; then cat "$6" > "$out.pdf"; else cat > "$out.pdf"; fi
printf '%s\\n' "$3" > "$out.title"
exit 0
"""

CUPSD_CONF = """Listen {root}/cups.sock
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
"""

FILES_CONF = """ServerRoot {root}
RequestRoot {root}/spool
CacheDir {root}/cache
StateDir {root}/state
TempDir {root}/spool
AccessLog {root}/log/access_log
ErrorLog {root}/log/error_log
PageLog {root}/log/page_log
ServerBin {root}/bin
DataDir /usr/share/cups
Printcap {root}/printcap
User lp
Group lp
SystemGroup root
"""


def skip(why):
    print("test skipped: " + why)
    raise SystemExit(0)


def main():
    ending.end_in_order_on_signals()
    program, script, keepdir = (os.path.abspath(a) for a in sys.argv[1:4])
    name = os.path.splitext(os.path.basename(script))[0]
    cupsd = shutil.which("cupsd") or "/usr/sbin/cupsd"
    lpadmin = shutil.which("lpadmin") or "/usr/sbin/lpadmin"
    if not os.path.exists(cupsd) or not os.path.exists(lpadmin) or not os.path.isdir("/usr/lib/cups/daemon"):
        skip("no CUPS scheduler on this machine")
    if os.geteuid() != 0:
        skip("the scheduler's jobs run as the lp user, which needs root to start")
    root = tempfile.mkdtemp(prefix="dprint", dir="/tmp")
    proc = None
    try:
        os.chmod(root, 0o755)
        for d in ("spool", "cache", "state", "log", "bin", "bin/backend", "jobs", "work", "work/home"):
            os.makedirs(os.path.join(root, d), exist_ok=True)
        for d in ("spool", "cache", "state"):
            shutil.chown(os.path.join(root, d), "root", "lp")
            os.chmod(os.path.join(root, d), 0o770)
        os.chmod(os.path.join(root, "jobs"), 0o777)
        for d in ("daemon", "filter", "cgi-bin", "notifier", "monitor", "driver"):
            if os.path.exists("/usr/lib/cups/" + d):
                os.symlink("/usr/lib/cups/" + d, os.path.join(root, "bin", d))
        backend = os.path.join(root, "bin", "backend", "dorirjob")
        with open(backend, "w") as f:
            f.write(BACKEND)
        os.chmod(backend, 0o755)
        with open(os.path.join(root, "cupsd.conf"), "w") as f:
            f.write(CUPSD_CONF.format(root=root))
        with open(os.path.join(root, "cups-files.conf"), "w") as f:
            f.write(FILES_CONF.format(root=root))
        proc = subprocess.Popen([cupsd, "-f", "-c", os.path.join(root, "cupsd.conf"), "-s",
                                 os.path.join(root, "cups-files.conf")],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env = dict(os.environ, CUPS_SERVER=os.path.join(root, "cups.sock"))
        for _ in range(100):
            if os.path.exists(os.path.join(root, "cups.sock")):
                break
            time.sleep(0.05)
        r = subprocess.run([lpadmin, "-p", "dorirpdf", "-E", "-v", "dorirjob:" + os.path.join(root, "jobs"),
                            "-m", "raw"], env=env, capture_output=True, text=True)
        if r.returncode != 0:
            raise SystemExit("lpadmin failed: " + r.stdout + r.stderr)
        subprocess.run([lpadmin, "-d", "dorirpdf"], env=env, check=True, capture_output=True)
        run(program, script, name, root, env)
    finally:
        if proc:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
        shutil.rmtree(keepdir, ignore_errors=True)
        shutil.copytree(root, keepdir, symlinks=True, ignore=shutil.ignore_patterns("*.sock"))
        shutil.rmtree(root, ignore_errors=True)


def word_boxes(pdf):
    """The words of a PDF in reading order: (page width, xMin, xMax, text) for each."""
    got = subprocess.run(["pdftotext", "-enc", "UTF-8", "-bbox", pdf, "-"], capture_output=True, encoding="utf-8",
                         errors="replace").stdout
    words = []
    width = 0.0
    for m in re.finditer(r'<page width="([^"]*)"|<word xMin="([^"]*)" yMin="[^"]*" xMax="([^"]*)" yMax="[^"]*">([^<]*)</word>',
                         got):
        if m.group(1):
            width = float(m.group(1))
        else:
            words.append((width, float(m.group(2)), float(m.group(3)), html.unescape(m.group(4))))
    return words


def is_wide(c):
    return unicodedata.east_asian_width(c) in ("W", "F")


def right_edges(pdf, job, words):
    """The problems of the words' right edges: the last box of each word must end where the others'
    do (a quarter of a point apart at most; half a cell, the width of a letter of the listed words
    of ASCII, where a word ends with a wide letter)."""
    ends, starts = {}, {}
    for _, x0, x1, w in word_boxes(pdf):
        ends[w], starts[w] = x1, x0
    missing = [w for w in words if w not in ends]
    if missing:
        return ["job %d has no word %s" % (job, ", ".join(missing))]
    cells = [(ends[w] - starts[w]) / len(w) for w in words if w.isascii()]
    xs = [ends[w] for w in words]
    far = max(xs) - min(xs)
    if any(is_wide(w[-1]) for w in words) and cells:
        ok = far <= min(cells) / 2
    else:
        ok = far <= 0.25
    if not ok:
        return ["job %d: the words do not end at one place: %s" % (job, ", ".join("%s %.2f" % (w, ends[w]) for w in words))]
    return []


def inside(pdf, job, suffix):
    """The problems of a job whose words run past the page: the word ending with suffix must be there,
    and every word end within its page's width."""
    boxes = word_boxes(pdf)
    problems = []
    if not any(w.endswith(suffix) for _, _, _, w in boxes):
        problems.append("job %d has no word ending with %s" % (job, suffix))
    past = ["%s %.2f > %.2f" % (w, x1, width) for width, _, x1, w in boxes if x1 > width]
    if past:
        problems.append("job %d: words past the page's right edge: %s" % (job, ", ".join(past)))
    return problems


def joined(pdf, job, text):
    if text in "".join(w for _, _, _, w in word_boxes(pdf)):
        return []
    return ["job %d: its words, one after the other, do not hold %s" % (job, text)]


def run(program, script, name, root, env):
    work = os.path.join(root, "work")
    shutil.copy(script, work)
    env = dict(env, HOME=os.path.join(work, "home"), TERM="dumb", DORIRWX_BACKEND="headless")
    with open(script, "rb") as stdin:
        p = subprocess.run([os.path.abspath(program), "-q"], cwd=work, env=env, stdin=stdin, capture_output=True,
                           timeout=300)
    text = p.stdout.decode("latin-1").replace(work, "$WORK")
    with open(os.path.join(root, "actual.out"), "w", encoding="latin-1") as f:
        f.write(text)
    problems = []
    if p.returncode != 0 or p.stderr:
        problems.append("DorirWX exited with status %d\n%s" % (p.returncode, p.stderr.decode("latin-1")))
    # The jobs: wait until the scheduler has handed all of them to the backend.
    wanted = [l.rstrip("\n") for l in open(os.path.splitext(script)[0] + ".jobs", encoding="utf-8") if l.strip()]
    jobs = os.path.join(root, "jobs")
    for _ in range(200):
        if len([f for f in os.listdir(jobs) if f.endswith(".title")]) >= len(wanted):
            break
        time.sleep(0.05)
    for i, want in enumerate(wanted, 1):
        pdf = os.path.join(jobs, "job%d.pdf" % i)
        if not os.path.exists(pdf):
            problems.append("job %d never reached the queue" % i)
            continue
        data = open(pdf, "rb").read()
        if not data.startswith(b"%PDF-1") or b"%%EOF" not in data[-64:]:
            problems.append("job %d is no whole PDF" % i)
            continue
        got = subprocess.run(["pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"], capture_output=True,
                             encoding="utf-8", errors="replace").stdout
        title = open(os.path.join(jobs, "job%d.title" % i)).read().strip()
        for part in want.split("|"):
            if part.startswith("title="):
                if title != part[6:]:
                    problems.append("job %d is titled %r, not %r" % (i, title, part[6:]))
            elif part.startswith("right="):
                problems += right_edges(pdf, i, part[6:].split("/"))
            elif part.startswith("inside="):
                problems += inside(pdf, i, part[7:])
            elif part.startswith("joined="):
                problems += joined(pdf, i, part[7:])
            elif part not in got:
                problems.append("job %d lacks %r; its text:\n%s" % (i, part, got))
    extra = sorted(f for f in os.listdir(jobs) if f.endswith(".pdf"))[len(wanted):]
    if extra:
        problems.append("jobs that were not asked for: " + " ".join(extra))
    # Last, so that a writing run (DORIR_WRITE_OUT=1) that failed anything else writes nothing.
    problems += golden.compare(os.path.splitext(script)[0] + ".out", text, typed=True, sources=[script, work],
                               write=not problems)
    if problems:
        print("\n".join(problems))
        raise SystemExit(1)


if __name__ == "__main__":
    main()
