* fft: the discrete Fourier transform of a real or complex series held in one run of a
* time series, its inverse without scaling, n() coefficients, and the refusals
drop _all
set obs 8
gen t = _n
gen x = _n
gen y = mod(_n * 3, 5) - 2
gen p = 1
tsset t
* an impulse gives ones; 1 2 3 4 gives 10, -2 + 2i, -2, -2 - 2i, signs flipped by idft
gen d = _n == 1
fft d in 1/4, gen(dr di)
assert dr == 1 & di == 0 in 1/4
assert dr == . & di == . in 5/8
fft x in 1/4, gen(fr fi)
fft x in 1/4, gen(ir ii) idft
assert abs(fr - cond(_n == 1, 10, -2)) < 1e-13 in 1/4
assert abs(fi - cond(_n == 2, 2, cond(_n == 4, -2, 0))) < 1e-13 in 1/4
assert abs(ii + fi) < 1e-13 in 1/4
* forward then inverse gives N times the series, real and complex, even and odd N
program roundtrip
    args n
    fft x y in 1/`n', gen(ar ai)
    fft ar ai in 1/`n', gen(br bi) idft
    assert abs(br - `n' * x) < 1e-12 * `n' & abs(bi - `n' * y) < 1e-12 * `n' in 1/`n'
    fft x in 1/`n', gen(cr ci)
    fft cr ci in 1/`n', gen(er ei) idft
    assert abs(er - `n' * x) < 1e-12 * `n' & abs(ei) < 1e-12 * `n' in 1/`n'
    drop ar ai br bi cr ci er ei
end
foreach n in 2 5 7 8 {
    roundtrip `n'
}
* odd N: coefficients 3 and 4 of a real series are the conjugates of 2 and 1
fft x in 1/5, gen(or oi)
assert abs(or[4] - or[3]) < 1e-13 & abs(oi[4] + oi[3]) < 1e-13
assert abs(or[5] - or[2]) < 1e-13 & abs(oi[5] + oi[2]) < 1e-13
* the direct sum over the whole series, complex input
fft x y, gen(zr zi)
gen double sr = 0
gen double si = 0
forvalues n = 1/8 {
    quietly replace sr = sr + x[`n'] * cos(2 * _pi * (_n - 1) * (`n' - 1) / 8) + y[`n'] * sin(2 * _pi * (_n - 1) * (`n' - 1) / 8)
    quietly replace si = si + y[`n'] * cos(2 * _pi * (_n - 1) * (`n' - 1) / 8) - x[`n'] * sin(2 * _pi * (_n - 1) * (`n' - 1) / 8)
}
assert abs(zr - sr) < 1e-12 & abs(zi - si) < 1e-12
* n(2) stores two coefficients and missing in the rest of the range
fft x, gen(nr ni) n(2)
assert nr < . in 1/2
assert nr == . & ni == . in 3/8
describe nr ni
* the refusals create nothing: gaps, two runs, missing values, panels, names, counts
program refuse
    gettoken want 0 : 0
    local k = c(k)
    capture noisily `0'
    assert _rc == `want'
    assert c(k) == `k'
end
gen g = x
replace g = . in 6
refuse 459 fft g, gen(a b)
refuse 459 fft x if _n != 4, gen(a b)
refuse 102 fft x y t, gen(a b)
refuse 100 fft x
refuse 198 fft x, gen(a)
refuse 198 fft x, gen(a b c)
refuse 198 fft x, gen(a b) n(0)
refuse 110 fft x, gen(a zr)
refuse 2001 fft x in 3, gen(a b)
refuse 190 by t: fft x, gen(a b)
refuse 0 fft x if x > 20, gen(a b)
preserve
replace t = t + 1 in 5/8
tsset t
refuse 459 fft x, gen(a b)
replace t = _n
replace p = 2 in 8
tsset p t
refuse 459 fft x, gen(a b)
sort x
refuse 5 fft x, gen(a b)
tsset, clear
refuse 111 fft x, gen(a b)
restore
* an if keeping one later run: its transform, missing before it
fft x if _n > 4, gen(hr hi)
fft x in 5/8, gen(kr ki)
assert hr == kr & hi == ki
assert hr == . & hi == . in 1/4
