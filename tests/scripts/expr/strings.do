* string functions over variables: each assert states the value a function must give
set obs 4
generate str30 s = ""
replace s = "  one two  three" in 1
replace s = "mcDONALD's x1y" in 2
replace s = "a ab a" in 3
generate w = word(s, 2)
assert w == "two" in 1
assert w == "x1y" in 2
assert w == "" in 4
generate last = word(s, -1)
assert last == "three" in 1
generate n = wordcount(s)
assert n == 3 in 1
assert n == 0 in 4
generate p = proper(s)
assert p == "Mcdonald'S X1Y" in 2
generate u = upper(s)
assert u == "A AB A" in 3
generate x = subinword(s, "a", "x", .)
assert x == "x ab x" in 3
generate b = substr(s, -3, .)
assert b == "x1y" in 2
generate k = strpos(s, "ab") + 10 * indexnot(s, "a ")
assert k == 43 in 3
assert strmatch(s, "*DONALD*") == (_n == 2)
* an empty search text (here an empty macro) gives the empty string in every observation,
* whatever the other arguments are; the variable searched stays as it was
local empty
generate e1 = subinstr(s, "`empty'", "x", .)
generate e2 = subinword(s, "", s, 1)
assert e1 == "" & e2 == ""
assert s == "a ab a" in 3
replace s = subinstr(s, "a", "", 1) in 3
assert s == " ab a" in 3
* a new string variable widened when its first text comes: every other cell stays ""
generate late1 = cond(_n > 2, "abc", "") in 2/3
assert late1 == cond(_n == 3, "abc", "")
generate late2 = "xyz" if _n > 3
assert late2 == cond(_n > 3, "xyz", "")
* results shown
display "[" substr("abcdef",2,3) "][" substr("abcdef",-2,.) "][" substr("abcdef",0,2) "]"
display strpos("abc","") " " strpos("","") " " indexnot("aab","a")
display subinstr("aaa","a","bb",2) " " subinword("a ab a","a","x",.)
display "[" subinstr("abc","","x",.) "][" subinword("abc","","x",0) "]"
display proper("mcDONALD's x1y") "|" itrim("  a   b  ") "|" reverse("abc") "|" trim("  a  ") "|"
display word("  one two  three",2) " " word("one two three",-1) " " wordcount(" a  b ")
display strmatch("a*c","a\*c") " " strmatch("abc","a?") " " abbrev("abcdefghijkl", 8)
display length("`:display _dup(200) "a"'" + "`:display _dup(200) "b"'")
* regular expressions
display regexm("abc","^b") " " regexm("","^$")
display regexm("ab12","([a-z]+)([0-9]+)") " " regexs(1) " " regexs(2)
display "[" regexs(3) "]"
display regexr("a1b2","[0-9]","#")
display regexm("aaa","a**")
display regexm("`:display _dup(40) "a"'b", "^(a|aa)*c")
generate g2 = regexs(2) if regexm(s, "([a-z]+) +([a-z]+)$")
assert g2 == "three" in 1
assert g2 == "a" in 3
assert g2 == "" in 2
