* Missing-value counts, the all/any tests and the editors that change a matrix in place
vuro
X = (1, ., 3 \ .a, 5, 6); Z = (1 + 1i, C(.), C(2, .) \ C(.a), 3, 4i); S = ("a", "", "b")
end
* counts of the whole matrix, by column and by row; a complex element is missing when its
* real part is
vuro
(missing(X), nonmissing(X))
colmissing(X)
colnonmissing(X)
rowmissing(X)
rownonmissing(X)
(missing(Z), nonmissing(Z))
colmissing(Z)
colmissing(J(0, 3, .))
(rows(rowmissing(J(0, 3, .))), cols(rowmissing(J(0, 3, .))))
(missing(J(0, 0, .)), nonmissing(J(2, 0, .)))
missing(S)
rownonmissing(S)
colmissing(&X)
end
* all, any, allof and anyof: empty matrices, missing values, element types that never match
vuro
(all(J(0, 0, .)), any(J(0, 0, .)), any((., .a)), all((1, 0)), all((1, .)), any((0, 0)))
all(S)
any(1i)
(allof(J(0, 0, .), J(0, 0, .)), anyof(J(0, 0, .), 1), allof(J(0, 0, .), 1), allof((1, 2), J(0, 0, .)))
allof((1, 2), (1, 2))
(anyof(S, 1), anyof((1, 2), 1 + 2i), anyof((1 + 0i, 2i), 1), anyof((1, 2), 2 + 0i))
(allof(J(1, 3, .a), .a), anyof((., .b), .a), anyof(S, ""), allof(("a", "a"), "a"), anyof(S, "c"))
p = &X; q = &Z
(anyof((p, q), p), allof((p, p), q), anyof((p, q), NULL), anyof((p, q), 1))
end
* _editvalue: exact matches of real, complex and string elements
vuro
x = (1, 2, 1, .); _editvalue(x, 1, 9); x
_editvalue(x, ., 0); x
z = (C(.), 1 + 2i, 2i, 1); _editvalue(z, ., 0); z
_editvalue(z, 2i, 5); z
_editvalue(z, 1, 7); z
s = ("a", "", "b", ""); _editvalue(s, "", "e"); s
_editvalue(s, "e", ""); s
_editvalue(s, 1, "x")
_editvalue(&x, 1, 2)
_editvalue(x, (1, 2), 3)
_editvalue(x, 1, (2, 3))
_editvalue(x, "a", 3)
_editvalue(x, 1i, 3)
_editvalue(z, "a", 3)
end
* _editmissing: every missing element, the complex missing value from a real "."
vuro
x = (1, ., .a, 4); _editmissing(x, 0); x
z = (C(.), 1 + 1i, C(2, .)); _editmissing(z, 5); z
z = (C(.), 1 + 1i); _editmissing(z, .a); (Re(z), Im(z))
z = (C(.), 1 + 1i); _editmissing(z, 2 + 3i); z
_editmissing(S, 1)
_editmissing(x, (1, 2))
_editmissing(x, 1i)
end
* _replacevalues: the masked elements take the values of a matrix, a row, a column or a scalar
vuro
x = J(2, 3, 0); _replacevalues(x, (1, 0, 1 \ 0, 1, .), 7); x
x = J(2, 3, 0); _replacevalues(x, (1, 1, 1 \ 0, 1, 0), (1, 2, 3)); x
x = J(2, 3, 0); _replacevalues(x, J(2, 3, 1), (1 \ 2)); x
x = J(2, 3, 0); _replacevalues(x, J(2, 3, 1), (1, 2, 3 \ 4, 5, 6)); x
_replacevalues(x, J(3, 2, 1), 1)
_replacevalues(x, J(2, 3, 1), (1, 2))
_replacevalues(x, J(2, 3, 1), "a")
_replacevalues(S, J(1, 3, 1), 1)
end
