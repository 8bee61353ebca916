* A file that a writer replaces keeps its permission bits, and its owner and group where the
* process may set them (keepmode.check.cmake reads them back): every writer of a whole file,
* and those that write as they go (logs, file handles), which replace the file when they open.
set obs 3
generate x = _n
label define yes 1 "yes"
label values x yes
save p, replace
outsheet using p.csv, replace
outfile using p.raw, replace
quietly log using p.log, text replace
quietly log close
quietly log using pz.zazi, replace
quietly log close
quietly cmdlog using pc.txt, replace
quietly cmdlog close
xmlsave px, replace
fdasave pt, replace
zipfile pa.zip p.dta, overwrite
copy src.txt pcopy.txt, replace
label save yes using plab, replace
graph7 x x, saving(pg, replace)
translate pg.gph pt.ps, replace
vuro: real scalar pv() return(1)
vuro_mosave pv(), replace
vuro_vlib create lpv, replace
postfile h double x using ppost, replace
post h (1)
postclose h
tempname fh
file open `fh' using pfile.txt, write replace
file write `fh' "new" _n
file close `fh'
translate p.log pl.ps, replace
unzipfile member.zip, overwrite
checksum src.txt, saving(ps.sum, replace)
