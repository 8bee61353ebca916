* Sums: plain and compensated, in total, by column and by row; running sums; _diag; traces
vuro
z = (1 + 2i, . \ 3 - 1i, 4); S = ("a", "b")
end
* missing elements are skipped, or make their sum missing
vuro
(sum((1, ., 2)), sum((1, ., 2), 1), sum((1, ., 2), 0), sum((1, ., 2), .))
(sum(J(0, 0, .)), quadsum(J(0, 0, .)))
colsum(J(0, 3, .))
rowsum(J(2, 0, .))
cols(colsum(J(2, 0, .)))
colsum((1, . \ 2, 3), 1)
rowsum((1, . \ 2, 3), 1)
quadcolsum((1, . \ 2, 3))
quadrowsum((1, . \ 2, 3), 1)
rowsum((1, 2, 3 \ 4, 5, 6 \ 7, 8, 9 \ 10, 11, 12 \ 13, ., 15))
end
* complex sums skip an element whose real part is missing, its imaginary part with it
vuro
sum(z)
colsum(z)
rowsum(z, 1)
quadsum(z)
end
* a sum past the largest number (or into the missing values) is "."; an intermediate one
* that comes back is kept; the compensated sums give the exact sums of the stored doubles
vuro
(sum((8e307, 8e307)), quadsum((8e307, 8e307)), sum((8.9e307, 8.9e307, 8.9e307)), sum((8.9e307, 8.9e307, -8.9e307)))
(quadsum((1, 1e100, 1, -1e100)), sum((1, 1e100, 1, -1e100)))
(quadsum((1e16, 1, -1e16)), sum((1e16, 1, -1e16)))
quadsum((0.1, 0.2, -0.3)) == 2.7755575615628914e-17
sum((0.1, 0.2, -0.3)) == 5.551115123125783e-17
end
* the missing argument is checked before the matrix
vuro
sum(S)
sum((1, 2), (1, 1))
sum(S, "a")
quadcolsum(S)
end
* running sums
vuro
runningsum((1, ., 3))
runningsum((1, ., 3), 1)
runningsum((1 \ 2 \ 3))
runningsum((8e307, 8e307, -8e307))
runningsum((8e307, 8e307, ., 1), 1)
runningsum((2, ., 8e307, 8e307), 1)
quadrunningsum((1, 1e100, 1, -1e100))
runningsum((1, 1e100, 1, -1e100))
runningsum((1 + 1i, . , 2 - 3i))
cols(runningsum(J(1, 0, .)))
runningsum(J(0, 0, .))
runningsum((1, 2 \ 3, 4))
runningsum(S)
runningsum((1, 2), (1, 2))
end
* _runningsum and _quadrunningsum store into the matrix given
vuro
x = (1, 2, 3); _runningsum(x, x); x
y = J(1, 3, 0); _quadrunningsum(y, (1, ., 2), 1); y
_runningsum(J(1, 2, 0), (1, 2, 3))
_runningsum(J(1, 3, 0i), (1, 2, 3))
end
* _diag replaces the diagonal in place; a real matrix given a complex diagonal turns complex
vuro
A = J(2, 3, 0); _diag(A, 5); A
A = J(2, 3, 0); _diag(A, (1, 2)); A
_diag(A, (1, 2, 3))
A = I(2); _diag(A, (1i \ 2)); A
B = J(0, 2, 1); _diag(B, J(1, 0, .)); (rows(B), cols(B))
_diag(S, 1)
_diag(A, "a")
_diag(A, (1, 2 \ 3, 4))
end
* traces of products without the products
vuro
A = (1, 2 \ 3, 4); B = (2, 0 \ 1, 1); v = (1 \ 2)
trace_ABBAV(A, B, v)
trace_ABBAV((1, . \ 3, 4), B, v)
trace_ABBAV((1, 0 \ 3, 0), B, (1 \ .))
(trace_AVBV(I(2), I(2), (1 \ 1)), trace_AVBV(A, B, v))
(trace_ABBAV(J(0, 0, .), J(0, 0, .), J(0, 1, .)), trace_AVBV(J(0, 0, .), J(0, 0, .), J(0, 1, .)))
trace_ABBAV(A, B, (1, 2))
trace_ABBAV(A, (1, 2, 3), v)
trace_AVBV(A, B, ("a" \ "b"))
end
