* The Arellano-Bond cross products on two panels of five periods, checked against the same sums
* written out in Vuro from the instrument matrices worked by hand. Periods 3 to 5 are the rows
* of Z_i (lags 1); panel 2 has period 4 outside the sample.
input long id long t byte touse y x w1
1 1 0 1.5 2 1
1 2 0 3 4 2
1 3 1 4.5 1 3
1 4 1 6 3 4
1 5 1 7.5 0 5
2 1 0 9 2 6
2 2 0 10.5 4 7
2 3 1 12 1 8
2 4 0 13.5 3 9
2 5 1 15 0 10
end
local zi y y x
local ti 3 4 4
local lv 2 2 1
local ins w1
local wv w1 x
local base zimat(Zi) touse(touse) ivar(id) tvar(t) imax(2) lags(1)
local common `base' zivars(zi) timac(ti) lvmac(lv) instmac(ins) tmin(3) tmax(5) zwords(3) instwords(1)
_xtzw y, `common' aname(A) zwname(ZW) zyname(ZY) hzname(HZ) zitname(ZIT) hztname(HZT) wvmac(wv) wwords(2)
* The scratch matrices are gone; the sums are kept.
foreach m in Zi HZ ZIT HZT {
	capture matrix list `m'
	assert _rc == 111
}
_xta2 y, `common' a2name(A2) hzname(HZ)
_xtwhw y, `common' wwname(WW) zhname(ZH) hwname(HW) wtname(WT) wvmac(wv) wwords(2)
scalar whw = r(wHw)
generate r = x - 1
_xtwhw y, `common' wwname(WW2) zhname(ZH2) hwname(HW) wtname(WT) wvmac(wv) wwords(2) res1(r)
scalar whw2 = r(wHw)
_xtzv x, `common' zvname(ZV)
vuro
Z1 = (1.5, 0, 0, 3 \ 0, 3, 1, 4 \ 0, 0, 0, 5)
Z2 = (9, 0, 0, 8 \ 0, 0, 0, 0 \ 0, 0, 0, 10)
H3 = (1, -.5, 0 \ -.5, 1, -.5 \ 0, -.5, 1)
y1 = (4.5 \ 6 \ 7.5); y2 = (12 \ 0 \ 15)
W1 = (3, 1 \ 4, 3 \ 5, 0); W2 = (8, 1 \ 0, 0 \ 10, 0)
mreldif(kv_matrix("A"), Z1'*H3*Z1 + Z2'*H3*Z2) < 1e-15
mreldif(kv_matrix("ZW"), Z1'*W1 + Z2'*W2) < 1e-15
mreldif(kv_matrix("ZY"), Z1'*y1 + Z2'*y2) < 1e-15
// _xta2 reads e in every period; hzname() holds the last panel's row.
e2 = (12 \ 13.5 \ 15)
mreldif(kv_matrix("A2"), Z1'*y1*y1'*Z1 + Z2'*e2*e2'*Z2) < 1e-15
mreldif(kv_matrix("HZ"), (Z2'*e2)') < 1e-15
// _xtwhw: panel 2's in-sample periods are 3 and 5.
c2 = (12 \ 15); H2 = (1, -.5 \ -.5, 1)
mreldif(kv_matrix("WW"), y1'*W1 + y2'*W2) < 1e-15
mreldif(kv_numscalar("whw"), y1'*H3*y1 + c2'*H2*c2) < 1e-15
mreldif(kv_matrix("ZH"), Z1'*H3*y1 + Z2[(1 \ 3), .]'*H2*c2) < 1e-15
// The robust form: h = r s with s = r'e over the in-sample periods; wHw = sum of s^2.
r1 = (0 \ 2 \ -1); r2 = (0 \ -1)
s1 = r1'*y1; s2 = r2'*c2
mreldif(kv_numscalar("whw2"), s1^2 + s2^2) < 1e-15
mreldif(kv_matrix("ZH2"), Z1'*r1*s1 + Z2[(1 \ 3), .]'*r2*s2) < 1e-15
// _xtzv: x outside the sample is 0.
mreldif(kv_matrix("ZV"), Z1'*(1 \ 3 \ 0) + Z2'*(1 \ 0 \ 0)) < 1e-15
end
* One row per panel (tmax = lags + 2): the sum of Z_i'Z_i. A panel with one in-sample period
* adds c_1^2 to wHw and its row times c_1 to zhname(); a missing value enters as 0.
replace y = . in 8
local zi1 y
local ti1 3
local lv1 2
local one `base' zivars(zi1) timac(ti1) lvmac(lv1) instmac(ins) tmin(3) tmax(3) zwords(1) instwords(1)
_xtzw y, `one' aname(A) zwname(ZW) zyname(ZY) hzname(HZ) zitname(ZIT) hztname(HZT) wvmac(wv) wwords(2)
_xtwhw y, `one' wwname(WW) zhname(ZH) hwname(HW) wtname(WT) wvmac(wv) wwords(2)
scalar whw = r(wHw)
vuro
Z = (1.5, 3 \ 9, 8)
mreldif(kv_matrix("A"), Z'*Z) < 1e-15
mreldif(kv_matrix("ZY"), Z'*(4.5 \ 0)) < 1e-15
(kv_numscalar("whw"), kv_matrix("ZH")')
end
* Faults of the call: storage types of ivar() and tvar(), a missing required option, an
* instruction that is not a number or missing, a lag reaching into the previous panel while
* the period is in the sample, lags beyond the data either way and periods outside Z_i (refused
* before they enter the observation arithmetic), more instruments than matsize, two roles given
* one name, a bad name. A failing command drops the matrices it made.
local zw aname(A9) zwname(ZW9) zyname(ZY9) hzname(HZ) zitname(ZIT) hztname(HZT) wvmac(wv) wwords(2)
local fix zimat(Zi) touse(touse) imax(2) lags(1) instmac(ins) tmin(3) tmax(5) zwords(3) instwords(1)
local ok ivar(id) tvar(t) zivars(zi) timac(ti)
generate int iid = id
generate float ft = t
local lvx 2 x 1
local lvshort 2 2
local lvfar 3 2 1
local lvlow 2 -2147483648 1
local lvhigh 2 2147483647 1
local tihigh 3 4 2147483647
local tilow 3 -2147483648 4
local many w1 w1 w1 w1 w1 w1 w1 w1 w1 w1
quietly set matsize 10
foreach case in "ivar(iid) tvar(t) zivars(zi) timac(ti) lvmac(lv) `zw'" ///
	"ivar(id) tvar(ft) zivars(zi) timac(ti) lvmac(lv) `zw'" ///
	"`ok' `zw'" ///
	"`ok' lvmac(lvx) `zw'" ///
	"`ok' lvmac(lvshort) `zw'" ///
	"`ok' lvmac(nosuch) `zw'" ///
	"`ok' lvmac(lvfar) `zw'" ///
	"`ok' lvmac(lvlow) `zw'" ///
	"`ok' lvmac(lvhigh) `zw'" ///
	"ivar(id) tvar(t) zivars(zi) timac(tihigh) lvmac(lv) `zw'" ///
	"ivar(id) tvar(t) zivars(zi) timac(tilow) lvmac(lv) `zw'" ///
	"`ok' lvmac(lv) aname(A9) zwname(A9) zyname(ZY9) hzname(HZ) zitname(ZIT) hztname(HZT) wvmac(wv) wwords(2)" ///
	"`ok' lvmac(lv) aname(1bad) zwname(ZW9) zyname(ZY9) hzname(HZ) zitname(ZIT) hztname(HZT) wvmac(wv) wwords(2)" {
	capture noisily _xtzw y, `fix' `case'
	display "r(" _rc ")"
	foreach m in A9 ZW9 ZY9 Zi {
		capture matrix list `m'
		assert _rc == 111
	}
}
capture noisily _xtzw y, zimat(Zi) touse(touse) imax(2) lags(1) tmin(3) tmax(5) zwords(3) `ok' lvmac(lv) instmac(many) instwords(10) `zw'
display "r(" _rc ")"
* The refusing words, and the shortest words that reach the working commands.
capture noisily _xtarm
display "r(" _rc ")"
capture noisily _xtmka y, whatever
display "r(" _rc ")"
_xtz y, `common' `zw'
_xta y, `common' a2name(A2) hzname(HZ)
capture noisily _xtzv y, `common' zvname(ZV) aname(A)
display "r(" _rc ")"
