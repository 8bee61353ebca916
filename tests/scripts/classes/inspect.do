* inspect, toplevel, nameof, _dmm, pgmdir and the other subcommands of _cls
.p = .pt.new
_cls inspect p.x
display "`r(type)' `r(typecode)' `r(value)' `r(length)' [`r(name)']"
_cls inspect p.s
display "`r(type)' `r(typecode)' `r(value)' `r(length)'"
_cls inspect p.a
display "`r(type)' `r(nels)' `r(size)' `r(keys_per_node)' [`r(array_keys)']"
.p.a[3] = 1
_cls inspect p.a
display "`r(nels)' `r(size)' `: word count `r(array_keys)''"
display "`: word 1 of `r(array_keys)'' `: word 2 of `r(array_keys)''"
_cls inspect p
display "`r(type)' `r(num_attribs)' `r(num_dynamics)'"
_cls inspect pt
display "`r(type)' `r(num_inherits)' `r(num_class_attribs)'"
_cls inspect classtype
_cls inspect nosuch
_cls inspect
* the class report of a number is refused
_cls inspect class p.x
_cls inspect class nosuch
* top-level names
.n = 1
_cls toplevel
display "`r(list)'"
_cls toplevel, classtype dots
display "`r(list)'"
_cls toplevel, bogus
* names of members by position
_cls nameof p instancemv[1]
display "`r(name)'"
_cls nameof p classmv[1]
display "`r(name)'"
.p.Declare double dyn = 1
_cls nameof p dynamicmv[1]
display "`r(name)'"
_cls nameof pt instancemv[2]
display "`r(name)'"
_cls nameof p instancemv[9]
display "[`r(name)']"
_cls nameof p instancemv[0]
_cls nameof p instancemv
_cls nameof p instancemv[1] junk
_cls nameof p.x instancemv[1]
_cls nameof nosuch instancemv[1]
_cls nameof
_cls nameoflocal instancemv[1]
* one node into r()
_cls _dmm p.x
display "`r(data)' `r(length)' `r(type)'"
_cls _dmm p.s
display "`r(data)' `r(type)'"
_cls _dmm nosuch
* the member programs of a class
_cls pgmdir pt
display "`r(names)'"
* a command of the engine through _cls dorir
_cls dorir display "through dorir"
* the fixed self-test
_cls try
display "`.x.a' `.x.myt2.isa'"
* undo has nothing to undo
_cls undo
* removing objects
_cls free p n
_cls toplevel
display "`r(list)'"
_cls free nosuch
_cls free _all
_cls toplevel, classtype
display "[`r(list)']"
