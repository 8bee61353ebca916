* gprefs: the pen schemes' query, set and reset, and their messages. dorir-wx has no graph
* window: the window settings answer that they are not available.
gprefs
gprefs nosuch
gprefs query
display "[`r(scheme)']"
gprefs query window
gprefs set window xsize 5
gprefs reset window
gprefs query nosuch
gprefs query mono
display r(pen1_color) "|" r(symmag_all)
gprefs set custom1 pen3_c 10 20 30
gprefs set custom1 pen3_
gprefs set custom1 pen3_color 10 20
gprefs set custom1 pen3_color 10 20 x
gprefs set custom1 pen3_color 10 20 30 40
gprefs set custom1 pen9_t 4
gprefs set custom1 background_c 1 2 3
gprefs set custom1 symmag_O 150
gprefs set custom1 symmag_o2 150
gprefs set custom1 usepens maybe
gprefs set custom1 usepens
gprefs set custom1 usepens off
gprefs set custom1 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
gprefs set custom4 usepens off
gprefs query custom1
gprefs reset custom2
gprefs set custom2 pen1_color 9 9 9
gprefs reset custom2
gprefs query custom2
gprefs reset
