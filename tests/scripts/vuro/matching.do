* Wildcard and regular-expression matching, the shared match state, and tokens
vuro
// wildcards: one table row per pattern against abc, the empty text and a text with a star
P = ("a*", "*c", "a?c", "*", "a?", "?", "ABC", "x\*y", "a*c*", "")
(strmatch("abc", P) \ strmatch("", P) \ strmatch("x*y", P))
(strmatch("x*y", "x\*y"), strmatch("xzy", "x\*y"), strmatch("a*b", "a*b"), strmatch("a\b", "a\\b"))
strmatch(("ab", "cd"), ("a*" \ "*d"))
strmatch("a", 1)
// regexm over a matrix leaves the state of the last element
regexm(("ab", "cd"), "c")
regexs(0)
regexm("abc123", "([a-z]+)([0-9]+)")
regexs()
(regexs(2), regexs(0))
regexs(3)
regexs(10)
regexs(-1)
regexs("1")
regexm("abc", "x")
regexs()
(rows(regexs()), cols(regexs()))
regexm("a", "(")
// replacement: the first match only, the replacement taken literally; it ends retrieval
(regexr("abc", "c", ""), regexr("abc", "^", "X"), regexr("abab", "b", "X"), regexr("abc", "x", "Y"), regexr("abc", "(b)", "\1"))
regexs()
regexr(("ab" \ "ba"), "a", ("1", "2"))
regexr("a" * 300, "a$", "b") == "a" * 299 + "b"
end
* the state is shared with the expression language in both directions
display regexm("key=value", "([a-z]+)=([a-z]+)")
vuro
regexs(2)
regexm("left:right", "(.*):(.*)")
end
display regexs(1)
* tokens: break sets, two-byte operators, quoted parts, long texts
vuro
tokens("a  b c")
(rows(tokens("")), cols(tokens("")))
tokens("a,b", ",")
tokens("a, b", ",")
tokens("a b,c", ",")
tokens("x<=y", "<")
tokens("x != y")
tokens(`"say "hello world" now"')
tokens(`"a "unterminated b"')
q = char(34); tokens("a " + char((96, 34)) + "in " + q + "side" + q + char((34, 39)) + " b")
tokens("a " + char((96, 34)) + "in" + q + " side" + char(39) + " b")
tokens(" lead", "")
strlen(tokens("a" * 600))
tokens(1)
tokens("a", ("b", "c"))
end
