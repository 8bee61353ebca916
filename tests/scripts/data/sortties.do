* The order a sort gives to tied observations depends only on the data and the sort seed: these
* orders were recorded and must not change. Each case sorts data with many ties (every storage
* type, several keys, part of the data, stable, index()) starting from a scrambled order, and
* shows the first identifiers, a checksum of the whole order and the seed the sort left.
set sortseed 1001
set obs 3000
generate long id = _n
generate long r = mod(id * 1103, 3001)
generate long k = mod(id * 7919, 17)
generate double d = mod(id * 104729, 11) / 4
generate float f = cond(mod(id, 9) == 0, ., mod(id, 5) / 3)
generate byte b = cond(mod(id, 13) == 0, .a, cond(mod(id, 29) == 0, ., mod(id, 3)))
generate int i = mod(id * 31, 7) - 3
generate str3 s = substr("abAcd", mod(id * 31, 5) + 1, mod(id, 3))
generate str12 w = "word" + string(mod(id, 4)) + substr("xyz", 1, mod(id, 2))
generate byte two = mod(id * 7, 3) == 0
program define showorder
    args label
    tempvar h
    quietly generate double `h' = sum(id * _n * _n)
    local first
    forvalues j = 1/12 {
        local first `first' `=id[`j']'
    }
    quietly query sortseed
    display "`label': `first'"
    display "    checksum " %15.0f `h'[_N] ", seed " %10.0f r(sortseed)
end
sort r
showorder scrambled
foreach keys in k d f b i s w two "k d" "s b" "i f k" "w d" "b s i" {
    sort r
    sort `keys'
    showorder "`keys'"
}
sort r
sort k in 100/2000
showorder "k in 100/2000"
sort r
sort s, stable
showorder "s, stable"
sort r
generate long ix = 3001 - _n
sort k, index(ix)
showorder "k, index(ix)"
* a second sort of tied data goes on with the seed the first one left
sort r
sort b
sort i
showorder "b then i"
* the index sort of a serset orders its own copy of the observations
sort r
serset create id k s, sort(k s)
serset sort k
serset use, clear
showorder "serset sort k"
