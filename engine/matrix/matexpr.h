// The matrix family inside expressions: running a compiled matrix expression into a target
// and the registration of the family's opcodes and compile-time forms with the compiler.
#pragma once
#include <cstring>

#include "engine/base/base.h"
#include "engine/base/errors.h"
#include "engine/expr/expr.h"

namespace dorir {

// Runs a compiled matrix expression once. A matrix result is stored under target in the family
// of letter (replacing it); a numeric result is returned through value with the code 1000000.
// Otherwise 0 or the return code of the failing operation; evaluation temporaries are erased
// on every path and the target is changed only by the final move or copy.
int xeqmat_g(exppgmdf* pgm, const char* target, char letter, double* value);
// The same, storing a numeric result as a 1 x 1 matrix (missing refused before version 8).
int xeqmat_mat(exppgmdf* pgm, const char* target, char letter);
// Erases every evaluation temporary of the last evaluation.
void killtmpmats();
// The coefficient of an anova (cls 2) or manova (cls 9) fit named by a bracketed reference
// ("[a[1]*b[2]]", "[_cons]"): its column within one equation into *column and the number of
// equations into *neq, or a code after its message (111 not found, 198, 908, 909). The
// estimation floor fills it when the program is loaded.
extern int (*anova_coef_hook)(const char* text, int cls, int* column, int* neq);
// The index of name among the n names of a coefficient reference's list (at(i) gives name i,
// or nullptr for a name the reference cannot mean): the first equal name, else, with abbrev,
// the one name it abbreviates. Several it abbreviates print "NAME ambiguous abbreviation" and
// give -111; none gives -1 and prints nothing (each caller has its own not-found message).
template <class At>
int coef_listfind(const char* name, int n, bool abbrev, At at) {
    const size_t len = std::strlen(name);
    int hit = -1, hits = 0;
    for (int i = 0; i < n; i++) {
        const char* s = at(i);
        if (!s) continue;
        if (std::strcmp(s, name) == 0) return i;
        if (abbrev && std::strncmp(s, name, len) == 0 && ++hits == 1) hit = i;
    }
    if (hits > 1) return -error2(4, name);
    return hits == 1 ? hit : -1;
}
// Installs the matrix opcodes, r()/e()/s()/return() and coefficient references.
void matrix_register();

}  // namespace dorir
