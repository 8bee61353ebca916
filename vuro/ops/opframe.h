// What every Vuro operator shares: operands on the Vuro stack (the left one below the top, the
// right one on top), the consumable operand (count 1, not a view: a temporary only its stack slot
// holds, which an operator may overwrite and return), the epilogues that put the result in the
// operands' place, the Break poll and the working memory of an operator. The element arithmetic
// is in vuro/compiler/vmarith.h.
#pragma once
#include <cstdlib>

#include "engine/base/base.h"
#include "engine/data/vartype.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vmarith.h"
#include "vuro/compiler/voview.h"

namespace dorir {

inline bool consumable(const mmatdf* m) { return m->refcnt == 1 && m->view == VW_ARRAY; }

// Closes an operator whose result is not one of its operands: both operands are released and
// the result takes their place.
void qppp(mmatdf* result);
// Closes a binary operator whose result may be one of its operands.
void ppp(mmatdf* result);
// Closes a unary operator: a new result replaces the operand on top (a consumed operand stays).
void op_unary(mmatdf* result);
// Releases the top n slots and puts result (a new object) in their place.
void op_replace(int n, mmatdf* result);
// One Break poll of an operator: true, with m_xrc 1, when Break is pending.
bool op_breakpoll();
// Both operands of a binary operator are matrices; else m_xrc 3102 and false.
bool op_bothmats();

// Real or complex: the element types arithmetic takes.
inline bool op_isnumeric(int eltype) { return eltype == MT_REAL || eltype == MT_COMPLEX; }

// Element k of a real or complex matrix (array, or real view) as a complex pair; a real element
// has imaginary part 0.
inline void op_cxel(const mmatdf* m, i64 k, double* re, double* im) {
    if (m->eltype == MT_COMPLEX) {
        *re = m_dbl(m)[k];
        *im = m_imag(m)[k];
    } else {
        *re = m_realel(m, k);
        *im = 0;
    }
}

// Elements an operator handles between two Break polls where its loops poll by blocks of rows.
constexpr i64 OP_POLLEVERY = 8192;

// Working memory of an operator, freed on every way out. get() is null after run-time error
// 3900 with its message.
template <class T>
class opwork {
  public:
    opwork() = default;
    opwork(const opwork&) = delete;
    opwork& operator=(const opwork&) = delete;
    ~opwork() { std::free(p_); }
    T* get(i64 n) {
        std::free(p_);
        p_ = static_cast<T*>(m_malloc(n > 0 ? static_cast<long>(n * static_cast<i64>(sizeof(T))) : 0));
        return p_;
    }
    T* data() const { return p_; }

  private:
    T* p_ = nullptr;
};

}  // namespace dorir
