* The main toolbar is a floating panel that keeps itself on a screen: a frame off every screen
* comes back with half of the panel (all but 20 points of a narrow one) in view; one above the
* screens comes down to the top of the visible area; one on a screen stays as it is
set more off
_headless move Toolbar 5000 300 437 77
_headless show windows
_headless move Toolbar 100 5000 437 77
_headless show windows
_headless move Toolbar 5000 300 30 77
_headless show windows
_headless move Toolbar 200 400 437 77
_headless show windows
