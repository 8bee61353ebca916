* a directory is no do-file, whether named in full or found by adding .do
foreach f in sub.do sub {
    capture noisily do `f'
    display "do `f': r(" _rc ")"
    capture noisily run `f'
    display "run `f': r(" _rc ")"
}
* the files inside it still run
do sub.do/inside.do
