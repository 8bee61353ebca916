* Writers that replace a file and meet a full disk (here a file-size limit of 16 KB) fail with
* their code, and the file they were to replace stays as it was, with no temporary file beside
* it; appending that fails leaves what the file held before.
program define plant
	capture erase `0' // any rc
	file open pf using `0', write
	file write pf "the old `0'" _n
	file close pf
end
program define showfile
	file open sf using `0', read
	file read sf line
	display `"[`macval(line)']"'
	file close sf
end
* one writer: the file planted, the command run, its code, what the file holds, what is left
program define replaced
	gettoken file 0 : 0
	plant `file'
	capture noisily `0'
	display "`file': " _rc
	showfile `file'
	!ls -a | grep -c "tmp$"
end
set obs 6000
generate x = _n
generate y = mod(_n * 7, 101)
quietly graph7 y x in 1/2900, saving(medium)
* a function whose object file does not fit
tempname h
file open `h' using bigf.vuro, write replace
file write `h' "vuro:" _n "real scalar bigf(real scalar x)" _n "{" _n
forvalues i = 1/400 {
	file write `h' "x = x * x - sqrt(x) + 1" _n
}
file write `h' "return(x)" _n "}" _n "end" _n
file close `h'
run bigf.vuro
label define many 1 "one"
forvalues i = 2/1500 {
	label define many `i' "label number `i'", add
}
replaced g.gph graph7 y x, saving(g, replace)
replaced t.ps translate medium.gph t.ps, replace
* the text translators: a log and a text file
replaced lt.log translate big.zazi lt.log, replace
replaced lt.txt translate big.zazi lt.txt, replace translator(zazi2txt)
replaced lx.vlib vuro_vlib create lx, replace
replaced bigf.vo vuro_mosave bigf(), replace
replaced lab.do label save many using lab, replace
replaced c.txt copy bulk.txt c.txt, replace
replaced a.txt copy bulk.txt a.txt, append
