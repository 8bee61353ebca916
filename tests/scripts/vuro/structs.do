* Structures
vuro
struct pt {
    real scalar x, y
    string scalar label
    pointer scalar next
    real matrix m
}
q = pt()
r = pt(3)
pt(2, 0)
pt(-1)
pt(1, 2, 3)
pt("a")
end
* members are read and set in functions that declare the structure
vuro
real scalar usept() {
    struct pt scalar v
    v.x = 5
    v.y = v.x + 1
    v.label = "here"
    return(v.y)
}
usept()
real scalar samept() {
    struct pt scalar u, v
    if (u == v) v.x = 1
    return(u == v)
}
samept()
end
* mistakes with members and definitions
vuro: function b1() { struct pt scalar v; v.zz = 1 }
vuro: function b2() { real scalar r; r.x = 1 }
vuro: function b3() { struct nos scalar v; v.x = 1 }
vuro: function b4(| struct pt scalar v) return(1)
vuro: struct pt { real scalar a }
* a structure with a scalar member of its own type cannot be made, and leaves nothing behind
quietly vuro_memory
local n = r(Nm)
local m = r(Mm)
vuro
struct loop {
    struct loop scalar me
}
loop()
end
quietly vuro_memory
display r(Nm) == `n' & r(Mm) == `m'
* a definition kept in a library is loaded when code that uses its members is compiled, as it is
* when a value is made at run time
vuro
struct libpt {
    real scalar a
    string scalar t
}
end
vuro_vlib create lstructs
vuro_vlib add lstructs libpt()
vuro_clear
vuro_vlib index
vuro
real scalar uselib() {
    struct libpt scalar s
    s.a = 41
    s.t = "kept"
    return(s.a + strlen(s.t))
}
uselib()
end
vuro_clear
foreach f in "b5() { struct libpt scalar v; v.zz = 1 }" "b6() { struct nolib scalar v; v.x = 1 }" {
    capture noisily vuro: function `f'
    if _rc != 3000 error 9
}
vuro_clear
vuro: x = libpt()
