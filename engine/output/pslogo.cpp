// The logo procedures of printed output (pslogo.h).
#include "engine/output/pslogo.h"

#include "engine/base/platform.h"

namespace dorir {

// Slogo pops its operands in reverse, size first; at size 10 the name is set at 20 and the mark at
// 8, raised 12. FID is left out of the copied font because definefont adds its own, and the
// doubled backslash lets PostScript read octal 256.
std::string pslogo_procs() {
    return "/Helvetica findfont\n"
           "\t\tdup length dict begin\n"
           "\t\t{1 index /FID ne {def} {pop pop} ifelse} forall\n"
           "\t\t/Encoding ISOLatin1Encoding def\n"
           "\t\tcurrentdict\n"
           "end\n"
           "/Helvetica-Logo exch definefont pop\n"
           "\n"
           "/Slogo {\n"
           "\t/lsz exch def\n"
           "\t/ly exch def\n"
           "\t/lx exch def\n"
           "\tgsave\n"
           "\t0 setgray\n"
           "\tlx ly moveto\n"
           "\t/Helvetica-Logo findfont lsz 2 mul scalefont setfont\n"
           "\t(Dorir) show\n"
           "\t/Helvetica-Logo findfont lsz 0.8 mul scalefont setfont\n"
           "\t0 lsz 1.2 mul rmoveto (\\256) show\n"
           "\tgrestore\n"
           "} def\n";
}

long logo(int fd) {
    std::string s = pslogo_procs();
    // The length comes from the string, so no terminating null reaches the file.
    return dorir_write(fd, s.data(), s.size());
}

}  // namespace dorir
