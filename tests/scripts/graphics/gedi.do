* _gedi in the terminal program: there is no graph editor, so every line does nothing and
* succeeds, and : _gedi is empty, even after a live graph was drawn
_gedi mode 9
_gedi nonsense
_gedi debug 7
gdi init 6 4 255 255 255, live
gdi end
_gedi mode 3
display "[`: _gedi mode'] [`: _gedi recording'] [`: _gedi pref grid spacing']"
