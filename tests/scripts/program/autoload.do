* an unknown command word runs its ado-file from the ado path and then the program
good
* a subprogram is private to its ado-file; a global program of the same name stays apart
program define helper
    error 103
end
good helper
helper
* ado-files are also found in the letter subdirectory
hh
program dir
sub
bad
program dir
nosuchcommand
9bad
* a program already in memory is not loaded again
program define zz
    error 102
end
zz
