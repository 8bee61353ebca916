* the built-in members, class references in expressions and macros, and the class functions
.p = .pt.new
display "`.p.classname' `.p.objtype' `.p.isa' `.p.x.isa' `.p.list.objtype' `.p.x._typecode'"
display "`.pt.classname' `.pt.isa'"
.p.x.classname
.p.x.Declare double y
* arrays
display "`.p.list.arrnels' `.p.list.arrindexof b' `.p.list.arrindexof 2' `.p.list.arrindexof zz'"
.p.list.Arrpush "d, e"
.p.list.Arrpush the rest of the line
display "`.p.list.arrnels' [`.p.list[4]'] [`.p.list[5]']"
.p.list.Arrpush "quoted" and more
.p.list.Arrpop
.p.list[2].Arrdropel
display "`.p.list.arrnels' [`.p.list[2]']"
* an empty position or one past the end is cleared without complaint;
* clearing the last element lowers the count past the empty ones
.holes = {1, , , 4}
foreach i in 2 9 4 {
    capture noisily .holes[`i'].Arrdropel
    display "[`i'] -> " _rc " `.holes.arrnels'"
}
.p.list.Arrdropall
display "`.p.list.arrnels'"
.p.x.arrnels
.p.x.Arrpop
* classes
display "`.p.isofclass pt' `.p.isofclass nosuch' `.p.x.isofclass pt'"
* references, counts and keys (key texts carry tags, so they are the same in every run)
display "`.p.objkey' `.p.objkey' `.p.x._lref'"
.p.ref_n + 3
display "`.p.ref_n + 0'"
.p.ref_n - 3
.p.ref_n - 1
.p.ref_n * 2
display "`.p.ref_n + 0'"
display "`.p._loglevel'"
* the active object
.p._set_to_active_context
display "`.x'"
._clear_active_context
.x = 5
display "`.x' `.p.x'"
* a member program: Declare, nameoflocal, Local and Global (a top-level x exists)
.p.show
* values inside expressions and macros
.p.x = 2.5
local v `.p.x'
display "`v'"
display .p.x * 2
display .p.s + "!"
display length(.p.s)
.p.x = .
local v `.p.x'
display "`v'"
.p.x = 10
display cls(".p.x") + 1
display scls(".p.s") + scls("p.classname")
display cls("nosuch.thing")
display "[`.nosuch.thing']"
display "[`.p.nosuch']"
display .p.list.arrnels
* logging into an object's __LOG array
.p.Declare array __LOG
_cls set logging on
.p.x = 1
.p.x = 2
_cls modify p.x = 3
display "`.p.__LOG.arrnels' [`.p.__LOG[1]'] [`.p.__LOG[3]']"
display "`.p._loglevel'"
.p._undoLOG
display "`.p.__LOG.arrnels'"
_cls set logging allon
_cls set logging of
_cls set bogus
_cls set logging off
* the file command writes a class value
tempfile f
file open h using `f', write text
file classwrite h .p.s
file classwrite h .p.x
file classwrite h .p.list
file classwrite h .p.nosuch
file close h
file open h using `f', read text
file read h line
display `"`line'"'
file close h
