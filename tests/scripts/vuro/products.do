* The product *, the Kronecker product #, string repetition, division / and power ^
vuro
real rowvector none() { real rowvector r; return(r) }
e = none()
A = (1, 2, 3 \ 4, 5, 6); B = (1, 2 \ 3, 4 \ 5, 6); s = ("ab", "c" \ "", "d"); z = 1 + 2i; p = &A
end
* matrix products; a 1 x 1 on either side scales the other operand
vuro
(1, 2) * (3 \ 4)
A * B
B * A
A * (1 \ 0 \ -1)
2 * A
A * .5
(1, 2 \ 3, 4) * (1, 2)'
(1 \ 2) * (3, 4)
A[., e] * B[e, .]
(1, 2)[e] * (1 \ 2)[e]
2 * A[e, .]
end
vuro
A * A
B * B
(1, 2) * (1, 2)
A * "a"
A * p
end
* missing values: a missing value in row i of A makes row i of the product ".", in column j of
* B column j, even against zeros; a missing scalar makes every element "."
vuro
(1, .) * (0 \ 0)
(1, . \ 0, 0) * (0, 1 \ 0, 1)
(1, 0 \ 0, 1) * (0, .a \ 1, 1)
.a * 2
. * A
A * .
1e200 * 1e200
(1e200, 1) * (1e200 \ 1)
(5e307, 5e307) * (1 \ 1)
end
* complex operands make complex products
vuro
(1 + 2i) * (3 - 4i)
z * A
A * z
(1, 2 \ 3, 4) * (1 + 1i, 0 \ 0, 1 - 1i)
(1 + 0i, 0 \ 0, 1) * (1, 2 \ 3, 4)
(1 + 1i, .) * (1 \ 1)
(. + 1i) * 2
end
* the Kronecker product; an overflow is ".", a result wider than 2147483647 columns is refused
vuro
(1, 2) # (1 \ 1)
(1, 2 \ 3, 4) # (1, -1)
(1, 2 \ 3, 4) # (0 + 1i)
A[e, .] # (1, 2 \ 3, 4)
(1, . \ 2, 3) # (1, 1)
1e200 # 1e200
x = 1..50000; x # x
s # s
end
* string repetition: a count of 2.9 repeats twice, a negative or missing count gives ""
vuro
"ab" * 3
3 * "ab"
"abc" * 5
s * 2
"ab" * 2.9
"ab" * -1
"ab" * .
("x" * 2) + "|"
"ab" * (1, 2)
"ab" * 2e9
"" * 2e9
z * "a"
end
* division by a scalar; a matrix divided by a scalar is the colon division
vuro
1 / 0
0 / 0
7 / 2
.a / 1
(2, 4) / 2
A / 0
2 / (1, 2)
(1 + 2i) / 0
(1 + 2i) / (3 - 4i)
(11 + 2i, 0) / (3 - 4i)
4 / (1 + 1i)
end
vuro
s / 2
n = 2; s / n
p / 1
end
* power of two scalars; -x^2 is -(x^2) and a negative exponent is a literal
vuro
2 ^ 3
-2 ^ 2
- -2 ^ 2
2 ^ -1
(-8) ^ (1/3)
0 ^ -1
0 ^ 0
. ^ 0
2 ^ .a
1e200 ^ 2
(-1 + 0i) ^ .5
(-8 + 0i) ^ (1/3)
(0 + 0i) ^ -1
(0 + 0i) ^ (0 + 1i)
(1 + 1i) ^ 2
(1, 2) ^ 2
2 ^ (1, 2)
end
