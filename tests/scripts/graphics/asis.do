* _asis: saving the current graph as a graph file and replaying it; the files it refuses.
_asis save nothing
_asis nosuch g
set obs 11
generate x = _n - 1
serset create x x
local id = r(id)
gdi init 6 4 255 255 255
gdi xbeta = 3000
gdi ybeta = 2000
gdi linergb = 0 0 0
gdi penchange
gdi symbol = x
gdi scatter `id' 1 2
gdi line 0 0 10 10
gdi end
_asis save g
_asis save g
_asis save g, replace
_asis save g.gph, replace
_asis use g
_asis using g.gph
_asis use nosuch
* a file that is no graph file, a legacy file, and files of other releases
file open fh using notgph.gph, write binary replace
file write fh %1bu (65) %1bu (66) %1bu (67) %1bu (68)
file close fh
_asis use notgph
file open fh using short.gph, write binary replace
file write fh %1bu (129) %1bu (132)
file close fh
_asis use short
foreach rel in 8 1 0 6 20 40 70 {
    file open fh using r`rel'.gph, write binary replace
    file write fh %1bu (129) %1bu (132) %1bu (`rel') %1bu (2) %1bu (15)
    file close fh
    capture noisily _asis use r`rel'
}
* a replay that ends early is a read error; the half-read graph is no current graph
file open fh using cut.gph, write binary replace
file write fh %1bu (129) %1bu (132) %1bu (33) %1bu (2) %1bu (148) %1bu (32)
file close fh
_asis use cut
_asis save again
translate @Graph again.eps
* A file's sleep opcodes do not pause a replay where no graph is shown: the replayed list holds
* them with no time, whatever the file asks (here 3 x 800 ms; sleepfile and lastsleeps are
* ado-files beside this test).
sleepfile pause 33 800 3
_asis use pause
lastsleeps 3 2
sleepfile legacy 8 800 2
graph7 using legacy legacy
lastsleeps 4 3
