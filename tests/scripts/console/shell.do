* shell escapes without a keyboard: the output of the command comes through a pipe into the
* results; the child has /dev/null as its input and none of the engine's open files
!echo hello
shell echo to standard error >&2
* no command: ignored in batch mode with return code 0
capture noisily shell
display _rc
* the child reads /dev/null and inherits no descriptor of the engine (the batch log is open)
!readlink /proc/self/fd/0
!ls -l /proc/self/fd | grep -c -e "[.]log" -e "dorir10"
* S_SHELL chooses the shell; one that cannot be started is reported
global S_SHELL /bin/sh
!echo through S_SHELL
global S_SHELL /nonexistent/shell
!echo never
global S_SHELL
* xshell runs its window program and the command's words as one argument vector (no shell);
* what the program writes reaches the results
global S_XSHELL2 echo
xshell hello; there
!! also after two exclamation marks
xshell w0 w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15 w16 w17 w18 w19 w20 w21 w22 w23 w24 w25 w26 w27 w28 w29 w30 w31 w32 w33 w34 w35 w36 w37 w38 w39 w40 w41 w42 w43 w44 w45 w46 w47 w48 w49 w50 w51 w52 w53 w54 w55 w56 w57 w58 w59 w60 w61 w62 w63 w64 w65 w66 w67 w68 w69 w70 w71 w72 w73 w74 w75 w76 w77 w78 w79 w80 w81 w82 w83 w84 w85 w86 w87 w88 w89 w90 w91 w92 w93 w94 w95 w96 w97 w98
global S_XSHELL2 /nonexistent/terminal -e
xshell ls
global S_XSHELL2
* winexec starts a program detached, its arguments as typed (a ";" is no command separator)
winexec
winexec /nonexistent/program
winexec w0 w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15 w16 w17 w18 w19 w20 w21 w22 w23 w24 w25 w26 w27 w28 w29 w30 w31 w32 w33 w34 w35 w36 w37 w38 w39 w40 w41 w42 w43 w44 w45 w46 w47 w48 w49 w50 w51 w52 w53 w54 w55 w56 w57 w58 w59 w60 w61 w62 w63 w64 w65 w66 w67 w68 w69 w70 w71 w72 w73 w74 w75 w76 w77 w78 w79 w80 w81 w82 w83 w84 w85 w86 w87 w88 w89 w90 w91 w92 w93 w94 w95 w96 w97 w98 w99
winexec touch made;here.txt
local n 0
while `n' < 200 {
    capture type "made;here.txt"
    if _rc == 0 continue, break
    sleep 20
    local n = `n' + 1
}
type "made;here.txt"
* not under by
set obs 2
generate x = 1
bysort x: shell echo no
bysort x: winexec touch no.txt
