* Graphs written for Ghostscript to render (tests/interop/ghostscript.py checks the files).
set obs 101
generate x = _n - 1
generate y = x
serset create y x
local id = r(id)
program define diagonal
    args id
    gdi init 6 4 255 255 255
    gdi xalpha = 1000
    gdi xbeta = 300
    gdi yalpha = 1000
    gdi ybeta = 193.33
    gdi linergb = 0 0 0
    gdi penchange
    gdi symbol = circle
    gdi scatter `id' 2 1
    gdi end
end
diagonal `id'
translate @Graph d.eps
translate @Graph d.ps
translate @Graph dl.eps, orientation(landscape)
translate @Graph dc.eps, cmyk(on)
_asis save d
translate d.gph dfile.eps
_asis use d
translate @Graph dreplay.eps
* the same graph drawn twice gives the same file
diagonal `id'
translate @Graph dagain.eps
* every marker, lines solid and dashed, shapes, text in both fonts
gdi init 6 4 255 255 255
gdi xbeta = 1000
gdi ybeta = 1000
gdi linergb = 0 0 0
gdi shadergb = 200 0 0
gdi shadepattern = pattern5
gdi shadechange
gdi textrgb = 0 0 200
gdi textchange
foreach s in point circle square diamond triangle plus x smdiamond smsquare smcircle smtriangle smplus smx lgx oldtriangle oldsmcircle olddiamond oldplus oldcross {
    gdi symbol = `s'
    gdi point 1 1
}
gdi penchange
gdi line 2 2 30 2
gdi linedash = 500 300
gdi penchange
gdi line 2 4 30 4
gdi moveto 2 6
gdi lineto 10 8
gdi lineto 20 6
gdi rectangle 2 10 8 14
gdi pieslice 15 12 3 370.4 -30
gdi polybegin
gdi moveto 20 10
gdi lineto 25 14
gdi lineto 28 10
gdi polyend
gdi textsize = 14
gdi texthalign = center
gdi textvalign = middle
gdi textchange
set charset latin1
gdi text 15 18 a(b)c\d ) show ( {c e'}t{c e'} {c -(}x{c )-}
gdi end
translate @Graph shapes.eps
translate @Graph stroke.eps, korvifonts(on)
* labels from a label object of the class system, drawn at the points of a serset
generate lab = 1 + (x > 50)
serset create y x lab
local lid = r(id)
.lbl = .null.new
.lbl.Declare string __D_1 = "low"
.lbl.Declare string __D_2 = "high"
gdi init 6 4 255 255 255
gdi xalpha = 1000
gdi xbeta = 300
gdi yalpha = 1000
gdi ybeta = 193.33
gdi textrgb = 0 0 0
gdi textsize = 14
gdi textchange
gdi scatterlabel `lid' 2 1 3 `.lbl.objkey'
gdi end
translate @Graph labels.eps
* a serset of no observations: a blank page; huge values and logs of 0: a valid file
generate z = . in 1
serset create z z, omitanymiss
local empty = r(id)
replace y = 1e300 in 1
replace y = 0 in 2
serset create y x
local huge = r(id)
gdi init 6 4 255 255 255
gdi linergb = 0 0 0
gdi penchange
gdi symbol = circle
gdi scatter `empty' 1 1
gdi end
translate @Graph empty.eps
gdi init 6 4 255 255 255
gdi xbeta = 1e300
gdi ytransform = ln
gdi ybeta = 1e300
gdi gm_linewidth = 100
gdi gbeta = 1e300
gdi linergb = 0 0 0
gdi penchange
gdi symbol = circle
gdi symbolsize = 1e300
gdi scatter `huge' 2 1
gdi scatterline `huge' 2 1
gdi line 0 0 1e300 1e300
gdi textsize = 1e300
gdi textangle = 45
gdi textchange
gdi text 1 1 huge
gdi pieslice 1 1 1e300 1e300 -1e300
gdi end
translate @Graph huge.eps
* The old graph commands: every type translated to EPS; the maps of each into og.txt
drop _all
set obs 10
generate x = _n
generate up = x
generate down = 11 - x
file open maps using og.txt, write text replace
program define ogmap
    args name
    file write maps "`name' " %21.15g (r(ay)) " " %21.15g (r(by)) " " %21.15g (r(ax)) " " %21.15g (r(bx)) _n
end
graph7 up x, saving(ogup)
ogmap up
translate ogup.gph ogup.eps
translate @Graph ogupmem.eps
graph7 down x
ogmap down
translate @Graph ogdown.eps
graph7 using ogup
translate @Graph ogusing.eps
graph7 x, freq
ogmap hist
translate @Graph oghist.eps
generate a = cond(_n == 1, 1, 0)
generate b = cond(_n == 1, 3, 0)
graph7 a b, pie
translate @Graph ogpie.eps
* one slice of the whole: a full disc, not its radius line
generate one = cond(_n == 1, 1, 0)
generate none = 0
graph7 one none, pie
translate @Graph ogdisc.eps
generate s1 = cond(_n == 1, 2, 0)
generate s2 = cond(_n == 1, 3, 0)
generate s3 = cond(_n == 1, -1, 0)
graph7 s1 s2 s3, bar stack
ogmap bar
translate @Graph ogbar.eps
set obs 11
replace x = 100 in 11
graph7 x, box
file write maps "box " %21.15g (r(ay)) " " %21.15g (r(by)) " 0 0" _n
translate @Graph ogbox.eps
drop in 11
generate hundreds = 100 * x
generate neg = -x
graph7 up hundreds neg, matrix
translate @Graph ogmatrix.eps
graph7 up down, star
translate @Graph ogstar.eps
graph7 up down, oneway
translate @Graph ogoneway.eps
* three y variables and no key option: a key of three entries
generate up2 = 2 * x
generate up3 = 3 * x
graph7 up up2 up3 x
translate @Graph ogkey.eps
* labels with braces, parentheses and backslashes reach the page as text
label define lb 0 "a{b}c" 1 "p(q)\r"
generate g = _n > 5
label values g lb
graph7 up x, by(g) saving(oglabels)
translate oglabels.gph oglabels.eps
file close maps
* a table with accented letters, as dorir-wx prints it (a zazi log translated to PostScript):
* its columns stand where the screen has them, a glyph a letter
drop _all
input str10 name str11 city x
café Zürich 1
Dvořák Þórshöfn 2
Ångström 東京 3
plain Bern 4
end
quietly log using accents.zazi, zazi
list
tabulate city
quietly log close
translate accents.zazi accents.ps, header(off) logo(off)
* a title in several languages, as the graph file, the graph in memory and a job printed through
* a PostScript printer write it: the page shows its accented letters, a letter Latin-1 lacks as
* a "?" for each column it takes
drop _all
set obs 5
generate x = _n
generate y = x * x
graph7 y x, title("Zoë Müller café 東 fin") saving(intl)
translate intl.gph intl.eps
translate intl.gph intl.ps
translate @Graph intlmem.eps
printer define pscopy ps "cat @ > intlprinted.ps"
translate intl.gph __PRINT, translator(gph2pscopy)
* graph text of the system's own characters under the Mac charset: the letters the window shows
set charset mac
gdi init 6 4 255 255 255
gdi textrgb = 0 0 0
gdi textsize = 30
gdi textchange
gdi text 2000 10000 Caf{c e'} na{c i:}ve
gdi end
translate @Graph macchars.eps
set charset latin1
* a log at a font of 24 points, whose lines hold fewer letters than the layout's 40 columns:
* each line goes on in the next line slots and its end "-fin" is on the page, across page
* ends, with the command numbers, through each PostScript translator of text
quietly log using big.zazi, zazi
forvalues i = 1/30 {
    display "w`i'a bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk-fin"
}
quietly log close
quietly log using big.log, text
forvalues i = 1/30 {
    display "w`i'a bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk-fin"
}
quietly log close
file open bigtxt using big.txt, write text replace
forvalues i = 1/30 {
    file write bigtxt "w`i'a bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk-fin" _n
}
file close bigtxt
foreach t in zazi2ps log2ps txt2ps {
    translator set `t' fontsize 24
}
translate big.zazi bigzazi.ps, translator(zazi2ps) header(on)
translate big.log biglog.ps, translator(log2ps) header(on)
translate big.txt bigtxt.ps, translator(txt2ps) header(on)
* lines of 400 letters of one to four bytes, one letter a line (after 0 to 5 zeros, so that the
* file's blocks end at other places in them), translated at every font size from 9 to 40
* points: each line goes on in the next line slots or lines ("> "), and no letter is cut
* between its bytes wherever a line breaks or a block of the file ends; lines that end at the
* width with a blank after them get no continuation of their own
file open grid using grid.txt, write text replace
foreach l in ｱ 中 € 🚀 é é {
    local s : display _dup(400) "`l'"
    forvalues k = 0/5 {
        local zeros : display _dup(`k') "0"
        file write grid "A`zeros'`s'Z" _n
    }
}
forvalues n = 30/100 {
    local s : display _dup(`n') "x"
    file write grid "`s' " _n
}
file write grid "end" _n
file close grid
copy grid.txt grid.log, replace
forvalues size = 9/40 {
    translator set txt2ps fontsize `size'
    translator set log2ps fontsize `size'
    quietly translate grid.txt grid`size'.ps, translator(txt2ps) header(off) logo(off) replace
    quietly translate grid.log gridlog`size'.ps, translator(log2ps) header(off) logo(off) replace
}
