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
* An update source's name may have at most 127 characters, which the working folder of a test
* run from a deep clone can pass: the folder chosen for update lies in the temporary folder.
tempfile upd
mkdir "`upd'"
copy upd/dorir.upd "`upd'/dorir.upd"
_headless panel "`upd'"
capture quietly update query, from(CD)
display _rc
