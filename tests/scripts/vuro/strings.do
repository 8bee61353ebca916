* String built-ins: case, trimming, reversal, lengths, byte codes, numbers and formats;
* substrings, search and replacement. Each row of a table is one case.
drop _all
set obs 2
generate str12 v = "  pad me "
replace v = "ab" in 2
vuro
V = .; kv_sview(V, ., "v")
// case: bytes above 127 stay, letters after non-letters become upper case
S = ("1st o'neil", "MiXeD aB")
(strupper(S) \ strlower(S) \ strproper(S))
ascii(strproper(char((200, 97, 98))))
ascii(strupper(char((97, 233, 0, 98))))
// a temporary is changed in place, a variable never
s = "xyz"; t = strupper(s); (s, t)
(strupper(s + ""), s)
// trimming: all blanks, a tab that stays, views read as their values
T = ("   ", " a ", char((9, 97, 32)), "")
(strlen(strtrim(T)) \ strlen(strltrim(T)) \ strlen(strrtrim(T)))
"[" :+ strtrim(V) :+ "]"
"[" + stritrim("  a   b  ") + "]"
(strreverse("abc"), strreverse(""), strreverse(V[1]))
// lengths count embedded NUL bytes; views by their values
(strlen(char((97, 0, 98))), strlen(""), strlen(V[1]), strlen(V[2]))
// byte codes
ascii("")
(rows(ascii("")), cols(ascii("")))
(char((65, 66, 300, 67)), char((65, .)), char(J(1, 0, .)))
strlen(char((0, 66)))
char((65 \ 66))
ascii(("a", "b"))
// numbers to strings: no leading blanks, left formats keep trailing ones, bad formats empty
(strofreal(5), strofreal(5, "%-9.0g") + "|", strofreal(5, "%9s"), strofreal(5, "abc"), strofreal(1234.5, "%9.2fc"))
strofreal((1.5, .a), ("%4.1f" \ "%5.2f"))
strofreal("a")
// strings to numbers: unreadable texts count as failures, missing codes do not
R = .; (_strtoreal(("1", " 2 ", "x", "", ".a", "1e3", "-.5d1"), R), R)
R = .; (_strtoreal(V, R), R')
_strtoreal(S, S)
// format widths
fmtwidth(("%9.2f", "%-12s", "abc", "%~12s", "", "%td", "%10.0g" \ "%21x", "%8H", "%1.0f", "%245s", "%-5s", "%9,2f", "%5.6f"))
end
* substrings: positions from either end, lengths cut at the end, missing positions
vuro
s = "abcdef"
(substr(s, 3), substr(s, -2), substr(s, 0), substr(s, 7), substr(s, -7), substr(s, -6))
(substr(s, 2, 3), substr(s, 5, 10), substr(s, -3, 2), substr(s, -2, 5), substr(s, 2, 0), substr(s, 2, -1), substr(s, 2, .), substr(s, ., 2))
substr(s, (1, 2, 3))
substr(("ab", "cd"), (1 \ 2))
substr(("ab", "cd"), (1 \ 2), (1, 2))
substr(char((97, 0, 98)), 1)
strlen(substr(char((97, 0, 98)), 1, 3))
substr(V, 3, 3)
substr(J(2, 3, "a"), J(3, 2, 1))
substr(s, V)
substr(s, "1")
substr(1, 1)
end
* overwriting in place
vuro
s = "abcdef"; _substr(s, "XY", 5); s
s = "abcdef"; _substr(s, "XY", 6)
s
_substr(s, "", 0); s
_substr(s, "Z", 0)
_substr(V, "Z", 1)
s = "abcdef"; bufsub(s, 5, "XYZ"); s
bufsub(s, 7, "X"); bufsub(s, 0, "X"); bufsub(s, 1, ""); s
bufsub(s, 1, V)
end
* search: strpos and indexnot over a table, a view and conformed shapes
vuro
(strpos("abcabc", "ca"), strpos("abc", ""), strpos("", ""), strpos("ab", "abc"), strpos(char((0, 97)), "a"))
(indexnot("aab", "a"), indexnot("aaa", "a"), indexnot("abc", ""), indexnot("", "a"))
strpos(V, "me")
strpos(("abc", "bca" \ "cab", "x"), ("a", "c"))
strpos("a", 1)
end
* replacement: counts, words, empty strings
vuro
(subinstr("aaa", "aa", "X"), subinstr("a.b.c", ".", "", 1), subinstr("a.b.c", ".", "-", 0), subinstr("a.b.c", ".", "-", -1), subinstr("a.b.c", ".", "-", .), subinstr("a.b.c", ".", "-", 1.9))
(subinword("a ab a", "a", "X"), subinword("aa b", "a", "X"), subinword("aa", "a", "X"), subinword("a", "a", ""), subinword("a a a", "a a", "b"))
(subinstr("abc", "", "X"), subinword("abc", "", "X"))
subinstr(("ab", "ba"), "a", ("1" \ "2"))
subinstr("a", "a", 1)
subinword("a", "a", "b", "c")
end
