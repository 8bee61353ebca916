#!/usr/bin/env python3
"""Writes tests/unit/data/distref.txt, the high-precision references of the distribution and
special functions, with mpmath at 50 digits (python3-mpmath). Each line is

    function region measure arg1 ... argN = value

in the expression language's own argument order; value carries 25 significant digits (or is
"." where the function is undefined). region names the accuracy class the test applies
(central, tail, large, old, abs...), measure is rel (digits of relative error) or abs (digits
of absolute error). The arguments are doubles written with 17 digits, so the reference is the
exact function value at the double the test passes. Run from anywhere; takes a few minutes.
"""
import math
import os
import random

import mpmath as mp

mp.mp.dps = 50
EPS = mp.mpf(10) ** -45
rng = random.Random(20240615)

# ---- incomplete gamma and beta -----------------------------------------------------------------

def gamma_pq(a, x):
    a, x = mp.mpf(a), mp.mpf(x)
    if x <= 0:
        return mp.mpf(0), mp.mpf(1)
    if x < a + 1:
        s = t = mp.mpf(1)
        n = 1
        while True:
            t *= x / (a + n)
            n += 1
            s += t
            if t < EPS * s:
                break
        p = mp.exp(a * mp.log(x) - x - mp.loggamma(a + 1)) * s
        return p, 1 - p
    tiny = mp.mpf(10) ** -400
    b = x + 1 - a
    c, d = 1 / tiny, 1 / b
    h, i = d, 1
    while True:
        an = -i * (i - a)
        b += 2
        d = an * d + b
        d = tiny if abs(d) < tiny else d
        c = b + an / c
        c = tiny if abs(c) < tiny else c
        d = 1 / d
        de = d * c
        h *= de
        i += 1
        if abs(de - 1) < EPS:
            break
    q = mp.exp(a * mp.log(x) - x - mp.loggamma(a)) * h
    return 1 - q, q


def _betacf(a, b, x, y):
    tiny = mp.mpf(10) ** -400
    qab, qap, qam = a + b, a + 1, a - 1
    c, d = mp.mpf(1), 1 - qab * x / qap
    d = 1 / (tiny if abs(d) < tiny else d)
    h, m = d, 1
    while True:
        m2 = 2 * m
        for aa in (m * (b - m) * x / ((qam + m2) * (a + m2)), -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2))):
            d = 1 + aa * d
            d = tiny if abs(d) < tiny else d
            c = 1 + aa / c
            c = tiny if abs(c) < tiny else c
            d = 1 / d
            de = d * c
            h *= de
        m += 1
        if abs(de - 1) < EPS:
            break
    lp = a * mp.log(x) + b * mp.log(y) - (mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b))
    return mp.exp(lp) * h / a


def beta_pq(a, b, x):
    """I_x(a, b) and 1 - I_x(a, b), each to full precision."""
    a, b, x = mp.mpf(a), mp.mpf(b), mp.mpf(x)
    if x <= 0:
        return mp.mpf(0), mp.mpf(1)
    if x >= 1:
        return mp.mpf(1), mp.mpf(0)
    y = 1 - x
    if x < (a + 1) / (a + b + 2):
        lo = _betacf(a, b, x, y)
        return lo, 1 - lo
    up = _betacf(b, a, y, x)
    return 1 - up, up

# ---- forward functions in the user's argument order -----------------------------------------------

def t_tails(df, t):
    df, t = mp.mpf(df), mp.mpf(t)
    w, w1 = beta_pq(df / 2, mp.mpf(1) / 2, df / (df + t * t))
    return w, w1

REF = {}
def ref(name):
    def deco(f):
        REF[name] = f
        return f
    return deco

@ref("gammap")
def _(a, x): return gamma_pq(a, x)[0]
@ref("gammaptail")
def _(a, x): return gamma_pq(a, x)[1]
@ref("chi2")
def _(df, x): return gamma_pq(mp.mpf(df) / 2, mp.mpf(x) / 2)[0]
@ref("chi2tail")
def _(df, x): return gamma_pq(mp.mpf(df) / 2, mp.mpf(x) / 2)[1]
@ref("poisson")
def _(m, k): return gamma_pq(math.floor(k) + 1, m)[1]
@ref("poissontail")
def _(m, k): return mp.mpf(1) if math.floor(k) == 0 else gamma_pq(math.floor(k), m)[0]
@ref("poissonp")
def _(m, k):
    k = math.floor(k)
    return mp.exp(k * mp.log(mp.mpf(m)) - m - mp.loggamma(k + 1))
