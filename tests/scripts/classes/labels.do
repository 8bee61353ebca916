* labels of gdi scatterlabel: the value of the label variable names the member of the label
* object whose text is drawn at the point; the EPS translation shows the texts
program define epstexts
    args file
    tempname f
    file open `f' using `file', read
    file read `f' line
    while r(eof) == 0 {
        if strpos(`"`macval(line)'"', "Stxt") & strpos(`"`macval(line)'"', "(") display `"`macval(line)'"'
        file read `f' line
    }
    file close `f'
end
set obs 8
generate x = _n
generate y = _n
generate v = 1
replace v = 2 in 2
replace v = -3 in 3
replace v = 7.9 in 4
replace v = .a in 5
replace v = 4 in 6
replace v = 9 in 7
replace v = 1 in 8
replace y = . in 8
serset create y x v
local id = r(id)
.lbl = .null.new
.lbl.Declare string __D_1 = "alpha"
.lbl.Declare string __D_2 = ""
.lbl.Declare string __D_N3 = "minus three"
.lbl.Declare string __D_7 = "seven"
.lbl.Declare string __D_Ma = "missing a"
.lbl.Declare double __D_4 = 4
gdi init 6 4 255 255 255
gdi xbeta = 1000
gdi ybeta = 1000
gdi textrgb = 0 0 0
gdi textchange
gdi scatterlabel `id' 2 1 3 `.lbl.objkey'
* refused: a surplus word, a key text with more after it, a malformed key, a freed object
gdi scatterlabel `id' 2 1 3 `.lbl.objkey' more
gdi scatterlabel `id' 2 1 3 `.lbl.objkey'x
gdi scatterlabel `id' 2 1 3 __key(zz)
.gone = .null.new
local gonekey `.gone.objkey'
.gone.Declare string __D_1 = "never"
_cls free gone
gdi scatterlabel `id' 2 1 3 `gonekey'
* an unknown serset draws nothing
gdi scatterlabel 99 2 1 3 `.lbl.objkey'
gdi end
translate @Graph labels.eps
epstexts labels.eps
