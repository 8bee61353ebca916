* Compile errors give r(3000) and leave nothing compiled behind
vuro: 1 + "a"
vuro: (a]
vuro: a)
vuro: break
vuro: version 11
vuro: version 10.1
vuro: x = 1 else
vuro: rows(1, 2)
vuro: x[1,2,3]
vuro: 1 = x
vuro: real scalar r1() return(1, 2)
vuro: function rows() return(1)
vuro: function dup(a, a) return(a)
* names at the prompt are globals: reading an unknown one fails, assigning makes it
vuro: y
vuro: y = 3
vuro: y
vuro: nosuch(1)
* run-time errors print one line for every level of the calls
vuro
function f() return((1,2) + (1\2))
function g() return(f())
g()
end
* arguments pass by reference; their declared type and shape are checked
vuro
function setarg(x) x = 7
a = 1
setarg(a)
a
real scalar sq(real scalar x) return(x + x)
sq((1,2))
sq(1, 2)
sq("s")
sq(3)
end
* pointers
vuro
p = NULL
*p
x = 5
p = &x
*p = 7
x
*p
end
* operators name themselves in the error line; others leave it to the statement
vuro: (1,1) & 1
vuro: "a" < 1
* vemostrict: undeclared variables of a function are errors, else they are its locals
set vemostrict on
vuro: function st() { z = 1; return(z) }
set vemostrict off
vuro: function st() { z = 1; return(z) }
vuro: st()
* notes after a function
vuro: function n1(a, b) { real scalar u, v; v = 1; return(w + a) }
* vemolnum: the line of the function in brackets
set vemolnum on
vuro
function h(x) {
    x = 1
    return(x + (1,2))
}
h(0)
end
set vemolnum off
* vemodebug: the word offset in braces, and the start of execution
set vemodebug on
vuro: function d() return((1,2) - 1)
vuro: d()
set vemodebug off
