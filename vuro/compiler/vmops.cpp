// Handlers of the Vuro instructions that are not operators (layouts in vmopcodes.h): loads of
// literals and frame slots, locals and defaults of optional arguments, references, structure
// members, increments, built-in calls, line numbers, assertions on types and shapes, the truth
// test of conditions and the run-time lookups; with the walkers that know the length of every
// instruction. Each handler reads its operands through m_rt.pc (every read advances it) and
// reports failure only through m_xrc.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/vartype.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/vlibpath.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/voview.h"

namespace dorir {

// Carries out the instructions that load, check, look up and adjust values, as handlers that share
// m_rt, the value stack at m_stak and the error code m_xrc. A handler starts with m_rt.pc on its
// opcode and, when it succeeds without a jump, leaves it on the last word of the instruction,
// which operand() supports by stepping before it reads. A handler that writes a stack slot
// directly must count the new object before it releases the old one. The walkers measure
// instructions without running them, and the initialiser at the end binds handlers to opcodes.
static inline i32 operand() { return *++m_rt.pc; }

// ---- walkers ------------------------------------------------------------------------------------

int m_lofmop(const i32* ins) {
    const i32 op = ins[0];
    // A word that is no opcode counts as one word, which keeps a walker moving and the index
    // inside vop_layout.
    if (op < 0 || op >= VOP_COUNT) return 1;
    switch (vop_layout[op]) {
    case L1: return 1;
    case L2: return 2;
    case L3: return 3;
    case L4: return 4;
    case LNAME2: return ins[1] + 2;
    case LNAME3: return ins[2] + 3;
    case LNAME5: return ins[4] + 5;
    }
    return 1;
}

// Clears the lookup caches that opfindf writes into the code. The walk starts at word 2 and goes
// by instruction lengths, so an operand that happens to equal V_opfindf is not mistaken for the
// instruction.
void m_cleanpgm(i32* code, int length) {
    for (int i = 2; i < length;) {
        const i32 op = code[i];
        // The literal pools hold data whose words could look like opcodes, so the walk ends where
        // they begin.
        if (op == V_OP_DBLPOOL || op == V_OP_STRPOOL) return;
        // Word 1 is the clock and words 2 and 3 hold the cached pointer; the name from word 4 on
        // must stay for the next lookup.
        if (op == V_opfindf && i + 3 < length) code[i + 1] = code[i + 2] = code[i + 3] = 0;
        const int n = m_lofmop(code + i);
        // A count of -2 in an LNAME2 instruction makes the length 0, and without this test the
        // loop would not end.
        if (n <= 0) return;
        i += n;
    }
}

// The caller must leave pc on the word before the count; on return it is on the last word of the
// name. At most NAME_CAP - 1 bytes are taken, however large the count.
void m_xeqldstr(std::span<char> buffer) {
    const i32 n = operand();
    const i32* words = m_rt.pc + 1;
    const size_t bytes = static_cast<size_t>(n > 0 ? n : 0) * 4;
    copyz(buffer, std::string_view(reinterpret_cast<const char*>(words), std::min(bytes, NAME_CAP - 1)));
    m_rt.pc += n;
}

const char* viname(const char* name) { return name && name[0] ? name : "<tmp>"; }

// The shape numbers are those isofshape passes: 1 scalar, 3 rowvector, 4 colvector, 5 void. Any
// other gives the general conformability error.
int errofshape(int organisation) {
    switch (organisation) {
    case 1: return 3204;
    case 3: return 3202;
    case 4: return 3203;
    case 5: return 3258;
    default: return 3200;
    }
}

// ---- pushes of new values ----------------------------------------------------------------------

static void pushnew(mmatdf* m) {
    if (m) m_push(m);
}

static void opnoop() { m_xrc = 3997; }

static void opldmat() { m_push(m_rt.frame[operand()]); }

static double litat(i32 w) {
    double x;
    // A literal takes two code words that need not lie on an 8-byte boundary, so its bytes are
    // copied and not read through a double pointer.
    std::memcpy(&x, m_ops + w, sizeof x);
    return x;
}

static void opldlit() { pushnew(m_mktsmatsto(litat(operand()))); }

static void opldilit() {
    const double x = litat(operand());
    mmatdf* m = m_mkmat(m_tname, MT_COMPLEX, 1, 1);
    if (!m) return;
    m_dbl(m)[0] = 0.0;
    m_imag(m)[0] = x;
    m_push(m);
}

static void opldstr() {
    // The operand is the index of the count word, so the text starts one word further on. Its
    // length comes from the NUL, which leaves out the padding of the last word.
    const char* text = reinterpret_cast<const char*>(m_ops + operand() + 1);
    pushstr(text, static_cast<long>(std::strlen(text)));
}

static void opld0() { pushnew(m_mktsmatsto(0.0)); }
static void opld1() { pushnew(m_mktsmatsto(1.0)); }
static void opldmiss() { pushnew(m_mktsmatsto(misval)); }
static void opldnull() { pushnew(m_mkmat(m_tname, MT_POINTER, 1, 1)); }
static void opdup() { m_push(*m_stak); }

static void opstop() {
    opldvoid();
    // A pending error must survive: MX_RETURN over it would turn a failure into a normal return.
    if (m_xrc == 0) m_xrc = MX_RETURN;
}

// The operand is still read, or it would be run as the next opcode.
static void opelim() { operand(); }
static void oplibver() { m_rt.version = operand(); }

// ---- locals and optional arguments -------------------------------------------------------------

struct alcdf {
    i32 op;      // opcode
    i16 eltype;  // element type
    char shape;  // m 0 x 0, r 1 x 0, c 0 x 1, s 1 x 1
};

// One table serves two users: makelocal takes type and shape from it, and the initialiser at the
// end binds a handler to each opcode in it. Opcodes 37, 97 to 111 and 143 to 146 are plain locals;
// 122 to 137 and 147 to 149 are defaults of optional arguments. A new opcode of either kind needs
// a row here and must fall on the right side of the range test there.
static const alcdf alctab[] = {
    {37, MT_REAL, 'm'},     {97, MT_COMPLEX, 'm'},  {98, MT_STRING, 'm'},   {99, MT_REAL, 'r'},
    {100, MT_COMPLEX, 'r'}, {101, MT_STRING, 'r'},  {102, MT_REAL, 'c'},    {103, MT_COMPLEX, 'c'},
    {104, MT_STRING, 'c'},  {105, MT_REAL, 's'},    {106, MT_COMPLEX, 's'}, {107, MT_STRING, 's'},
    {108, MT_POINTER, 'm'}, {109, MT_POINTER, 'r'}, {110, MT_POINTER, 'c'}, {111, MT_POINTER, 's'},
    {143, MT_STRUCT, 'm'},  {144, MT_STRUCT, 'r'},  {145, MT_STRUCT, 'c'},  {146, MT_STRUCT, 's'},
    {122, MT_REAL, 'm'},    {123, MT_COMPLEX, 'm'}, {124, MT_STRING, 'm'},  {125, MT_REAL, 'r'},
    {126, MT_COMPLEX, 'r'}, {127, MT_STRING, 'r'},  {128, MT_REAL, 'c'},    {129, MT_COMPLEX, 'c'},
    {130, MT_STRING, 'c'},  {131, MT_REAL, 's'},    {132, MT_COMPLEX, 's'}, {133, MT_STRING, 's'},
    {134, MT_POINTER, 'm'}, {135, MT_POINTER, 'r'}, {136, MT_POINTER, 'c'}, {137, MT_POINTER, 's'},
    {147, MT_STRUCT, 'm'},  {148, MT_STRUCT, 'r'},  {149, MT_STRUCT, 'c'},
};

// Makes the local named at pc (type and shape of opcode op), stamped with the call level.
static void makelocal(int op) {
    char name[40];
    m_xeqldstr(name);
    const alcdf* a = nullptr;
    for (const alcdf& e : alctab)
        if (e.op == op) a = &e;
    if (!a) {
        m_xrc = 3997;
        return;
    }
    const int rows = a->shape == 'r' || a->shape == 's' ? 1 : 0;
    const int cols = a->shape == 'c' || a->shape == 's' ? 1 : 0;
    mmatdf* m = m_mkmat(name, a->eltype, rows, cols);
    if (!m) return;
    m->level = m_rt.level;
    m->refcnt = 0;
    if (a->shape == 's' && (a->eltype == MT_REAL || a->eltype == MT_COMPLEX)) {
        m_dbl(m)[0] = misval;
        if (a->eltype == MT_COMPLEX) m_imag(m)[0] = misval;
    }
    m_push(m);
}

static void opalc() { makelocal(*m_rt.pc); }

static void opolc() {
    // Saved before operand() moves pc off the opcode, since makelocal needs it to find the row.
    const int op = *m_rt.pc;
    const i32 position = operand();
    // The argument was passed, so no default is made, but the name is still read to bring pc to
    // the end of the instruction. For position 3, two arguments give a default and three do not.
    if (m_rt.nargs >= position) {
        char skip[40];
        m_xeqldstr(skip);
        return;
    }
    makelocal(op);
}

// ---- argument counts ----------------------------------------------------------------------------

void opargerror(int n) { m_custom_xeqerrf(3001, "expected %d arguments but received %d", n, m_rt.nargs); }

static void oparg2() {
    const i32 lo = operand();
    const i32 hi = operand();
    if (m_rt.nargs < lo || m_rt.nargs > hi)
        m_custom_xeqerrf(3001, "expected %d to %d arguments but received %d", lo, hi, m_rt.nargs);
}

// ---- references ---------------------------------------------------------------------------------

static void opref() {
    mmatdf* v = *m_stak;
    mmatdf* p = m_mkmat(m_tname, MT_POINTER, 1, 1);
    if (!p) return;
    m_ptr(p)[0] = v;
    // The pointer takes its count on v before the stack's count is released below; the other order
    // could free a temporary that p still points to. p is counted by hand because the slot is
    // written without m_push.
    v->refcnt++;
    p->refcnt++;
    *m_stak = p;
    m_release(v);
}

static void opderef() {
    mmatdf* p = *m_stak;
    if (!vo_ismat(p)) {
        m_xrc = 3102;
        return;
    }
    if (p->eltype != MT_POINTER) {
        m_xrc = 3257;
        return;
    }
    if (p->rows != 1 || p->cols != 1) {
        m_xrc = 3204;
        return;
    }
    mmatdf* t = m_ptr(p)[0];
    if (!t) {
        m_xrc = 3010;
        return;
    }
    // Counted before p is released, as p may hold the last count on its target.
    t->refcnt++;
    *m_stak = t;
    m_release(p);
}

static void opsstomat() {
    mmatdf* d = m_stak[0];
    mmatdf* v = m_stak[-1];
    if (d == v) {
        if (d->view != VW_ARRAY && cpymat(d, d, 0)) return;
        m_pop();
        return;
    }
    // Only the stack holds d, so it is a temporary and a value stored in it would be lost.
    if (d->refcnt <= 1) {
        m_xrc = 3011;
        return;
    }
    if (cpymat(d, v, 1)) return;
    // The lower slot takes d with a count of its own before the pop gives up the upper one.
    d->refcnt++;
    m_stak[-1] = d;
    m_release(v);
    m_pop();
}

// ---- members of structures --------------------------------------------------------------------

// Member m of structure s (its first instance), or null after 3259.
static mmatdf* member(const mmatdf* s, int m) {
    if (!vo_ismat(s) || s->eltype != MT_STRUCT || s->rows < 1 || s->cols < 1) {
        m_xrc = 3259;
        return nullptr;
    }
    // A structure matrix holds a pointer to its instance, and the instance is a pointer matrix
    // with one element per member, numbered from 0.
    const mmatdf* inst = m_ptr(s)[0];
    if (!inst || inst->eltype != MT_POINTER || m < 0 || m >= m_nel(inst) || !m_ptr(inst)[m]) {
        m_xrc = 3259;
        return nullptr;
    }
    return m_ptr(inst)[m];
}

static void opdrill() {
    mmatdf* s = *m_stak;
    mmatdf* mem = member(s, operand());
    if (!mem) return;
    mem->refcnt++;
    *m_stak = mem;
    m_release(s);
}

static void opldmatd() {
    mmatdf* s = m_rt.frame[operand()];
    if (mmatdf* mem = member(s, operand())) m_push(mem);
}

static void opldmatdd() {
    mmatdf* s = m_rt.frame[operand()];
    mmatdf* mem = member(s, operand());
    // Read before the null test, so pc ends on the last word whether or not the first member was
    // found.
    const i32 m2 = operand();
    if (!mem) return;
    if (mmatdf* mem2 = member(mem, m2)) m_push(mem2);
}

// ---- increments -------------------------------------------------------------------------------

static bool steppable(const mmatdf* v) {
    if (!vo_ismat(v)) {
        m_xrc = 3102;
        return false;
    }
    if (v->view != VW_ARRAY) {
        m_xrc = 3103;
        return false;
    }
    if (v->eltype != MT_REAL) {
        m_xrc = 3253;
        return false;
    }
    return true;
}

static void prestep(double by) {
    mmatdf* v = *m_stak;
    if (steppable(v)) m_dbl(v)[0] += by;
}

static void poststep(double by) {
    mmatdf* v = *m_stak;
    if (!steppable(v)) return;
    // Made before the change, so a failed allocation leaves the variable as it was. With 5 in v,
    // v++ leaves 5 on the stack and 6 in v.
    mmatdf* old = m_mktsmatsto(m_dbl(v)[0]);
    if (!old) return;
    m_dbl(v)[0] += by;
    old->refcnt++;
    *m_stak = old;
    m_release(v);
}

static void opincs() { prestep(1.0); }
static void opdecs() { prestep(-1.0); }
static void opdincs() { poststep(1.0); }
static void opddecs() { poststep(-1.0); }

// ---- built-in calls and line numbers --------------------------------------------------------

static void opbiltin() {
    const i32 slot = operand();
    const i32 n = operand();
    m_bihandler(slot)(n, slot);
    if (m_pollbreak() && m_xrc == 0) m_xrc = MX_BREAK;
}

static void oplinum() {
    const i32 line = operand();
    if (m_pollbreak())
        m_xrc = MX_BREAK;
    else
        m_rt.line = line;
}

static void biopcount(int nargs, int) {
    // Lets an error line name the built-in. It is cleared only on success, so after an error
    // m_xeqerr still finds it.
    m_xeqerrid = "opcount()";
    for (int i = 0; i < nargs; i++) m_pop();
    opldvoid();
    if (m_xrc == 0) m_xeqerrid = nullptr;
}

// ---- assertions ---------------------------------------------------------------------------------

static void fcnfails(const mmatdf* f, const char* word, int code) {
    m_custom_xeqerrf(code, "%s() does not return %s", f->name, word);
}

static void matfails(const mmatdf* m, const char* word, int code) {
    m_custom_xeqerrf(code, "%s[%d,%d] found where %s required", viname(m->name), m->rows, m->cols, word);
}

// The element-type assertions: a function passes on its declared type, a matrix on its own.
static void eltypeassert(bool (*fcnok)(int), bool (*matok)(int), const char* fword, const char* mword, int code) {
    const mmatdf* v = *m_stak;
    // In a function object cols holds the declared element type: 1 real, 2 string, 3 complex, and
    // 4, which only opisnumer accepts. A matrix has its type in eltype.
    if (vo_isfcn(v)) {
        if (!fcnok(v->cols)) fcnfails(v, fword, code);
    } else if (!matok(v->eltype)) {
        matfails(v, mword, code);
    }
}

static void opisstr() {
    eltypeassert([](int t) { return t == 2; }, [](int e) { return e == MT_STRING; }, "string", "string", 3254);
}
static void opisnumer() {
    eltypeassert([](int t) { return t == 1 || t == 3 || t == 4; },
                 [](int e) { return e == MT_REAL || e == MT_COMPLEX; }, "numeric", "real or complex", 3251);
}
static void opiscx() {
    eltypeassert([](int t) { return t == 3; }, [](int e) { return e == MT_COMPLEX; }, "complex", "complex", 3252);
}
static void opisreal() {
    eltypeassert([](int t) { return t == 1; }, [](int e) { return e == MT_REAL; }, "real", "real", 3253);
}

// A shape assertion; -1 for rows or cols means any number.
static void isofshape(int organisation, int rows, int cols, const char* word) {
    const mmatdf* v = *m_stak;
    const int code = errofshape(organisation);
    if (vo_isfcn(v)) {
        // A function object keeps its declared shape in eltype, not in rows and cols. A matrix x
        // of 2 x 1 under opisrvec gives 3202 with "x[2,1] found where rowvector required".
        if (v->eltype != organisation) fcnfails(v, word, code);
    } else if ((rows != -1 && v->rows != rows) || (cols != -1 && v->cols != cols)) {
        matfails(v, word, code);
    }
}

void opisscal() { isofshape(1, 1, 1, "scalar"); }
static void opisvoid() { isofshape(5, 0, 0, "void"); }
static void opiscvec() { isofshape(4, -1, 1, "colvector"); }
static void opisrvec() { isofshape(3, 1, -1, "rowvector"); }

static void opisvec() {
    const mmatdf* v = *m_stak;
    if (vo_isfcn(v)) {
        if (v->eltype < 2 || v->eltype > 4) fcnfails(v, "vector", 3201);
    } else if (v->rows != 1 && v->cols != 1) {
        matfails(v, "vector", 3201);
    }
}

static void opisfcn() {
    const mmatdf* v = *m_stak;
    if (!vo_isfcn(v)) m_custom_xeqerrf(3101, "%s not a function", viname(v->name));
}

void ismaterr() { m_custom_xeqerrf(3102, "%s not a matrix", viname((*m_stak)->name)); }

// ---- truth test ---------------------------------------------------------------------------------

static void optst0() {
    const i32 target = operand();
    const mmatdf* v = *m_stak;
    if (!vo_ismat(v)) {
        m_xrc = 3102;
        return;
    }
    if (v->rows != 1 || v->cols != 1) {
        m_xrc = 3204;
        return;
    }
    bool isfalse;
    switch (v->eltype) {
    case MT_REAL: isfalse = m_realel(v, 0) == 0.0; break;
    case MT_COMPLEX: isfalse = m_dbl(v)[0] == 0.0 && m_imag(v)[0] == 0.0; break;
    case MT_POINTER:
    case MT_STRUCT: isfalse = m_ptr(v)[0] == nullptr; break;
    default: m_xrc = 3250; return;
    }
    // The truth value is taken before this pop, which may free v.
    m_pop();
    // One word short of the target, since the step to the next instruction adds one: target 40
    // leaves pc on word 39.
    if (isfalse) m_rt.pc = m_ops + target - 1;
}

// ---- run-time lookup ------------------------------------------------------------------------

mmatdf* emo_find(const char* name, int kind) {
    if (kind == DM_VUROFCN) {
        // A function neither in memory nor built in may be in a library or an object file.
        mfcndf* f = vo_findfcn(name, m_rt.privlookup ? sys_pgmclass : "");
        // A stop ends the search without trying m_autoload, and the callers test stopflag to tell
        // it from a name not found.
        return f || stopflag ? f : m_autoload(name);
    }
    return m_rt.level == 0 ? findlvl0mat(name) : findglobalmat(name);
}

static int xcltodt(int cls) { return cls == 2 ? DM_VUROFCN : DM_VUROMAT; }

static void opfind() {
    const i32 cls = operand();
    char name[40];
    m_xeqldstr(name);
    mmatdf* m = emo_find(name, xcltodt(cls));
    if (!m) {
        if (stopflag) {
            m_xrc = MX_BREAK;
            return;
        }
        // An absent name of class 1 gets a new real 0 x 0 matrix; for other classes it is error
        // 3499.
        if (cls != 1) {
            m_custom_xeqerrf(3499, "%s%s not found", name, cls == 2 ? "()" : "");
            return;
        }
        m = m_mkmat(name, MT_REAL, 0, 0);
        if (!m) return;
    }
    if (m_push(m) && m_pollbreak()) m_xrc = MX_BREAK;
}

static void opfindf() {
    i32* ins = m_rt.pc;
    mfcndf* f = nullptr;
    // The cached pointer counts only while the stored clock equals m_sysclock; after that the name
    // is looked up again. With a name of two words a hit sets pc to ins + 6, the last of the seven
    // words.
    if (ins[1] == m_sysclock) {
        std::memcpy(&f, ins + 2, sizeof f);
        m_rt.pc = ins + 4 + ins[4];  // past the name
    } else {
        m_rt.pc = ins + 3;
        char name[40];
        m_xeqldstr(name);
        f = emo_find(name, DM_VUROFCN);
        if (!f) {
            if (stopflag)
                m_xrc = MX_BREAK;
            else
                m_custom_xeqerrf(3499, "%s() not found", name);
            return;
        }
        ins[1] = m_sysclock;
        std::memcpy(ins + 2, &f, sizeof f);
    }
    if (m_push(f) && m_pollbreak()) m_xrc = MX_BREAK;
}

static void opextern() {
    const i32 code = operand();
    char name[40];
    m_xeqldstr(name);
    mmatdf* m = emo_find(name, DM_VUROMAT);
    if (!m) {
        if (stopflag) {
            m_xrc = MX_BREAK;
            return;
        }
        // The code is type * 256 + shape: 261 is 1 and 5, a real 1 x 1 set to missing, and 516 is
        // 2 and 4, a complex 0 x 1. A type other than 1 to 3 becomes pointer.
        const int e = code / 256;
        const int eltype = e == 1 ? MT_REAL : e == 2 ? MT_COMPLEX : e == 3 ? MT_STRING : MT_POINTER;
        const int shape = code % 256;
        const int rows = shape == 5 || shape == 2 || shape == 3 ? 1 : 0;
        const int cols = shape == 5 || shape == 4 ? 1 : 0;
        m = m_mkglobalmat(name, eltype, rows, cols);
        if (!m) return;
        if (rows == 1 && cols == 1 && (eltype == MT_REAL || eltype == MT_COMPLEX)) {
            m_dbl(m)[0] = misval;
            if (eltype == MT_COMPLEX) m_imag(m)[0] = misval;
        }
    }
    if (m_push(m) && m_pollbreak()) m_xrc = MX_BREAK;
}

// ---- the table ----------------------------------------------------------------------------------

static const bool installed = [] {
    m_setop(V_opnoop, opnoop);
    m_setop(V_opldmat, opldmat);
    m_setop(V_opldlit, opldlit);
    m_setop(V_opldilit, opldilit);
    m_setop(V_opldstr, opldstr);
    m_setop(V_opld0, opld0);
    m_setop(V_opld1, opld1);
    m_setop(V_opldmiss, opldmiss);
    m_setop(V_opldvoid, opldvoid);
    m_setop(V_opldnull, opldnull);
    m_setop(V_opdup, opdup);
    m_setop(V_opstop, opstop);
    m_setop(V_opelim, opelim);
    m_setop(V_oplibver, oplibver);
    // Opcode 146 still goes to opalc and 147 to opolc. The loop can read alctab because it is
    // defined earlier in the same file and so is initialised first.
    for (const alcdf& a : alctab) m_setop(a.op, a.op < 122 || (a.op >= 143 && a.op <= 146) ? opalc : opolc);
    m_setop(V_oparg2, oparg2);
    m_setop(V_opref, opref);
    m_setop(V_opderef, opderef);
    m_setop(V_opsstomat, opsstomat);
    m_setop(V_opdrill, opdrill);
    m_setop(V_opldmatd, opldmatd);
    m_setop(V_opldmatdd, opldmatdd);
    m_setop(V_opincs, opincs);
    m_setop(V_opdecs, opdecs);
    m_setop(V_opdincs, opdincs);
    m_setop(V_opddecs, opddecs);
    m_setop(V_opbiltin, opbiltin);
    m_setop(V_oplinum, oplinum);
    m_setop(V_opisstr, opisstr);
    m_setop(V_opisnumer, opisnumer);
    m_setop(V_opiscx, opiscx);
    m_setop(V_opisreal, opisreal);
    m_setop(V_opisvec, opisvec);
    m_setop(V_opisvoid, opisvoid);
    m_setop(V_opiscvec, opiscvec);
    m_setop(V_opisrvec, opisrvec);
    m_setop(V_opisfcn, opisfcn);
    m_setop(V_optst0, optst0);
    m_setop(V_opfind, opfind);
    m_setop(V_opfindf, opfindf);
    m_setop(V_opextern, opextern);
    m_setbi(BI_OPCOUNT, biopcount);
    return true;
}();

static const resetter reset_here({});

}  // namespace dorir
