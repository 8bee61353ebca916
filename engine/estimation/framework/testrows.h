// Linear constraints R b = r over the coefficients of the last estimation: rows built from
// lists of coefficients, from equations between two equations' coefficients, and from written
// equations evaluated symbolically as linear forms; kept as a saved-estimation matrix of K + 1
// columns ("Rr" for test); shown as readable equations; and the Wald test of the rows.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

struct mstripedf;
struct exppgmdf;

// The control record of one call.
struct testdf {
    const char* matname = "Rr";  // the matrix the rows go to
    int k = 0;                   // coefficient names per equation
    int K = 0;                   // length of the coefficient vector
    const mstripedf* names = nullptr;  // "colnames"
    int cls = 0;                 // estimation class
    int form = 0;                // syntax form 1-7
    u8 accumulate = 0;           // append to the stored rows
    u8 display = 1;              // show the rows
    u8 common = 0;               // equations compared on their common names only
    u8 constant = 0;             // "_cons" takes part in the whole-equation forms
    u8 blankline = 1;            // a blank line before the display
    std::vector<std::string>* lines = nullptr;  // when set, the shown rows go here, not to the screen
};

// The syntax form of a hypothesis text (after "==" became "="): 1 an equation, 2 a list, 3 a
// bracketed equation alone, 4 an equation and a list, 5 two equations alone, 6 two equations
// and a list, 7 nothing (or only options), 0 an unclosed bracket.
int constrcl(const std::string& text);
// Appends the rows of forms 2-7 from text (the hypothesis without options) and shows them;
// 0 or a return code.
int testlist(testdf* rec, const std::string& text);
// Appends the row left = right of two programs compiled in algebra-only mode; 0 or a code.
int testexp(testdf* rec, const exppgmdf* left, const exppgmdf* right);
// The Wald test of the stored rows: minimum uses only the coefficients the rows involve;
// matvlc (or "") names a matrix that receives c R V R'. 0 or a return code.
int useconst(int minimum, const char* matvlc);

}  // namespace dorir
