* Help > Official Updates without a download site (this build names none): the
* Viewer's update page lists the dates and the places to compare them with that
* there are, and no empty link to a site.
set more off
_headless choose Help "Official Updates"
_headless dump viewer
