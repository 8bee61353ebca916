* The printer translators: log, text and zazi files and the windows printed to a PDF file,
* with the settings of their own section
set more off
quietly log using session.log, text
display "hello"
display as error "an error"
quietly log close
_headless printdump on
translate session.log session.pdf
confirm file session.pdf
* an existing file needs replace; a folder that is not there fails; neither writes a file
capture noisily translate session.log session.pdf
display _rc
capture noisily translate session.log nosuch/x.pdf
display _rc
translate session.log session.pdf, replace translator(log2prn) header(on) user(Ann) cmdnumber(on)
* a zazi file, with the scheme of the option
quietly log using session.zazi, zazi
display as error "zazi error"
quietly log close
translate session.zazi zazi.pdf, scheme(color) header(off) logo(off)
* the Results window
_headless printdump off
translate @Results results.pdf, header(off) logo(off) cmdnumber(off) fontsize(30)
confirm file results.pdf
capture noisily translate @Viewer viewer.pdf
display _rc
* the stored settings: shown, set and reset; log2prn takes no scheme setting
translator query log2prn
translator set zazi2prn scheme color
translator set zazi2prn lmargin 2
translator query zazi2prn
capture noisily translator set log2prn scheme color
translator reset zazi2prn
translator query zazi2prn
* with no output file the printing system would print: none is here
capture noisily translate session.log __PRINT, translator(log2prn)
display _rc
