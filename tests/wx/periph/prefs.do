* The Preferences window: each pane filled when first shown, OK applies, Cancel discards
set more off
display c(memory) > 0
* Cancel after edits: nothing changes
_headless choose File "Preferences..."
_headless win prefs set memory 1234
_headless win prefs set panes Internet
_headless win prefs set httpproxyhost proxy.example
_headless win prefs set usehttpproxy 1
_headless win prefs click Cancel
display "`c(httpproxy)'" "|" "`c(httpproxyhost)'"
* OK with the memory unchanged submits nothing; the host cleared with the proxy box on
* leaves the proxy off; a port of -1 is 0
_headless choose File "Preferences..."
_headless win prefs set panes Internet
_headless win prefs set usehttpproxy 1
_headless win prefs set httpproxyport -1
_headless win prefs set httpproxypw secret
_headless win prefs dump
_headless win prefs click OK
display "`c(httpproxy)'" "|" "`c(httpproxyhost)'" "|" c(httpproxyport)
* a new size submits exactly one set memory command, run after the window closes
_headless choose File "Preferences..."
_headless win prefs set memory 2048
_headless win prefs click OK
* the Window pane: a custom scheme's colours are enabled only for custom schemes
_headless choose File "Preferences..."
_headless win prefs set panes Window
_headless win prefs set results.scheme 4
_headless win prefs set results.errorColor 10 20 30
_headless win prefs set viewer.lineGap 2
_headless win prefs set mainTabView Viewer
_headless win prefs set viewer.lineGap 2
_headless win prefs set viewer.scheme 1
_headless win prefs set viewer.errorColor 1 2 3
_headless win prefs set varkeyboard 0
_headless win prefs click OK
_headless pref Results schemetype
_headless pref Results_2 pen_red
_headless pref set_w varkeyboard
_headless pref Viewer linegap
* the viewers' opacity is stored at once; the Viewer's Internet link opens that pane
_headless choose File "Preferences..."
_headless win prefs set panes Window
_headless win prefs set mainTabView Viewer
_headless win prefs set viewer.opacity 85
_headless win prefs click OK
_headless pref Viewer transparency
view netpref_d
_headless win prefs dump
_headless win prefs click Cancel
* the close box is Cancel; the end of the input closes a window still open
_headless choose File "Preferences..."
_headless win prefs close
_headless choose File "About DorirWX"
_headless win about dump
_headless win about click close
_headless choose File "Preferences..."
