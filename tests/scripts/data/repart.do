sortmapj
_repart height 5
_repart width 2
quietly memory
showpoint
_repart width +100
showpoint
_repart obs 51000
showpoint
