* translate and translator: the graph translators, the frame's messages and the options, and
* the stored settings of the graph translators. What the files hold is checked by the
* Ghostscript test (tests/interop/ghostscript.py) and the unit tests.
translate @Graph nothing.eps
set obs 101
generate x = _n - 1
generate y = x
serset create y x
local id = r(id)
gdi init 6 4 255 255 255
gdi xalpha = 1000
gdi xbeta = 300
gdi yalpha = 1000
gdi ybeta = 193.33
gdi linergb = 0 0 0
gdi penchange
gdi symbol = circle
gdi scatter `id' 2 1
gdi textrgb = 0 0 0
gdi textchange
gdi text 100 200 a(b)c\d
set charset latin1
gdi text 50 50 {c e'}t{c e'}
gdi end
translate @Graph d.eps
translate @Graph d.eps
translate @Graph d.eps, replace
translate @Graph d.ps
translate @Graph l.eps, orientation(landscape) cmyk(on) preview(on)
translate @Graph s.eps, xsize(3) ysize(2) mag(50) logo(off)
translate @Graph k.eps, korvifonts(on) replace
* option errors: nothing is written
translate @Graph o.eps, orientation(sideways)
translate @Graph o.eps, xsize(30)
translate @Graph o.eps, cmyk(yes)
translate @Graph o.eps, fontface("bad name")
translate @Graph o.eps, pen1_color(255 0)
translate @Graph o.eps, pen1_color(255 0 300)
translate @Graph o.eps, nosuch(1)
* the frame
translate a b
translate a.foo b.bar
translate @Results out.txt, translator(Graph2ps)
translate @graph out.eps
translate missing.gph out.eps
translate @Graph out.eps, name(nosuch)
translate @Graph out.eps, translator(gph2ps)
translate @Graph __PRINT, translator(Graph2ps)
* translator: query, set, reset of the graph translators
translator query
translator query gph2eps
return list
translator query Graph2png
translator set gph2ps pagewidth 9
translator set gph2ps pagesize custom
translator set gph2ps pagewidth 9
translator set gph2ps xsize 30
translator set gph2ps orientation sideways
translator set gph2eps lmargin 1
translator set gph2eps preview on
translator set gph2ps fontface Times
translator set gph2ps fontface "Times-Roman"
translator query gph2ps
translator reset gph2ps
translator query gph2ps
translator nosuch
* damaged graph files: a read error or the release's message, and no output file
file open fh using cut.gph, write binary replace
file write fh %1bu (129) %1bu (132) %1bu (33) %1bu (2) %1bu (148) %1bu (32)
file close fh
translate cut.gph cut.eps
capture confirm new file cut.eps
display _rc
file open fh using old.gph, write binary replace
file write fh %1bu (129) %1bu (132) %1bu (9) %1bu (2) %1bu (15)
file close fh
translate old.gph old.eps
file open fh using junk.gph, write binary replace
file write fh %1bu (1) %1bu (2) %1bu (3)
file close fh
translate junk.gph junk.eps
file open fh using text.gph, write binary replace
file write fh %1bu (129) %1bu (132) %1bu (33) %1bu (2) %1bu (150) %2bs (0) %2bs (0) %2bs (600)
file close fh
translate text.gph text.eps
capture confirm new file text.eps
display _rc
