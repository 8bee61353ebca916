* The old graph command's frame: size options, the choice of graph type, saving(), the saved
* boxes every type leaves, redrawing the last graph, and the command words by version.
set obs 10
generate x = _n
generate y = x
* sizes: ysize is tested first; each must lie in .5 to 20
foreach opts in "ysize(25) xsize(30)" "xsize(.4)" "ysize(20) xsize(.5)" "ysize(abc)" {
    capture noisily graph7 y x, `opts'
    display "`opts' -> " _rc
}
* one variable without a type option is a histogram (r(ymax) of 5 bins of 2), two a two-way
graph7 x, freq
display r(ymax) " " r(ymin) " " r(xmin) " " r(xmax)
graph7 y x
display r(ymin) " " r(ymax) " " r(xmin) " " r(xmax)
* twoway wins over every other type option given with it
graph7 y x, pie twoway star
display r(ymax)
* every type leaves its graph box in r(gbox) and S_G1
generate z = 11 - x
foreach t in twoway oneway matrix box bar pie star histogram {
    global S_G1
    local v = cond("`t'" == "histogram", "x", "y x z")
    graph7 `v', `t'
    display "`t' " r(gbox) " $S_G1"
}
* bbox(): seven numbers; the graph box keeps what is left above the bottom strip
graph7 y x, bbox(0,0,23063,32000,923,444,0)
display r(gbox) " " r(dbox)
foreach b in "0,0,23063,32000,0,444,0" "0,0,23063,32000,923,444,2" "0,0,23063,32000" "100,0,50,32000,923,444,0" {
    capture noisily graph7 y x, bbox(`b')
    display "bbox(`b') -> " _rc
}
* saving(): the file is the display list of release 8, least significant byte first, ending 15
graph7 y x, saving(tw)
file open fh using tw.gph, read binary
* the head: 129 132 8 2; the last byte: 15
forvalues i = 1/4 {
    file read fh %1bu b
    display scalar(b) " " _continue
}
quietly checksum tw.gph
file seek fh `=r(filelen) - 1'
file read fh %1bu b
display scalar(b)
file close fh
* an existing file needs replace and is left as it was
capture noisily graph7 x y, saving(tw)
display _rc
quietly checksum tw.gph
local before = r(checksum)
graph7 x y, saving(tw, replace)
quietly checksum tw.gph
display r(checksum) != `before'
* a graph that fails removes the file it opened
generate y0 = x - 1
capture noisily graph7 y0 x, ylog saving(failed)
display _rc
capture confirm file failed.gph
display _rc
* the command word alone draws the last graph again
graph7 y x, yscale(0, 50)
graph7 x, freq
graph7
display r(ymax)
* graph and gph belong to the old graphics only below version 8; under by, saving() is refused
sort x
version 7: by x: graph y x, saving(byx)
capture noisily graph y x
display _rc
version 7: graph y x in 1/5
display r(xmax)
* symbols, connect styles, pens and scales that cannot be parsed are named;
* ranges say theirs
foreach opts in "symbol(Q)" "connect(l||)" "connect(l[--------])" "pen(2a)" "yscale(1)" "psize(4)" "trim(33)" "jitter(31)" "nosuchoption" {
    capture noisily graph7 y x, `opts'
    display "`opts' -> " _rc
}
