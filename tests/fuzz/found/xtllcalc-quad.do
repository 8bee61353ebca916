* Found by the fuzz driver: _XTLLCalc with quad(147483647) asks for two vectors of 1.2 GB. The
* command reports memory the system refuses (909); in the driver every allocation beyond 1 GB
* is refused, which the sanitizer's own operator new could only answer by ending the program.
input i y
3 5
end
matrix b = (3, 2, 0)
generate double h = .
generate w = 1
generate double x = .
generate double L = .
capture noisily _XTLLCalc y x, xbeta(x) w(w) lnf(L) b(b) g(G) negH(H) ivar(i) probit shat(h) hh(h) quad(147483647)
