nosuchcmd
capture nosuchcmd
if _rc != 199 error 9
error 198
error 100
error 100001
error 2000
error 198 if 1
* a comment line is skipped

quietly nosuchcmd
noisily error 111
error 1