@ref("ttail")
def _(df, t):
    w, w1 = t_tails(df, t)
    return w / 2 if t > 0 else w / 2 + w1
@ref("tprob")
def _(df, t): return t_tails(df, t)[0]
# F and its tail from whichever of x = d2/(d1 f + d2) and y = 1 - x is below 1/2, so that
# neither a tiny nor a huge f loses digits in 1 - x.
def f_pq(d1, d2, f):
    d1, d2, f = mp.mpf(d1), mp.mpf(d2), mp.mpf(f)
    x = d2 / (d1 * f + d2)
    if x < 0.5:
        tail, cum = beta_pq(d2 / 2, d1 / 2, x)
        return cum, tail
    return beta_pq(d1 / 2, d2 / 2, d1 * f / (d1 * f + d2))
@ref("F")
def _(d1, d2, f): return f_pq(d1, d2, f)[0]
@ref("Ftail")
def _(d1, d2, f): return f_pq(d1, d2, f)[1]
@ref("ibeta")
def _(a, b, x): return beta_pq(a, b, x)[0]
@ref("ibetatail")
def _(a, b, x): return beta_pq(a, b, x)[1]
@ref("binomial")
def _(n, k, p):
    n, k = math.floor(n), math.floor(k)
    if k < 0: return mp.mpf(0)
    if k >= n: return mp.mpf(1)
    return beta_pq(k + 1, n - k, p)[1]
@ref("binomialtail")
def _(n, k, p):
    n, k = math.floor(n), math.floor(k)
    if k <= 0: return mp.mpf(1)
    if k > n: return mp.mpf(0)
    return beta_pq(k, n - k + 1, p)[0]
@ref("binomialp")
def _(n, k, p):
    n, k, p = math.floor(n), math.floor(k), mp.mpf(p)
    return mp.binomial(n, k) * p ** k * (1 - p) ** (n - k)
@ref("nbinomial")
def _(n, k, p): return beta_pq(n, math.floor(k) + 1, p)[0]
@ref("nbinomialtail")
def _(n, k, p):
    k = math.floor(k)
    return mp.mpf(1) if k == 0 else beta_pq(n, k, p)[1]
@ref("nbinomialp")
def _(n, k, p):
    n, k, p = mp.mpf(n), math.floor(k), mp.mpf(p)
    return mp.exp(mp.loggamma(n + k) - mp.loggamma(n) - mp.loggamma(k + 1) + n * mp.log(p) + k * mp.log(1 - p))

# Densities and special functions.
@ref("tden")
def _(n, t):
    n, t = mp.mpf(n), mp.mpf(t)
    return mp.exp(mp.loggamma((n + 1) / 2) - mp.loggamma(n / 2) - mp.log(n * mp.pi) / 2 - (n + 1) / 2 * mp.log(1 + t * t / n))
@ref("Fden")
def _(n1, n2, f):
    a, g, f = mp.mpf(n1) / 2, mp.mpf(n2) / 2, mp.mpf(f)
    return mp.exp(a * mp.log(a / g) - mp.log(mp.beta(a, g)) + (a - 1) * mp.log(f) - (a + g) * mp.log(1 + a * f / g))
@ref("betaden")
def _(a, b, x):
    a, b, x = mp.mpf(a), mp.mpf(b), mp.mpf(x)
    return mp.exp((a - 1) * mp.log(x) + (b - 1) * mp.log(1 - x) - mp.log(mp.beta(a, b)))
@ref("gammaden")
def _(a, b, g, x):
    a, b, y = mp.mpf(a), mp.mpf(b), mp.mpf(x) - mp.mpf(g)
    return mp.exp((a - 1) * mp.log(y) - a * mp.log(b) - mp.loggamma(a) - y / b)
@ref("lngamma")
def _(x): return mp.log(abs(mp.gamma(mp.mpf(x))))
@ref("lnfactorial")
def _(n): return mp.loggamma(math.floor(n + 0.5) + 1)
@ref("comb")
def _(n, k): return mp.binomial(math.floor(n + 0.5), math.floor(k + 0.5))
@ref("digamma")
def _(x): return mp.digamma(mp.mpf(x))
@ref("trigamma")
def _(x): return mp.psi(1, mp.mpf(x))

