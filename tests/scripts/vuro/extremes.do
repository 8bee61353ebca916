* Relative differences, abs, minima and maxima: missing values, shapes and the error lines
vuro
z = (3 + 4i, .); S = ("a", "b")
end
* reldif divides by the size of the second argument; equal missing values differ by 0
vuro
reldif((1, ., 2, 1, .a), (1, ., 1, 2, .))
reldif(1, 2) == 1/3
reldif(C(1), 1)
reldif(C(0, 1), 0)
reldif((1, 2), (1 \ 2))
reldif(S, S)
reldif(1, S)
end
* mreldif: the largest difference, missing as soon as one is
vuro
(mreldif(J(0, 3, .), J(0, 3, .)), mreldif((1, .), (1, 2)), mreldif((1, .), (1, .)), mreldif((1, 3), (1, 2)))
mreldif(1, (1, 2))
(mreldifre(5), mreldifre(C(0, 1)), mreldifre(z))
mreldifre(S)
(mreldifsym((1, 2 \ 2, 1)), mreldifsym((1, 2 \ 3, 4)) == 1/3, mreldifsym((1, 2 + 1i \ 2 - 1i, 3)), mreldifsym(J(0, 0, .)))
mreldifsym((1, 2, 3))
end
* abs: every missing code becomes "."; complex values give their moduli
vuro
abs((-0.5, 2, ., .a, -.z))
abs(z)
abs((-1, 2) :* 3)
abs(S)
end
* minmax, colminmax and rowminmax; usemissing lets missing values take part
vuro
minmax((3, 1, 2))
minmax((1, .a, 3))
minmax((1, .a, 3), 1)
minmax((., .))
minmax(J(0, 0, .))
colminmax((1, 5 \ 3, .))
colminmax((1, 5 \ 3, .), 1)
colminmax(J(0, 2, .), 1)
rowminmax((2, 1 \ ., .))
rowminmax((2, 1 \ .b, .a), 1)
minmax(z)
minmax((1, 2), (0, 1))
minmax((1, 2), "a")
end
* colmaxabs and rowmaxabs: the largest absolute value or modulus of the non-missing elements
vuro
colmaxabs((-3, 1 \ 2, .))
colmaxabs(J(0, 2, .))
cols(colmaxabs(J(2, 0, .)))
rowmaxabs((3 + 4i, 1))
rowmaxabs(J(2, 0, .))
rowmaxabs((., .a \ -7, 2))
colmaxabs(S)
end
