* declarations, values and assignment
* top-level declarations take their type from the value, or from a type word
.n = 5
.t = "5"
display "`.n.isa' `.t.isa'"
.double d
_cls new string e
.array f
display "[`.d'] [`.e'] `.f.arrnels'"
.string g = "typed"
display "`.g'"
.n = 6
.double n
.g2 = .string.new
display "`.g2.isa'"
.d2 = .double
display "`.d2.isa' [`.d2']"
* types are kept by assignment
.p = .pt.new
.p.x = "ab"
.p.s = 12
.p.s = .
display "`.p.x' [`.p.s']"
.p.x = 2+3
display "`.p.x'"
.p.inner = .other.new
.p.inner = .box.new
display "`.p.inner.w'"
* initializers: a comma inside quotes, an empty element, an expression, brackets
.a = {1, "x, y", , 2+3, [{4}]}
display "`.a.arrnels' [`.a[3]'] `.a[2]' `.a[4]' `.a[5].arrnels' `.a[5][1]'"
.b = {1, 2
.c = {1, "unclosed}
* subscripts
.a[0] = 1
.a[-1] = 1
.a[1e300] = 1
.a[.] = 1
.a[2147483647] = 1
.a[1.9] = 11
.a[8] = 8
display "`.a[1]' `.a.arrnels' [`.a[7]']"
.x.y = 1
.p.s[2] = 1
display .a[1e300]
* references: ":" re-points one reference, "=" gives the value to everyone who holds it
.v = 10
.r : .v.ref
.v = 11
display "`.r'"
.r = 12
display "`.v'"
.r = .v.ref
.w = 20
.r : .w.ref
display "`.r' `.v'"
.r : NULLKEY
display "[`.r']"
.w = NULLKEY
display "`.w'"
* a node named by its key text is copied, never given away
.src = {1, 2, 3}
local k `.src.objkey'
.dst = "`k'" + ""
.dst[1] = 99
display "`.src[1]' `.dst[1]' `.dst.arrnels'"
.n = "`k'" + ""
display "`.n'"
.dst2 = .`k'
.dst2[2] = 77
display "`.src[2]' `.dst2[2]'"
* a class type reached by its key text the same: it still makes instances
.keep = .pt.new
local kt `.pt.objkey'
.ct = "`kt'" + ""
.pt2 = .pt.new
display "`.ct.objtype' `.pt2.objtype' `.pt2.x'"
* assigned by its key text to another class type it is refused as the class itself is, and
* both classes (defined here, with no file to load again) keep making instances; an instance's
* key text goes only where its class may
class cc1 {
	double a = 1
}
class cc2 {
	double a = 2
}
local k1 `.cc1.objkey'
capture noisily .cc2 = "`k1'" + ""
display _rc
.o1 = .cc1.new
.o2 = .cc2.new
display "`.o1.a' `.o2.a'"
local ko `.o1.objkey'
capture noisily .o2 = "`ko'" + ""
display _rc
.o1.a = 5
.o3 = .cc1.new
.o3 = "`ko'" + ""
.o3.a = 6
display "`.o1.a' `.o3.a' `.o2.a'"
* a refused assignment or declaration changes nothing: the value it
* made goes, and its class (defined here, no other instance) keeps making
* instances; each form on a class of its own
.rd = 1
.rs = "x"
.ra = {1}
.ro = .cc2.new
local forms `" ".cc2 = .SRC" ".cc2 = .SRC.new" ".ro = .SRC" ".ro = .SRC._clone" ".rd = .SRC.new" "'
local forms `"`forms' ".rs = .SRC" ".ra = .SRC" ".rd = {1, .SRC.new}" ".ro = {.SRC.new}" ".ro.a = .SRC.new" "'
local forms `"`forms' ".double rdd = .SRC.new" "_cls new SRC rd" ".ro.Declare SRC a" "'
local i 0
foreach f of local forms {
    local ++i
    class src`i' {
        double a = `i'
    }
    local line : subinstr local f "SRC" "src`i'", all
    capture noisily `line'
    display "`line' -> " _rc
    .made`i' = .src`i'.new
    display "`.made`i'.classname' `.made`i'.a'"
}
display "`.rd' `.rs' `.ra.arrnels' `.ro.classname' `.ro.a' [`.rdd']"
* an instance whose constructor fails goes the same way
class failing {
    double a = 7
}
program failing.new
    exit 459
end
capture .f1 = .failing.new
display _rc
capture .f2 = .failing.new
display _rc " `.failing.a'"
* keys that were never handed out, malformed, or whose object is gone
.z = .__key(12345)
.z = "__key(12345)" + ""
.z = "__key(zz)" + ""
display "[`.__key(12345).arrnels']"
_cls free src
.gone = .`k'
.gone = "`k'" + ""
display "`.dst[1]'"
* declarations into arrays and of dynamic members
.p.Declare double z = 3
display "`r(name)'"
.p.Declare double z = 4
display "`r(name)' `.p.z.arrnels' `.p.z[2]'"
.p.Declare double z = 5
display "`r(name)'"
.p.Declare x = 9
.p.Declare box
display "`.p.box.w'"
.p.Declare nosuchclass q
.p.Declare
* deeply nested values are bounded, never a crash
local s "1"
forvalues i = 1/3000 {
    local s "{[`s']}"
}
.deep = `s'
.two = {[{[{1}]}]}
display "`.two[1][1][1]'"
* creators
.e1 = .p.x.copy
.e2 = .p.x._clone
.p.x = 42
display "`.e1' `.e2'"
.e3 = .a._clone1
display "`.e3.arrnels'"
.e4 = .p.x.bogus
* a path used as a value takes no arguments: a line that gives it some is refused and makes
* nothing (a class-typed object is declared with _cls new)
class dc {
    double a = 1
}
class dsrc {
    double a = 2
}
.dro = .dc.new
local lines `" ".dc dn = .dsrc.new" ".dc dn = .dc.new" ".dc dn" ".dc , opt" ".dro.a 5" "'
local lines `"`lines' ".dn = .dc dn" ".dro = .dc dn" ".dro.a = .dro.a 5" "'
foreach l of local lines {
    capture noisily `l'
    display "`l' -> " _rc
}
display "[`.dn'] `.dro.a'"
* an expression is the whole rest of the line: what follows it is refused,
* the target keeps its value and a new name is not declared
.ev = 1
local lines `" ".ev = 1 2" `".ev = "a" b"' ".ev = 2 + 3 x" ".newev = 4 5" ".ev = (1) (2)" "'
foreach l of local lines {
    capture noisily `l'
    display `"`l' -> "' _rc
}
display "`.ev' [`.newev']"
_cls new dc dn = .dsrc.new
_cls new dc dn = .dc.new
display "`.dn.classname' `.dn.a'"
