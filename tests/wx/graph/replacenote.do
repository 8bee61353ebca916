* A graph translated with replace to a file that is not there says so, in every format the
* same; over a file that is there it says nothing; a translation refused for its options says
* nothing of the file either
set more off
set obs 5
generate x = _n
graph7 x x
foreach f in n.eps n.ps n.pdf n.png n.tif n.jpg n.gif {
    translate @Graph `f', replace
    confirm file `f'
    translate @Graph `f', replace
}
* printing into a file is a graph export too
translate @Graph np.pdf, translator(Graph2prn) replace
confirm file np.pdf
foreach f in bad.eps bad.pdf bad.png {
    capture noisily translate @Graph `f', replace nosuchoption(1)
    assert _rc == 198
    capture confirm new file `f'
    assert _rc == 0
}
