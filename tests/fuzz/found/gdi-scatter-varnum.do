* Found by the fuzz driver: the smallest int as a serset variable's number in gdi scatter
* overflowed as it was made 0-based; a number below 1 names no variable, so nothing is drawn.
set obs 3
generate x = _n
serset create x
local id = r(id)
gdi init 6 4 5 5 5
gdi scatter `id' -2147483649 1
gdi scatterline `id' 1 -2147483648
gdi scatterweight `id' -2147483648 1 0 1
gdi scattervalue `id' 1 1 -2147483648
gdi scattervalue `id' -2147483648 -2147483648 1
gdi end
