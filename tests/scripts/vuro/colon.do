* The colon operators: element by element, a scalar, a row or a column expanded against a matrix
vuro
real rowvector none() { real rowvector r; return(r) }
e = none()
A = (1, 2, 3 \ 4, 5, 6); s = ("ab", "c" \ "", "d"); z = (1 + 2i, 3 - 4i); p = &A
struct pt { real scalar x }
end
* the seven cases of c-conformability
vuro
A :+ (10, 20, 30 \ 40, 50, 60)
A :+ (10 \ 20)
A :* (1, 10, 100)
(10 \ 20) :- A
(1, 10, 100) :* A
100 :- A
A :/ 2
2 :+ 3
(1, 2, 3) :+ (10 \ 20)
A :+ (1, 2)
A :+ (1 \ 2 \ 3)
A[e, .] :+ (1, 2, 3)
A[e, e] :+ 1
end
* arithmetic and power: a missing input or a result that is not finite gives "."
vuro
(1, ., .a) :+ 1
1 :/ (0, 2, .)
.a :* 0
(1e308, -1e308) :* 10
(2, -8, 0, .) :^ (2, 1/3, -1, 0)
2 :^ (0, 1, 2, -1, .5)
end
* logic: 0 or 1, never missing; missing counts as true
vuro
(0, 1, .) :& (1, 1, 1)
(0, 0, .) :| 0
z :& 1
s :| 1
end
* comparisons of reals compare missing values by their codes; strings compare bytes
vuro
. :== .
. :== .a
. :> 1e300
.a :> .
(1, 2, 3) :< 2
(1, 2, 3) :<= 2
(1, 2, 3) :>= 2
(1, 2, 3) :!= 2
s :== "ab"
s :< "b"
("ab", "abc", "B") :> ("abc", "ab", "a")
"" :< s
s :== 1
A :< z
p :== p
end
* complex values: equal when real parts are equal and imaginary parts too, unless the real part
* is missing; arithmetic through the complex routines
vuro
z :== (1 + 2i, 3 + 4i)
3 :== (3 + 0i)
z :!= z
z :+ 1
z :- (1 \ 2)
z :* z
z :/ (0, 1i)
z :^ 2
(1 + 2i, .) :+ (1, 1)
z :== "a"
z :> 1
end
* strings: :+ joins with expansion, :* repeats by a real count
vuro
s :+ "x"
"<" :+ s :+ ">"
s :+ (1 \ 2)
s :- s
s :* (1, 2)
(3 \ 0) :* "ab"
"ab" :* (2.9, -1, .)
s :* s
s :* z
"ab" :* 2e9
end
* structures compare instance by instance; a structure beside anything else is refused
vuro
t = pt(2); u = pt(2)
t :== u
t :!= t
t :== 1
end
