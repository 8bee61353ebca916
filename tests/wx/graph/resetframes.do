* resetting the window positions gives each graph window the 550 x 400 frame held to its
* graph's ratio by its larger side (the height): the front one centred, the next cascaded
* from it, each view under the Graph Toolbar in its graph's ratio
._Gr_Global = .grglobal.new
program define G
    args name w h
    ._Gr_Global.current_graph = "`name'"
    gdi init `w' `h' 255 255 255, live
    gdi linergb = 0 0 0
    gdi penchange
    gdi line 0 0 32000 21333
    gdi end
end
G wide 6 4
_headless graph setview 700 300
G tall 4 6
_headless graph show
_headless graph reset
* the wide graph's view 513 x 342 in a 513 x 400 frame, the tall one's 228 x 342 in a
* 228 x 400 frame
_headless graph show
* a second reset finds them at their sizes already
_headless graph reset
_headless graph show
