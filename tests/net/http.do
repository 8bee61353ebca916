* The HTTP client against the test server: statuses, redirects, broken replies, time-outs, the
* request lines straight and through the proxy, and TLS.
local P : env HTTP_PORT
local T : env TLS_PORT
local B : env BADTLS_PORT
local U http://127.0.0.1:`P'

* The request as the server received it: our lines, no others (curl's own headers would show).
type `U'/echo

* Each reply and the return code it must give: server refusals, status lines that are no
* status, redirections (reported, never followed, Location shown as sent), a body cut short, a
* header line longer than the line buffer, a connection nobody accepts.
foreach c in "status/503 675" "status/500 675" "status/403 672" "status/400 672" "status/401 673" ///
    "status/404 601" "noreason404 601" "badstatus 674" "status100 674" "status/304 674" ///
    "redirect/302 601" "redirect/303 601" "redirect/307 601" "redirect/301 601" "redirect/308 601" ///
    "redirect/301nl 601" "redirect/302nl 601" "loop/a 601" "short 612" "longheader 691" "status/204 0" {
    gettoken path want : c
    display as text "-- `path'"
    capture noisily type `U'/`path'
    if _rc != `want' error 9
}
* the longest header line the buffer takes, a body read until the server closes
type `U'/header2046
type `U'/nolength
capture noisily type http://127.0.0.1:1/nothing
if _rc != 677 error 9
capture noisily type ftp://127.0.0.1/x
if _rc != 671 error 9
capture noisily type http://127.0.0.1:123456/x
if _rc != 670 error 9

* A server that never answers: r(2) after about timeout2 seconds.
set timeout2 2
timer clear 1
timer on 1
capture noisily type `U'/mute
if _rc != 2 error 9
timer off 1
quietly timer list 1
if !inrange(r(t1), 1.5, 6) error 9
set timeout2 300

* Through the proxy (the same server): the whole address on the request line and the proxy
* lines; the credentials only when proxy authorization is on, and never in the output.
set httpproxyhost 127.0.0.1
set httpproxyport `P'
set httpproxyuser bob
set httpproxypw s3cret
set httpproxyauth on
type `U'/echo
set httpproxy on
type `U'/echo
set httpproxyauth off
type `U'/echo
set httpproxyauth on
capture noisily type `U'/nothere
if _rc != 661 error 9
* https goes through the proxy's tunnel: the proxy gets the credentials with CONNECT, the server
* the straight request
type https://127.0.0.1:`T'/echo
set httpproxy off
type `U'/lastconnect
* with debug on the transfer is traced; the password shows nowhere
set debug on
set httpproxy on
type `U'/echo
set debug off
set httpproxy off

* a proxy that is not there, a proxy host that does not resolve
set httpproxyport 1
set httpproxy on
capture noisily type `U'/echo
if _rc != 663 error 9
set httpproxyhost nosuchhost.invalid
capture noisily type `U'/echo
if _rc != 660 error 9
set httpproxy off
capture noisily type http://nosuchhost.invalid/x
if _rc != 631 error 9

* TLS: certificate and host name checked; a certificate for another name is refused.
type https://127.0.0.1:`T'/echo
capture noisily type https://127.0.0.1:`B'/echo
if _rc != 677 error 9
capture noisily type https://127.0.0.1:`T'/status/404
if _rc != 601 error 9
