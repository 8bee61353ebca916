* if and else with blocks and on one line
if 1 {
    capture noisily error 101
}
else {
    capture noisily error 102
}
if 0 {
    capture noisily error 101
}
else {
    capture noisily error 102
}
if 0 capture noisily error 101
else capture noisily error 103
if 1 capture noisily error 103
if 1 else capture noisily error 101
* an else on a later line reads the state of the last if
if 1 {
    if 0 {
        capture noisily error 101
    }
}
else {
    capture noisily error 101
}
* a false branch passes nested blocks over whole
if 0 {
    if 1 {
        capture noisily error 101
    }
    capture noisily error 101
}
* brace errors
if 1 { capture noisily error 101
}
if 1
if 1 {
    error 102
    capture noisily error 101
}
{
    capture noisily error 103
}
continue
continue, break
