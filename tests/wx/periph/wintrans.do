* Results and Viewer translated to text and PostScript by their own
* records' settings; box characters come out as - | +
set more off
display "first line of results"
display as error "an error line"
display "{hline 20}{c +}{hline 5}{c |}"
translate @Results res.txt, logo(off)
type res.txt
* margins and numbers by the options; an existing file needs replace
capture noisily translate @Results res.txt
display _rc
translate @Results res.txt, replace lmargin(0) cmdnumber(off) logo(off)
translate @Results res.ps, header(off)
* a Viewer: none is open, then the front one, then the one named
capture noisily translate @Viewer v.txt
display _rc
help wintrans
translate @Viewer v.txt, logo(off) lmargin(2)
type v.txt
translate @Viewer v.ps, translator(Viewer2ps) name(#1)
capture noisily translate @Viewer w.txt, name(nosuch)
display _rc
capture noisily translate @Results x.txt, translator(Viewer2txt)
display _rc
* the stored settings of the window records
translator set Results2txt lmargin 3
translator query Results2txt
translator reset Results2txt
translator set Viewer2ps scheme color
translator query Viewer2ps
translator reset Viewer2ps