def dP(a, x, na, nx):
    """Derivatives of P(a, x): na times in a, nx times in x. The derivatives in a differentiate
    mpmath's own incomplete gamma, which is smooth in a (gamma_pq switches between its series
    and its fraction at x = a + 1); above the mean, the tail Q, which keeps its digits where P
    is 1 less a small number."""
    a, x = mp.mpf(a), mp.mpf(x)
    if nx == 0:
        if x > a:
            return -mp.diff(lambda s: mp.gammainc(s, x, mp.inf, regularized=True), a, na)
        return mp.diff(lambda s: mp.gammainc(s, 0, x, regularized=True), a, na)
    dens = lambda s, y: mp.exp((s - 1) * mp.log(y) - y - mp.loggamma(s))
    if nx == 1 and na == 0: return dens(a, x)
    if nx == 1 and na == 1: return dens(a, x) * (mp.log(x) - mp.digamma(a))
    return dens(a, x) * ((a - 1) / x - 1)
@ref("dgammapda")
def _(a, x): return dP(a, x, 1, 0)
@ref("dgammapdada")
def _(a, x): return dP(a, x, 2, 0)
@ref("dgammapdx")
def _(a, x): return dP(a, x, 0, 1)
@ref("dgammapdadx")
def _(a, x): return dP(a, x, 1, 1)
@ref("dgammapdxdx")
def _(a, x): return dP(a, x, 0, 2)

# First generation: the same quantities.
for old, new in [("_gammap_old", "gammap"), ("_chi2_old", "chi2"), ("_chi2tail_old", "chi2tail"),
                 ("_ibeta_old", "ibeta"), ("_ttail_old", "ttail"), ("_F_old", "F"), ("_Ftail_old", "Ftail")]:
    REF[old] = REF[new]
@ref("_Binomial_old")
def _(n, k, p): return REF["binomialtail"](math.trunc(n), math.trunc(k), p)

# Noncentral mixtures: Poisson(L/2) weights over the central pieces.
def poiswts(L):
    c = mp.mpf(L) / 2
    j = 0
    w = mp.exp(-c)
    tot = mp.mpf(0)
    while True:
        yield j, w
        tot += w
        j += 1
        w *= c / j
        if j > c and 1 - tot < mp.mpf(10) ** -30:
            return
@ref("nchi2")
def _(n, L, x):
    d = math.floor(n + 0.5)
    return sum(w * gamma_pq(mp.mpf(d) / 2 + j, mp.mpf(x) / 2)[0] for j, w in poiswts(L))
@ref("nibeta")
def _(a, b, L, x): return sum(w * beta_pq(mp.mpf(a) + j, b, x)[0] for j, w in poiswts(L))
@ref("nbetaden")
def _(a, b, L, x): return sum(w * REF["betaden"](mp.mpf(a) + j, b, x) for j, w in poiswts(L))
@ref("nFtail")
def _(n1, n2, L, x):
    n1, n2, x = mp.mpf(n1), mp.mpf(n2), mp.mpf(x)
    return 1 - REF["nibeta"](n1 / 2, n2 / 2, L, n1 * x / (n2 + n1 * x))
@ref("nFden")
def _(n1, n2, L, x):
    n1, n2, x = mp.mpf(n1), mp.mpf(n2), mp.mpf(x)
    y = n1 * x / n2
    return n1 / n2 * REF["nbetaden"](n1 / 2, n2 / 2, L, y / (y + 1)) / (y + 1) ** 2

# Hypergeometric, expected reciprocal counts, 2F1, bivariate normal, Bessel polynomials.
def hgp(N, K, n, k):
    return mp.binomial(K, k) * mp.binomial(N - K, n - k) / mp.binomial(N, n)
@ref("hypergeometricp")
def _(N, K, n, k): return hgp(*(math.floor(v) for v in (N, K, n, k)))
@ref("hypergeometric")
def _(N, K, n, k):
    N, K, n, k = (math.floor(v) for v in (N, K, n, k))
    lo = max(0, n - N + K)
    mode = (n + 1) * (K + 1) // (N + 2)
    if k <= mode:
        return sum(hgp(N, K, n, j) for j in range(lo, k + 1))
    return 1 - sum(hgp(N, K, n, j) for j in range(k + 1, min(K, n) + 1))
@ref("E1overkHyp")
def _(N, K, n):
    N, K, n = int(N), int(K), int(n)
    s = sum(hgp(N, K, n, i) / i for i in range(max(1, K + n - N), min(K, n) + 1))
    return s / (1 - hgp(N, K, n, 0)) if K + n - N < 1 else s
@ref("E1overkBin")
def _(N, K, n):
    p = mp.mpf(K) / N
    q = 1 - p
    n = int(n)
    return sum(mp.binomial(n, i) * p ** i * q ** (n - i) / i for i in range(1, n + 1)) / (1 - q ** n)
