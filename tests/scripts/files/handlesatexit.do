* The file command's handles still open when the session ends are written out and closed, as
* postfiles are: here the session ends with exit, and the check script runs a second session
* whose do-file just ends (the bytes of both files are checked there).
file open fh using out.txt, write replace
file write fh "hello" _n
file open bh using out.bin, write binary replace
file write bh %4s "abcd"
exit, clear
