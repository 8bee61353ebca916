* DorirWX's update: update executable needs a source (this build has no
* home site); update swap needs the application update executable stages;
* the name of the executable is this program's.
update executable
capture update swap
display _rc
update frob
quietly update
display "`r(name_exe)' " r(inst_exe)
