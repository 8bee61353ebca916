* The housekeeping words
vuro
x = (1,2,3,4,5)
y = 2
z = ("a" \ "b")
w = VOID
function f() return(1)
end
vuro_describe
vuro_describe x y, linkcount
vuro_describe x, detail
vuro_describe f()
vuro_describe nosuch
vuro_describe 1x
vuro_describe x, nonsense
vuro_describe using lmylib
* rename: a matrix, or a function with its parentheses
vuro_rename x x2
vuro_rename f() g
vuro_rename g() h()
vuro_rename g h()
vuro_rename y x2
vuro_rename nosuch other
vuro_describe
* which: built-ins; other functions are found only in libraries
vuro_which rows
vuro_which rows()
vuro_which h
vuro_which
vuro: vuro which cols
* drop
vuro_drop x2 nosuch
vuro_drop x2 y
vuro_drop
vuro
a = 41
p = &a
vuro drop a
*p
end
vuro_describe
vuro_drop h() p z w
* memory
vuro_memory
return list
vuro: t = 1
vuro_clear
vuro_memory
vuro_clear extra
* saving a function that does not exist; the library path (no libraries along the ado path)
vuro_mosave h
vuro_vlib query
