* DorirWX's update: the executable and its swap are not built here; the
* name of the executable is this program's.
update executable
update swap
update frob
quietly update
display "`r(name_exe)' " r(inst_exe)
