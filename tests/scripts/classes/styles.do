* the built-in members of the graph classes grid and style, and style-file lists
* grid: _shift_at opens a slot at a position of the index ranges min_SUFFIX..max_SUFFIX
.g = .grid.new
.g._shift_at g _a 3
.g._shift_at g _b 3
.g._shift_at g _c 3
display "`.g.min_a' `.g.max_a' `.g.min_b' `.g.max_b' [`.g.min_c'] `.g.max_c'"
.g._shift_at g _zz 1
.g._shift_at nosuch _a 1
.g._shift_at g _a .
.g._shift_at g _a
.g._shift_at g _a x
display "`.g.min_a' `.g.max_a'"
* style: a scheme whose class mystyle knows the styles thin and thick
.sch = .null.new
set curscm sch
.thickobj = .null.new
.thickobj.Declare string color = "red"
.thickobj.Declare double width = 3
.s1 = .mystyle.new
display "`.s1.color' `.s1.width' [`.s1.styledex']"
.sch.Declare null mystyle
.sch.mystyle.Declare array _styles
.sch.mystyle.Declare array _refs
.sch.mystyle._refs[2] : .thickobj.ref
.s1.setstyle, style(thick)
display "`.s1.color' `.s1.width' `.s1.styledex'"
.s1.setstyle, style(thin)
display "`.s1.color' `.s1.width' `.s1.styledex'"
.s1.setstyle, style(nosuch)
.s1.setstyle, style()
.s1.setstyle, color(red)
display "[`.s1._unabbrev  abc def']"
* the style's name: from the class's own list, or from the scheme's beyond it
.__STYLES = .null.new
.__STYLES.Declare array mystyle
.__STYLES.mystyle.Arrpush own1
.s1.styledex = 1
display "`.s1.snm' `.s1.stylename' `.s1.setting'"
.s1.styledex = 2
display "`.s1.snm'"
.s1._restyle 0
.s1._restyle 9
.s1._restyle x
* copying one attribute
.s1._reset_attrib
.s1._reset_attrib thickobj styledex
.s1._reset_attrib thickobj nosuch
.thickobj.Declare string newone = "added"
.s1._reset_attrib thickobj newone
display "`.s1.newone'"
* without a scheme
set curscm
.s1.setstyle, style(thick)
* style-file lists along the ado path
global S_ADO "sty;."
stypop populate L kind
display "`.L.kind.arrnels'"
forvalues i = 1/`.L.kind.arrnels' {
    display "`.L.kind[`i']' `.L_LABEL.kind[`i']'"
}
* populated once: new files are seen only after a clear
stypop populate L kind
stypop clear L
_cls toplevel
display "`r(list)'"
stypop populate L2 ext .scheme
display "`.L2.ext.arrnels' `.L2.ext[1]'"
stypop populate abcdefghijklmnopqrstuvwxyz0123 kind
display "`.abcdefghijklmnopqrstuvwxyz_LABEL.kind.arrnels'"
.notinst = 5
stypop populate notinst kind
display "`.notinst'"
stypop foo
stypop
stypop populate onlyone
stypop populate a b c d
stypop clear
* found nowhere: the personal folder is made, with its parents in a fresh
* home, and the file proposed there; where it cannot be made none is
stypop stylefile kind zeta
display "`r(exists)' `r(updateable)'"
local personal : sysdir PERSONAL
display "`personal'"
file open fh using `"`r(filename)'"', write
file close fh
confirm file `"`personal'kind-zeta.style"'
sysdir set PERSONAL "`c(pwd)'/kind-cwd.style/sub"
stypop stylefile kind zeta
display "`r(exists)' `r(updateable)' [`r(filename)']"
stypop stylefile kind cwd
display "`r(exists)' `r(updateable)' `: word count `r(filename)''"
