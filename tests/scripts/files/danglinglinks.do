* A symbolic link that leads nowhere (d.dta -> real/d.dta, not there) is no file: use says it is
* not found, save makes the file where the link leads and the link stays, and use then reads it
* through the link (danglinglinks.prep.cmake plants the links, danglinglinks.check.cmake reads
* them back).
capture noisily use d
display _rc
set obs 3
generate x = _n
label define yes 1 "yes"
label values x yes
save d
use d, clear
assert x == _n
use chain, clear
assert x == _n
* with replace: the file is not there to be replaced, and the note says so
save dr, replace
* every writer, with and without replace, through a link that leads nowhere
outsheet using d.csv
outfile using d.raw, replace
quietly log using d.log, text
quietly log close
quietly log using dz.zazi, replace
quietly log close
quietly cmdlog using dc.txt
quietly cmdlog close
xmlsave dx
fdasave dt, replace
zipfile da.zip d.dta
label save yes using dlab
graph7 x x, saving(dg)
translate dg.gph dt.ps
vuro: real scalar dv() return(1)
vuro_mosave dv()
vuro_vlib create ldv
postfile h double x using dpost, every(1)
post h (1)
post h (2)
postclose h
tempname fh
file open `fh' using dfile.txt, write replace
file write `fh' "new" _n
file close `fh'
translate d.log dl.ps, replace
checksum src.txt, saving(ds.sum)
copy src.txt dcopy.txt
copy src.txt dcopyr.txt, replace
vuro
fh = fopen("dvuro.txt", "w")
fput(fh, "new")
fclose(fh)
end
* appending goes where the link leads too: the file is made there, and then added to
quietly log using da.log, text append
display "first"
quietly log close
quietly log using da.log, text append
display "second"
quietly log close
* a device, named or through a link, is written in place, by copy too (plain, text and
* appended), and the link stays
outsheet using null.csv, replace
copy src.txt null.csv, replace
copy src.txt /dev/null, replace
copy src.txt /dev/null, text replace
copy src.txt null.csv, append
!test -c /dev/null && echo "/dev/null is still the device"
* a source named through a link is copied as the file it leads to; one that leads nowhere
* is not found, and a device is refused as a source
copy srclink.txt fromlink.txt
type fromlink.txt
capture noisily copy srcgone.txt fromgone.txt
display _rc
capture noisily copy /dev/null fromdev.txt
display _rc
* a second save without replace finds the file now there
capture noisily save d
display _rc
* links that cannot lead to a file are refused, saying why, and stay as they were
capture noisily save loop
display _rc
capture noisily save loop2, replace
display _rc
capture noisily outsheet using self.txt, replace
display _rc
capture noisily copy src.txt self.txt, replace
display _rc
capture noisily file open `fh' using self.txt, write
display _rc
capture noisily file open `fh' using self.txt, write append
display _rc
capture noisily save nodir
display _rc
capture noisily file open `fh' using nodir.dta, write replace
display _rc
capture noisily save notdir.txt
display _rc
* what the writers made is read back through the links
use dpost, clear
assert x == _n & _N == 2
type dfile.txt
type dvuro.txt
type dcopy.txt
!grep -c "^\. display" real/da.log
