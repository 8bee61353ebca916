// Numbered linear constraints: their store (texts kept as named objects under their number),
// the number lists that name them, and the constraint matrix "Cns" (rows R | r over the
// coefficients of the last estimation) built from them and shown as equations.
#pragma once
#include <string>
#include <vector>

namespace dorir {

// Highest number a constraint may be defined under, and highest number a list may name.
inline constexpr int maxconstrdef = 1999;
inline constexpr int maxconstrnum = 2000;

// The text of constraint n, or null.
const char* constrtext(int n);
// Reads a list of constraint numbers (1 to 2000): items separated by blanks or commas, each a
// number or a range n-m; without "-" the general number-list grammar. 0 or 198.
int numblist(const std::string& text, std::vector<int>* out);
// Builds "Cns" for estimation code est from text (a user matrix name or a constraint number
// list); an empty text does nothing. The last-estimation code is 0 afterwards. 0 or a code.
int mkconstr(int est, const std::string& text);
// Shows the rows of "Cns" for estimation code est, or with lines set, puts their texts into
// r(cns1), r(cns2), ... and their count into r(k). The last-estimation code is kept. 0 or a code.
int diconstr(int est, bool toreturn);

}  // namespace dorir
