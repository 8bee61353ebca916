* A graph exported to PDF onto a disk that fills up (here a file-size limit of 72 KB, met by
* the last bytes the PDF writer buffers) fails with the write's code, and no file is left
set obs 3000
generate x = uniform()
generate y = uniform()
graph7 y x
capture noisily translate @Graph big.pdf
display _rc
capture confirm file big.pdf
display _rc
