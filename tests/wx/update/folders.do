* The words CD and DISKETTE of the net and update commands stand for the folder the user
* chooses in the folder chooser; without a choice nothing is mounted (603).
set more off
_headless panel "`c(pwd)'/site"
capture quietly net from CD
display _rc
capture quietly net describe hello
display _rc
_headless panel cancel
capture noisily net from DISKETTE
display _rc
_headless panel "`c(pwd)'/upd"
capture quietly update query, from(CD)
display _rc