@ref("_hyp2f1")
def _(x): return mp.hyp2f1(mp.mpf(2.0 / 3.0), mp.mpf(1.0 / 3.0), mp.mpf(5.0 / 3.0), x)
@ref("binormal")
def _(h, k, r):
    h, k, r = mp.mpf(h), mp.mpf(k), mp.mpf(r)
    f = mp.sqrt(1 - r * r)
    return mp.quad(lambda x: mp.npdf(x) * mp.ncdf((k - r * x) / f), [-mp.inf, min(h, 0), h] if h > 0 else [-mp.inf, h])
def bessel(x, n):
    x = mp.mpf(x)
    y0, y1 = mp.mpf(1), 1 + x
    d0, d1 = mp.mpf(0), mp.mpf(1)
    e0, e1 = mp.mpf(0), mp.mpf(0)
    for j in range(2, n):
        f = 2 * j - 1
        y0, y1 = y1, f * x * y1 + y0
        d0, d1 = d1, f * (y0 + x * d1) + d0
        e0, e1 = e1, f * (2 * d0 + x * e1) + e0
    return y1, d1, e1
@ref("_lnbk")
def _(x, n): return mp.log(bessel(x, int(n))[0])
@ref("_dibk")
def _(x, n):
    y, d, _ = bessel(x, int(n))
    return d / y
@ref("_tribk")
def _(x, n):
    y, d, e = bessel(x, int(n))
    return (e * y - d * d) / (y * y)

# ---- inverses: the root of the high-precision forward function ----------------------------------

def root(g, target, lo, hi, rising, logscale=True):
    """x in [lo, hi] with g(x) = target by bisection (on log x when logscale)."""
    lo, hi = mp.mpf(lo), mp.mpf(hi)
    for _ in range(200):
        mid = mp.sqrt(lo * hi) if logscale and lo > 0 else (lo + hi) / 2
        v = g(mid)
        if (v < target) == rising:
            lo = mid
        else:
            hi = mid
        if hi - lo <= abs(mid) * mp.mpf(10) ** -30:
            break
    x = (lo + hi) / 2
    # A root at the lower end of the bracket lies below the doubles' range: written as 0.
    return mp.mpf(0) if lo > 0 and x < lo * (1 + mp.mpf(10) ** -20) and lo <= mp.mpf(10) ** -299 else x

def inv_gamma(a, p, upper):
    g = (lambda x: gamma_pq(a, x)[1]) if upper else (lambda x: gamma_pq(a, x)[0])
    return root(g, mp.mpf(p), mp.mpf(10) ** -300, mp.mpf(10) ** 20, not upper)
@ref("invgammap")
def _(a, p): return inv_gamma(a, p, False)
@ref("invgammaptail")
def _(a, q): return inv_gamma(a, q, True)
@ref("invchi2")
def _(df, p): return 2 * inv_gamma(mp.mpf(df) / 2, p, False)
@ref("invchi2tail")
def _(df, q): return 2 * inv_gamma(mp.mpf(df) / 2, q, True)
@ref("invpoisson")
def _(k, p): return inv_gamma(math.floor(k) + 1, p, True)
@ref("invpoissontail")
def _(k, q): return inv_gamma(math.floor(k), q, False)
def inv_beta(a, b, p, upper):
    g = (lambda x: beta_pq(a, b, x)[1]) if upper else (lambda x: beta_pq(a, b, x)[0])
    return root(g, mp.mpf(p), mp.mpf(10) ** -300, 1, not upper)
@ref("invibeta")
def _(a, b, p): return inv_beta(a, b, p, False)
@ref("invibetatail")
def _(a, b, q): return inv_beta(a, b, q, True)
def inv_f(d1, d2, p, upper):
    g = (lambda f: REF["Ftail"](d1, d2, f)) if upper else (lambda f: REF["F"](d1, d2, f))
    return root(g, mp.mpf(p), mp.mpf(10) ** -300, mp.mpf(10) ** 300, not upper)
@ref("invF")
def _(d1, d2, p): return inv_f(d1, d2, p, False)
@ref("invFtail")
def _(d1, d2, q): return inv_f(d1, d2, q, True)
@ref("invttail")
def _(df, q):
    if q == 0.5: return mp.mpf(0)
    if min(q, 1 - q) < 1e-150:
        # The root in t itself, whose square lies beyond the bracket of inv_f.
        t = root(lambda t: REF["ttail"](df, t), mp.mpf(min(q, 1 - q)), mp.mpf(10) ** -300, mp.mpf(10) ** 300, False)
        return t * (-1 if q > 0.5 else 1)
    s = inv_f(1, df, 2 * min(q, 1 - q), True)
    return mp.sqrt(s) * (-1 if q > 0.5 else 1)
