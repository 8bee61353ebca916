// The hook list and the install function of Vuro's numeric built-ins
// (vuro/builtins-numeric/seams.h).
#include "vuro/builtins-numeric/seams.h"

#include "vuro/builtins-numeric/biframe.h"
#include "engine/base/reset.h"

namespace dorir {

std::span<const seamdf> seams_builtins_numeric() {
    static const seamdf list[] = {DORIR_BUILTINS_NUMERIC_SEAMS(DORIR_SEAM_ROW)};
    return list;
}

// The install functions of the files, in the order of their paths.
void install_bi2x2();
void install_bicheby();
void install_bichol();
void install_bicons();
void install_bicross();
void install_bicx();
void install_bidiag();
void install_bielem();
void install_biextern();
void install_bifft();
void install_biflop();
void install_bighalton();
void install_bighk();
void install_bihash();
void install_bimath();
void install_biminmax();
void install_bimiss();
void install_biqrlu();
void install_birand();
void install_birandmat();
void install_bireldif();
void install_bisum();
void install_bisvd2();
void install_bisvdla();
void install_bisym();
void install_bivec();
void install_biversion();
void install_bixtdpd();
void install_bixtdpdw();
void install_bixtdpdz();
void install_bixtgm();
void install_bixtgmz();

// Set once the floor is installed: what it fills stays for the life of the process.
static bool installed = false;
static const resetter reset_here({});

void install_builtins_numeric() {
    if (installed) return;
    installed = true;
    install_bi2x2();
    install_bicheby();
    install_bichol();
    install_bicons();
    install_bicross();
    install_bicx();
    install_bidiag();
    install_bielem();
    install_biextern();
    install_bifft();
    install_biflop();
    install_bighalton();
    install_bighk();
    install_bihash();
    install_bimath();
    install_biminmax();
    install_bimiss();
    install_biqrlu();
    install_birand();
    install_birandmat();
    install_bireldif();
    install_bisum();
    install_bisvd2();
    install_bisvdla();
    install_bisym();
    install_bivec();
    install_biversion();
    install_bixtdpd();
    install_bixtdpdw();
    install_bixtdpdz();
    install_bixtgm();
    install_bixtgmz();
}

}  // namespace dorir
