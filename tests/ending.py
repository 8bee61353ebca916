"""The end of a test script that makes files outside its build folder: a termination signal
(ctest stopping it, a Ctrl-C, a closed terminal) ends it as an error does, through its finally
blocks and with blocks, so that what they remove goes however the script ends. Its status is
then 128 and the signal's number, as a shell gives."""
import signal
import sys


def end_in_order_on_signals():
    def end(signum, frame):
        sys.exit(128 + signum)

    for s in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(s, end)
