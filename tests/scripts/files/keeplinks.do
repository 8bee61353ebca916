* A file that a writer replaces through a symbolic link is replaced where the link points (the
* new file written beside it there), keeps its permission bits and owner, and the link stays
* (keeplinks.check.cmake reads them back): the writers of keepmode.do but unzipfile (which
* refuses a link), each name a link into real/.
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
checksum src.txt, saving(ps.sum, replace)
copy src.txt pcopy.txt, replace
