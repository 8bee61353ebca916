* Element-wise functions: the mathematical functions of real and complex matrices, the scalar
* functions of the expression language over c-conformable arguments, and the clock and date
* functions
vuro
z = (-4 + 0i, 1i); S = ("a", "b"); pi = 4 * atanr(1)
end
* a real argument gives a real result: outside the domain, missing; complex arguments take
* the complex forms
vuro
(sqrt(-4), sqrt(4), ln(0), log(-1), exp(710), exp(-710), exp(0))
sqrt(C(-4))
sqrt(z)
exp(C(0, pi))
(factorial(170), factorial(2.5), factorial(-1), factorial(0), factorial(5), lnfactorial(2.5))
(lngamma(-1), lngamma(1), lngamma(2), reldif(lngamma(-1.5), ln(4*sqrt(pi)/3)) < 1e-15)
(acosr(1.5), acosr(1), asinr(1), atanr(1) * 4 == pi, cos(1e19), tan(0))
atanr(C(1))
log(S)
ln(.a)
(eltype(sin((1, 2))), eltype(sin(C((1, 2)))))
end
* arg: the angle of complex values
vuro
(arg(C(-1)), arg(C(0)), arg(C(0, 1)) * 2 == pi, arg(C(., 1)))
arg(1)
end
* rounding keeps extended missing values; dofd makes them "."
vuro
(floor(.a), ceil(.b), trunc(.c), dofd(.a), floor(-1.5), ceil(-1.5), trunc(-1.5))
(round(2.5), round(-2.5), round(1.2345, .01) == 1.23, round(.a, 1), floatround(0.1) == 0.1)
(mod(-1, 3), mod(5, 0), mod(5, -3), mod(., 3), mod(7.5, 2))
end
* the distributions reach the routines in their own argument orders
vuro
(normal(0), invnormal(.5), normalden(0) * sqrt(2 * pi), normalden(1, 2) == normalden(1) / 2)
(normalden(1, 0), normalden(1, -2), normalden(1, 1, 0), lnnormalden(0, 1) == ln(normalden(0)))
(atan2(1, 0), atan2(0, 1) * 2 == pi, chi2(3, 2) == 1 - chi2tail(3, 2), ttail(10, 0))
(binomial(10, 10, .3), binomialtail(10, 0, .3), comb(5, 2), invbinomial(10, 10, 1))
(gammap(1, 1) == 1 - exp(-1), invgammap(1, 1 - exp(-1)), F(1, 1, 1), Ftail(1, 1, .))
(nchi2(2, 0, 1) == chi2(2, 1), betaden(1, 1, .5), ibeta(1, 1, .25), gammaden(1, 1, 0, 1) == exp(-1))
end
* c-conformability: a row and a column give the whole table
vuro
comb((4, 5, 6), (1 \ 2))
mod((1, 2, 3 \ 4, 5, 6), (2 \ 4))
comb((1, 2, 3 \ 4, 5, 6), (1, 2 \ 3, 4 \ 5, 6))
comb(J(0, 3, 1), 1)
comb(J(0, 3, 1), J(0, 1, 1))
comb(J(0, 3, 1), J(0, 3, 1))
end
* only real arguments; the error line names the built-in
vuro
ttail(C(1.5), 2)
normal(S)
dgammapda(1, "a")
mmC(S)
ssC(1i)
end
* clocks and dates
vuro
hms(1, 2, 3)
dhms((0 \ 1), 12, 0, 0)
mdyhms(2, 15, 2009, 12, 0, (0, 30)) :- mdyhms(2, 15, 2009, 12, 0, 0)
hms((1, 2), (1 \ 2), 0)
(Chms(0, 0, 1), Cdhms(0, 0, 0, 1), Cmdyhms(1, 1, 1960, 0, 0, 0))
(mdy(2, 29, (2008, 2009)), dofy(2009), year(17943), month(17943), day(17943), dow(17943), yofd(.))
(dofm(600), dofq(200), dofh(100), dofw(2600), mofd(17943), qofd(17943), hofd(17943), wofd(17943))
(doy(17943), week(17943), quarter(17943), halfyear(17943), ym(2009, 2), yq(2009, 1), yh(2009, 1), yw(2009, 7))
(hh(3723000), mm(3723000), ss(3723000), hours(7200000), minutes(60000), seconds(1000))
(msofhours(1), msofminutes(1), msofseconds(1), dofc(86400000), cofd(1), Cofd(1) == cofd(1))
(dofC(Cofc(86400000)), cofC(Cofc(0)), hhC(Chms(5, 0, 0)), mmC(Chms(0, 6, 0)), ssC(Chms(0, 0, 7)))
clock(("1jan2009" \ "2jan2009"), "DMY")
dofc(clock("1jan2009", ("DMY", "YMD")))
(date("15/2/09", "DMY", 2020), date("15feb2009", "DMY"), Clock("1jan1960 00:00:01", "DMYhms"))
(monthly("2009m2", "YM"), quarterly("2009q1", "YQ"), halfyearly("2009h2", "YH"), yearly("2009", "Y"))
weekly("2009w7", "YW")
hms("1", 2, 3)
clock(1, "DMY")
clock("1jan2009", 1)
clock("1jan2009", "DMY", "a")
hms((1, 2), (1, 2, 3), 0)
end
* date() and Binomial() follow the version in force when the statement is compiled
version 9
vuro: date("2/15/2009", "mdy")
version 10
vuro: Binomial(10, 3, .5) == binomialtail(10, 3, .5)
version 10.1
vuro: Binomial(10, 3, .5)
* the binomial tails take n and k as given, where the expression language floors them: the
* regularized incomplete beta at those arguments, and the exact ends of the support
vuro
b = (binomial(10, 3.9, .4), binomialtail(10, 3.9, .4), binomial(10.7, 3.2, .3), binomialtail(10.7, 3.2, .3))
b
mreldif(b, (.609039690211986, .642285407986317, .642627402969837, .616057742879724)) < 1e-13
(binomialtail(10, 10.5, .4), binomial(10, 10.5, .4), binomialtail(10, .5, .4) == ibeta(.5, 10.5, .4))
end
version 10
vuro: reldif(Binomial(10, 3.9, .4), .642285407986317) < 1e-13
display binomial(10, 3.9, .4) " " binomialtail(10, 3.9, .4)
version 10.1
