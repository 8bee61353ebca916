* fdause and fdadescribe: members, the kinds of variables SAS formats make, numbers of every
* length, missing codes, value-label files beside a transport file, and damaged files.
program define showvars
	foreach v of varlist _all {
		display "`v' `: type `v'' `: format `v'' [`: value label `v''] [`: variable label `v'']"
	}
	display "N = " _N
end
fdadescribe kinds
return list
fdause kinds
showvars
format d dt t u short m %21x
list lng in 2/4
list d dt t u short m, nolabel
* missing codes: ".", "A"-"Z", "_"; a code byte that is no missing value reads as "."
assert d[2] == .a & dt[2] == .z & t[2] == .u & m[2] == .q & m[1] == . & m[3] == .
* a value of 3 bytes is the start of the 8-byte form; an unnormalised fraction keeps its value
assert short[1] == 1 & short[2] == 100 & short[3] == 0 & short[4] == -2
assert d[4] == .0625 & dt[4] == -118.625 & t[4] == float(.1) | t[4] == .1
display %21x t[4]
assert length(lng[1]) == 244 & substr(lng[1], 244, 1) == "x" & lng[4] == "  lead"
* data in memory that changed are not replaced without clear or replace
replace u = 9 in 1
fdause two
fdause two, replace
list
fdause two, clear member(SECOND)
list
fdause two, clear m(third)
fdause two, clear m(longname9)
fdadescribe two
return list
fdadescribe two, member(second)
return list
* a member without observations ends where the next member's header begins
fdadescribe emptyfirst
fdause emptyfirst, clear member(second)
list
fdause emptyfirst, clear
describe, short
* string-only data whose last observation is blank: that observation is read as padding
fdause blanklast, clear
list
* value labels from formats.xpf: the first label of a value stays, formats widened
fdause lab/data, clear vallabels
showvars
label list
list
fdause lab/data, clear
showvars
fdause nolabels/data, clear vallabels
showvars
fdause interleaved/data, clear vallabels
fdause fraction/data, clear vallabels
fdause ranges/data, clear vallabels
fdause chars/data, clear vallabels
fdause stringfmt/data, clear vallabels
fdause stringfmt/data, clear
showvars
* damaged and foreign files
fdause nosuch, clear
fdause notxpt, clear
fdause reserved, clear
fdause nomembers, clear
fdadescribe nomembers
fdause short, clear
fdause badcount, clear
fdause badtype, clear
fdause badlength, clear
fdause badobs, clear
* a file that ends inside an observation is short, not a member without observations
fdause cutobs, clear
fdadescribe cutobs
describe, short
