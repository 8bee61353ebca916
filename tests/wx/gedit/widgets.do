* The graph editor's widgets: the palette, the contextual toolbar and the object browser stand
* inside the graph window while the editor is on (the strip across the top, the palette at the
* left, the browser at the right) and the graph view leaves them their room; each shows its
* model and what is done in it reaches the editor as the editor's own words do
set more off
sysdir set PERSONAL "./personal/"
._Gr_Global = .grglobal.new
._Gr_Global.current_graph = "Graph"
.Graph = .grfake.new
.Graph.Declare plotregion1 = .node.new
.Graph.Declare plot1 = .node.new
.Graph.Declare title = .node.new
gdi init 6 4 255 255 255, live
gdi linergb = 0 0 0
gdi penchange
gdi line 0 0 32000 21333
gdi end
_headless graph show
_headless gedit start
_headless graph show
* the palette: five tools with their pictures, the engine's tool shown pressed; a click on
* another one chooses it
_headless win gepalette dump
_headless win gepalette click line
_headless gedit show
_headless win gepalette dump
* the object browser is an outline: the root unfolded, a locked object with the lock picture,
* one under it with the faded one and its label greyed while an ancestor is hidden; a folded
* row's children are not shown and cannot be clicked; a click on the triangle unfolds it, and
* a click on a row selects its object
_headless win gebrowser dump
capture noisily _headless win gebrowser set outline 2
if _rc != 198 error 9
_headless win gebrowser expand outline 1
_headless win gebrowser dump
_headless win gebrowser set outline 2
_headless gedit browser
* an object selected in the graph shows its row: the folded ancestors unfold, and fold again
* when another object is selected; what the user unfolded stays
_headless win gebrowser collapse outline 1
_gedi browser selected .Graph.plot1
_headless win gebrowser dump
_gedi browser selected .Graph.title
_headless win gebrowser dump
_headless win gebrowser expand outline 1
_gedi browser selected .Graph.plot1
_gedi browser selected .Graph.title
_headless win gebrowser dump
* a right click on a row selects it and opens the menu the editor programs build for it
_headless win gebrowser rclick outline 3
_headless gedit browser
* an object deleted with the selected one under it leaves nothing selected
_gedi browser selected .Graph.plot1
_gedi browser delete .Graph.plotregion1
_headless gedit browser
_headless win gebrowser dump
* the contextual toolbar shows the panel of the selection, its pop-up filled and chosen; a
* choice in it is the editor's edit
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
.Graph.plot1.obs_styles[3].marker.linestyle.color.Declare styledex = 1
_gedi toolbar scatter .Graph.plot1 3
_headless win getoolbar dump
_headless win getoolbar set tb1001 2
_headless gedit panel
* closing the browser's drawer closes the browser; stopping the editor takes the widgets away
_headless win gebrowser close
_headless gedit browser
_headless graph show
_headless gedit stop
_headless graph show
_headless show windows
* the browser closed stays closed when the editor starts again, and the setting is kept; the
* Graph menu's item opens and closes it as the toolbar's button does, and the next start
* follows what it left
_headless gedit start
_headless gedit show
_headless prefs save
_headless pref Graph showBrowser
_headless gedit item "Object Browser"
_headless gedit show
_headless gedit stop
_headless gedit start
_headless gedit show
_headless gedit item "Object Browser"
_headless graph toolbar
_headless gedit stop
_headless gedit start
_headless gedit show
_headless prefs save
_headless pref Graph showBrowser
* keys typed in the graph window do nothing while the editor is on; with it off they go into
* the Command window
_headless graph type "describe"
_headless show command
_headless gedit stop
_headless graph type "d"
_headless show command