@ref("invbinomial")
def _(n, k, P):
    n, k = math.floor(n), math.floor(k)
    return root(lambda p: REF["binomial"](n, k, p), mp.mpf(P), mp.mpf(10) ** -300, 1, False)
@ref("invbinomialtail")
def _(n, k, P):
    n, k = math.floor(n), math.floor(k)
    return root(lambda p: REF["binomialtail"](n, k, p), mp.mpf(P), mp.mpf(10) ** -300, 1, True)
@ref("invnbinomial")
def _(n, k, P): return root(lambda p: REF["nbinomial"](n, k, p), mp.mpf(P), mp.mpf(10) ** -300, 1, True)
@ref("invnbinomialtail")
def _(n, k, Q): return root(lambda p: REF["nbinomialtail"](n, k, p), mp.mpf(Q), mp.mpf(10) ** -300, 1, False)
@ref("invnchi2")
def _(n, L, p): return root(lambda x: REF["nchi2"](n, L, x), mp.mpf(p), mp.mpf(10) ** -20, 10 ** 5, True)
@ref("npnchi2")
def _(n, x, p): return root(lambda L: REF["nchi2"](n, L, x), mp.mpf(p), 0, 1000, False, False)
@ref("invnibeta")
def _(a, b, L, p): return root(lambda x: REF["nibeta"](a, b, L, x), mp.mpf(p), mp.mpf(10) ** -300, 1, True)
@ref("invnFtail")
def _(n1, n2, L, p): return root(lambda x: REF["nFtail"](n1, n2, L, x), mp.mpf(p), mp.mpf(10) ** -30, 10 ** 30, False)
for old, new in [("_invgammap_old", "invgammap"), ("_invchi2_old", "invchi2"), ("_invchi2tail_old", "invchi2tail"),
                 ("_invFtail_old", "invFtail"), ("_invF_old", "invF"), ("_invibeta_old", "invibeta"),
                 ("_invttail_old", "invttail"), ("npnchi", "npnchi2"), ("_invnchi2_old", "invnchi2"),
                 ("_invnibeta_old", "invnibeta"), ("_invnFtail_old", "invnFtail")]:
    REF[old] = REF[new]
@ref("_invbinomial_old")
def _(n, k, p):
    n, k = math.trunc(n), math.trunc(k)
    kk = k if p <= 0.5 else k + 1
    return root(lambda q: REF["binomialtail"](n, kk, q), mp.mpf(p), mp.mpf(10) ** -300, 1, True)

# ---- the cases ------------------------------------------------------------------------------------

def lu(lo, hi):
    return 10 ** rng.uniform(math.log10(lo), math.log10(hi))

def d17(x):
    return repr(float(x))

lines = []
def case(name, region, *args, measure="rel"):
    args = tuple(float(a) for a in args)
    v = REF[name](*args)
    lines.append("%s %s %s %s = %s" % (name, region, measure, " ".join(d17(a) for a in args), mp.nstr(v, 25)))
    return v

def around(m, s, k=4):
    return m + rng.uniform(-k, k) * s

# gamma and chi-squared: central (shape up to 1e4, results from 1e-20), tails, large shapes.
for _ in range(60):
    a = lu(1e-3, 1e4)
    x = max(around(a, math.sqrt(a) + 1), 1e-6) if rng.random() < 0.7 else lu(1e-4, 3e4)
    for f in ("gammap", "gammaptail"):
        v = REF[f](a, x)
        case(f, "central" if v >= 1e-20 else "tail", a, x)
for _ in range(12):
    a = lu(1e-10, 1e-3)
    x = lu(1e-5, 50)
    case("gammap", "central", a, x), case("gammaptail", "central", a, x)
for a in (1e5, 3e6, 1e8):
    for k in (-3, -0.5, 0.7, 4):
        x = a + k * math.sqrt(a)
        case("gammap", "large", a, x), case("gammaptail", "large", a, x)
for _ in range(20):
    df = lu(0.05, 2e3)
    x = max(around(df, math.sqrt(2 * df) + 1, 5), 1e-4)
    for f in ("chi2", "chi2tail"):
        v = REF[f](df, x)
        case(f, "central" if v >= 1e-20 else "tail", df, x)
case("chi2tail", "tail", 2, 1400)
# Poisson.
for _ in range(25):
    m = lu(1e-3, 1e5)
    k = max(0, math.floor(around(m, math.sqrt(m) + 1, 5)))
    for f in ("poisson", "poissontail"):
        v = REF[f](m, k)
        case(f, "central" if v >= 1e-20 else "tail", m, k)
    v = REF["poissonp"](m, k)
    case("poissonp", "central" if m <= 100 and v >= 1e-20 else "tail", m, k)
