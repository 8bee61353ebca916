* graph7 when the data area has no room for its two work variables: the failure is reported
* once (the second work variable gives back the first one's failure without trying again),
* and once room is made the next graph is drawn (a failure from before is not given back).
set memory 1m
set obs 45000
generate x = _n
generate y = x^2
generate z = mod(x,7)
graph7 x y z, matrix
* dropping a variable makes room for both, and no command in between makes a work variable
drop z
graph7 x y, matrix
