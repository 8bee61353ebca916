* Date scales of ranges beyond what a time unit can label end.
_tsnatscale 0 99999999999 5, m
return list
_tsnatscale -1e15 1e15 5, q
_tsnatscale 0 99999999999 5, d
_tsnatscale 0 99999999999 10000, w
_natscale 0 1e300 10000