# t and F.
for _ in range(40):
    df = lu(0.1, 1e6)
    t = rng.uniform(-8, 8) if rng.random() < 0.8 else lu(10, 1e6)
    for f in ("ttail", "tprob"):
        v = REF[f](df, t)
        case(f, "central" if v >= 1e-20 else "tail", df, t)
case("ttail", "tail", 2, 1e8)
for _ in range(40):
    d1, d2 = lu(0.1, 1e4), lu(0.1, 1e4)
    f = lu(1e-3, 1e2)
    for fn in ("F", "Ftail"):
        v = REF[fn](d1, d2, f)
        case(fn, "central" if v >= 1e-20 else "tail", d1, d2, f)
# Incomplete beta.
for _ in range(80):
    a, b = lu(1e-4, 1e4), lu(1e-4, 1e4)
    m = a / (a + b)
    s = math.sqrt(a * b / ((a + b) ** 2 * (a + b + 1)))
    x = min(max(around(m, s), 1e-12), 1 - 1e-12) if rng.random() < 0.7 else rng.random()
    for f in ("ibeta", "ibetatail"):
        v = REF[f](a, b, x)
        case(f, "central" if v >= 1e-20 else "tail", a, b, x)
for (a, b) in ((1e6, 2e6), (5e6, 5e6)):
    m = a / (a + b)
    s = math.sqrt(a * b / ((a + b) ** 2 * (a + b + 1)))
    for k in (-2, 0.3, 3):
        case("ibeta", "large", a, b, m + k * s), case("ibetatail", "large", a, b, m + k * s)
# Binomial and negative binomial.
for _ in range(30):
    n = math.floor(lu(1, 1e5))
    p = rng.uniform(0.001, 0.999)
    k = min(n, max(0, math.floor(around(n * p, math.sqrt(n * p * (1 - p)) + 1, 5))))
    for f in ("binomial", "binomialtail"):
        v = REF[f](n, k, p)
        case(f, "central" if v >= 1e-20 else "tail", n, k, p)
    v = REF["binomialp"](n, k, p)
    case("binomialp", "central" if n * p * (1 - p) <= 100 and v >= 1e-20 else "tail", n, k, p)
for _ in range(30):
    n = lu(0.01, 1e3)
    p = rng.uniform(0.01, 0.99)
    mean = n * (1 - p) / p
    k = max(0, math.floor(around(mean, math.sqrt(mean / p) + 1, 5)))
    for f in ("nbinomial", "nbinomialtail"):
        v = REF[f](n, k, p)
        case(f, "central" if v >= 1e-20 else "tail", n, k, p)
    v = REF["nbinomialp"](n, k, p)
    case("nbinomialp", "central" if mean / p <= 100 and v >= 1e-20 else "tail", n, k, p)
# Inverses: central targets from 1e-10 to 1 - 1e-10, tail targets beyond.
def target():
    if rng.random() < 0.8:
        return "central", rng.choice([rng.uniform(1e-10, 1 - 1e-10), lu(1e-10, 0.5)])
    return "tail", lu(1e-250, 1e-10)
for _ in range(20):
    a = lu(1e-2, 1e4)
    reg, p = target()
    case("invgammap", reg, a, p), case("invgammaptail", reg, a, p)
for _ in range(10):
    df = lu(0.1, 1e3)
    reg, p = target()
    case("invchi2", reg, df, p), case("invchi2tail", reg, df, p)
for _ in range(10):
    k = math.floor(lu(1, 1e4))
    reg, p = target()
    case("invpoisson", reg, k, p), case("invpoissontail", reg, k, p)
for _ in range(15):
    df = lu(0.5, 1e4)
    reg, q = target()
    case("invttail", reg, df, q)
for _ in range(15):
    d1, d2 = lu(0.5, 1e3), lu(0.5, 1e3)
    reg, p = target()
    case("invF", reg, d1, d2, p), case("invFtail", reg, d1, d2, p)
for _ in range(20):
    a, b = lu(1e-2, 1e3), lu(1e-2, 1e3)
    reg, p = target()
    case("invibeta", reg, a, b, p), case("invibetatail", reg, a, b, p)
for _ in range(10):
    n = math.floor(lu(2, 1e4))
    k = rng.randint(1, n - 1)
    reg, p = target()
    case("invbinomial", reg, n, k, p), case("invbinomialtail", reg, n, k, p)
for _ in range(10):
    n = lu(0.1, 1e3)
    k = math.floor(lu(1, 1e3))
    reg, p = target()
    case("invnbinomial", reg, n, k, p), case("invnbinomialtail", reg, n, k, p)
