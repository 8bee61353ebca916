set more off
* data: x byte 1-3, s a string, l labelled by yn
drop _all
set obs 3
gen byte x = _n
gen str5 s = word("a bb ccc", _n)
label define yn 1 yes 2 no
gen byte l = cond(_n < 3, _n, 1)
label values l yn
* editing starts with a preserve; the grid shows labels, the cursor cell is marked
edit
_headless dump dataeditor
* the properties panel: refusals quote the text, accepted changes echo
_headless choose dataeditor "Properties…"
_headless focus dataeditor name
_headless type a b
_headless click dataeditor Apply
_headless focus dataeditor name
_headless type s
_headless key return
_headless focus dataeditor name
_headless type y
_headless focus dataeditor format
_headless type %9.2f
_headless focus dataeditor label
_headless type the "x" values
_headless click dataeditor Apply
_headless click dataeditor cell(1,2)
_headless focus dataeditor format
_headless type %9.2f
_headless click dataeditor Apply
_headless dump dataeditor
_headless close "Variable Properties"
* value labels: a value chosen from the set, a set assigned, labels hidden
_headless click dataeditor cell(3,3)
_headless choose dataeditor "no (2)"
_headless choose dataeditor "<None>"
_headless choose dataeditor "yn"
_headless choose dataeditor "Hide All Value Labels"
_headless dump dataeditor
_headless choose dataeditor "Show All Value Labels"
* columns moved first and last, one hidden
_headless click dataeditor cell(1,3)
_headless click dataeditor <<
_headless click dataeditor cell(1,2)
_headless click dataeditor >>
_headless dump dataeditor
* copy a selection; a paste into it is refused; a table is pasted from the cursor; a word
* goes into the entry field
_headless choose dataeditor "Properties…"
_headless click dataeditor cells(1,1,2,3)
_headless dump dataeditor
* (columns 1-2 selected: a cell's value menu is off; the properties panel is off as a whole,
* its Apply too, so its emptied fields clear no label)
_headless choose dataeditor "Properties…"
_headless click dataeditor Apply
_headless close "Variable Properties"
_headless choose dataeditor Copy
_headless clipboard
_headless choose dataeditor Paste
_headless click dataeditor cell(3,1)
_headless clipboard set "5\tzz\n6\tlonger text"
_headless choose dataeditor Paste
_headless clipboard set "word"
_headless choose dataeditor Paste
_headless dump dataeditor
_headless key escape
* the delete sheet: its titles and default choice, then each kind of drop
_headless click dataeditor cell(1,1)
_headless click dataeditor Delete
_headless dump dataeditor
_headless click dataeditor OK
_headless click dataeditor cell(1,1)
_headless click dataeditor Delete
_headless click dataeditor Delete observation
_headless click dataeditor OK
_headless click dataeditor cell(1,2)
_headless click dataeditor Delete
_headless click dataeditor Delete variable
_headless click dataeditor OK
_headless dump dataeditor
* Discard Changes brings the preserved data back
_headless answer "Discard Changes"
_headless close "Data Editor"
describe
list
* browse: Delete and Preserve off, the menu's value items off
browse x s
_headless dump dataeditor
* while it runs: the toolbar's open, save, log, break and data editor buttons are off and the
* Command window is hidden; the Window menu's Data Editor item brings the browser forward
_headless toolbar
_headless choose Window "Data Editor"
_headless show windows
_headless choose dataeditor "Hide All Value Labels"
_headless close "Browse"
* afterwards the buttons and the Command window are back
_headless toolbar
_headless show windows
* edit with a filter: sort keeps the passing observations, in the new order
gen byte z = -x
edit x z if x != 2
_headless click dataeditor cell(1,2)
_headless choose dataeditor Sort
_headless dump dataeditor
_headless answer "Accept Changes"
_headless close "Data Editor"
list
* keys: Tab in the last column goes to the next row's first column; an arrow drops the typed
* text; values chosen from labels with parentheses; a set too large for the menu
drop _all
set obs 2
gen byte a = _n
gen byte b = _n
label define par 1 "a (b)" 2 "c"
label values a par
label define big 1 "v1"
forvalues i = 2/101 {
label define big `i' "v`i'", add
}
label values b big
edit
_headless click dataeditor cell(1,2)
_headless type 7
_headless key tab
_headless type 9
_headless key down
_headless dump dataeditor
_headless click dataeditor cell(1,1)
_headless choose dataeditor "c (2)"
_headless choose dataeditor "a (b) (1)"
_headless click dataeditor cell(1,2)
_headless choose dataeditor "<Unable to display all the values>"
_headless answer "Accept Changes"
_headless close dataeditor
list, nolabel
