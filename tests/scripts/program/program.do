* program define stores the body; blanks are squeezed outside double quotes
program define p
      capture noisily   error    101
    capture   noisily error 102 "a   b"
end
program list p
p
* defining a program twice
program define p
program p
* an empty body stores nothing
program define empty
end
program list empty
* options
program define r, rclass byable(recall, noheader) sortpreserve properties(one two)
    exit
end
program define e, eclass
    exit
end
program define s, sclass
    exit
end
program define two, rclass eclass
program define b1, byable(recall, foo)
program define b2, byable(whatever)
program define pr, properties(a 1b)
program define bad name
program define
program list r e s
program dir
* subprograms: owner.name
program define owner.sub
    exit
end
program list owner.sub
* exit takes any expression as the code it returns, truncated to an integer
program define leave
    gettoken code 0 : 0
    capture error `code'
    exit `0'
end
foreach args in "459 _rc" "459 _rc+1" "0 cond(1,12,13)" "0 =7.9" "0 -3.5" "0 0" "0 1, bogus" "0 x" {
    capture noisily leave `args'
    display "leave `args': " _rc
}
program drop owner.sub
program drop nosuch
program drop _all extra
program drop
program drop r e
program drop _allado
program drop _all
program dir
* plug-ins are never downloaded nor loaded from the working directory
program define pl, plugin
program define pl, plugin using(http://example.com/pl.plugin)
program define pl, plugin using(/nonexistent/pl.plugin)
program define pl, plugin eclass
plugin
plugin foo
