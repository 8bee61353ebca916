* setting and listing display formats
set obs 2
generate a = 1
generate b = 2
generate double c = 3
generate str5 s = "abc"
generate int d = 4
generate long e = 5
format
format a %9.2f
format %-12.3fc b
format c d e %~td
format s %-20s
format a b c s d e
format
display %9.2f a[1] _skip(1) b[1]
* refused
format s %9.2f
format a %9s
format a s %9.2f
format a
format a nosuch %9.2f
format %q a
