* the control families: what typing, clicking and choosing do to the values, and the
* actions that run
set more off
set obs 2
generate price = _n
generate weight = 2 * _n
_dialog show c
* building ran the radio group's actions (the last button with value 1 wins) and the check
* box's off action
_headless dump c_dlg
* an edit field of at most five characters; a numbers-only field
_headless focus c_dlg main.m5
_headless type abcdefg
_headless focus c_dlg main.num
_headless type -1.5
_headless type e
display "[`.c_dlg.main.m5.value'] [`.c_dlg.main.num.value'] [`.c_dlg.main.tx.label']"
* a password field shows nothing; only Shift-Return acts in it
_headless focus c_dlg main.pw
_headless type secret
_headless key return
_headless key shift-return
* check box and radio buttons
_headless click c_dlg main.ck
display "`.c_dlg.main.ck.value' `.c_dlg.main.tx.label'"
_headless click c_dlg main.r1
display "`.c_dlg.main.r1.value' `.c_dlg.main.r2.value' `.c_dlg.main.r3.value' `.c_dlg.main.tx.label'"
.c_dlg.main.r3.seton
display "`.c_dlg.main.r1.value' `.c_dlg.main.r3.value' `.c_dlg.main.tx.label'"
* spinner: a wrong character (a decimal point too) puts back the value; the range holds
_headless focus c_dlg main.sp
_headless type a
display "`.c_dlg.main.sp.value' `.c_dlg.main.tx.label'"
_headless type .
display "`.c_dlg.main.sp.value'"
_headless key up up
display "`.c_dlg.main.sp.value'"
.c_dlg.main.sp.setvalue 2.5
.c_dlg.main.sp.setvalue 50
.c_dlg.main.sp.setrange 10 3
display "`.c_dlg.main.sp.min' `.c_dlg.main.sp.max' `.c_dlg.main.sp.value'"
.c_dlg.main.sp.setrange 1 20
.c_dlg.main.sp.setvalue 50
* list boxes: several rows; one action per row
_headless select c_dlg main.lb 2 0
display "`.c_dlg.main.lb.value'"
_headless select c_dlg main.ls 5
display "`.c_dlg.main.tx.label'"
* drop-down list: an unknown value selects the first row; a drop-down takes a label's value
.c_dlg.main.dl.setvalue v3
display "`.c_dlg.main.dl.value'"
.c_dlg.main.dl.setvalue nosuch
display "`.c_dlg.main.dl.value'"
_headless focus c_dlg main.dd
_headless type c
display "`.c_dlg.main.dd.value'"
* colour: a picked colour; a whole text; a number above 255 leaves the well
_headless select c_dlg main.co 10 20 30
display "`.c_dlg.main.co.value'"
.c_dlg.main.co.setvalue "255 255 255"
.c_dlg.main.co.setvalue 256 0 0
_headless dump c_dlg
* push button, browse panels, expression builder
_headless click c_dlg main.b
display "`.c_dlg.main.tx.label'"
_headless panel "results."
_headless click c_dlg main.sv
_headless panel "/data/a.dta" "/data/b.dta"
_headless click c_dlg main.op
_headless panel cancel
_headless click c_dlg main.op
display `"[`.c_dlg.main.sv.value'] [`.c_dlg.main.op.value']"'
_headless click c_dlg main.ex
_headless select builder functions 4
_headless click builder functions 4
_headless dump builder
_headless click builder OK
display `"[`.c_dlg.main.ex.value'] [`.c_dlg.main.tx.label']"'
* variable names clicked in the Variables window: with varname the second replaces the first
_headless focus c_dlg main.vn
_headless click variables 1
_headless click variables 2
display "`.c_dlg.main.vn.value'"
* the setters of the members
.c_dlg.main.m5.setvalue "xy"
.c_dlg.main.m5.smartinsert "z"
.c_dlg.main.b.hide
.c_dlg.main.ck.disable
.c_dlg.main.tx.setposition 20 . 
_headless dump c_dlg
_headless click c_dlg can1
* the Variables window's click target: a varlist piles the names up at its caret; an
* expression control sends them into its open builder; a field of another kind leaves the
* target where it was; a closed dialog gives the target back to the Command window
_dialog show v
_headless focus v_dlg main.vl
_headless click variables 1
_headless click variables 2
_headless focus v_dlg main.ed
_headless click variables 1
display "[`.v_dlg.main.vl.value'] [`.v_dlg.main.ed.value']"
_headless focus v_dlg main.ex
_headless click v_dlg main.ex
_headless click variables 2
_headless click builder OK
display "[`.v_dlg.main.ex.value']"
* a browse panel lists the filter's patterns as the types it shows
_headless panel "/data/c.txt"
_headless click v_dlg main.fb
display "[`.v_dlg.main.fb.value']"
_headless click v_dlg can1
_headless click variables 2
_headless show command
