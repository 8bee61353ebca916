* set notifyuser and set playsnd are the shell's notification settings: a command that ends in
* the background asks for the user's attention only while notifyuser is on, and sounds only
* while playsnd is on; the Preferences window and a store read set what query and c() report.
* (No comment stands where a line's end would ask: each line's end counts.)
* off: the commands that end in the background ask nothing; on again: each one asks, and with
* playsnd on it sounds too
set more off
set notifyuser off
_headless background on
_headless show attention
display 1
display 2
_headless show attention
set notifyuser on
display 3
_headless show attention
set playsnd on
display 4
_headless show attention
set playsnd off
_headless background off
* the Preferences window's boxes show the settings and set them
set notifyuser off
_headless choose File "Preferences..."
_headless win prefs dump
_headless win prefs set notifyuser 1
_headless win prefs set playsnd 1
_headless win prefs click OK
display "`c(notifyuser)' `c(playsnd)'"
* a store that holds them off gives them off
_headless pref set_w notifyuser = 0
_headless pref set_w playsnd = 0
_headless prefs read
display "`c(notifyuser)' `c(playsnd)'"
_headless background on
display 5
_headless show attention
