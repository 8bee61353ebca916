// The subcommand handlers of matrix and of the result commands that the handler files of
// commands/matrix share, each at the tokenizer after its word: each parses the rest of the line
// itself and returns a return code.
#pragma once

namespace dorir {

int matlist();     // matlistcmd.cpp
int matcat();      // matcatcmd.cpp
int umat_input();  // matinputcmd.cpp
int umat_extract();
int matceigen();   // decompcmds.cpp
int matsvd();
int geigen_v();
int mtxaccum();    // accumcmds.cpp
int glsaccum();
int opaccum();
int vecaccum();
int mlpost();      // ereturnpostcmd.cpp
int mlrepost();
int matscore();    // matscorecmd.cpp
// matrix mlout and ereturn display: the coefficient table of posted results (matoutcmd.cpp).
int matout();
int matrename();   // matrixcmd.cpp
int matdir();
int matdrop();
// return matrix (letter 'R') and ereturn matrix ('e') (matrixcmd.cpp).
int postmatrixcmd(char letter);
// The matrix dissimilarity subcommand, at the tokenizer on the matrix name
// (commands/estimation/cluster/matdissimcmd.cpp).
int matdissim();
// The held-estimates words of _estimates (form 3) and of estimates before version 8 (form 1):
// unhold, hold, drop, dir and (form 3) clear. True when word is one of them; its code in *rc
// (estheldcmds.cpp).
bool estiheldword(const char* word, int form, int* rc);

}  // namespace dorir
