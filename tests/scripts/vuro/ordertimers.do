* order and _collate; timers, minindex, sys_memory and the DMD helpers; --more-- and Break
* controls; _tokenget
vuro
// sort keys ascending and descending, ties, missing values and every element type
order(("b", "a" \ "a", "b" \ "a", "a"), (1, -2))
X = (3, 1 \ 1, 2 \ ., 0 \ .a, 5 \ 2, 9 \ 1, 1)
(order(X, 1), order(X, -1), order(X, (1, 2)), order(X, (1, -2)), order(X, 1.9))
order(X, J(1, 0, .))'
(rows(order(J(0, 2, .), 1)), cols(order(J(0, 2, .), 1)))
order((1i \ -2 \ 1.5 \ 1), 1)'
order(("b" \ "B" \ "ab" \ "a" \ ""), 1)'
order(("b" \ "B" \ "ab" \ "a" \ ""), -1)'
order(X, 0)
order(X, 3)
order(X, -3)
order(X, .)
order(X, 0.5)
order(X, -0.5)
order(X, (1, 2, 1))
order(X, (1 \ 2))
order(X, "1")
order(&X, 1)
// ties come out in the same order for the same sortseed
T = J(200, 1, 1); set = ("set sortseed 7"); dorir(set); a = order(T, 1); dorir(set); b = order(T, 1); a == b
// _collate: X becomes X[p, .]; failures change nothing
X = ("A", "a" \ "B", "b" \ "C", "c"); _collate(X, (3 \ 1 \ 2)); X
Z = (1 + 1i \ 2 + 2i \ 3 + 3i); _collate(Z, (2 \ 3 \ 1)); Z
R = (1 \ 2 \ 3); _collate(R, (1 \ 1 \ 2))
R
_collate(R, (1.5 \ 3.9 \ 2)); R
_collate(R, (0 \ 1 \ 2))
_collate(R, (1, 2, 3))
_collate(R, (1 \ 2))
_collate(R, ("1" \ "2" \ "3"))
S = J(1000, 1, .); for (i = 1; i <= 1000; i++) S[i] = i; p = order(S, -1); _collate(S, p); (S[1], S[1000])
end
* timers: shared with the timer command
vuro
timer_clear(); timer_on(1); timer_on(1); timer_off(1); timer_on(1); (timer_value(1)[2], timer_value(2))
timer_on(101)
timer_on(0)
timer_on(.)
timer_off("a")
timer_value((1, 2))
timer_clear(1.9); timer_value(1)
timer_on(3); timer_clear(.); timer_value(3)
end
* minindex: positions of the smallest or largest values, ties included
vuro
i = w = .
minindex((3, 1, 2, 1), 1, i, w); (i', w)
minindex((3, 1, 2, 1), 2, i, w); i'; w
minindex((3, 1, 2, 1), -1, i, w); (i, w)
minindex((3, 1, 2, 1), ., i, w); i'; w
minindex((3, 1, 2, 1), 2.9, i, w); i'
minindex((3 \ . \ 2 \ .a), -5, i, w); i'
minindex((3, 1), 0, i, w); (rows(i), cols(i), rows(w), cols(w))
minindex(J(1, 0, .), 1, i, w); (rows(i), cols(i), rows(w), cols(w))
minindex((., .a), 1, i, w); (rows(i), rows(w))
minindex((1, 2 \ 3, 4), 1, i, w)
minindex(("a", "b"), 1, i, w)
minindex((1, 2), (1, 2), i, w)
end
drop _all
set obs 3
generate v = 4 - _n
generate k = 1
vuro
V = K = .; kv_view(V, ., "v"); kv_view(K, 1, "k"); minindex(V, K, i, w); (i, w)
minindex(V, 1, V, w)
end
* sys_memory, the DMD helpers
vuro
M = sys_memory(); (rows(M), cols(M), M[5, 1])
O = J(2, 6, 9); _DMD_GETvarsb_u((1, 2 \ 3, 4), (1.5 \ 0), (1, 2), O); O
_DMD_GETvarsb_u((1, 2), 3, J(1, 0, .), O); O
_DMD_GETvarsb_u((1, 2 \ 3, 4), 1, (1, 2), O)
_DMD_GETvarsb_u((1, 2 \ 3, 4), (1 \ 2), (1, 2), J(2, 5, 0))
_DMD_GETvarsb_u((1, 2 \ 3, 4), (1 \ 2), (1 \ 2), O)
_DMD_GETvarsb_u("a", (1 \ 2), (1, 2), O)
X = (1, 2 \ 3, 4 \ 5, 6 \ 7, 8); m = J(1, 2, 0)
_DMD_PDmean_u((1, 2 \ 3, 4), X, (1 \ 1 \ 0 \ 1), m); X; m
X = (1, 2 \ 3, 4); _DMD_PDmean_u((1, 2), X, (0 \ 0), m); X; m
_DMD_PDmean_u((1, 3), X, (1 \ 1), m)
_DMD_PDmean_u(1, X, (1 \ 1), m)
_DMD_PDmean_u((1, 2), X, 1, m)
_DMD_PDmean_u((1, 2), X, (1 \ 1), 0)
end
* --more-- and Break controls
vuro
setmore(0); setmore(); setmore(.); setmore()
setmore("a")
setmore((1, 2))
// statements separated by ";" are statements of their own; within one statement, here a
// function's body, the first record wins and is applied when the statement ends
void twomore(a, b) {
    setmoreonexit(a)
    setmoreonexit(b)
    printf("paging during the statement: %g\n", setmore())
}
twomore(0, 1)
setmore()
twomore(1, 0)
setmore()
setmore(0); setmoreonexit(1)
setmore()
(setbreakintr(0), querybreakintr(), setbreakintr(0), breakkey(), setbreakintr(1), querybreakintr())
setbreakintr(0)
end
vuro
querybreakintr()
breakkeyreset(); breakkey()
setbreakintr("a")
more()
end
* _tokenget: white space, quotes, parse strings, numbers and ordinary tokens
vuro
none = J(1, 0, "")
p = 0; t = ""
for (k = 1; k <= 3; k++) { t = _tokenget("a  bc", p, " ", none, none, " ", 0); printf("[%s] %g\n", t, p); }
p = 9; (_tokenget("abc", p, " ", none, none, " ", 0) == "", p)
p = .; (_tokenget("abc", p, "", none, none, " ", 0) == "", p)
p = -3; _tokenget("abc", p, "", none, none, " ", 0)
p = 0; _tokenget("(a(b)c)d", p, "", none, "()", "(", 0); p
p = 0; _tokenget(`""ab"cd"', p, "", none, `""""', `"""', 0)
p = 0; _tokenget("<<a<<b>>c>>d", p, "", none, "<<>>", "<", 0)
p = 0; _tokenget("/*x*/y", p, "", none, "/**/", "/", 0)
p = 0; _tokenget("(abc", p, "", "(", "()", "(", 0); p
p = 0; _tokenget("==", p, "", ("=", "=="), none, "=", 0)
p = 0; _tokenget("==", p, "", ("==", "="), none, "=", 0)
p = 0; _tokenget("abcdef", p, "", "abcdefgh", none, "a", 0)
p = 0; _tokenget("abcdefgh", p, "", "abcdefgh", none, "a", 0)
p = 0; _tokenget("abcdeXgh", p, "", "abcdefgh", none, "a", 0)
P = ("1e+5", "1e+5000", "1.5x", "12.", "-.5", ".", "1e5e", "+1.8000000000000X+001", "12.5")
for (k = 1; k <= cols(P); k++) printf("%s: [%s] [%s] [%s]\n", P[k], _tokenget(P[k], p = 0, " ", none, none, " +-", 0), _tokenget(P[k], p = 0, " ", none, none, " +-", 2), _tokenget(P[k], p = 0, " ", none, none, " +-", 3))
p = 0; _tokenget("+x", p, "", none, none, "+", 0); p
p = 0; (_tokenget(" " + char(9) + "a", p, " " + char(9), none, none, " ", 0), strofreal(p))
p = 0; (_tokenget(char(9) + " a", p, char(9), none, none, "", 0), strofreal(p))
p = 0; (_tokenget("ab" + char((0, 99)), p, "", none, none, "", 0), strofreal(p))
_tokenget("a", p, " ", none, none, " ", 0, 1)
_tokenget(1, p, " ", none, none, " ", 0)
_tokenget("a", "0", " ", none, none, " ", 0)
_tokenget("a", p, " ", (" " \ " "), none, " ", 0)
_tokenget("a", p, " ", none, none, " ", "0")
end
