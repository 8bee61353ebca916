* The fonts the Preferences window sets are the ones the windows show: the Command window's
* editor takes its font at once and keeps it for the preference store; Ctrl with + and - size
* it; an open do-file editor takes the font of its tab
set more off
_headless show cmdfont
_headless choose File "Preferences..."
_headless win prefs set panes Window
_headless win prefs set commandFontSize 16
_headless win prefs click OK
_headless show cmdfont
_headless key ctrl-+
_headless show cmdfont
_headless key ctrl-- ctrl--
_headless show cmdfont
_headless prefs save
_headless pref Command fontsize
* the do-file editor
doedit
_headless font doedit
_headless choose File "Preferences..."
_headless win prefs set panes Window
_headless win prefs set mainTabView "Do-file Editor"
_headless win prefs set doedit.fontSize 18
_headless win prefs click OK
_headless font doedit
