* Messages of the parser, varlists and macro commands;
* capture noisily shows each one and goes on.
mark m
mark a2
capture noisily mark m
capture noisily mark m2 [pw=1] [fw=1]
capture noisily mark m3 [xx=1]
capture noisily mark m4 in 0
capture noisily mark m5 in 2/1
capture noisily mark m6, zeroweight(1)
capture noisily mark m7 if 1 if 1
capture noisily mark m8 using x
capture noisily mark m9, a(b
capture noisily markout m, bogus
capture noisily markout m a2-m
capture noisily markout m nosuch
capture noisily markout m m*x
capture noisily markout m L.m
capture noisily tsrevar L.m
capture noisily numlist "1/10", range(>=0 <10)
capture noisily numlist "3 1", ascending
capture noisily numlist "1", max(0)
capture noisily local ++nope
capture noisily global _x 1
capture noisily macro shift -1
capture noisily gettoken a b
capture noisily gettoken a : b junk
capture noisily tokenize "a
capture noisily macro list nope
capture noisily macro list _nope
