* Without a download site (this build names none): each command that needs
* the home site says that none is configured, with its code.
set obs 1
capture noisily net search regression
assert _rc == 601
capture noisily search zzqqxx, all
assert _rc == 601
capture noisily update query
assert _rc == 198
capture noisily update ado
assert _rc == 198
* Plain update lists the dates it knows and names no site to compare them with.
update
