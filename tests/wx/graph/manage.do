* window manage on graph windows: close, rename and bring forward by name,
* or the front one without; discard closes the front graph's window
set more off
._Gr_Global = .grglobal.new
program define G
    ._Gr_Global.current_graph = "`1'"
    gdi init 6 4 255 255 255, live
    gdi linergb = 0 0 0
    gdi penchange
    gdi line 0 0 32000 21333
    gdi end
end
G g1
G g2
G g3
_headless graph windowmenu
display "`: gdi topwindow'"
window manage forward graph g1
display "`: gdi topwindow'"
window manage forward graph
window manage forward graph nosuch
display "`: gdi topwindow'"
window manage rename graph g1 h1
_headless graph windowmenu
display "`: gdi topwindow'"
capture noisily window manage rename graph h1
display _rc
capture noisily window manage rename graph
display _rc
* no such graph changes nothing
window manage rename graph nosuch h9
window manage close graph g2
_headless graph windowmenu
window manage close graph
_headless graph windowmenu
capture noisily window manage close graph g3 extra
display _rc
* discard closes the front graph's window only
G g4
G g5
discard
_headless graph windowmenu
window manage close graph _all
_headless graph windowmenu
