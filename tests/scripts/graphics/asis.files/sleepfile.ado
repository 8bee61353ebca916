* sleepfile name release ms n: a graph file of the given release whose stream is a header and
* n sleep opcodes of ms milliseconds each
program define sleepfile
    args name release ms n
    quietly file open fh using `name'.gph, write binary replace
    file write fh %1bu (129) %1bu (132) %1bu (`release') %1bu (2)
    file write fh %1bu (0) %2bs (32000) %2bs (23063) %8z (6) %8z (4) %1bu (255) %1bu (255) %1bu (255)
    forvalues i = 1/`n' {
        file write fh %1bu (53) %4bs (`ms')
    }
    file write fh %1bu (15)
    file close fh
end
