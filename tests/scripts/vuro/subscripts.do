* Subscripts, ranges and the pointer cast
vuro
A = (1, 2, 3, 4 \ 5, 6, 7, 8 \ 9, 10, 11, 12)
v = (10, 20, 30, 40); w = v'; s = ("a", "b" \ "c", "d"); z = (1 + 1i, 2 - 2i \ 3, 4i)
real rowvector none() { real rowvector r; return(r) }
e = none()
end
* A[i, j]: scalars, a missing scalar for every row or column, vectors in any order and repeated
vuro
A[2, 3]
A[2, .]
A[., 3]
A[., .] == A
A[2.9, 1]
A[(3 \ 1), (2, 2)]
A[(1, 3), .]
A[., (4, 1)]
A[e, .]
A[(3, 3, 3), 2]
s[2, 1]
s[(2, 1), (2, 1)]
z[2, .]
z[(2, 1), 1]
end
* positions outside the matrix, subscripts that are not vectors or not real
vuro
A[0, 1]
A[4, 1]
A[1, 5]
A[-1, .]
A[(1, 4), 1]
A[(1, .), 1]
A[(1, 2 \ 3, 4), 1]
A[1, "a"]
A[1, 1 + 0i]
k = "1"; A[k, 1]
A[1, k]
A[|k|]
v[k]
q = (1, 1 + 0i); A[q, 1]
A[|q|]
end
* V[i] keeps the orientation of V
vuro
v[3]
w[3]
v[(3, 1)]
v[(3 \ 1)]
w[(3, 1)]
v[.]
w[e]
(5)[(1, 1, 1)]
s[(1, 2)]
end
vuro
A[2]
v[(1, 2 \ 3, 4)]
v[0]
v[5]
v[(1, .)]
v["1"]
end
* A[|r|]: the block between two corners; a missing first corner is 1, a missing last corner the end
vuro
A[|1, 2 \ 2, 3|]
A[|2, .|]
A[|2, 2|]
A[|., . \ 2, .|]
A[|2, 3 \ ., .|]
v[|2 \ 3|]
w[|2 \ 3|]
v[|3|]
v[|2, 2 \ 1, 3|]
s[|2, 1 \ 2, 2|]
z[|1, 2 \ 2, 2|]
end
vuro
A[|3, 1 \ 2, 1|]
A[|1 \ 2|]
A[|0.5, 1|]
A[|4, 1|]
A[|1, 1 \ 1, 1 \ 1, 1|]
A[|"a"|]
v[|5|]
end
* ranges: a..b is a row, a::b a column, by steps of 1 towards b
vuro
1..4
4::1
1.5..3.9
3.9..1.5
2..2
-2::-4
1..(.)
.a::3
1..3e9
3e9::1
(1, 2)..3
1.."a"
1..k
k::1
end
* (pointer) of a structure matrix points at its instances; a pointer matrix stays as it is
vuro
struct pt { real scalar x }
real scalar castx() {
    struct pt rowvector t
    pointer(struct pt scalar) rowvector q
    t = pt(2)
    t[2].x = 8
    q = (pointer) t
    q[2]->x = 9
    return(t[2].x)
}
castx()
p = (&A, NULL); (pointer) p == p
(pointer) A
end
