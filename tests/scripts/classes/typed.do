* typed at the prompt: expanding a class with no instance keeps it; a path used as a value
* takes no arguments, so the line below declares nothing and says so
class cc1 {
double a = 1
}
display "`.cc1'"
.o = .cc1.new
display "`.o.a'"
class cc2 {
double a = 2
}
class src {
double a = 3
}
.cc2 nm = .src.new
display "[`.nm']"
.o2 = .cc2.new
display "`.o2.a'"
