* Selecting, copying and links in the Results window. A line number below 0 counts back from
* the line before the command's echo, which is the blank line before the echo: -2 is the last
* line of the display just before, and every command adds two lines (blank line and echo).
set more off
* line 2 col 4 to line 4 col 9: three lines, each ending with the end-of-line character
display "line one" _n "  a      b" _n "  1      2" _n "last line here"
_headless select -4 4 -2 9
_headless copy text
_headless clipboard
* within one line: no end of line
display "line one" _n "  a      b" _n "  1      2" _n "last line here"
_headless select -5 5 -5 7
_headless copy text
_headless clipboard
* a table: one tab between columns, no padding; as HTML with its offsets
display "  a <      b" _n "  1 &      2"
_headless select -3 0 -2 -1
_headless copy table
_headless clipboard
_headless copy html
_headless clipboard
* bars of a table by the tabcopy setting (1: they go)
display "{c |} a {c |} b|c"
_headless select -2 0 -2 -1
_headless copy table
_headless clipboard
_headless copy picture
_headless clipboard
* 2: bars stay; 3: only bars between blanks go
_headless pref general tabcopy = 2
_headless prefs read
display "{c |} a {c |} b|c"
_headless select -2 0 -2 -1
_headless copy table
_headless clipboard
_headless pref general tabcopy = 3
_headless prefs read
display "{c |} a {c |} b|c"
_headless select -2 0 -2 -1
_headless copy table
_headless clipboard
* pointing at a link shows where it leads and the pointing hand
display "{help regress} {help anova}"
_headless mouse move -2 2
_headless status
display "{help regress} {help anova}"
_headless mouse move -2 1
_headless mouse move -4 7
_headless status
* pressed on one link and released on another: nothing runs
display "{help regress} {help anova}"
_headless mouse down -2 2
_headless mouse drag -4 9
_headless mouse up -6 9
* released on the link pressed: the request goes to a viewer (a new one with Shift)
display "{help regress} {help anova}"
_headless mouse down -2 2
_headless mouse up -4 2
display "{help regress} {help anova}"
_headless mouse down -2 9
_headless mouse up -4 9 shift
* a drag selects from the press to the release; left of the margin is column 0
display "abcdefgh" _n "ijklmnop"
_headless mouse down -3 2
_headless mouse drag -4 -3
_headless mouse up -6 -3
_headless copy text
_headless clipboard
* a click without moving selects nothing
_headless mouse down -2 2
_headless mouse up -4 2
_headless copy text
_headless clipboard
