* Bad input: a help file of binary bytes, a line of a megabyte (cut into the page's lines), and
* the binary file opened in the do-file editor (not UTF-8: read as Latin-1).
set more off
help vwbin
_headless show viewer
view vwbig.txt
_headless show viewer
doedit vwbin.kvhlp
_headless show windows
* the page is no control: selecting or clicking it by name is refused, and the session goes on
capture _headless select viewer text 1
if _rc != 198 error 9
capture _headless click viewer text
if _rc != 198 error 9
display "still here"
