* gprefs and the graph window's settings in DorirWX: query, set and reset
* of the screen record, with their messages; update draws the front graph
* window again
set more off
gprefs query window
display "[`r(scheme)'] [`r(fontface)'] [`r(usegphsize)'] [`r(xsize)'] [`r(displaythick)'] [`r(ysize)']"
gprefs set window scheme whitebg
gprefs set window scheme WHITE
gprefs set window scheme mono extra
gprefs set window scheme nosuch
gprefs set window scheme
gprefs set window fontface "DejaVu Sans"
gprefs set window fontface DejaVu
gprefs set window xsize 20
gprefs set window xsize 20.01
gprefs set window xs .4
gprefs set window ysize 5
gprefs set window ysize five
gprefs set window usegph off
gprefs set window usegphsize maybe
gprefs set window korvif on
gprefs set window display on
gprefs set window displaythick
gprefs set window nosuch 1
gprefs query win
* no graph window: update does nothing
gprefs set window update
* reset gives back the defaults
gprefs reset window
gprefs query window
* update takes the screen record again for the front window and draws it
* anew
program define G
    gdi init 6 4 255 255 255
    gdi linergb = 0 0 0
    gdi penchange
    gdi line 0 0 32000 21333
    gdi end
end
G
_headless graph redraw
_headless graph show
gprefs set window update
_headless graph show
_headless graph redraw
_headless graph show
gprefs set window update now
