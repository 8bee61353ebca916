* Lags and periods of the instrument cells at the ends of the integers are refused before they
* enter the arithmetic of observation numbers.
input long id long t byte touse y x w1
1 1 0 1.5 2 1
1 2 0 3 4 2
1 3 1 4.5 1 3
1 4 1 6 3 4
2 1 0 9 2 6
2 2 0 10.5 4 7
2 3 1 12 1 8
2 4 0 13.5 3 9
end
local zi y y
local ti 3 4
local lv 2 -2147483648
local ins w1
local wv w1 x
capture noisily _xtzw y, zimat(Zi) touse(touse) ivar(id) tvar(t) imax(2) lags(1) zivars(zi) timac(ti) lvmac(lv) instmac(ins) tmin(3) tmax(4) zwords(2) instwords(1) aname(A) zwname(ZW) zyname(ZY) hzname(HZ) zitname(ZIT) hztname(HZT) wvmac(wv) wwords(2)
local lv 2 2147483647
capture noisily _xtzw y, zimat(Zi) touse(touse) ivar(id) tvar(t) imax(2) lags(1) zivars(zi) timac(ti) lvmac(lv) instmac(ins) tmin(3) tmax(4) zwords(2) instwords(1) aname(A) zwname(ZW) zyname(ZY) hzname(HZ) zitname(ZIT) hztname(HZT) wvmac(wv) wwords(2)
local ti 3 2147483647
local lv 2 1
capture noisily _xtzw y, zimat(Zi) touse(touse) ivar(id) tvar(t) imax(2) lags(1) zivars(zi) timac(ti) lvmac(lv) instmac(ins) tmin(3) tmax(2147483647) zwords(2) instwords(1) aname(A) zwname(ZW) zyname(ZY) hzname(HZ) zitname(ZIT) hztname(HZT) wvmac(wv) wwords(2)
