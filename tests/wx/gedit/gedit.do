* The graph editor of a live graph: the bridge command, editor mode, the overlay's mouse, the
* palette, the contextual toolbar and menu, the object browser and the recorder, with stand-ins
* for the graph's class object and the editor programs that log what they receive
set more off
sysdir set PERSONAL "./personal/"
* without a current graph _gedi does nothing and succeeds; : _gedi is empty
_gedi mode 9
_gedi nonsense
display "[`: _gedi mode']"
._Gr_Global = .grglobal.new
._Gr_Global.current_graph = "Graph"
.Graph = .grfake.new
.Graph.Declare plotregion1 = .node.new
.Graph.Declare plot1 = .node.new
.Graph.Declare title = .node.new
program define G
    gdi init 6 4 255 255 255, live
    gdi linergb = 0 0 0
    gdi penchange
    gdi line 0 0 32000 21333
    gdi end
end
G
_headless graph show
* the bridge: exact words, unsigned numbers, codes of the parts
_gedi nonsense
_gedi mode 03
display "`: _gedi mode'"
_gedi mode 0
_gedi mode 7
_gedi mode +3
_gedi dragable x
display "`: _gedi dragable'"
_gedi dragable 4
_gedi xtransform ln
_gedi recording 1 junk
display "`: _gedi recording'"
_gedi recording 0
_gedi pref grid spacing "12 pt"
display "`: _gedi pref grid spacing'"
_gedi prefclear grid
display "[`: _gedi pref grid spacing']"
_gedi debug 2
_gedi mode 1
_gedi debug 0
* editor mode: the window grows to the editor's size in the graph's ratio; the palette shows
* the engine's tool
_headless gedit start
_headless gedit show
_headless gedit browser
display "`: _gedi browser nameof .Graph.plot1'"
display "[`: _gedi browser nameof .Graph.nosuch']"
* a press outside any selection is sent at once; with Shift it is the alternative click
_headless gedit press 120 45 shift
_headless gedit release 120 45
* select an object, then press inside it: the click waits for the release
.Graph.answer = "select"
_headless gedit click 300 300
_headless gedit show
_headless gedit move 300 200
_headless gedit show
_headless gedit press 300 200
_headless gedit release 300 200
* seven pixels do not drag, eight do and send the held-back click instead of moving
_headless gedit press 300 200
_headless gedit drag 307 200
_headless gedit show
_headless gedit drag 308 200
_headless gedit drag 320 210
_headless gedit show
_headless gedit release 320 210
* a double click in the select tool sends only the double click
_headless gedit press 50 50
_headless gedit release 50 50
_headless gedit press 50 50 double
_headless gedit release 50 50
* the palette: a tool tells the engine; a tag no button has is the select tool
_headless gedit tool 3
_headless gedit tool 9
* the line tool with Shift snaps to axes and diagonals
_headless gedit tool 3
_headless gedit press 100 100
_headless gedit drag 200 110 shift
_headless gedit show
_headless gedit drag 200 190 shift
_headless gedit show
_headless gedit release 200 190 shift
_headless gedit tool 1
* the contextual menu the editor programs fill; an engine item runs its command
_headless gedit rclick 50 50
_headless gedit context
_headless gedit choose "Properties"
_headless gedit objectmenu
_headless gedit objectitem "Hide/Show"
_headless gedit objectitem "Delete"
* the object browser
_headless gedit bselect 2
_headless gedit bselect none
_headless gedit bdouble 1
_headless gedit bright 2
_headless gedit bright 0
* the contextual toolbar: a scatter's colour pop-up whose fill and outline differ
.__STYLES = .node.new
.__STYLES.Declare color = {"black", "red", "blue"}
.__STYLES_LABEL = .node.new
.__STYLES_LABEL.Declare color = {"Black", "Red", "Blue"}
.Graph.plot1.Declare array obs_styles = {}
.Graph.plot1.obs_styles[3] = .node.new
.Graph.plot1.obs_styles[3].Declare marker = .node.new
.Graph.plot1.obs_styles[3].marker.Declare fillcolor = .node.new
.Graph.plot1.obs_styles[3].marker.fillcolor.Declare styledex = 1
.Graph.plot1.obs_styles[3].marker.Declare linestyle = .node.new
.Graph.plot1.obs_styles[3].marker.linestyle.Declare color = .node.new
.Graph.plot1.obs_styles[3].marker.linestyle.color.Declare styledex = 3
_gedi toolbar scatter .Graph.plot1 3
_headless gedit panel
_headless gedit popup 1001 3
_headless gedit popup 1001 1
_headless gedit panel
* the graph's scale entry takes numbers from 0 to 100 only
.Graph.Declare gmetric_mult = 1
_gedi toolbar graph .Graph
_headless gedit panel
_headless gedit entry 1019 150
_headless gedit entry 1019 12abc
_headless gedit entry 1019 1e5
_headless gedit entry 1019 7 escape
_headless gedit entry 1019 50 tab
* a text box's entry shows its array of lines as one quoted string: one line as it is, several
* each in double quotes, in compound quotes where a line holds a double quote or a parenthesis;
* the text shown sent back unchanged sends nothing; so does the graph's title entry
.Graph.title.Declare text = {"Old title"}
_gedi toolbar textbox .Graph.title
_headless gedit panel
_headless gedit entry 1035 "Old title"
_headless gedit entry 1035 "New title"
.Graph.title.text = {"First (a)", "second", `"say "hi""'}
_gedi toolbar textbox .Graph.title
_headless gedit panel
_headless gedit entry 1035 `"`"First (a)"' "second" `"say "hi""'"'
_headless gedit entry 1035 `""second" "third""'
_gedi toolbar graph .Graph
_headless gedit panel
_headless gedit entry 1030 `"`"First (a)"' "second" `"say "hi""'"'
_headless gedit entry 1030 "One title"
* an axis: the rule button, the tick pop-ups and the grid check box
.Graph.Declare xaxis1 = .node.new
.Graph.xaxis1.Declare dlg_major = "major"
.Graph.xaxis1.Declare style = .node.new
.Graph.xaxis1.style.Declare draw_major_grid = .node.new
.Graph.xaxis1.style.draw_major_grid.Declare istrue = 1
_gedi toolbar axis .Graph.xaxis1
_headless gedit panel
_headless gedit button 1012
_headless gedit button 1011
* a bar region rotates and sorts its bar graph
.Graph.Declare bars = .node.new
.Graph.bars.Declare bargraph = .node.new
.Graph.bars.bargraph.Declare bargraph = ".Graph.bars"
_gedi toolbar barregion .Graph.bars
_headless gedit panel
_headless gedit button 1017
_headless gedit popup 1016 1
* the grid's cells
_gedi toolbar grideditor .Graph
_headless gedit popup 1023 6
_headless gedit popup 1024 1
* Undo and Redo follow the engine's descriptions
_gedi undo 1 "Move"
_gedi redo 0 ""
_headless gedit items
_headless gedit item "Undo"
* the recorder: a recording with nothing recorded ends without a sheet
_headless gedit item "Record"
_headless gedit items
* the Graph Toolbar shows the editor's state: its toggles pressed and titled
_headless graph toolbar
_headless gedit item "Record"
_headless gedit show
* one with edits asks for a name and is saved in the recordings folder
.Graph.Declare array recorder = {"an edit"}
_headless gedit item "Record"
_headless gedit recname r1
_headless gedit item "Record"
_headless gedit playmenu
_headless gedit play "./personal/grec/r1.grec"
_headless gedit play "./a`b.grec"
* the busy cursor held four seconds while the engine is idle ends in an alert
_gedi cursor busy
_headless gedit show
_headless gedit busycheck 3
_headless gedit busycheck 1
_headless gedit show
* the window's edited mark follows the graph's unsaved edits when the engine says they changed
.Graph.dirty = 1
_headless show windows
_gedi dirtychanged
_headless show windows
.Graph.dirty = 0
_gedi dirtychanged
_headless show windows
* leaving with unsaved edits asks; Cancel keeps the editor and its mark on, Don't Save
* clears both
.Graph.dirty = 1
_gedi dirtychanged
_headless answer cancel
_headless gedit stop
_headless gedit show
_headless show windows
_headless answer dontsave
_headless gedit stop
_headless gedit show
_headless show windows
display "`.Graph.dirty'"
* the engine starts and stops the editor too
_gedi starteditor
_headless gedit show
_gedi stopeditor
_headless gedit show
* a graph that is not live cannot be edited
._Gr_Global.current_graph = ""
G
_headless gedit start
_headless gedit show
