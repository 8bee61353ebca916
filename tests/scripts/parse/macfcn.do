set obs 2
generate x = 1
generate x1 = 2
generate str3 s = "a"
format x1 %5.2f
* variable properties
display "[`:type s'] [`:type x'] [`:format x1'] [`:value label x'] [`:variable label x']"
local t : type nosuch
local t : type x extra
* words and pieces
display "[`:word count a "b c" d'] [`:word 2 of a "b c" d'] [`:word 3 of a b'] [`:word count ']"
display "[`:piece 2 4 of "ab cd ef"'] [`:piece 4 4 of "ab cd ef"']"
display "[`:piece 1 3 of "abcdef gh"'] [`:piece 1 3 of "abcdef gh", nobreak']"
local p : piece 1 1 of "ab"
* substitution
local a "aaa a"
local b : subinstr local a "a" "b"
local c : subinstr local a "a" "b", all count(local n)
local w : subinstr local a "a" "b", word all
display "[`b'] [`c'] [`n'] [`w']"
local d : subinstr local a "" "b"
* regular expressions
display "[`:regexmatch "abc" "b"'] [`:regexmatch "abc" "^b"']"
local r : regexmatch "ab12" "([a-z]+)([0-9]+)"
display "[`:regexsubexp 1'] [`:regexsubexp 2'] [`:regexsubexp 0']"
local r : regexsubexp 10
local r : regexreplace "abc" "x" "y"
display "no match leaves the text: [`r']"
local r : regexreplace "a1b2c3" "[0-9]" "#"
local r2 : regexreplace "a1b2c3" "[0-9]" "#" 2
local r3 : regexreplace "a1b2c3" "[0-9]" "#" -1
display "[`r'] [`r2'] [`r3']"
local r : regexreplace "abc" "b" "y" 0
display "[`r']"
local r : regexsubexp 1
local r : regexmatch "aaa" "a**"
* names
display "[`:permname x'] [`:permname y'] [`:permname abcdefghij, length(8)']"
local p : permname x, length(40)
display "[`:sortedby']"
sort x s
display "[`:sortedby']"
local e : environment HOME junk
local v : tempvar extra
* macros, files and the rest
local m "four"
global g "five5"
display "[`:length local m'] [`:length global g'] [`:copy global g'] [`:length local nosuch']"
display "[`:display %5.2f 1/3'] [`:dirsep'] [`:adosubdir "xyz.ado"'] [`:adosubdir "a.style"']"
local l1 : dir "listing" files "*.do"
local l2 : dir "listing" dirs "*"
local l3 : dir "listing" files "*.txt", nofail
local l4 : dir "listing" other "*"
display `"[`l1'] [`l2'] [`:word count `l3''] [`l4']"'
local f : dir "nosuchdir" files "*"
display "[`:tsnorm L.L.x, varname'] [`:tsnorm LDL'] [`:_length "Wi"'] [`:_length ""']"
display "[`:constraint 3'] [`:constraint dir'] [`:data label'] [`:r(scalars)']"
display "[`:all scalars'] [`:properties _regress'] [`:properties display']"
local x : constraint -1
local x : bogus
local x : all numeric scalars
version 8.1
local x : all numeric scalars
version 10.1
