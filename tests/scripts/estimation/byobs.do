* _byobs: updates that read what earlier subcommands and observations stored, conditions and
* missing values, scores of an equation with its missing-value replacements, the group's own
* if and in, the sort order, the errors and the count limit, and a group in a branch not taken.
program define runsum
	_byobs {
		update s = cond(_n==1, x, s[_n-1] + x)
		* a comment line, and a blank one

		update t = s*2 if x > 2, missval(-1)
	}
	display "after the group"
end
set obs 5
generate x = _n
generate s = .
generate t = 0
runsum
assert s == sum(x) & t == cond(x > 2, 2*s, 0)
* A missing result, an extended one included, stores missval (the system missing value by
* default).
_byobs {
	update t = .a, missval(7)
	update s = cond(x == 3, .b, x)
} if x > 1
assert t == cond(x > 1, 7, 0) & s[3] == . & s[2] == 2 & s[1] == 1
* Scores: the columns of the chosen equation, "_cons" adding its coefficient, a missing value
* replaced by the missvec() element of its column, else by missval, else missing.
matrix b = (2, 10, 3, 1, 5)
matrix colnames b = a:x a:_cons b:t b:x b:_cons
generate double sa = .
generate double sb = .
generate double sm = .
generate double sv = .
replace t = . in 4
_byobs {
	score sa = b
	score sb = b, equation(#2)
	score sm = b, equation(b) missval(100)
} in 2/5
assert sa == cond(_n == 1, ., 2*x + 10)
assert sb == cond(_n == 1 | _n == 4, ., 3*t + x + 5)
assert sm[4] == 3*100 + 4 + 5 & sa[4] == 18
matrix mv = (-1, 0, 0, 0)
replace sv = .
_byobs {
	score sv = b, equation(b) missvec(mv)
}
assert sv[4] == 3*(-1) + 4 + 5
* Changing the first sort key leaves the data unsorted.
sort s
_byobs {
	update s = -x
}
local by : sortedby
assert "`by'" == ""
* Errors, each of which passes over the rest of the group.
program define bad
	args which
	if "`which'" == "word" {
		_byobs {
			generate z = 1
		}
	}
	if "`which'" == "in" {
		_byobs {
			update s = 1 in 1
		}
	}
	if "`which'" == "var" {
		_byobs {
			update nosuch = 1
		}
	}
	if "`which'" == "rows" {
		_byobs {
			score s = R2
		}
	}
	if "`which'" == "after" {
		_byobs {
			update s = 1
		} , missval(1)
	}
	display "went on"
end
program define nobrace
	_byobs
end
capture noisily nobrace
local rcbrace = _rc
matrix R2 = (1 \ 2)
foreach c in word in var rows after {
	capture noisily bad `c'
	local rc`c' = _rc
}
assert `rcword' == 198 & `rcbrace' == 198 & `rcin' == 101 & `rcvar' == 110 & `rcrows' == 503 & `rcafter' == 101
program define noend
	_byobs {
		update s = 1
end
capture noisily noend
assert _rc == 612
* 128 subcommands are accepted, the 129th is refused.
tempname f
forvalues n = 128/129 {
	file open `f' using many`n'.do, write replace
	file write `f' "_byobs {" _n
	forvalues i = 1/`n' {
		file write `f' "update t = t + 1" _n
	}
	file write `f' "}" _n
	file close `f'
}
replace t = 0
quietly do many128.do
assert t == 128
capture quietly do many129.do
assert _rc == 198 & t == 128
* In a branch not taken the group is passed over unparsed.
if 0 {
	_byobs {
		this is not parsed
	}
}
