* Object files and libraries: saving one function, building and listing libraries, the library
* path, and loading functions that are not in memory (byte orders, out-of-date and unsound copies)
vuro
real scalar f(real scalar x) return(x+1)
string scalar g(real scalar x) {
  return("v" + "ab")
}
real scalar samefile(string scalar a, string scalar b) {
  fa = fopen(a, "r")
  fb = fopen(b, "r")
  x = fread(fa, 100000)
  y = fread(fb, 100000)
  fclose(fa)
  fclose(fb)
  return(x == y)
}
// an object file: a header of capacity 2, then f in both byte orders
vuro mosave f()
samefile("f.vo", "f.ref")
vuro mosave f()
vuro mosave f(), replace
vuro mosave g(), replace
vuro mosave nosuch()
vuro mosave f(), dir(nosuchdir)
// library names
vuro vlib create mylib
vuro vlib create lvemofoo
vuro vlib OFFICIAL
vuro vlib create lvemofoo
vuro vlib USER
vuro vlib add lvemofoo f()
vuro vlib create lmine
vuro vlib create lmine
vuro vlib add lmine f()
samefile("lmine.vlib", "lmine.ref")
vuro vlib add lmine f() g()
vuro vlib add lmine g()
A = 1
vuro vlib add lmine A
vuro vlib add lnosuch f()
vuro vlib frob
vuro vlib query extra
// listings: a big-endian library, out-of-date members, a corrupt header
vuro describe using lmine
vuro describe using lbig
vuro describe using lold
vuro describe using lcap
vuro describe using
// the path: libraries of the ado path's directories, official ones first
vuro vlib q
vuro vlib index
// loading after clear
vuro clear
f(1)
g(0)
vuro describe
vuro describe, all
vuro which f
vuro which bigf
bigf(41)
bigg(0)
function h() return(1)
vuro which h
vuro which rows
// copies too old or too new are explained; unsound code is never loaded
onlyold(1)
oldnew(1)
zap(1)
jmp()
vuro which zap
// findexternal() of a function's name loads it from the library path
vuro clear
p = findexternal("bigf()")
nameexternal(p)
(*p)(41)
findexternal("nosuchfcn()") == NULL
end
quietly vuro: oldnew(1)
