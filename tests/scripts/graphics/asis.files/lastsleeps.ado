* lastsleeps n after: shows opcode:time of the n sleep opcodes that end the current graph's
* display list before its last after bytes
program define lastsleeps
    args n after
    quietly _asis save replayed, replace
    file open fh using replayed.gph, read binary
    file seek fh eof
    file seek fh query
    file seek fh `=r(loc) - `after' - 5 * `n''
    local times
    forvalues i = 1/`n' {
        file read fh %1bu op
        file read fh %4bs t
        local times `times' `=scalar(op)':`=scalar(t)'
    }
    file close fh
    display "`times'"
end
