* Every command the by prefix runs, over by-groups of which one has no observation in the
* sample and one has a single observation: each group runs on its own, and the data stay.
*   g: 1 1 1 1 2 3 3 3 3, x = 1..9
set obs 9
generate g = cond(_n <= 4, 1, cond(_n == 5, 2, 3))
generate x = _n
generate y = mod(_n*7, 5) + _n/3
generate z = mod(_n*3, 4)
generate b = mod(_n, 2)
generate o = 1 + mod(_n, 3)
generate t = 1 + mod(_n*5, 7)
generate d = mod(_n, 2)
sort g
* the correlations of a group with no observation: the note, and the next group's table
by g: correlate x y if x > 4
if r(N) != 4 error 9
by g: correlate x y if x < 5, covariance
if r(N) != 0 error 9
if _N != 9 | c(k) != 8 error 9
* The table: the code the whole run ends with, the observations left, the command (@ the
* sample), run over three samples: the first group left out, the last one left out, and only
* the group of one. A group with no observation in its sample is no failure but where the
* command's own rules say otherwise (tabdisp and the box and matrix graphs end with 2000,
* fft takes no by).
program define sweep
    args sample
    foreach row in "0 9 correlate x y if @" "0 9 correlate x y if @, covariance means" ///
        "0 9 summarize x y if @" "0 9 summarize x if @, detail" "0 9 count if @" ///
        "0 9 clist x y if @" "0 9 clist x if @, display noobs" "0 9 list x if @" ///
        "0 9 flist x if @" "0 9 inspect x if @" "0 9 tabulate z if @" ///
        "0 9 tabulate z b if @, chi2 exact" "0 9 tabulate z if @, summarize(y)" ///
        "0 9 oneway y z if @" "2000 9 tabdisp z if @, cell(x)" "0 9 plot y x if @" ///
        "0 9 version 7: graph y x if @" "2000 9 version 7: graph x y if @, box" ///
        "2000 9 version 7: graph x y if @, matrix" "0 9 version 7: graph x if @, bar" ///
        "0 9 _regress y x if @" "0 9 regress y x if @" "0 9 anova y z if @" ///
        "0 9 manova y = b if @" "0 9 _logit b x if @" "0 9 logit b x if @" ///
        "0 9 _probit b x if @" "0 9 probit b x if @" "0 9 _ologit o x if @" ///
        "0 9 ologit o x if @" "0 9 _oprobit o x if @" "0 9 oprobit o x if @" ///
        "0 9 _mlogit o x if @" "0 9 mlogit o x if @" "0 9 _tobit y x if @, ll(2)" ///
        "0 9 tobit y x if @, ll(2)" "0 9 _cnreg y x if @, censored(d)" ///
        "0 9 cnreg y x if @, censored(d)" "0 9 _clogit b x if @, group(z)" ///
        "0 9 clogit b x if @, group(z)" "0 9 cox t x if @, dead(d)" ///
        "0 9 factor_cmd8 x y z if @" "0 9 factor_cmd8 x y z if @, pc" ///
        "190 9 fft x if @, gen(re im)" "0 9 generate w = x if @" ///
        "0 9 replace x = -x if @" "0 9 assert x > 0 if @" "0 8 drop if x == 5 & @" ///
        "0 8 keep if x != 5 | !(@)" {
        gettoken rc row : row
        gettoken n row : row
        local line : subinstr local row "@" "(`sample')", all
        local line = trim("`line'")
        local pre
        if substr("`line'", 1, 10) == "version 7:" {
            local pre "version 7:"
            local line = substr("`line'", 11, .)
        }
        preserve
        capture quietly `pre' by g: `line'
        if _rc != `rc' {
            display as text "`line': r(" _rc ") where r(`rc') was expected"
            error 9
        }
        if _N != `n' error 9
        restore
    }
end
sweep "g != 1"
sweep "g != 3"
sweep "g == 2"
* the data as they were
summarize x, meanonly
if r(N) != 9 | r(sum) != 45 error 9
