* With 100,000 or more degrees of freedom the df column widens, so that it never runs into the
* sums of squares on its left; narrower tables keep their layout.
set obs 12
generate g = mod(_n, 4)
generate h = mod(_n, 3)
generate y = mod(_n * 7, 5) + g
generate long n = 25000 + _n
anova y g h [fweight=n]
test g
generate long m = 10
anova y g h [fweight=m]
