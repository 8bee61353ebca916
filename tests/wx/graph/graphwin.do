* A graph drawn by gdi gets a window of its own, titled Graph, reshaped to the graph's 3:2 ratio
program define G
    gdi init 6 4 255 255 255
    gdi linergb = 0 0 0
    gdi penchange
    gdi line 0 0 32000 21333
    gdi end
end
G
_headless graph show
* a view of 700 x 300 is reshaped to 3:2 with the same diagonal; one of 600 x 400 is left alone
_headless graph setview 700 300
_headless graph show
_headless graph setview 600 400
_headless graph show
* a live resize stretches the picture; its end draws the graph again at the new size
_headless graph live 450 300
_headless graph show
_headless graph endlive
_headless graph redraw
_headless graph show
* after a zoom the window keeps its size: redraws never reshape it
_headless graph zoom
_headless graph setview 700 300
_headless graph show
* a drag of 15 points starts nothing, 16 drags the graph as PDF, PNG and TIFF; a copy
* puts them on the clipboard
_headless graph drag 15 -15
_headless graph drag 0 16
_headless graph drag -16 0
_headless graph copy
* typing with the graph in front types into the Command window
_headless graph type "describe"
_headless show command
* the context menu and the Graph Toolbar; the editor's buttons wait for the graph editor and say why
_headless graph menu
_headless graph toolbar
_headless graph item "Edit Graph"
* drawing again redraws the same window
G
_headless graph show
* exports of the graph in the window
translate @Graph g.pdf
translate @Graph g.png, width(800)
translate @Graph h.png, height(200) replace
translate @Graph g.tif
translate @Graph g.jpg
translate @Graph g.gif
translate @Graph g.gif
translate @Graph p.eps, preview(on)
translate @Graph q.eps, preview(off)
_asis save d
translate d.gph d.pdf
translate d.gph dp.pdf, translator(gph2prn)
* a damaged graph file and one that is no graph: the read error, no output; a
* failed write leaves what was there
translate bad.gph bad.pdf
translate text.gph text.pdf, translator(gph2pdf)
mkdir out.pdf
translate @Graph out.pdf, replace
* sizes that cannot make a picture are refused before anything is drawn
translate @Graph big.png, width(1000000)
translate @Graph small.png, height(1) width(-1)
translate @Graph __PRINT, translator(Graph2pdf)
translate @Graph x.png, translator(Graph2pdf) resx(0)
translator query Graph2pdf
translator query Graph2png
* the list of the translators; the graph printer translators print with the printer
* preferences and the command's options: into the PDF file named, or to the printer (here the
* file answered); the EPS preview is a setting where graphs have windows
translator query
translator set gph2prn orientation "rlandscape"
translator set gph2prn orientation rlandscape
translator query Graph2prn
translator reset gph2prn
translate @Graph gp.pdf, translator(Graph2prn) lmargin(0.5)
translate @Graph gp.pdf, translator(Graph2prn)
translate @Graph gq.pdf, translator(Graph2prn) orientation(up)
_headless graph answer "gpjob.pdf"
translate @Graph __PRINT
translator set gph2eps preview on
translator query gph2eps
translator reset gph2eps
* save panels answered by the test; none queued cancels
_headless graph item "Save As..."
_headless graph save "s.pdf" 1
_headless graph item "Save As..."
_headless graph save "s.gph" 0
* Open shows a graph file by the command that reads its kind: an as-is file by _asis use, a
* file of the legacy graph commands by graph7
_asis save asis, replace
_headless panel "asis.gph"
_headless graph item "Open"
file open fh using legacy.gph, write binary replace
file write fh %1bu (129) %1bu (132) %1bu (8) %1bu (2) %1bu (15)
file close fh
_headless panel "legacy.gph"
_headless graph item "Open"
_headless graph item "Save"
_headless graph answer "job.pdf"
printgr
oldgprefs
* the type answered puts its extension on a name without one (or with one of no type); a
* name with another type's extension is written as that type; PostScript and EPS are the
* graph translators'
foreach a in "n1 2" "n2 1" "n3.pdf 2" "n4.v2 3" "n5.JPG 1" "n6 7" "n7.eps 0" "n8. 6" {
    _headless graph save `a'
    _headless graph item "Save As..."
}
* closing while the graph is drawing is refused; a close frees the graph
gdi init 6 4 255 255 255
_headless graph close
gdi end
_headless graph close
_headless graph show
printgr
translate @Graph none.pdf
