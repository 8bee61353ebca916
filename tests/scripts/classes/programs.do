* member programs: search through superclasses, Super, return values, constructors,
* destructors, copies and macro expansion
.a = .A.new
.b = .B.new
.c = .C.new
.a.draw
.b.draw
.c.draw
.c.direct
display "`.c.v' `.c.w' `.c.who'"
* return values: a number, texts, an array, the object itself, a member
display .a.num + 1
display "`.a.txt'"
display "`.a.exprtxt'"
.r = .a.arr
display "`.r.arrnels' `.r[2]'"
.s = .a.self
display "`.s.who'"
.a.v = 7
.vv = .a.value
display "`.vv'"
display "[`.a.none']"
display "`.a.echo one two'"
.a.fails
* a member that is neither built in nor a program
.a.nosuch
* the first superclass listed supplies a shared name
.d = .D.new
display "`.d.tag' `.d.onlyf'"
.d.hello
* constructors get the creator's arguments; a failing constructor leaves no object
.l = .life.new first
display "`.l.n'"
.l.name = "l"
.m = .l.copy
display "`.m.n'"
.k = .l._clone
display "`.k.n'"
display "`.l'"
.f = .failnew.new
_cls toplevel
display "`r(list)'"
* destructors run when the last holder goes
.m.name = "m"
_cls free m
.l = .life.new
* class exit outside a class program
program plain
    class exit 1
end
plain
* a program of a class defined at the prompt
class proto {
    double z = 3
}
program proto.twice
    class exit `.z' * 2
end
.pr = .proto.new
display .pr.twice
* the value after class exit is one expression: what follows it is refused
program proto.junk
    class exit `.z' * 2 junk
end
program proto.junktext
    class exit "a" b
end
foreach m in junk junktext {
    capture noisily .pj = .pr.`m'
    display "`m' -> " _rc " [`.pj']"
}
* objects under temporary names die with the program that made them
program maketemp
    tempname t
    .`t' = .A.new
    .`t'.draw
    .kept = .A.new
    _cls toplevel
    display "inside: `: word count `r(list)''"
end
maketemp
_cls toplevel
display "after: `: word count `r(list)''"
* leading dots only mark member programs: .new is the constructor, ..show a member
.dt = .dotted.new
display "`.dt.v'"
.dt.show
_cls pgmdir dotted
display "`r(names)'"
