* describe using: the header, the variable lines and the sort order of a file, selections by
* name and pattern, the results, and the data in memory left alone.
set obs 3
generate byte price = _n
generate double pr2 = 1
generate str12 name = "x"
generate long weight = 2
sort name weight
save auto
_describe using auto, nodate
_describe using auto, short nodate detail
_describe pr* weight using auto
_describe p~ using auto
_describe price~ using auto
_describe pri using auto
_describe zz* using auto
_describe using auto, varlist nodate short
display "`r(varlist)'|`r(sortlist)'|`r(N)'|`r(k)'|`r(width)'"
display _N " " price[3]
* the file's figures are posted, once each, whatever the data in memory
keep in 1
drop pr2 name
_describe using auto, short nodate
return list
assert r(N) == 3 & r(k) == 4 & r(width) == 25
