* net install into a directory whose tracking file cannot be used (a link to a file outside, a
* folder, a dangling link) or whose letter subfolder leads outside: the installation stops
* before it copies anything, so no file is installed that the tracking file does not know, and
* nothing outside the directory is read into it or written. A usable directory next to them
* installs and records the package, and ado uninstall removes it again.
* The installation directories are named relative to the working directory, and the site is
* set quietly (its path quoted, for a blank in it), so that the log is the same wherever the
* test runs.
local here : pwd
quietly net from "`here'/site"
foreach d in linked folder dangling letter {
	sysdir set PLUS tree/`d'
	capture noisily net install greet
	display "`d': r(" _rc ")"
	capture confirm file tree/`d'/g/greet.ado
	display "`d': greet.ado installed: " (_rc == 0)
	capture confirm file tree/`d'/next.trk
	display "`d': next.trk left: " (_rc == 0)
}
sysdir set PLUS tree/fresh
net install greet
discard
greet
* ado knows the package (the site's path is kept out of the log): it uninstalls it, file and all.
quietly ado uninstall greet
capture confirm file tree/fresh/g/greet.ado
display "greet.ado after uninstalling: " (_rc == 0)
capture ado uninstall greet
display "uninstalling again: r(" _rc ")"
