* tails are computed directly, never as one minus the other side
display ttail(10,0) _skip(1) tprob(10,0) _skip(1) ttail(10,2) _skip(1) ttail(2,1e8)
display chi2(1e-10,5) _skip(1) gammap(1e-10,5) _skip(1) chi2tail(2,1400)
display %20.0g binomial(1000,10,.5) _skip(1) %20.0g ibetatail(2,3,.999999)
* counts are floored; point probabilities have their own bounds
display binomial(10,3.9,.5) _skip(1) binomialp(2e6,3,.5) _skip(1) binomialp(1e6,3,.5) _skip(1) poissonp(2e8,5)
* inverses hand over exactly and find quantiles far beyond their first bracket
display invgammap(2,.75) == invgammaptail(2,.25) _skip(1) invchi2(2,.5) _skip(1) %12.0g invFtail(1,1,1e-9)
display invttail(10,.75) == -invttail(10,.25) _skip(1) invbinomial(10,0,.3) _skip(1) invnbinomial(3,0,.2)
* special functions
display comb(5,2) _skip(1) lnfactorial(3.000001) _skip(1) lnfactorial(3.01) _skip(1) lngamma(1) _skip(1) lngamma(-2.5)
display digamma(1) _skip(1) trigamma(1) _skip(1) digamma(0) _skip(1) trigamma(1e-160) _skip(1) digamma(1e-160)
display tden(1,0) _skip(1) betaden(1,3,0) _skip(1) Fden(1,5,0) _skip(1) Fden(2,5,0) _skip(1) gammaden(1,2,0,0)
display dgammapdx(2,0) _skip(1) dgammapdx(1,0) _skip(1) dgammapda(5e-8,1) _skip(1) dgammapdxdx(2e13,3e13)
* noncentral, hypergeometric, bivariate normal, Bessel polynomials
display nchi2(2,0,2) _skip(1) nchi2(2.5,1,2) _skip(1) nchi2(2,1,2000) _skip(1) invnchi2(200,1000,.999999)
display _invnchi2_old(200,1000,.999999) _skip(1) invnFtail(2,3,5,1) _skip(1) _invnFtail_old(2,3,5,1)
display hypergeometricp(10,3,4,1) _skip(1) hypergeometric(100001,3,4,1) _skip(1) hypergeometricp(100001,3,4,1)
display E1overkHyp(10,3,10) _skip(1) E1overkBin(10,10,4) _skip(1) _hyp2f1(0) _skip(1) _hyp2f1(1.5) _skip(1) _hyp2f1(-3)
display binormal(0,0,0) _skip(1) binormal(0,0,1.1) _skip(1) binorm(1,2,-1) _skip(1) _lnbk(2,3) _skip(1) _tribk(2,2)
* first-generation functions
display _gammap_old(2,0) _skip(1) chiprob(2,-1) _skip(1) _invgammap_old(2000,.5) _skip(1) _invttail_old(5,.5)
display _Binomial_old(10.9,3,.3) == _Binomial_old(10,3,.3) _skip(1) _invbinomial_old(10,10,.3) _skip(1) _ibeta_old(0,3,.5)
* names that depend on the version in force
version 10: display Binomial(10,3,.5)
display Binomial(10,3,.5)
version 9: display invbinomial(10,10,.3) _skip(1) lnfact(4)
display invbinomial(10,10,.3)
version 6: display invchi(2,.05) _skip(1) invt(10,.95)
display invt(10,.95)
display invchi(2,.05)
* missing in, missing out; wrong argument counts
display ttail(.,1) _skip(1) gammap(2,.a) _skip(1) ibeta(2,3,.) _skip(1) comb(.,1)
display ttail(1)
display rnormal(1,2,3)
* random variates: domains
display rnormal(0,0) _skip(1) rt(.5) _skip(1) rchi2(1e-4) _skip(1) rgamma(.5,0) _skip(1) rbeta(.04,1)
display rpoisson(0) _skip(1) rpoisson(5e-7) _skip(1) rbinomial(10,1) _skip(1) rnbinomial(.05,.5)
display rhypergeometric(10,10,5) _skip(1) rhypergeometric(10,3,10) _skip(1) rhypergeometric(2000000,5,5)
* a seed gives the same draws on every run
set obs 3
set seed 12345
generate double z = rnormal()
generate double t = rt(5)
generate double g = rgamma(.5,2)
generate double c = rchi2(7)
generate double b = rbeta(2.5,6)
generate double p = rpoisson(200)
generate double n = rbinomial(10.7,.5)
generate double m = rbinomial(5000,.3)
generate double nb = rnbinomial(3.5,.01)
generate double h = rhypergeometric(100,60,70)
display %19.16f z[1] _skip(1) %19.16f z[2] _skip(1) %19.16f t[1] _skip(1) %19.16f g[1]
display %19.16f c[1] _skip(1) %19.16f b[1] _skip(1) %19.16f b[3]
display p[1] _skip(1) p[2] _skip(1) n[1] _skip(1) n[3] _skip(1) m[1] _skip(1) nb[1] _skip(1) nb[2] _skip(1) h[1] _skip(1) h[2]
set seed 12345
generate double z2 = rnormal()
display z2[1] == z[1] & z2[2] == z[2] & z2[3] == z[3]
