"""The end of a test script that makes files outside its build folder: a termination signal
(ctest stopping it, a Ctrl-C, a closed terminal) ends it as an error does, through its finally
blocks and with blocks, so that what they remove goes however the script ends. Its status is
then 128 and the signal's number, as a shell gives."""
import shutil
import signal
import sys


def end_in_order_on_signals():
    def end(signum, frame):
        sys.exit(128 + signum)

    for s in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(s, end)


def faults_in(work, check):
    """Runs check(work), which returns a list of faults, in a fresh folder WORK that goes however
    the run ends; prints each fault and gives the exit status (1 when there is one)."""
    end_in_order_on_signals()
    shutil.rmtree(work, ignore_errors=True)
    try:
        faults = check(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in faults:
        print(f)
    return 1 if faults else 0
