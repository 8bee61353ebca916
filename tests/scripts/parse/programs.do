* Programs: positional arguments, locals of the caller, shifts, and
* temporary variables and markers that vanish with their level.
set obs 4
mark m
program define setit
    args first second
    c_local got `first'-`second'
    macro shift
    c_local shifted `*'
end
setit one two three
macro list _got _shifted
program define tmps
    tempvar t
    mark `t'
    markout `t' m
    c_local made `t'
end
tmps
capture noisily markout m `made'
program define ms
    local varlist m
    local in "in 2/3"
    marksample touse
    markout `touse' m
    c_local ms `touse'
end
ms
capture noisily markout m `ms'
* a temporary variable that a program called by the level makes (predict is one) vanishes
* with the level that named it, each time
program define fill1
    generate `1' = 1
end
program define tmpby
    tempvar a b
    fill1 `a'
    quietly regress m `a'
    quietly predict `b'
    c_local made `a' `b'
end
tmpby
tmpby
foreach v of local made {
    capture confirm variable `v'
    assert _rc == 111
}
