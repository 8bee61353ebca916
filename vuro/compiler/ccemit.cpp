// Code emission of the Vuro compiler: the workspace of one compilation, the symbol table, the
// primitives that append code words, the fixup table that remembers which words hold addresses,
// tags and literal references, the branch tags, the literal pools, the layout of every program
// and the prologue that binds arguments, locals and externals, and the storing of the finished
// program as a function object.
//
// Layout of a program (word indexes):
//   0        1010, the code format
//   1        the version of the compiling context (at least 900)
//   2-3      jump to the prologue
//   4 ...    the body (a statement, or a function), then opstop
//   prologue argument checks, locals and externals, structure-scalar locals, jump back to 4
//   then     the double-literal block (38, count, doubles) and the string block (39, count, strings)
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/rc.h"
#include "engine/base/reset.h"
#include "engine/base/version.h"
#include "engine/output/spout.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/cc.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/vosettings.h"

namespace dorir {

ccworkdf* ccw = nullptr;
// initpgm recomputes this for each compilation. mop_add and mop_sto both stop with "program too
// long" rather than write past it.
int m_maxpgmsize = 0;
int m_linenum = 1;

// ---- the symbol table --------------------------------------------------------------------------

vsymdf& sym(int k) { return ccw->syms[k]; }
int nsyms() { return ccw->nsym; }

// Matches name and class together, so a function and a variable may share a name and still be two
// symbols. Returns the index, or -1.
int symfindu(const char* name, int cls) {
    for (int i = 0; i < ccw->nsym; i++)
        if (ccw->syms[i].cls == cls && std::strcmp(ccw->syms[i].name, name) == 0) return i;
    return -1;
}

// A variable's name can be held under either of two classes, SY_VAR or SY_READ. A lookup in one
// falls back to the other, so that kv_findoradd does not give the same variable a second slot.
// Functions have no such fallback.
int kv_find(const char* name, int cls) {
    int k = symfindu(name, cls);
    if (k >= 0) return k;
    if (cls == SY_VAR) return symfindu(name, SY_READ);
    if (cls == SY_READ) {
        k = symfindu(name, SY_VAR);
        // A read of a variable that was set without a plain assignment, as x[1] = y does, turns
        // its symbol into SY_READ. After x = y the assigned flag is on and the class stays SY_VAR.
        // The choice reaches the program: for a statement's externals the class is the operand of
        // V_opfind.
        if (k >= 0 && !ccw->syms[k].assigned) ccw->syms[k].cls = SY_READ;
        return k;
    }
    return -1;
}

// Appends the symbol and returns its index. Emitted loads, stores and calls carry that index as
// their slot number, so symbols must not be moved or removed once code refers to them.
int kv_add(const char* name, int cls, int storage) {
    if (kv_find(name, cls) >= 0) cc_errorf("symbol %s multiply defined", name);
    if (ccw->nsym >= SYM_MAX) cc_error("no room to add more symbols");
    vsymdf& s = ccw->syms[ccw->nsym];
    s = vsymdf{};
    std::snprintf(s.name, sizeof s.name, "%s", name);
    s.cls = static_cast<u8>(cls);
    s.storage = static_cast<u8>(storage);
    s.type = mtyp_add(ET_TRANS, OR_MATRIX, 0);
    return ccw->nsym++;
}

// Mark 1 records a set, mark 2 a use; an unknown name is created as external. usedbefore follows
// the order of compilation, not of execution: a use compiled while set is still 0 turns it on, and
// a later set does not clear it.
int kv_findoradd(const char* name, int cls, int mark) {
    int k = kv_find(name, cls);
    if (k < 0) k = kv_add(name, cls, SC_EXTERNAL);
    vsymdf& s = ccw->syms[k];
    if (mark == 1) s.set = 1;
    if (mark == 2) {
        s.used = 1;
        if (!s.set) s.usedbefore = 1;
    }
    return k;
}

void symiscr(int k) { ccw->syms[k].assigned = 1; }

// ---- emission -----------------------------------------------------------------------------------

int pc_now() { return ccw->pgm.nwords; }

void mop_add(i32 word) {
    // The code vector has m_maxpgmsize elements from the start, so this test is also the bounds
    // check of the write below.
    if (ccw->pgm.nwords >= m_maxpgmsize) cc_error("program too long");
    ccw->code[static_cast<size_t>(ccw->pgm.nwords++)] = word;
}

void mop_add_paddr(i32 address) { mop_add(address); }
void mop_add_saddr(i32 slot) { mop_add(slot); }

void mop_sto(const void* bytes, int length) {
    // Rounds up to whole words: 5 bytes take (5 + 3) / 4 = 2 words. All of them are cleared before
    // the copy, so the spare bytes of the last word are zero.
    const int nw = (length + 3) / 4;
    if (ccw->pgm.nwords + nw > m_maxpgmsize) cc_error("program too long");
    i32* dst = &ccw->code[static_cast<size_t>(ccw->pgm.nwords)];
    std::memset(dst, 0, static_cast<size_t>(nw) * 4);
    std::memcpy(dst, bytes, static_cast<size_t>(length));
    ccw->pgm.nwords += nw;
}

void mop_add_str(const char* text) {
    // The terminating zero counts. For abc that is 4 bytes, emitted as the count 1 and one word;
    // abcd needs 5 bytes, emitted as the count 2 and two words.
    const int n = static_cast<int>(std::strlen(text)) + 1;
    mop_add((n + 3) / 4);
    mop_sto(text, n);
}

// Overwrites a word that is already emitted. Forward jumps use it: they emit 0 as the operand and
// fill in the target once pc_now() has reached it.
void mop_fix_paddr(int position, i32 value) { ccw->code[static_cast<size_t>(position)] = value; }

// ---- fixups and tags ------------------------------------------------------------------------------

static void fu_ref(u8 kind) {
    if (ccw->nfix >= FIXUP_MAX) cc_error("fixup table full");
    // This is the position of the word about to be emitted, so a fu_ref call must come directly
    // before the mop_add of the operand it describes.
    ccw->fixpos[ccw->nfix] = ccw->pgm.nwords;
    ccw->fixkind[ccw->nfix] = kind;
    ccw->nfix++;
}

void fu_refadr() { fu_ref(FU_ADDR); }
void fu_refdlit() { fu_ref(FU_DLIT); }
void fu_refslit() { fu_ref(FU_SLIT); }
void fu_reftag() { fu_ref(FU_TAG); }

// A null or empty name makes an anonymous tag, which findtag skips and which is reached only
// through the index returned. Names stop at 7 characters because an entry of tagname has 8 bytes.
// The address stays TAG_NONE until fu_settagadr.
int fu_crtag(const char* name) {
    if (ccw->ntag >= TAG_MAX) cc_error("too many branch points");
    if (name && std::strlen(name) > 7) cc_errorf("%s:  tag name too long", name);
    const int t = ccw->ntag++;
    ccw->tagaddr[t] = TAG_NONE;
    std::snprintf(ccw->tagname[t], sizeof ccw->tagname[t], "%s", name ? name : "");
    return t;
}

int findtag(const char* name) {
    if (!name) return TAG_NONE;
    for (int t = 0; t < ccw->ntag; t++)
        if (ccw->tagname[t][0] && std::strcmp(ccw->tagname[t], name) == 0) return t;
    return TAG_NONE;
}

int fu_find_or_cr_tag(const char* name) {
    const int t = findtag(name);
    return t != TAG_NONE ? t : fu_crtag(name);
}

// Binds the tag to the next word to be emitted. A tag can be bound once only; jumps to it may be
// emitted before or after, since fu_fixtags resolves them at the end.
void fu_settagadr(int tag) {
    if (ccw->tagaddr[tag] != TAG_NONE) {
        if (ccw->tagname[tag][0]) cc_errorf("%s:  tag multiply defined", ccw->tagname[tag]);
        cc_error("system failure:  redefined tag");
    }
    ccw->tagaddr[tag] = ccw->pgm.nwords;
}

// Up to here a word marked FU_TAG holds a tag index. It is replaced by the tag's address and its
// entry becomes FU_ADDR, so a repeated pass would not translate an address as though it were an
// index.
void fu_fixtags() {
    for (int i = 0; i < ccw->nfix; i++) {
        if (ccw->fixkind[i] != FU_TAG) continue;
        i32& w = ccw->code[static_cast<size_t>(ccw->fixpos[i])];
        const int tag = w;
        if (ccw->tagaddr[tag] == TAG_NONE) {
            if (ccw->tagname[tag][0]) cc_errorf("%s undefined tag", ccw->tagname[tag]);
            cc_error("system error:  UDpaddr");
        }
        w = ccw->tagaddr[tag];
        ccw->fixkind[i] = FU_ADDR;
    }
}

// ---- literals ---------------------------------------------------------------------------------

int m_litaddd(double value) {
    // Equal values share one entry, so 2.5 + 2.5 takes one of the DLIT_MAX places. The index
    // returned goes into the code only for the time being; insert_literals replaces it with the
    // address of the value.
    for (int i = 0; i < ccw->ndlit; i++)
        if (ccw->dlit[i] == value) return i;
    if (ccw->ndlit >= DLIT_MAX) cc_error("no room to add more double literals");
    ccw->dlit[ccw->ndlit] = value;
    return ccw->ndlit++;
}

int m_litadds(const std::string& text) {
    for (size_t i = 0; i < ccw->slit.size(); i++)
        if (ccw->slit[i] == text) return static_cast<int>(i);
    if (static_cast<int>(ccw->slit.size()) >= SLIT_MAX) cc_error("too many string literals");
    ccw->slit.push_back(text);
    return static_cast<int>(ccw->slit.size()) - 1;
}

// Points every reference of kind to literal index at address.
static void fu_reflit(int index, u8 kind, int address) {
    for (int i = 0; i < ccw->nfix; i++) {
        // Word 0 of a program is the format code, so an entry with position 0 cannot stand for a
        // literal reference.
        if (ccw->fixkind[i] != kind || ccw->fixpos[i] == 0) continue;
        i32& w = ccw->code[static_cast<size_t>(ccw->fixpos[i])];
        if (w != index) continue;
        w = address;
        // Takes the patched word out of later rounds. Otherwise a reference to literal 0 that had
        // become address 12 would be mistaken for literal 12 and patched again.
        ccw->fixkind[i] = FU_DONE;
    }
}

// Runs after the optimiser, because the addresses written here must be final. Padding brings the
// double block to an even word; its opcode and count take two words, so the doubles start on an
// even word too, a multiple of 8 bytes from the start. With 41 words emitted, one pad makes 42,
// the opcode is word 42, the count word 43 and the first double words 44 and 45.
static void insert_literals() {
    if (ccw->ndlit > 0) {
        while (ccw->pgm.nwords % 2) mop_add(V_OP_PAD);
        mop_add(V_OP_DBLPOOL);
        mop_add(ccw->ndlit);
        for (int i = 0; i < ccw->ndlit; i++) {
            fu_reflit(i, FU_DLIT, ccw->pgm.nwords);
            mop_sto(&ccw->dlit[i], 8);
        }
    }
    if (!ccw->slit.empty()) {
        mop_add(V_OP_STRPOOL);
        mop_add(static_cast<i32>(ccw->slit.size()));
        for (size_t i = 0; i < ccw->slit.size(); i++) {
            // A string reference leads to the count word that mop_add_str writes first, not to the
            // text itself.
            fu_reflit(static_cast<int>(i), FU_SLIT, ccw->pgm.nwords);
            mop_add_str(ccw->slit[i].c_str());
        }
    }
}

void addlinenum() {
    if (!m_lnumflg) return;
    mop_add(V_oplinum);
    mop_add(m_linenum);
}

// Emits at most two checks, organisation before element type. A matrix adds no check of the first
// kind; transmorphic, pointer and struct codes add none of the second.
void op_tyassert(int eltype, int org) {
    switch (org) {
    case OR_SCALAR: mop_add(V_OP_ISSCAL); break;
    case OR_VECTOR: mop_add(V_opisvec); break;
    case OR_ROWVECTOR: mop_add(V_opisrvec); break;
    case OR_COLVECTOR: mop_add(V_opiscvec); break;
    case OR_VOID: mop_add(V_opisvoid); break;
    default: break;
    }
    switch (eltype) {
    case ET_REAL: mop_add(V_opisreal); break;
    case ET_STRING: mop_add(V_opisstr); break;
    case ET_COMPLEX: mop_add(V_opiscx); break;
    case ET_NUMERIC: mop_add(V_opisnumer); break;
    default: break;
    }
}

// ---- the prologue ------------------------------------------------------------------------------

// The local-creation (optional false) or default (optional true) instruction of a type.
static int alcop(int t, bool optional) {
    const mtypdf& ty = mtyp(t);
    int col;  // 0 real-like, 1 string, 2 complex, 3 pointer, 4 struct
    switch (ty.code) {
    case ET_TRANS:
    case ET_REAL:
    case ET_NUMERIC: col = 0; break;
    case ET_STRING: col = 1; break;
    case ET_COMPLEX: col = 2; break;
    case ET_POINTER: col = 3; break;
    case ET_STRUCT: col = 4; break;
    default: cc_error(optional ? "sysfail o42" : "sysfail 42");
    }
    int row;  // 0 matrix or void, 1 scalar, 2 vector or rowvector, 3 colvector
    switch (ty.org) {
    case OR_MATRIX:
    case OR_VOID: row = 0; break;
    case OR_SCALAR: row = 1; break;
    case OR_VECTOR:
    case OR_ROWVECTOR: row = 2; break;
    case OR_COLVECTOR: row = 3; break;
    default: cc_error(optional ? "sysfail o43" : "sysfail 43");
    }
    // Both tables are read by organisation row and element column. A string colvector is row 3,
    // column 1, which gives 104 to create a local and 130 to default an optional argument.
    static const int alc[4][5] = {{37, 98, 97, 108, 143}, {105, 107, 106, 111, 146}, {99, 101, 100, 109, 144},
                                  {102, 104, 103, 110, 145}};
    static const int olc[4][5] = {{122, 124, 123, 134, 147}, {131, 133, 132, 137, -1}, {125, 127, 126, 135, 148},
                                  {128, 130, 129, 136, 149}};
    if (!optional) return alc[row][col];
    // The only -1 in olc is at the scalar row and struct column, so this branch is taken for an
    // optional struct scalar and nothing else.
    if (olc[row][col] < 0) {
        cc_errkdm("{p 0 4 2}\n");
        cc_errkdm("struct scalars may not be received as optional arguments.{break}\n");
        cc_errkdm("Remove the qualifier -scalar- from the argument's declaration.\n");
        cc_errkdm("Now, if the argument is not passed, you will receive a 0 x 0\n");
        cc_errkdm("struct and, if necessary, you can allocate it yourself.\n");
        cc_errkdm("{p_end}\n");
        cc_abort();
    }
    return olc[row][col];
}

static void insert_argument_processing() {
    const vpgmdf& p = ccw->pgm;
    // Relies on the arguments being symbols 0 to nargs - 1. With optional arguments, firstopt and
    // nargs are followed by an opcode, a number counted from 1 and a name for each of them:
    // firstopt 1 and nargs 3 list arguments 2 and 3.
    if (p.firstopt < 0) {
        mop_add(V_OP_NARGS);
        mop_add(p.nargs);
    } else {
        mop_add(V_oparg2);
        mop_add(p.firstopt);
        mop_add(p.nargs);
        for (int i = p.firstopt; i < p.nargs; i++) {
            if (sym(i).cls == SY_FCN) cc_error("function arguments cannot be optional");
            mop_add(alcop(sym(i).type, true));
            mop_add(i + 1);
            mop_add_str(sym(i).name);
        }
    }
    // Each argument is loaded only to be checked and is popped again, so this part leaves nothing
    // on the stack.
    for (int i = 0; i < p.nargs; i++) {
        mop_add(V_OP_LOAD);
        mop_add_saddr(i);
        mop_add(sym(i).cls == SY_FCN ? V_opisfcn : V_OP_ISMAT);
        op_tyassert(mtyp(sym(i).type).code, mtyp(sym(i).type).org);
        mop_add(V_OP_POP);
    }
}

// The type word of opextern: 256 x element code + organisation code.
static int externword(int t) {
    const mtypdf& ty = mtyp(t);
    // A void type gets 257, the same word as a real matrix.
    if (ty.org == OR_VOID) return 256 + 1;
    int e;
    switch (ty.code) {
    case ET_STRING: e = 3; break;
    case ET_COMPLEX: e = 2; break;
    case ET_POINTER:
    case ET_STRUCT: e = 4; break;
    case ET_TRANS:
    case ET_REAL:
    case ET_NUMERIC: e = 1; break;
    default: cc_error("sysfail 52");
    }
    int o;
    switch (ty.org) {
    case OR_SCALAR: o = 5; break;
    case OR_VECTOR: o = 2; break;
    case OR_ROWVECTOR: o = 3; break;
    case OR_COLVECTOR: o = 4; break;
    case OR_MATRIX: o = 1; break;
    default: cc_error("sysfail 53");
    }
    // A string rowvector gives 256 * 3 + 3 = 771.
    return 256 * e + o;
}

static bool isstructscalarlocal(const vsymdf& s) {
    return s.storage == SC_LOCAL && s.cls != SY_FCN && mtyp(s.type).code == ET_STRUCT && mtyp(s.type).org == OR_SCALAR;
}

static void add_structure_scalar_functions() {
    // Enters the function named after the structure for each local struct scalar. This has to
    // precede insert_stack_initilization, which then emits the V_opfindf for it. The table may
    // grow during the loop, but the new entries are external functions, which isstructscalarlocal
    // rejects.
    for (int i = ccw->pgm.nargs; i < ccw->nsym; i++)
        if (isstructscalarlocal(sym(i))) kv_findoradd(mtyp_structname(sym(i).type), SY_FCN, 2);
}

static void insert_stack_initilization(bool infcn) {
    // One instruction for each symbol after the arguments, in index order, because the body
    // already uses the index as the slot number. The order must stay that of the symbol table.
    for (int i = ccw->pgm.nargs; i < ccw->nsym; i++) {
        const vsymdf& s = sym(i);
        if (s.storage == SC_EXTERNAL) {
            if (s.cls == SY_FCN) {
                mop_add(V_opfindf);
                mop_add(0);
                mop_add(0);
                mop_add(0);
            } else if (infcn) {
                mop_add(V_opextern);
                mop_add(externword(s.type));
            } else {
                mop_add(V_opfind);
                mop_add(s.cls);
            }
            mop_add_str(s.name);
            op_tyassert(mtyp(s.type).code, mtyp(s.type).org);
        } else if (s.storage == SC_LOCAL) {
            mop_add(alcop(s.type, false));
            mop_add_str(s.name);
        } else {
            cc_error("system failure:  illegal storage class");
        }
    }
}

static void insert_call_structure_scalar_functions() {
    // Comes after all slots are set up, since the call and the store name them by index. The
    // search cannot fail: add_structure_scalar_functions has entered each name. The result is
    // stored in the local and then popped.
    for (int i = ccw->pgm.nargs; i < ccw->nsym; i++) {
        if (!isstructscalarlocal(sym(i))) continue;
        const int f = symfindu(mtyp_structname(sym(i).type), SY_FCN);
        mop_add(V_opcall);
        mop_add_saddr(f);
        mop_add(0);
        mop_add(V_OP_STOKEEP);
        mop_add_saddr(i);
        mop_add(V_OP_POP);
    }
}

// ---- one statement or function ---------------------------------------------------------------------

// A statement that begins with a type word or the word function defines a function.
static bool startsfunction() {
    switch (m_token) {
    case RW_FUNCTION:
    case RW_TRANSMORPHIC:
    case RW_REAL:
    case RW_STRING:
    case RW_COMPLEX:
    case RW_NUMERIC:
    case RW_POINTER:
    // cc_compile has already sent structure definitions to cc_structdef, so struct at this point
    // begins the result type of a function.
    case RW_STRUCT:
    case RW_MATRIX:
    case RW_SCALAR:
    case RW_VECTOR:
    case RW_ROWVECTOR:
    case RW_COLVECTOR:
    case RW_VOID: return true;
    default: return false;
    }
}

// The prologue follows the body in the code because it needs the complete symbol table, which
// exists only once the body is compiled. The jump at word 2 lets it run first all the same.
static void cc_istmt() {
    mop_add(1010);
    mop_add(vernum < 900 ? 900 : vernum);
    mop_add(V_OP_JUMP);
    fu_refadr();
    // This is 3, the operand of the jump. The body therefore starts at word 4, the constant that
    // the jump at the end of the prologue uses.
    const int prologuejump = pc_now();
    mop_add(0);
    const bool fcn = startsfunction();
    if (fcn) {
        addlinenum();
        cc_function();
    } else {
        cc_stmt();
    }
    // Keeps the body from running on into the prologue behind it.
    mop_add(V_opstop);
    mop_fix_paddr(prologuejump, pc_now());
    add_structure_scalar_functions();
    insert_argument_processing();
    if (fcn) function_warning_messages();
    insert_stack_initilization(fcn);
    insert_call_structure_scalar_functions();
    mop_add(V_OP_JUMP);
    fu_refadr();
    mop_add(4);
    fu_fixtags();
    // Belongs between fu_fixtags and insert_literals: the tags are addresses by now, while literal
    // operands still hold pool indexes. It is skipped when line numbers are emitted.
    if (m_optimise && !m_lnumflg) cc_optimize();
    insert_literals();
    if (!ccw->pgm.name[0]) name_istmt(ccw->pgm.name);
}

// ---- storing the program -------------------------------------------------------------------------

static mfcndf* m_mkfcn(int privok, const char* name, int nwords, int eltype, int org, const i32* code) {
    char istmt[16];
    // The program of a plain statement is never private, even while a class is set. A private
    // function is allocated under the class name and keeps its own name in f->name.
    const bool priv = privok && sys_pgmclass[0] && std::strcmp(name, name_istmt(istmt)) != 0;
    mfcndf* f = vo_allocfcn(priv ? sys_pgmclass : name, static_cast<u64>(nwords) * 4);
    if (!f) {
        keep lev(c_outlev, u8{3});
        std::string msg = std::string("cannot create ") + (priv ? std::string(sys_pgmclass) + "." : "") + name +
                          "():  insufficient memory\n";
        spout21(msg.c_str());
        return nullptr;
    }
    std::snprintf(f->name, sizeof f->name, "%s", name);
    f->flags = priv ? 1 : 0;
    // The fields have other meanings for a function: rows is the number of code words, cols the
    // element code of the result, and eltype its organisation.
    f->rows = nwords;
    f->cols = eltype;
    f->eltype = static_cast<i16>(org);
    f->view = 0;
    f->refcnt = 1;
    std::memcpy(f->data, code, static_cast<size_t>(nwords) * 4);
    return f;
}

static int cc_stofunc() {
    const mtypdf& r = mtyp(ccw->pgm.restype);
    const int eltype = r.code == ET_STRUCTDEF ? -1 : r.code;
    return m_mkfcn(1, ccw->pgm.name, ccw->pgm.nwords, eltype, r.org, ccw->code.data()) ? 0 : 1;
}

void cc_freeistmt() {
    if (mfcndf* f = find_istmt()) vo_freefcn(f);
}

// Points the compiler's globals at a new workspace and empties it; false without memory.
static bool initpgm(ccworkdf* w) {
    // Sized in words from macrolen: a macrolen of 4000 gives 1000 + 8000 = 9000.
    m_maxpgmsize = macrolen / 4 + 8000;
    try {
        w->code.assign(static_cast<size_t>(m_maxpgmsize), 0);
    } catch (const std::bad_alloc&) {
        keep lev(c_outlev, u8{3});
        spout21("insufficient memory\n");
        return false;
    }
    ccw = w;
    // The type table must be in place before mtyp_init and mtyp_add are called below.
    m_typtab = &w->typtab;
    m_linenum = 1;
    w->pgm = vpgmdf{};
    w->pgm.firstopt = -1;
    mtyp_init();
    w->pgm.restype = mtyp_add(ET_TRANS, OR_MATRIX, 1);
    // The stored program of the previous statement goes here, before anything is read, so it is
    // gone even if this compilation fails or finds an empty line.
    cc_freeistmt();
    return true;
}

// Ends the compilation: the workspace and the pending strings go.
struct ccscope {
    // In cc_compile the scope is declared after the workspace and so is destroyed first: ccw is
    // null before the memory it pointed to is freed. m_tokkey is an index into m_quoted and has to
    // be reset along with it.
    ~ccscope() {
        ccw = nullptr;
        m_typtab = nullptr;
        m_quoted.clear();
        m_tokkey = -1;
    }
};

// Returns 0 when the program is stored, 1 after an error and -1 for an empty line, in which case
// nothing is stored.
int cc_compile() {
    std::unique_ptr<ccworkdf> work;
    try {
        work = std::make_unique<ccworkdf>();
    } catch (const std::bad_alloc&) {
        keep lev(c_outlev, u8{3});
        spout21("insufficient memory\n");
        return 1;
    }
    ccscope scope;
    if (!initpgm(work.get())) return 1;
    try {
        m_gettok();
        intr_reset();
        vuro_state = 2;
        if (m_token == TK_EOL) {
            vuro_state = -1;
            return -1;
        }
        if (isstructdef()) {
            cc_structdef();
        } else {
            cc_istmt();
            if (m_pollbreak()) breakout();
        }
        c_outlev = 0;
        if (m_pollbreak()) breakout();
        vuro_state = -1;
        return cc_stofunc();
    } catch (const rcerror& e) {
        vuro_state = -1;
        // Leaving the command and the end of input concern the caller, so they travel on; other
        // errors of this type end here as 1. vuro_state is reset first, so it is -1 either way.
        if (m_exiting || e.rc == RC_ENDINPUT) throw;
        return 1;
    }
}

static const resetter reset_here({ccw, m_maxpgmsize, m_linenum});

}  // namespace dorir
