* gdi: the drawing command's parsers, their messages and codes, and the gdi() macro function.
* Without a drawing every register and drawing subcommand is refused; gdi() answers 1.
gdi pen = 3
gdi line 0 0 1 1
display "[`gdi(xalpha)'] [`gdi(nosuchitem)'] [`gdi(topwindow)']"
gdi end
gdi init 0.5 4 0 0 0
gdi init 6 4 255 255 255, nosuch
gdi init 6 4 255 255 255
display "[`gdi(xmetric)'] [`gdi(ymetric)'] [`gdi(xsize)'] [`gdi(nosuchitem)'] [`gdi(record)'] [`gdi(maybedraw)']"
* : gdi answers as gdi() does (the item trimmed, a period under dp comma)
local a : gdi  xsize
local b : gdi nosuchitem
local c : gdi topwindow
gdi xalpha = 0.5
set dp comma
local d : gdi xalpha
set dp period
gdi xalpha = 0
display "[`a'] [`b'] [`c'] [`d'] [`: gdi record']"
* register subcommands: each line is one case, its message and code
gdi pen = 10
gdi pen 3
gdi pen = 3 4
gdi penc
gdi linergb = 255 0 0 9
gdi linergb = 300 0 0
gdi linergb = 0 0 256
gdi linergb = 0 x 0
gdi gm_linewidth = 101
gdi textangle = 400
gdi textangle = 45
gdi texthalign = middle
gdi textvalign = baseline extra
gdi shadepattern = pattern11
gdi shadepattern = pattern10
gdi scatterline_connect_type = sideways
gdi scatterline_connect_type = stairstep_up
gdi record = maybe
gdi symbol = sm
gdi symbol = x
gdi symbol = oldsm
gdi xtransform = log
gdi xbounds = 0 .
gdi linedash = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19
gdi linedash = 100 50
gdi sleep 0.5
gdi xtransform = ln
gdi xbeta = 1000
display "[`gdi(xtransform)'] [`gdi(ytransform)'] [`gdi(xbeta)']"
gdi xbounds = 5 1
display "[`gdi(xreverse)'] [`gdi(yreverse)']"
* drawing subcommands
gdi line 0 0 . 5
gdi line 0 0 a 5
gdi rectangle 1 1 1 5
gdi text 100 200
gdi scatterla 1 1 2 3
gdi scatterlabel 1 1 2 3
gdi scatterlabel 1 1 2 3 __key(12)
gdi scattervalue 99 1 2 3
gdi pointcloud 1 2 3 0 0 1
gdi natscale 0 97 1
return list
gdi natscale 0 97 5
return list
gdi tsnatscale 0 10 5, daily weekly
gdi record = no
display "[`gdi(record)']"
gdi end
display "[`gdi(xalpha)']"
_natscale 0 1 10
return list
_natscale . 7 4
return list
_natscale 1 2 3 4
_tsnatscale 0 10 5
_tsnatscale 0 40 5, m
return list
* Ranges whose ends a coarser unit cannot label (beyond the calendar, at the ends of the
* doubles) still end: the search scores the units that can label them.
quietly _tsnatscale 0 99999999999 5, m
display "ended with " r(n) " ticks"
quietly _tsnatscale -1e300 1e300 5, q
display "ended with " r(n) " ticks"
