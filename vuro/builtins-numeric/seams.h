// The hooks of Vuro's numeric built-ins (vuro/builtins-numeric): what it asks of the floors above,
// with the programs that need each filled (engine/base/seams.h). install_builtins_numeric() fills
// the hooks and tables of lower floors that its files serve.
#pragma once
#include <span>

#include "engine/base/seams.h"

namespace dorir {

// bi_exterror (vuro/builtins-numeric/biframe.h: the messages of error() (the kernel)): required in
//   dorir-wx and DorirWX.
#define DORIR_BUILTINS_NUMERIC_SEAMS(X) \
    X(bi_exterror, SEAM_BOTH, bi_exterror)

std::span<const seamdf> seams_builtins_numeric();

// Fills, once however often it is called, the handlers of the numeric built-in functions
// (bi_install, the machine's m_setbi), from:
//   vuro/builtins-numeric/bi2x2.cpp
//   vuro/builtins-numeric/bicheby.cpp
//   vuro/builtins-numeric/bichol.cpp
//   vuro/builtins-numeric/bicons.cpp
//   vuro/builtins-numeric/bicross.cpp
//   vuro/builtins-numeric/bicx.cpp
//   vuro/builtins-numeric/bidiag.cpp
//   vuro/builtins-numeric/bielem.cpp
//   vuro/builtins-numeric/biextern.cpp
//   vuro/builtins-numeric/bifft.cpp
//   vuro/builtins-numeric/biflop.cpp
//   vuro/builtins-numeric/bighalton.cpp
//   vuro/builtins-numeric/bighk.cpp
//   vuro/builtins-numeric/bihash.cpp
//   vuro/builtins-numeric/bimath.cpp
//   vuro/builtins-numeric/biminmax.cpp
//   vuro/builtins-numeric/bimiss.cpp
//   vuro/builtins-numeric/biqrlu.cpp
//   vuro/builtins-numeric/birand.cpp
//   vuro/builtins-numeric/birandmat.cpp
//   vuro/builtins-numeric/bireldif.cpp
//   vuro/builtins-numeric/bisum.cpp
//   vuro/builtins-numeric/bisvd2.cpp
//   vuro/builtins-numeric/bisvdla.cpp
//   vuro/builtins-numeric/bisym.cpp
//   vuro/builtins-numeric/bivec.cpp
//   vuro/builtins-numeric/biversion.cpp
//   vuro/builtins-numeric/bixtdpd.cpp
//   vuro/builtins-numeric/bixtdpdw.cpp
//   vuro/builtins-numeric/bixtdpdz.cpp
//   vuro/builtins-numeric/bixtgm.cpp
//   vuro/builtins-numeric/bixtgmz.cpp
void install_builtins_numeric();

}  // namespace dorir
