* Help on a missing topic asks whether to search the keywords instead.
set more off
help vwone
* No: nothing is shown, the previous page stays
_headless answer no
help nosuch1
_headless show viewer
* Yes without hits: the no-entries message, then the previous page again
_headless answer yes
help nosuch2
_headless show viewer
* Yes with hits: the keyword-search page
_headless answer yes
help viewertest
_headless show viewer
* the box ticked once: later misses search without asking (for this run only)
_headless answer yes dontask
help nosuch3
help viewertest
_headless show viewer
_headless pref Viewer helpSearchNoAsk
