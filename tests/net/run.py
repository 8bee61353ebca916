"""Runs one net test: starts the test servers on 127.0.0.1, runs NAME.do in batch mode with
dorir-wx (nostop), and compares its log with NAME.out after the servers' ports and the working
directory are replaced by $PORT, $TLSPORT, $BADPORT (after a colon) and $WORK, the system
directory of the checkout (which the program reaches through a link of fixed length) by
$SYSDIR, today's date as installations record it by $DATE.
NAME.check.py, when present, then looks at the files the run left (arguments: the working
directory and the site fixture's directory).

    run.py PROGRAM NAME.do KEEPDIR [WXPROGRAM]

NAME.home, when present, holds the path on the
plain server of the home download site (DORIR_HOME_SITE); otherwise the program has none.
With NAME.wx beside the do-file, WXPROGRAM (DorirWX) runs it instead, over the headless
window system with the do-file on its standard input, and its standard output is compared (the
Viewer's forms of the net commands, the updates of DorirWX); DORIRWX_PROGRAM names it.
The comparison leaves out the echoes of the do-file's comments, and DORIR_WRITE_OUT=1 writes
NAME.out from a run that exits as it should, passes NAME.check.py and records no failure that
NAME.out does not (tests/golden.py).

The do-file reads the ports from the environment variables HTTP_PORT, TLS_PORT and BADTLS_PORT;
CURL_CA_BUNDLE names the test certificates; http_proxy names a proxy that does not exist, so a
client that used it would fail."""
import os
import time
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.dirname(here))
import ending  # noqa: E402
import golden  # noqa: E402
import server  # noqa: E402


def main():
    ending.end_in_order_on_signals()
    program, script, keepdir = (os.path.abspath(a) for a in sys.argv[1:4])
    name = os.path.splitext(os.path.basename(script))[0]
    # The run's folder has a name of fixed length, so that lines naming it wrap the same way
    # in every run; KEEPDIR gets the actual output and a copy of the folder.
    workdir = tempfile.mkdtemp(prefix="dnet", dir="/tmp")
    # The programs reach the checkout's system directory through a link in another folder of
    # fixed length, so that the lines naming it are as long (and wrap the same way) wherever
    # the tree is checked out.
    linkdir = tempfile.mkdtemp(prefix="dsys", dir="/tmp")
    try:
        run(program, script, keepdir, name, workdir, linkdir)
    finally:
        shutil.rmtree(keepdir, ignore_errors=True)
        shutil.copytree(workdir, keepdir, symlinks=True)
        shutil.rmtree(workdir, ignore_errors=True)
        shutil.rmtree(linkdir, ignore_errors=True)


def run(program, script, keepdir, name, workdir, linkdir):
    sysdir = os.path.join(linkdir, "sysdir")
    os.symlink(os.path.realpath(os.path.join(here, "..", "..", "sysdir")), sysdir)
    os.makedirs(os.path.join(workdir, "home"))
    shutil.copy(script, workdir)
    files = os.path.join(os.path.dirname(script), name + ".files")
    if os.path.isdir(files):
        shutil.copytree(files, workdir, dirs_exist_ok=True)
    st = server.start(os.path.join(here, "www"), workdir)
    env = {k: v for k, v in os.environ.items() if k not in ("S_ADO", "SYSDIR_DORIR", "DORIR_HOME_SITE")}
    env.update(HOME=os.path.join(workdir, "home"), TERM="dumb", CURL_CA_BUNDLE=st.bundle, SYSDIR_DORIR=sysdir + "/",
               http_proxy="http://127.0.0.1:9/", HTTP_PROXY="http://127.0.0.1:9/",
               https_proxy="http://127.0.0.1:9/", ALL_PROXY="http://127.0.0.1:9/",
               HTTP_PORT=str(st.ports["http"]), TLS_PORT=str(st.ports["tls"]),
               BADTLS_PORT=str(st.ports["badtls"]))
    home = os.path.splitext(script)[0] + ".home"
    if os.path.exists(home):
        env["DORIR_HOME_SITE"] = "http://127.0.0.1:%d%s" % (st.ports["http"], open(home).read().strip())
    wx = os.path.exists(os.path.splitext(script)[0] + ".wx")
    if wx:
        env["DORIRWX_BACKEND"] = "headless"
        env["DORIRWX_PROGRAM"] = os.path.abspath(sys.argv[4])
        with open(os.path.join(workdir, name + ".do"), "rb") as stdin:
            proc = subprocess.Popen([os.path.abspath(sys.argv[4]), "-q"], cwd=workdir, env=env, stdin=stdin,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            st.child_pid = proc.pid
            out, err = proc.communicate(timeout=600)
        text = out.decode("latin-1")
    else:
        proc = subprocess.Popen([program, "-q", "-b", "do", name + ".do,", "nostop"], cwd=workdir, env=env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        st.child_pid = proc.pid
        out, err = proc.communicate(timeout=600)
        log = os.path.join(workdir, name + ".log")
        text = open(log, encoding="latin-1").read() if os.path.exists(log) else out.decode("latin-1")
    for key, word in (("badtls", "$BADPORT"), ("tls", "$TLSPORT"), ("http", "$PORT")):
        text = text.replace(":%d" % st.ports[key], ":" + word)
    # the system directory of the checkout the program was built from, by its link or itself
    text = text.replace(sysdir + "/", "$SYSDIR/")
    text = text.replace(os.path.realpath(os.path.join(here, "..", "..", "sysdir")) + "/", "$SYSDIR/")
    text = text.replace(os.path.realpath(workdir), "$WORK").replace(workdir, "$WORK")
    # installation dates: " 5 Dec 2026" as the tracking file writes them
    now = time.localtime()
    text = text.replace("%2d %s%5d" % (now.tm_mday, time.strftime("%b", now), now.tm_year), "$DATE")
    with open(os.path.join(workdir, "actual.out"), "w", encoding="latin-1") as f:
        f.write(text)
    problems = []
    if proc.returncode != 0:
        problems.append("%s exited with status %d\n%s" % ("DorirWX" if wx else "dorir-wx", proc.returncode, err.decode("latin-1")))
    if err:
        problems.append("standard error:\n" + err.decode("latin-1"))
    check = os.path.splitext(script)[0] + ".check.py"
    if os.path.exists(check):
        r = subprocess.run([sys.executable, check, workdir, os.path.join(here, "www")], capture_output=True, text=True)
        if r.returncode != 0:
            problems.append("%s failed:\n%s%s" % (os.path.basename(check), r.stdout, r.stderr))
    # Last, so that a writing run (DORIR_WRITE_OUT=1) that failed anything else writes nothing.
    problems += golden.compare(os.path.splitext(script)[0] + ".out", text, typed=wx, sources=[script, workdir],
                               write=not problems)
    if problems:
        print("\n".join(problems))
        raise SystemExit(1)


if __name__ == "__main__":
    main()
