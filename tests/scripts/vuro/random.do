* Uniform numbers and the generator state shared with the command language; random matrices,
* rdiscrete and the discrete distribution functions; exit, _error and error
vuro
uniformseed(12345); a = uniform(2, 3); uniformseed(12345); a == uniform(2, 3)
rseed(12345); a == runiform(2, 3)
rseed(4); a = uniform(2, 3); rseed(4); a == rowshape(uniform(1, 6), 2)
(rows(uniform(0, 5)), cols(uniform(0, 5)), rows(uniform(2.9, 1)))
(all(a :>= 0), all(a :< 1))
rseed(1); s = uniformseed(); s
b = uniform(1, 4); uniformseed(s); b == uniform(1, 4)
uniformseed("Xc136bd85c43f462544a474abacbdd93d391e"); b == uniform(1, 4)
uniformseed(2.6); b = uniform(1, 2); uniformseed(3); b == uniform(1, 2)
uniformseed(-5); b = uniform(1, 2); uniformseed(5); b == uniform(1, 2)
end
* a changed check value, a changed state digit, a short string, an upper-case digit
vuro
uniformseed("Xc136bd85c43f462544a474abacbdd93d391f")
uniformseed("Xc136bd85c43f462544a474abacbdd93d491e")
uniformseed("Xc136bd85c43f462544a474abacbdd93d391")
uniformseed("XC136bd85c43f462544a474abacbdd93d391e")
uniformseed("")
uniformseed("Xbad")
uniformseed(J(1, 1, &a))
uniformseed((1, 2))
uniformseed(1i)
uniform(-1, 2)
uniform(., 2)
uniform((1, 2), 2)
uniform("a", 2)
uniform(2, 1e10)
end
* Vuro and the command language draw from one stream
vuro: rseed(5); x = uniform(1, 3)
set seed 5
vuro: x == uniform(1, 3)
set seed 5
display runiform() > 0
vuro: x[(2, 3)] == uniform(1, 2)
* random matrices: r x c replicates of the parameters' shape; a one-row parameter serves
* every row, a one-column one every column; element (i, j) of a block uses parameter (i, j)
vuro
round(rnormal(1, 1, (0 \ 100), (1e-9, 1e-9, 1e-9)))
round(rnormal(2, 2, (3, 4), 1e-9))
round(rnormal(2, 3, (0, 10), 1e-9))
x = rhypergeometric(1, 2, 10, (4 \ 5), (3, 5)); (rows(x), cols(x), all(x :<= (3, 5, 3, 5)), all(x :>= 0), all(x :== floor(x)))
rseed(9); x = rhypergeometric(3, 3, 10.9, 5.2, 3.7); rseed(9); x == rhypergeometric(3, 3, 10, 5, 3)
x = rnormal(2, 3, 0, 1); (rows(x), cols(x), missing(x))
rseed(7); x = rgamma(1, 3, 2, 1); rseed(7); x == rgamma(1, 3, 2, 1)
(rows(rpoisson(0, 5, 3)), cols(rpoisson(0, 5, 3)), rows(rpoisson(2.7, 1, 3)), cols(rt(3, 0, 5)))
(rnormal(1, 1, 0, -1), rbeta(1, 1, 0, 1), rgamma(1, 1, -1, 1), rt(1, 1, 0), rpoisson(1, 1, -1), rbinomial(1, 1, 3, 2), rnbinomial(1, 1, 0, .5), rhypergeometric(1, 1, 5, 6, 1))
(rows(rbeta(1, 1, (1, 2, 3), (1 \ 2))), cols(rbeta(1, 1, (1, 2, 3), (1 \ 2))))
end
* an empty parameter beside a single row (column) gives an empty result, drawing nothing
vuro
rseed(3); a = uniform(1, 1); rseed(3)
x = rnormal(2, 1, J(0, 1, 0), (1, 2)); (rows(x), cols(x))
x = rnormal(1, 2, J(1, 0, 0), (1 \ 2)); (rows(x), cols(x))
x = rhypergeometric(1, 1, 10, J(0, 1, 5), 3); (rows(x), cols(x))
a == uniform(1, 1)
end
vuro
rpoisson(-1, 5, 3)
rpoisson(1, -5, 3)
rpoisson(., 5, 3)
rpoisson(1e10, 5, 3)
rpoisson((1, 2), 5, 3)
rpoisson("a", 5, 3)
rpoisson(1, 1, "a")
rbeta(1, 1, (1, 2), (1, 2, 3))
rbeta(1, 1, (1 \ 2), (1 \ 2 \ 3))
rnormal(1, 1, 0, "a")
rgamma(1, 1, (1, 2), (1 \ 2 \ 3) * (1, 1, 1))
rbinomial(1, 1, (1, 2), (1, 2, 3))
rnbinomial(1, 1, (1, 2), (1, 2, 3))
rhypergeometric(1, 1, (10, 10), (5, 5, 5), 3)
rhypergeometric(1, 1, (10, 10), 5, (3, 3, 3))
rhypergeometric(1, 1, 10, (5, 5), (3, 3, 3))
rhypergeometric(1, 1, (10 \ 10), 5, (3 \ 3 \ 3))
end
* rdiscrete: outcomes numbered from 1, drawn by the alias method
vuro
rdiscrete(2, 3, (0, 1, 0))
rdiscrete(1, 4, (0 \ 0 \ 1))
x = rdiscrete(1, 20, (0.5 \ 0.5)); (all(x :>= 1), all(x :<= 2), any(x :== 1), any(x :== 2))
rseed(11); x = rdiscrete(200, 100, (0.1, 0.2, 0.3, 0.15, 0.25)); p = (0.1, 0.2, 0.3, 0.15, 0.25)
f = (sum(x :== 1), sum(x :== 2), sum(x :== 3), sum(x :== 4), sum(x :== 5)) / 20000
abs(f - p) :< 4 * sqrt(p :* (1 :- p) / 20000)
(rows(rdiscrete(0, 3, (0.5, 0.5))), cols(rdiscrete(0, 3, (0.5, 0.5))))
rdiscrete(0, 3, (0.5, 0.6))
rdiscrete(1, 1, 1)
rdiscrete(1, 1, J(0, 1, .))
rdiscrete(1, 1, J(1, 0, .))
rdiscrete(1, 1, (0.5, 0.6))
rdiscrete(1, 1, (0.5, 1.5, -1))
rdiscrete(1, 1, (0.5, .))
rdiscrete(1, 1, J(1, 10001, 1 / 10001))
rdiscrete(1, 1, J(2, 2, .25))
rdiscrete(1, 1, ("a", "b"))
rdiscrete(-1, 1, (0.5, 0.5))
end
* the discrete distribution functions element by element
vuro
poisson((1, 2, 3), 2)
(poissonp(2, (0 \ 1 \ 2)), poissontail(2, (0 \ 1 \ 2)))
invpoisson(2, (0.1, 0.5))
binomialp(10, (0 \ 5), (0.5, 0.1))
nbinomialp(3, (0, 1, 2), 0.5)
hypergeometric(10, 5, 3, (0, 1, 2, 3))
hypergeometricp(10.9, 5.5, 3, (0, 1, 2, 3))
(poisson(., 1), poisson(-1, 1), binomialp(10, 11, .5))
x = poisson(J(0, 1, 1), (1, 2)); (rows(x), cols(x))
binomialp((1, 2), (1, 2, 3), 0.5)
poisson((1, 2), (1 \ 2 \ 3) * (1, 1, 1))
nbinomial(1, 1, ("a"))
hypergeometric((10, 10), 5, 3, (0, 1, 2))
hypergeometricp((10 \ 10), 5, 3, (0 \ 1 \ 2))
end
* exit ends the run with its code and no message; _error raises an error in the name of the
* function that calls it; error shows the standard text of a return code and goes on
vuro
void quits(real rc) { exit(rc); "not reached" }
void raises(x) { _error(x) }
void says(rc, text) { _error(rc, text) }
real scalar shows(rc) { return(error(rc) + 1) }
end
vuro: quits(7)
vuro: quits(0.4)
vuro: exit()
vuro: quits(-1)
vuro: quits(.)
vuro: exit((1, 2))
vuro: exit("a")
vuro: raises(3300)
vuro: raises(1)
vuro: raises(4711)
vuro: raises("a message of our own")
vuro: says(198, "with a code of our own")
vuro: raises(0)
vuro: raises(2.5e9)
vuro: raises("01234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890")
vuro: raises("0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789")
vuro: raises(J(1, 1, &x))
vuro: says(198, 1)
vuro: says("a", "b")
vuro: says(0, "b")
vuro: shows(198)
vuro: shows(0)
vuro: shows(601)
vuro: error("a")
