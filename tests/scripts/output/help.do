* help: topics become file names of the ado path; alias files, ".h" redirections, INCLUDE
* lines, the not-found message, and _findhlpalias. The fixtures are in the working directory,
* which is on the ado path.
* Batch mode ignores help unless loghelp is on; a missing topic is no error.
help a1
chelp a1
set loghelp on
* topic conversion: case, blanks and colons, functions, paths
help A1
help ../a1
help Graph Twoway
help graph: twoway
help myfn()
help vuro myfn()
man a1
* redirections: three then a help file; four is too many; a path is not a topic
help r1
help q1
help hslash
* INCLUDE: the part in place; a missing or path name shows the line itself
help inc
* a last line without its end; tabs to columns of 8; the old help format
help noeol
help tabs
help old
* aliases
help zed
help zebra
* return codes
help r(198)
help r( 199)
* not found
help nosuchtopic
help
_findhlpalias zed
return list
* the system's alias files lead a function's topic to its reference page
_findhlpalias f_abs
display r(name)
_findhlpalias vf_sqrt
display r(name)
capture noisily _findhlpalias nosuch
capture noisily _findhlpalias
capture noisily _findhlpalias a b
* the system's keyword file has a record for each help file
search hexdump
search reg, nodetail