# Densities.
def bysize(name, *args):
    v = REF[name](*(float(a) for a in args))
    case(name, "central" if v >= 1e-20 else "tail", *args)
for _ in range(20):
    n, t = lu(0.1, 1e3), rng.uniform(-10, 10)
    bysize("tden", n, t)
    n1, n2, f = lu(0.2, 1e3), lu(0.2, 1e3), lu(1e-3, 50)
    bysize("Fden", n1, n2, f)
    a, b, x = lu(0.1, 1e3), lu(0.1, 1e3), rng.uniform(0.001, 0.999)
    bysize("betaden", a, b, x)
    a, s, g = lu(0.1, 1e3), lu(0.1, 10), rng.uniform(-5, 5)
    bysize("gammaden", a, s, g, g + rng.uniform(0.01, 3) * a * s)
for n in (1e5, 1e7):
    case("tden", "large", n, 1.5), case("Fden", "large", n, n, 1.01), case("betaden", "large", n, n, 0.5003)
# Special functions.
for _ in range(30):
    x = rng.choice([rng.uniform(-30, 30), lu(1e-8, 1e6), -lu(34, 170)])
    if x != math.floor(x):
        case("lngamma", "central", x)
    y = rng.choice([rng.uniform(-20, 20), lu(1e-6, 1e7)])
    if y != math.floor(y):
        case("digamma", "central", y)
        case("trigamma", "central", y)
for n in list(range(0, 170, 7)) + [500, 1e5, 1e9]:
    case("lnfactorial", "central", n)
for _ in range(20):
    n = rng.randint(0, 400) if rng.random() < 0.6 else rng.randint(1000, 10 ** 6)
    k = rng.randint(0, min(n, 30 if n > 1000 else n))
    case("comb", "central", n, k)
for _ in range(20):
    a, x = lu(1e-3, 1e3), lu(1e-3, 2e3)
    for f in ("dgammapda", "dgammapdx", "dgammapdada", "dgammapdadx", "dgammapdxdx"):
        v = REF[f](a, x)
        case(f, "central" if abs(v) >= 1e-20 else "tail", a, x)
# First-generation functions.
for _ in range(20):
    a = lu(1e-2, 1e3)
    x = max(around(a, math.sqrt(a) + 1), 1e-4)
    case("_gammap_old", "old", a, x), case("_chi2_old", "old", 2 * a, 2 * x), case("_chi2tail_old", "old", 2 * a, 2 * x)
    aa, bb = lu(0.1, 1e3), lu(0.1, 1e3)
    xx = min(max(around(aa / (aa + bb), math.sqrt(aa * bb / ((aa + bb) ** 2 * (aa + bb + 1)))), 1e-6), 1 - 1e-6)
    case("_ibeta_old", "old", aa, bb, xx)
    df, t = lu(0.5, 1e3), rng.uniform(-6, 6)
    case("_ttail_old", "old", df, t)
    d1, d2, f = lu(0.5, 1e3), lu(0.5, 1e3), lu(0.05, 20)
    case("_F_old", "old", d1, d2, f), case("_Ftail_old", "old", d1, d2, f)
    n = math.floor(lu(2, 1e3))
    k, p = rng.randint(1, n), rng.uniform(0.01, 0.99)
    case("_Binomial_old", "old", n, k, p)
for _ in range(10):
    p = rng.uniform(0.001, 0.999)
    a = lu(0.1, 1e3)
    case("_invgammap_old", "old", a, p), case("_invchi2_old", "old", 2 * a, p), case("_invchi2tail_old", "old", 2 * a, p)
    d1, d2 = lu(1, 1e3), lu(1, 1e3)
    case("_invF_old", "old", d1, d2, p), case("_invFtail_old", "old", d1, d2, p)
    aa, bb = lu(0.5, 1e3), lu(0.5, 1e3)
    case("_invibeta_old", "old", aa, bb, p)
    case("_invttail_old", "old", lu(1, 1e3), p)
    n = math.floor(lu(2, 1e3))
    case("_invbinomial_old", "old", n, rng.randint(1, n - 1), p)
# Noncentral distributions (absolute digits).
for _ in range(12):
    n = rng.randint(1, 60)
    L = lu(0.1, 300)
    x = max(around(n + L, math.sqrt(2 * (n + 2 * L)), 3), 0.01)
    case("nchi2", "abs", n, L, x, measure="abs")
    a, b = lu(0.5, 50), lu(0.5, 50)
    xx = rng.uniform(0.02, 0.98)
    case("nibeta", "abs", a, b, L, xx, measure="abs")
    case("nbetaden", "abs", a, b, L, xx, measure="abs")
    n1, n2 = lu(1, 50), lu(2, 50)
    ff = lu(0.1, 10)
    case("nFtail", "abs", n1, n2, L, ff, measure="abs")
    case("nFden", "abs", n1, n2, L, ff, measure="abs")
