set more off
* The entry field shows a cell's number as its type's display rule does (%9.0g for
* byte, int and float, %15.0g for long and double, whatever the variable's own
* format), never in the exponent form of the shortest text ("7e+01" for 70); the
* text typed back unchanged, or the same number written otherwise, changes nothing:
* no replace echoed, the data not counted as changed, the editor's close asks
* nothing
drop _all
set obs 2
gen byte age = cond(_n == 1, 70, .)
gen int n = 60
gen long big = 123456789
gen float f = 16777215
gen double d = 1/3
gen float day = mdy(1, 1, 2020)
format day %td
quietly save entry, replace
display c(changed)
edit
_headless click dataeditor cell(1,1)
_headless dump dataeditor
_headless type 70
_headless key return
* observation 2's missing value shows as "."; cleared, it is still missing
_headless dump dataeditor
_headless key backspace
_headless key return
_headless click dataeditor cell(1,2)
_headless type 60.0
_headless key return
_headless click dataeditor cell(1,3)
_headless type 123456789
_headless key return
* a float of eight digits shows in %9.0g's exponent form: typed back, its value stays
_headless click dataeditor cell(1,4)
_headless dump dataeditor
_headless type 1.68e+07
_headless key return
_headless click dataeditor cell(1,5)
_headless type .3333333333333
_headless key return
* a date shows as its number, not by its format
_headless click dataeditor cell(1,6)
_headless dump dataeditor
_headless type 21915
_headless key return
_headless close "Data Editor"
display c(changed)
assert age[1] == 70 & n[1] == 60 & big[1] == 123456789 & f[1] == 16777215 & d[1] == 1/3
* a changed value is still a change, echoed with the text typed
edit
_headless click dataeditor cell(1,1)
_headless type 71
_headless key return
_headless answer "Accept Changes"
_headless close "Data Editor"
display c(changed)
list age in 1
* the conditional delete's echo names the value as a command reads it back: 70, and . for
* a missing value
drop _all
set obs 3
gen byte age = cond(_n == 1, 70, .)
edit
_headless click dataeditor cell(1,1)
_headless click dataeditor Delete
_headless click dataeditor OK
_headless click dataeditor cell(1,1)
_headless click dataeditor Delete
_headless click dataeditor OK
_headless answer "Accept Changes"
_headless close "Data Editor"
describe, short
* a text that holds a double quote goes in compound quotes
drop _all
set obs 3
gen str5 s = cond(_n < 3, "a" + char(34) + "b", "c")
edit
_headless click dataeditor cell(1,1)
_headless click dataeditor Delete
_headless click dataeditor OK
_headless answer "Accept Changes"
_headless close "Data Editor"
list
