* frames: a moved window keeps its frame in its section, truncated to whole numbers
_headless move Results 100.7 200.2 501 298
_headless show windows
_headless prefs save
_headless pref Results x
_headless pref Results y
_headless pref Results width
* GUI settings: only what is valid is taken
_headless pref general tabcopy = 4
_headless pref internet httpproxyport = -5
_headless pref internet usehttpproxy = 1
_headless pref set_w update_interval = 200
_headless prefs read
_headless prefs save
_headless pref general tabcopy
_headless pref internet httpproxyport
_headless pref internet usehttpproxy
_headless pref set_w update_interval
_headless pref general tabcopy = 2
_headless prefs read
_headless prefs save
_headless pref general tabcopy
* named sets: one plain file name; loading one puts its values back
_headless prefs saveset Lab
_headless pref general tabcopy = 3
_headless prefs read
_headless prefs loadset Lab
_headless prefs save
_headless pref general tabcopy
_headless prefs saveset ../outside
_headless prefs saveset .hidden
_headless prefs loadset nosuchset
* factory settings put the windows back
_headless prefs defaults
_headless show windows
* and the Results window's colour scheme and the fonts of the viewers and the data editor
_headless pref Results schemetype = 2
_headless pref Viewer fontsize = 20
_headless pref "Data Editor" fontsize = 20
_headless prefs read
help help
_headless prefs save
_headless pref Results schemetype
_headless pref Viewer fontsize
_headless pref "Data Editor" fontsize
_headless prefs saveset Big
window manage prefs default
_headless prefs save
_headless pref Results schemetype
_headless pref Viewer fontsize
_headless pref "Data Editor" fontsize
* a set loaded with no viewer open still gives the viewers its font
window manage close viewer
window manage prefs load Big
_headless prefs save
_headless pref Viewer fontsize
window manage prefs default
* a set's Viewer colours (line gap, scheme, a custom scheme's pens) are read with no viewer
* open, and a set saved then keeps them
tempname fh
quietly file open `fh' using "`: environment HOME'/.dorir10/console/Mod.rc", write text replace
file write `fh' "Viewer linegap 2" _n "Viewer schemetype 5" _n "Viewer_3 pen_red 10,20" _n
file close `fh'
window manage prefs load Mod
window manage prefs save Out
window manage prefs default
window manage prefs load Out
_headless prefs save
_headless pref Viewer linegap
_headless pref Viewer schemetype
_headless pref Viewer_3 pen_red
window manage prefs default
* the File menu's Saved Preferences: a set saved from its panel is listed at once and loads from
* its item or from a file chosen; one that cannot be written is said so; the factory settings
* are asked about first
_headless menu "Saved Preferences"
_headless pref general tabcopy = 2
_headless prefs read
_headless panel "`: environment HOME'/.dorir10/console/Office.rc"
_headless choose "Saved Preferences" "Save Preferences..."
_headless menu "Saved Preferences"
_headless pref general tabcopy = 3
_headless prefs read
_headless choose "Saved Preferences" "Office"
_headless prefs save
_headless pref general tabcopy
_headless pref general tabcopy = 1
_headless prefs read
_headless panel "`: environment HOME'/.dorir10/console/Office.rc"
_headless choose "Saved Preferences" "Open Preferences..."
_headless prefs save
_headless pref general tabcopy
_headless panel "/nonexistent/folder/x.rc"
_headless choose "Saved Preferences" "Save Preferences..."
_headless pref Results schemetype = 2
_headless prefs read
_headless answer no
_headless choose "Saved Preferences" "Restore Default Preferences..."
_headless prefs save
_headless pref Results schemetype
_headless answer yes
_headless choose "Saved Preferences" "Restore Default Preferences..."
_headless prefs save
_headless pref Results schemetype
_headless move Results 100 100 300 300
* the windows hidden meanwhile come back too, at their default frames, in front
window manage close review
_headless move Toolbar 300 300 437 55
_headless close Toolbar
_headless show windows
_headless answer yes
_headless choose "Saved Preferences" "Restore Default Windows..."
_headless show windows
_headless toolbar
_headless close Nosuch
_headless move Results a b c d
