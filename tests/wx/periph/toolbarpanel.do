* The main toolbar as a floating panel of its own drawing: every button shows the picture the
* system directory ships and keeps its tooltip; the panel moves by its background, resizes in
* width only from its corner, hides by its close widget, shows and hides its status row by the
* disclosure button; its row of buttons scrolls with arrows once the panel is too narrow
set more off
_headless toolbar pictures
* tooltips where the pointer rests: a button, the disclosure button, the close widget, nothing
_headless toolbar tip 30 16
_headless toolbar tip 300 16
_headless toolbar tip 418 16
_headless toolbar tip 6 7
_headless toolbar tip 200 45
* at its full width the row fits: no arrows
_headless toolbar box
* a press on the title strip and a drag move the panel by the same distance (the top edge
* can rise only to the top of the visible area of the screen)
_headless move Toolbar 200 400 437 55
_headless toolbar mouse down 6 40
_headless toolbar mouse drag 56 10
_headless toolbar mouse up 56 10
_headless show windows
_headless toolbar mouse down 6 40
_headless toolbar mouse drag 6 -2000
_headless toolbar mouse up 6 -2000
_headless show windows
* from the corner only the width changes, and not below the panel's smallest width
_headless move Toolbar 200 400 437 55
_headless toolbar mouse down 432 50
_headless toolbar mouse drag 332 90
_headless toolbar mouse up 332 90
_headless show windows
_headless toolbar mouse down 332 50
_headless toolbar mouse drag 0 50
_headless toolbar mouse up 0 50
_headless show windows
* narrow, the row does not fit: both arrows, the left one off at the start
_headless move Toolbar 200 400 200 55
_headless toolbar box
* the right arrow scrolls, in a short animation, to the next button cut off on the right;
* pressed again while the animation runs it adds a step and starts none
_headless toolbar mouse down 164 16
_headless toolbar mouse up 164 16
_headless wait 400
_headless toolbar box
_headless toolbar mouse down 164 16
_headless toolbar mouse up 164 16
_headless toolbar mouse down 164 16
_headless toolbar mouse up 164 16
_headless wait 400
_headless toolbar box
* a button scrolled along takes its click where it is shown: the log button opens its menu
_headless toolbar press 4
* held, the arrow repeats until the end of the row, where it is off
_headless toolbar mouse down 164 16
_headless wait 8000
_headless toolbar mouse up 164 16
_headless wait 400
_headless toolbar box
* the left arrow goes back to the start
_headless toolbar mouse down 22 16
_headless wait 8000
_headless toolbar mouse up 22 16
_headless wait 400
_headless toolbar box
* the disclosure button hides the status row (34 points of content, the top edge kept) and
* shows it again
_headless move Toolbar 200 400 437 55
_headless toolbar mouse down 418 16
_headless toolbar mouse up 418 16
_headless toolbar
_headless status toolbar
_headless toolbar mouse down 418 16
_headless toolbar mouse up 418 16
_headless toolbar
* the close widget hides the panel; Show Toolbar brings it back
_headless toolbar mouse down 6 7
_headless toolbar mouse up 6 7
_headless windows
_headless choose Window "Show Toolbar"
_headless windows
