* Printing through the printing system: the print panel lists its queues,
* the default one chosen; a job reaches the queue as a PDF of its pages; a
* file destination still writes a PDF; without a panel the default queue
* takes the job
set more off
display "printed from the Results window"
* the Results window to the default queue
_headless choose File "Results..."
_headless win printer dump
_headless win printer click print
* a do-file document to the queue, with its name in the page header
doedit report
_headless focus doedit text
_headless type display "a do-file's text"
_headless choose doedit "Print..."
_headless win printer click print
* a file destination: the save panel, and no job
_headless panel "file.pdf"
_headless choose doedit "Print..."
_headless win printer set printer 1
_headless win printer click print
confirm file file.pdf
* cancelled: nothing is printed
_headless choose doedit "Print..."
_headless win printer click cancel
* a translator with no output file prints on the default queue
quietly log using session.log, text
display "logged line"
quietly log close
translate session.log __PRINT, translator(log2prn)
