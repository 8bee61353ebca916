* Addition and subtraction: the same shape on both sides, no scalar expansion
vuro: 1 + 2
vuro: (1,2 \ 3,4) + (10,20 \ 30,40)
vuro: (1,2) - (1,1)
vuro: (1,2) + (1\2)
vuro: 1 + (1,2)
vuro: . + 1
vuro: .a + 1
vuro: 1e308 + 1e308
vuro: -1e308 - 1e308
vuro: (1 + 2i) + 3
vuro: 3 - (1 + 2i)
vuro: (1 + 2i) - 3
vuro: (1 + 2i, 3 - 1i) + (1 - 2i, 0 + 1i)
vuro: ("ab", "") + ("cd", "")
* types refused when the compiler knows them, or when the values meet
vuro: "a" + 1
vuro: s = "a"; p = NULL; n = 1
vuro: s - s
vuro: s + n
vuro: p + n
vuro: p - p
* comparisons: one truth value however large the operands
vuro: (1,2) == (1,2)
vuro: (1,2) == (1\2)
vuro: "1" == 1
vuro: (1,2) < (2,3)
vuro: (1,2) < (2,2)
vuro: (1,2) < (1\2)
vuro: . > 1e300
vuro: .a > .
vuro: . == .a
vuro: (3 + 4i) > 4.9
vuro: (1 + 0i) == 1
vuro: "abc" < "abd"
vuro: "ab" < "abc"
vuro: "B" < "a"
vuro: s < n
vuro: p < p
vuro: p == NULL
vuro: p != n
vuro: VOID == VOID
vuro: VOID < VOID
vuro: VOID <= VOID
* logical operators take scalars; missing is true
vuro: 1 & .
vuro: 0 | 0
vuro: NULL | 0
vuro: (1,1) & 1
vuro: s | 1
* joins
vuro: ((1, 2), 3)
vuro: ((1 \ 2), (1 \ 2 \ 3))
vuro: (1 \ (1 + 2i))
vuro: (.a \ (1 + 2i))
vuro: (1, 1 + 2i)
vuro: (("a", "b") \ ("c", "d"))
vuro: (s \ n)
vuro: (n , 1 + 2i, s)
vuro: (VOID \ (3, 4))
vuro: x = (1, 2); y = x \ x; x = 0; y
