* graph7 using: saved graphs in a grid of panels; the files it refuses and the damaged ones.
set obs 10
generate x = _n
generate y = x
graph7 y x, saving(a)
graph7 x y, saving(b)
graph7 using a b a, saving(abc)
graph7 using a, margin(50) t1(one file) b2(below)
capture noisily graph7 using a, margin(51)
display _rc
* no file after using: the titles alone
capture noisily graph7 using, t1(nothing)
display _rc
capture noisily graph7 using nosuch
display _rc
* files that are no legacy graph files
file open fh using text.gph, write text replace
file write fh "no graph" _n
file close fh
foreach rel in 0 6 20 33 70 {
    file open fh using r`rel'.gph, write binary replace
    file write fh %1bu (129) %1bu (132) %1bu (`rel') %1bu (2) %1bu (15)
    file close fh
}
foreach f in text r0 r6 r20 r33 r70 {
    capture noisily graph7 using `f'
    display "`f' -> " _rc
}
* a file cut short, or with a count beyond its field, is a read error; the drawing is closed,
* so that the next graph opens one of its own
file open fh using a.gph, read binary
file open out using cut.gph, write binary replace
forvalues i = 1/200 {
    file read fh %1bu byte
    file write out %1bu (scalar(byte))
}
file close fh
file close out
capture noisily graph7 using a cut
display _rc
file open fh using long.gph, write binary replace
file write fh %1bu (129) %1bu (132) %1bu (8) %1bu (2) %1bu (0) %2bs (32000) %2bs (21333) %8z (6) %8z (4)
file write fh %1bu (255) %1bu (255) %1bu (255) %1bu (150) %2bs (10) %2bs (10) %2bs (9999) %1bu (65) %1bu (15)
file close fh
capture noisily graph7 using long, saving(out)
display _rc
capture confirm file out.gph
display _rc
capture noisily graph7 using b
display _rc
* a release-1 stream: points, a line, a text and a box, mapped into the panel
file open fh using old.gph, write binary replace
file write fh %1bu (129) %1bu (132) %1bu (1) %1bu (2) %1bu (0) %2bs (23063) %2bs (32000)
file write fh %1bu (112) %1bu (1) %1bu (33) %2bs (100) %2bs (100) %1bu (48) %2bs (1) %2bs (1) %2bs (500) %2bs (500) %1bu (0)
file write fh %1bu (64) %2bs (1000) %2bs (1000) %1bu (0) %1bu (255) %1bu (2) %1bu (104) %1bu (105) %1bu (96) %2bs (1) %2bs (1) %2bs (9) %2bs (9) %1bu (1) %1bu (15)
file close fh
capture noisily graph7 using old
display _rc
file open fh using bad1.gph, write binary replace
file write fh %1bu (129) %1bu (132) %1bu (1) %1bu (2) %1bu (0) %2bs (23063) %2bs (32000) %1bu (200) %1bu (15)
file close fh
* an opcode no release-1 stream has ends the replay with code 1
capture noisily graph7 using bad1
display _rc
