* The gph command of version 7 programs: a drawing must be open; each subcommand checks its
* arguments, returns its own code and closes the drawing when they are wrong.
set obs 3
generate r = 1000 * _n
generate c = 2000 * _n
generate t = "p" + string(_n)
replace r = . in 2
program define gphtry
    version 7
    args line
    capture `line'
    display "`line' -> " _rc
end
program define gphcases
    version 7
    gphtry "gph pen 1"
    * wrong arguments: each its own code, and the drawing closes (the next pen finds none)
    foreach cmd in "pen 10" "clear 100 100 50 200" "text 40000 1 0 0 hi" "line 1 1 1 40000" "box 1 1 2 2 5" "point 1 1 100 8" "arc 1 1 10 40000 32768 1" "font -1 1" "vpoly r c t" "vseg r c" "vline r" "vpoint r" "vtext r c" "nosuch" "open" {
        gph open
        gphtry "gph `cmd'"
        gphtry "gph pen 1"
    }
    * good arguments draw and keep the drawing open
    gph open
    foreach cmd in "pen 2" "clear 0 0 100 100" "text 100 100 0 -1 some text" "line 1 1 2 2" "box 1 1 100 100 4" "point 10 10 100 7" "arc 500 500 100 0 16000 2" "font 500 300" {
        gphtry "gph `cmd'"
    }
    * variable subcommands count what they draw; the missing row breaks no line
    gph vline r c
    display r(N) " " r(nobs1) " " r(nobs2)
    gph vpoint r c, symbol(3) size(200)
    display r(N)
    gph vtext r c t
    display r(N)
    gph vseg r c r c
    display r(N)
    gph vpoly c r c r
    display r(N)
    gph close
    gphtry "gph close"
    * an old graph drawn while gph holds the drawing leaves it open
    gph open
    graph7 c r
    gphtry "gph pen 3"
    gph close
end
gphcases
* outside a program, opening is refused; from version 8 on gph is no command of its own
program define gphopen
    version 7
    gph open
end
version 7: capture noisily gph open
display _rc
gphopen
version 7: gph close
capture noisily gph open
display _rc
