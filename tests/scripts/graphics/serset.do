* serset: creation and its omission modes, the subcommands and their messages, use, sort,
* the smoothers, the serset macro function and the serset() and strserset() functions.
set obs 4
generate x = 1 in 1
replace x = 2 in 4
generate str3 s = "s" + string(_n)
* omission modes on x = 1, ., ., 2: any 2, all 2, dup 3 (the default), nothing 4
serset create x
display r(N) " " r(k) " " r(id)
serset create x, omitanymiss
display r(N)
serset create x, omitallmiss
display r(N)
serset create x, omitnothing
display r(N)
serset create x, omitall omitn
serset create s
display r(N)
serset create x s, omitnothing sort(x)
display "`:serset varnames' `:serset N' `:serset k' `:serset id' `:serset type s' `:serset format 1' `:serset varnum s'"
display serset(1, 1) " " serset(1, 2) " " serset(1, 3.6) " [" strserset(2, 1) "] [" strserset(1, 1) "]"
display "`:serset min x' `:serset max 1'"
serset summarize x
display r(N) " " r(mean)
serset sort s
display strserset(2, 1) strserset(2, 4)
serset sort 3
serset summarize nosuch
* subcommands and ids
serset cr x
serset c
serset 3
serset 0
display r(id) " " r(N)
serset set 1 2
serset reset_id 2000
serset reset_id 1
serset reset_id 9
serset dir
serset
display r(id)
serset discard
serset
display r(id)
display "`:serset N'"
display serset(1, 1)
serset drop 2000
serset drop 0/1999
serset dir
serset drop
* the smoothers: a natural spline through (0,0), (1,1), (2,0); medians of two bands
generate kx = _n - 1 in 1/3
generate ky = cond(_n == 2, 1, 0) in 1/3
serset create ky kx
serset create_cspline ky kx, n(1)
display r(N) ": " serset(1, 2) " at " serset(2, 2) ", " serset(1, 4) " at " serset(2, 4)
serset create_cspline 1 2, n(301)
set obs 10
generate x10 = _n
generate y = 20 - _n
serset create y x10
serset create_xmedians y x10, bands(2)
display r(N) ": " serset(1, 1) " at " serset(2, 1) ", " serset(1, 2) " at " serset(2, 2)
serset create y x10
serset create_xmedians y x10, logx xmin(0)
display r(N)
* use replaces the dataset by the serset (after clear: the data have changed)
serset create x10 y in 1/3
serset use
serset use, clear
display _N " `r(varnames)' " x10[3] " " y[1]
