* The do-file editor: opening and saving files, the line shifts, braces, the placard, indentation
set more off
* a name without extension gets .do; a missing file opens empty, titled with its name
doedit analysis
_headless dump doedit
_headless focus doedit text
_headless type display 1
_headless show doedit
* Save creates the file and adds the final line end; the selection stays
_headless click doedit Save
_headless show doedit
type analysis.do
* a web address is refused
doedit http://x/a.do
* a file that cannot be read: an alert, no window
doedit adir.do
_headless show windows
* a file that is not UTF-8 is read as Latin-1 and written back so unless the user converts
doedit latin.do
_headless show doedit
_headless answer no
_headless choose doedit "Save"
hexdump latin.do
* Preview of a changed document: an alert
doedit saved.do
_headless focus doedit:saved.do text
_headless type *
_headless choose doedit "Preview File in Viewer"
* closing a changed document asks whether to save it; Cancel keeps it open
_headless answer cancel
_headless close saved.do
_headless show windows
* shift left with tab size 4: 6, 4, 1, 0 blanks leave 4, 0, 0, 0; a tab goes; then a beep
doedit shifts
_headless focus doedit text
_headless clipboard set "      a\n    b\n c\nd\n\tx\n  \ty"
_headless key paste
_headless choose doedit "Select All"
_headless choose doedit "Shift Left"
_headless show doedit
_headless select doedit text 2 0 4 1
_headless choose doedit "Shift Left"
_headless show doedit
* shift right on three lines: three tabs, the lines stay selected; Undo takes them away
_headless select doedit text 1 2 3 1
_headless choose doedit "Shift Right"
_headless show doedit
_headless choose doedit "Undo"
_headless show doedit
* tab size 0 or 99 reads as 4
_headless pref DoEditDocument teTabsize = 99
doedit tabs
_headless focus doedit text
_headless clipboard set "         nine"
_headless key paste
_headless choose doedit "Shift Left"
_headless show doedit
* braces: a double click on a parenthesis selects the block; Balance; jump to the partner
doedit braces
_headless focus doedit text
_headless clipboard set "f(a, (b))\n(a)"
_headless key paste
_headless click doedit text 1 1 2
_headless show doedit
_headless click doedit text 2 1
_headless choose doedit "Balance"
_headless show doedit
_headless choose doedit "Balance"
_headless show doedit
_headless click doedit text 1 9
_headless choose doedit "Match Brace"
_headless show doedit
* go to line: 0 and 1 the start, beyond the last line the end
_headless choose doedit "Go to Line" 2
_headless show doedit
_headless choose doedit "Go to Line" 0
_headless show doedit
_headless choose doedit "Go to Line" 40
_headless show doedit
* Return after a line that begins with four blanks starts the next with four
doedit indent
_headless focus doedit text
_headless type     x = 1
_headless key return
_headless type y
_headless show doedit
* window manage brings the front editor forward and closes it (a changed one asks first)
window manage forward doeditor
_headless show windows
_headless answer dontsave
window manage close doeditor
_headless show windows
