* class definitions: class files loaded on first use, the three kinds of members, superclasses,
* and what happens to definitions that are wrong
.p = .pt.new
display "`.p.x' `.p.y' `.p.s' `.p.a.arrnels' `.p.count' [`.p.t']"
* the class type reaches the default values; an instance its own
display "`.pt.x' `.pt.s'"
* classwide members are shared by every instance
.q = .pt.new
.p.count = 4
display "`.q.count'"
* a definition at the prompt, with classwide and instance-specific sections
class tiny {
    double u = 2
    classwide:
    string label = "shared"
}
.t = .tiny.new
display "`.t.u' `.t.label'"
* a class that exists: an error at the prompt ...
class tiny {
    double v
}
* ... and when its file runs as a do-file; but passed over when the class file loads again
run pt.class
program drop _all
.r = .pt.new
display "`.r.x' `.r.count'"
* a class file without a name takes its file's name; superclass members come after its own
.w = .two.new
display "`.w.b' `.w.cw' `.w.classname'"
_cls nameof w instancemv[3]
display "`r(name)'"
* files that end inside the body, use an unknown type, name a missing superclass, define
* another class or nothing, or would inherit from themselves
.e1 = .bodyend.new
.e2 = .badtype.new
.e3 = .badsuper.new
.e4 = .other.new
.e5 = .empty.new
.e6 = .loopa.new
.e7 = .selfish.new
.e8 = .badopt.new
* none of them left a class type behind (otherone is complete, made by other.class)
_cls toplevel, classtype
display "`r(list)'"
* declaring an instance of a missing class
.e9 = .nosuchthing.new
* a class name that is no name, a class command without a name outside a class file
class 9bad {
}
class {
}
_cls bogus
class exit
_cls * a comment
_cls
* a block of subcommands keeps reading to its brace after a failure
_cls {
    bogus
    free t
}
display "`.t.u'"
