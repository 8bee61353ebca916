* A graph printed through the printing system: the print panel lists the queues, the default
* one chosen, and the graph reaches the queue as a PDF page; a file destination still writes
* a PDF; cancelled, nothing is printed
set more off
set obs 5
generate x = _n
generate y = _n * _n
graph7 y x, t1title("Printed graph")
printgr
_headless win printer click print
_headless panel "graph.pdf"
printgr
_headless win printer set printer 1
_headless win printer click print
confirm file graph.pdf
printgr
_headless win printer click cancel
