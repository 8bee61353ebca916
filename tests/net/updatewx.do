* The update command in DorirWX: the dates a source offers kept under their
* preference keys, the Viewer's form of update, update executable (the
* archive of the class unpacked into DEVUVERO/) and update swap, which
* ends the program and starts the new one in place of the old.
set more off
sysdir set UPDATES "`c(pwd)'/inst"
* the query keeps the source's dates for the next start
update query, from(src)
_headless pref set_w xeqsourcedate
_headless pref set_w adosourcedate
* the Viewer's form: a title block, links in place of typed advice, no r()
view update query, from(src)
_headless dump viewer
* the plain form links the home site among the places to compare the dates with
view update
_headless dump viewer
* an archive holding anything but plain files and folders is not unpacked
update executable, from(evil) into(evil)
confirm file evil/DEVUVERO/DorirWX.app
* the class's archive unpacked beside the target
update executable, from(src) into(inst)
confirm file inst/DEVUVERO/DorirWX.app
* update swap with changed data needs clear
set obs 1
generate x = 1
update swap
* the running program is kept as DorirWX.old and started with -u, which
* puts the new one in its place and starts it
local X : env DORIRWX_PROGRAM
shell cp "`X'" inst/DorirWX
* ends the run
update swap, clear
display "never shown: the program ended"
