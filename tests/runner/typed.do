* Lines typed on standard input, with comments among them: the runner's own
* test (comments.py) edits, adds and removes them.
display "one"

* after an empty line
* a typed comment long enough that the Results window wraps it at its width, here
forvalues i = 1/2 {
    * inside a loop
    display `i'
}
do nested
display ". * printed: no comment"
* the last line
