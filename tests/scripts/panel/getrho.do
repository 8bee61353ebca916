* _GetRho: the grid search over rho = 0, .1, ... for the starting ln sigma_u^2, saved in a scalar
* and in b's last column (b renamed r1 / r1 r2 ...); the two stops of the search, the log
* options, a rule given in variables, and the errors.
input id y x
1 1 .5
1 0 -1
1 1 1.5
2 0 .2
2 0 -.4
3 1 1
3 1 2
3 0 -.5
end
generate w = 1
matrix b = (.3, -.2, 0)
matrix colnames b = x _cons lnsig2u
* The likelihood falls at once: rho = .1, ln(1/9).
_GetRho y x, w(w) b(b) rho(r0) ivar(id) logit
assert reldif(r0, ln(1/9)) < 1e-14 & b[1,3] == r0 & b[1,1] == .3 & b[1,2] == -.2
assert "`: rownames b'" == "r1" & "`: colnames b'" == "r1 r2 r3"
* probit labels its lines rho, the others tau; nolog prints nothing, trace shows the lines.
_GetRho y x, w(w) b(b) rho(r0) ivar(id) probit
_GetRho y x, w(w) b(b) rho(r0) ivar(id) cloglog nolog
_GetRho y x, w(w) b(b) rho(r0) ivar(id) poisson nolog trace crittype(ll)
* A rule given in avar() and wvar() is used as it is (both must be given).
generate double a = .
generate double ww = .
_GetQuad , avar(a) wvar(ww) quad(8)
_GetRho y x, w(w) b(b) rho(r1) ivar(id) logit avar(a) wvar(ww) quad(8) nolog
_GetRho y x, w(w) b(b) rho(r2) ivar(id) logit quad(8) nolog
assert r1 == r2
* A likelihood that keeps rising stops at rho = .8 (0.1 added eight times) and gives .7.
replace y = id != 2
matrix b = (0, 0)
_GetRho y, w(w) b(b) rho(r0) ivar(id) probit
assert reldif(r0, ln(7/3)) < 1e-12 & "`: colnames b'" == "r1 r2"
* A panel whose sum underflows stops the search.
replace y = 1000 in 1
capture noisily _GetRho y, w(w) b(b) rho(r0) ivar(id) poisson
assert _rc == 430 & reldif(r0, ln(7/3)) < 1e-12
replace y = 1 in 1
* Errors: each line and its return code.
foreach c in "100 y x, b(b) rho(r) ivar(id) logit" "100 y x, w(w) rho(r) ivar(id) logit" "100 y x, w(w) b(b) ivar(id) logit" "100 y x, w(w) b(b) rho(r) logit" "198 y x, w(w) b(b) rho(r) ivar(id) logit probit" "197 y x, w(w) b(b) rho(r) ivar(id)" "198 y x, w(w) b(b) rho(r) ivar(id) logit bogus" "111 y x, w(w) b(nob) rho(r) ivar(id) logit" "503 y x, w(w) b(b) rho(r) ivar(id) logit" {
	gettoken rc line : c
	capture noisily _GetRho `line'
	assert _rc == `rc'
}
matrix b2 = (1, 2, 3 \ 4, 5, 6)
capture noisily _GetRho y x, w(w) b(b2) rho(r) ivar(id) logit
assert _rc == 198
