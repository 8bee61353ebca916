* The Variables window: one row per variable, without "(e)"; clicks type names
set more off
set obs 3
generate x = _n
generate y = 2*_n
label variable y "The y"
generate str5 s = "a"
_headless variables
* after an estimation the rows are the same: "(e)" is not shown
regress y x
_headless variables
* a label changes the rows at the next prompt
label variable x "The x"
_headless variables
* a click types the name into the Command window; a double click submits the line
_headless type summarize
_headless click variables 1
_headless show command
_headless click variables 2 2
_headless key escape
* rows dragged out carry their names joined by blanks; the press that began a drag of several
* rows types nothing (as a click that leaves several rows selected)
_headless click variables 1
_headless click variables 3 shift
_headless key escape
_headless drag variables 2
_headless show command
* Return with varkeyboard on types the selection and submits; space only types it
_headless click variables 3
_headless key escape
_headless type describe
_headless listkey variables space
_headless show command
_headless listkey variables return
* Drop asks first; No keeps them, Yes echoes the drop command
_headless click variables 1
_headless click variables 2 cmd
_headless answer no
_headless context variables 1 "Drop..."
_headless answer yes
_headless context variables 1 "Drop..."
describe, short
_headless variables
* one-variable items are disabled with two selected; Delete drops with a question
generate z = 1
_headless click variables 1
_headless click variables 2 cmd
_headless context variables 1 "Rename..."
_headless click variables 2
_headless answer no
_headless listkey variables backspace
window manage update variable
_headless variables
_headless columns variables
