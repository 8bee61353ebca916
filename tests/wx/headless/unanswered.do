* Lines typed while a window waits for its answer: `_headless` lines act on the window, comments
* and empty lines pass it by, and any other line, typed for the Command window, closes the
* window unanswered (as its close box does), says so, and then runs: no typed line is lost.
set more off
set obs 1
generate x = 1
char _dta[note0] 1
char _dta[note1] first
* the notes dialog, a window of controls run modally: the edit typed in it is not carried out
notes_dlg

_headless win notes set view 0
_headless win notes set edit never stored
_headless win notes dump
display "typed while the notes were open"
_headless win notes dump
display `"`: char _dta[note1]'"'
* the Viewer's search panel, a window of its own
_headless choose Help "Search..."
_headless dump lookup
display "typed while the search panel was open"
display "and the line after it"
_headless dump lookup
* answered, a window leaves the next line alone
_headless choose Help "Search..."
_headless type regress
_headless dump lookup
_headless key escape
display "after the search panel"
