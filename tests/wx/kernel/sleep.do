* sleep in the window-system program waits any number of milliseconds the numeric reader takes,
* with the windows kept live; a word that is no number is not found, a negative one refused
timer clear 1
timer on 1
sleep 100.5
timer off 1
quietly timer list 1
if r(t1) < .1 error 9
foreach t in 0 0.5 2.5e1 1.0x+3 {
    sleep `t'
}
foreach t in . x 1,5 {
    capture noisily sleep `t'
    if _rc != 111 error 9
}
capture noisily sleep -0.5
if _rc != 198 error 9
capture noisily sleep 2.5 3
if _rc != 101 error 9
* Break ends a wait of a fraction too
_headless break after 3
capture noisily sleep 5000.5
if _rc != 1 error 9
