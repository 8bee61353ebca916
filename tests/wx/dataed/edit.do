set more off
* data E: x = 1, 2 (byte), s = "a", "b" (str1)
drop _all
set obs 2
gen byte x = _n
gen str1 s = cond(_n == 1, "a", "b")
edit, junk
edit if x > 1e9
* a value in cell(3,4) makes observation 3, the skipped column and the edited one
edit
_headless show windows
_headless dump dataeditor
_headless click dataeditor cell(3,4)
_headless type 5
_headless key return
_headless dump dataeditor
* the same text again changes nothing
_headless click dataeditor cell(3,4)
_headless key return
* a string into a numeric variable with values: refused, nothing changes
_headless click dataeditor cell(1,1)
_headless type abc
_headless key return
* digits and quotes into a string variable are text without the quotes
_headless click dataeditor cell(2,2)
_headless type 2"3
_headless key return
* clearing a numeric cell stores missing
_headless click dataeditor cell(2,1)
_headless key backspace
_headless key return
* a string into an all-missing numeric variable makes it a string variable in its place
_headless click dataeditor cell(1,3)
_headless type abc
_headless key return
_headless dump dataeditor
* the editor preserved the data when it opened: closing asks
_headless answer "Accept Changes"
_headless close "Data Editor"
describe
list
* browse: read-only, Preserve and Delete off
browse
_headless dump dataeditor
_headless click dataeditor cell(1,1)
_headless type 9
_headless key return
_headless click dataeditor Preserve
_headless close "Browse"
list x
* if: only passing observations; a value below the last row makes N+1, then shown
edit x if x > 1
_headless dump dataeditor
_headless click dataeditor cell(3,1)
_headless type 7
_headless key return
_headless dump dataeditor
_headless answer "Accept Changes"
_headless close "Data Editor"
* sort keeps the order of ties under the previous key; preserve and restore
drop _all
set obs 4
gen byte k = 5 - _n
gen byte g = mod(_n, 2)
sort k
edit
_headless click dataeditor cell(1,2)
_headless click dataeditor Sort
_headless click dataeditor Preserve
_headless click dataeditor cell(1,1)
_headless type 40
_headless key return
_headless answer yes
_headless click dataeditor Restore
_headless dump dataeditor
* a command line while the editor is open is not run, and says so
display "not now"
_headless close "Data Editor"
describe, short
list
* close after Preserve and an edit asks; no answer is Don't Exit; at the end of input Accept
edit
_headless click dataeditor Preserve
_headless click dataeditor cell(1,1)
_headless type 300
_headless key return
_headless close "Data Editor"
_headless show windows
