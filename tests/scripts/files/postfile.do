* postfile: the file is a dataset at once, rows are stored in their types, a failed post
* closes the postfile, and every(#) writes rows through (into the new file that replaces an
* old one at postclose).
postfile h a b using pf
_describe using pf, short nodate
post h (1) (2)
post h (1) (2) (3)
post h (1) (2)
postfile h a b using pf, replace
post h (1)
postfile h a b using pf, replace
post h 1 2
postfile h a b using pf, replace
post h (1) (nosuchvar)
* storage of each type
postfile h byte x int (y z) long w double d str5 s using pf, replace every(1)
post h (2.5) (70000) (.b) (-3.9) (1/3) ("hello world")
post h (200) (-5) (3) (2147483647) (.) ("a")
postutil describe h
postutil dir
use pf, clear
display _N
postclose h
use pf, clear
display _N " " x[1] " " y[1] " " z[1] " " w[1] " " d[1] " [" s[1] "] " x[2] " " y[2] " " w[2]
postfile g f using pg, replace
post g (1e40)
post g (1e-45)
postclose g
use pg, clear
display f[1] " " f[2]
* errors of the declaration
postfile h a a using pf, replace
postfile h _all using pf, replace
postfile h using pf, replace
postfile h a using pf, replace every(0)
postfile h str244 (a b c d e f g h i j k l m n o p q r s t u v w x y z a1 b1 c1 d1 e1 f1 g1 h1 i1 j1 k1 l1 m1 n1 o1 p1 q1 r1 s1 t1 u1 v1 w1 x1 y1 z1 a2 b2 c2 d2 e2 f2 g2 h2 i2 j2 k2 l2 m2 n2 o2 p2 q2 r2 s2 t2 u2 v2 w2 x2 y2 z2 a3 b3 c3 d3 e3 f3 g3 h3 i3 j3 k3 l3 m3 n3 o3 p3 q3 r3 s3 t3 u3 v3 w3 x3 y3 z3 a4 b4 c4 d4 e4 f4 g4 h4 i4 j4 k4 l4 m4 n4 o4 p4 q4 r4 s4 t4 u4 v4 w4 x4 y4 z4 a5 b5 c5 d5 e5 f5 g5 h5 i5 j5 k5 l5 m5 n5 o5 p5 q5 r5 s5) using pf, replace
postfile h a using pf, replace
postfile h b using pf, replace
postutil clear
postutil dir
post h (1)
* over an existing file the old one stays until postclose, which gives the new one its name
postfile h x using pk
post h (1)
postclose h
postfile h x using pk, replace every(1)
post h (7)
post h (8)
use pk, clear
list
postclose h
use pk, clear
list
* rows go only to the file postfile made: one that has taken its name since is left alone, the
* posted rows are reported lost, and the first file keeps the rows flushed before
postfile h x using moved, replace every(2)
forvalues i = 1/5 {
	post h (`i')
}
!mv moved.dta kept.dta && echo "another file" > moved.dta
postclose h
!cat moved.dta
use kept, clear
display _N " " x[4]