for _ in range(8):
    n = rng.randint(1, 40)
    L = lu(0.5, 100)
    p = rng.uniform(0.02, 0.98)
    case("invnchi2", "ninv", n, L, p)
    x = n + L * rng.uniform(0.5, 1.5)
    pp = float(REF["nchi2"](n, L, x))
    case("npnchi2", "ninv", n, x, pp)
    a, b = lu(0.5, 20), lu(0.5, 20)
    case("invnibeta", "ninv", a, b, L, p)
    case("invnFtail", "ninv", lu(1, 20), lu(2, 20), L, p)
    case("_invnchi2_old", "nold", n, L, p), case("npnchi", "nold", n, x, pp)
    case("_invnibeta_old", "nold", a, b, L, p), case("_invnFtail_old", "nold", lu(1, 20), lu(2, 20), L, p)
# Hypergeometric, expected reciprocal counts, 2F1, binormal, Bessel polynomials.
for _ in range(25):
    N = rng.randint(4, 20000) if rng.random() < 0.8 else rng.randint(20001, 100000)
    K = rng.randint(1, N - 1)
    n = rng.randint(1, N - 1)
    lo, hi = max(0, n - N + K), min(K, n)
    mode = (n + 1) * (K + 1) // (N + 2)
    sd = math.sqrt(max(n * K / N * (1 - K / N) * (N - n) / max(N - 1, 1), 0.25))
    k = min(hi, max(lo, math.floor(around(mode, sd, 4))))
    v = REF["hypergeometricp"](N, K, n, k)
    case("hypergeometricp", "central" if sd * sd <= 100 and v >= 1e-20 else "tail", N, K, n, k)
    v = REF["hypergeometric"](N, K, n, k)
    case("hypergeometric", "central" if v >= 1e-20 else "tail", N, K, n, k)
for _ in range(10):
    N = rng.randint(2, 400)
    K, n = rng.randint(1, N), rng.randint(1, N)
    case("E1overkHyp", "e1overk", N, K, n), case("E1overkBin", "e1overk", N, K, n)
for x in (-1e3, -20, -3, -1.5, -0.7, -0.3, 0.2, 0.5, 0.8, 0.9, 0.95, 0.99, 0.999999, 1):
    case("_hyp2f1", "e1overk", x)
for _ in range(20):
    h, k, r = rng.uniform(-5, 5), rng.uniform(-5, 5), rng.uniform(-0.99, 0.99)
    case("binormal", "abs", h, k, r, measure="abs")
for _ in range(15):
    x, n = lu(0.01, 20), rng.randint(2, 60)
    case("_lnbk", "e1overk", x, n), case("_dibk", "e1overk", x, n), case("_tribk", "e1overk", x, n)

# The derivatives of P over a grid of a and x from 1e-3 to 1e4, and points where a continued
# fraction stopped on its value alone left the derivatives wrong in the fourth digit.
grid = [10 ** (-3 + 7 * i / 7) * 1.0137 for i in range(8)]
for a in grid:
    for x in grid:
        for f in ("dgammapda", "dgammapdx", "dgammapdada", "dgammapdadx", "dgammapdxdx"):
            v = REF[f](a, x)
            case(f, "central" if abs(v) >= 1e-20 else "tail", a, x)
for a, x in ((2, 5), (2, 3), (0.5, 0.3), (10, 3), (1, 3.1622776601683795), (316.22776601683796, 1000)):
    for f in ("dgammapda", "dgammapdada"):
        case(f, "central" if abs(REF[f](a, x)) >= 1e-20 else "tail", a, x)
# t beyond the square root of the largest double: t^2 overflows, the tail does not.
for df, t in ((1, 1e200), (0.5, 1e250), (3, 1e100), (1, -1e200), (1.5, 1e160)):
    case("ttail", "tail", df, t), case("tprob", "tail", df, t)
for df, q in ((1, 1e-300), (0.7, 1e-200), (2, 1e-250)):
    case("invttail", "tail", df, q)

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "distref.txt")
with open(out, "w") as fh:
    fh.write("# References of the distribution and special functions; written by distref.py.\n")
    fh.write("\n".join(lines) + "\n")
print(len(lines), "cases written to", out)
