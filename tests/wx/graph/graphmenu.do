* The Window menu's Graphs submenu: with no graph window its commands are off,
* and so is the toolbar's graph button
set more off
_headless graph windowmenu
program define G
    gdi init 6 4 255 255 255
    gdi linergb = 0 0 0
    gdi penchange
    gdi line 0 0 32000 21333
    gdi end
end
G
* the window's entry stands between the commands; the graph button is on and
* holds the menu
_headless graph windowmenu
_headless toolbar press 7 1
_headless choose Window "Graph"
_headless graph show
* a right click in the view opens the context menu; its items run, and Start
* Graph Editor says why it cannot start on a graph that is not live
_headless graph rightclick
_headless graph rightclick "Copy"
_headless graph rightclick "Start Graph Editor"
_headless graph rightclick "Preferences..."
_headless win prefs dump
_headless win prefs click Cancel
* while the application is hidden a new graph window waits, then comes back
* in front
_headless graph close
window manage minimize
G
_headless graph held
_headless graph show
window manage restore
_headless graph held
_headless graph show
* Close All Graphs empties the submenu and turns the graph button off
_headless choose Window "Close All Graphs"
_headless graph windowmenu
_headless graph show
_headless choose Window "Bring Graph to Front"
