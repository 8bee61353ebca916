// Scalar functions of matrices in expressions (kind-prefixed operands; missing when the
// function does not apply).
#pragma once

namespace dorir {

double msftrace(const char* m);
double msfdet(const char* m);
double msfrowsof(int cols, const char* m);
double msfdiag0(const char* m);
double msfmatmiss(const char* m);
double msfissym(const char* m);
double msfmreldif(const char* a, const char* b);
double msfelement(const char* m, double i, double j);
double msfrownumb(int cols, const char* m, const char* s);

}  // namespace dorir
