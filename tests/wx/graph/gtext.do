* Accented graph text of the system's character set (its {c} codes) is
* drawn as the letters it names: in the window, a picture export and an EPS
* preview, under either charset setting (nothing is written to standard
* error)
set more off
program define T
    gdi init 6 4 255 255 255
    gdi textrgb = 0 0 0
    gdi textsize = 30
    gdi textchange
    gdi text 2000 10000 Caf{c e'} na{c i:}ve
    gdi text 2000 20000 `1'
    gdi end
end
foreach cs in latin1 mac {
    set charset `cs'
    T "{c A:}{c ss}{c o/} {c Y=} {c r?}"
    _headless graph redraw
    translate @Graph `cs'.png
    translate @Graph `cs'.eps, preview(on)
}
set charset latin1
