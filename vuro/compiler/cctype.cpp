// The compile-time type table of one compilation and the operand-type rules of the expression
// compiler. A type is an index into the table; equal types share an entry where the builders
// find one, so types are compared with mtyp_isequal. What is allowed at compile time is only a
// first filter: transmorphic operands pass and are checked by the operators at run time.
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/base/reset.h"
#include "vuro/compiler/cc.h"

namespace dorir {

// Hands out type indexes and decides which operand types an operator accepts and what type its
// result has. All functions work on the one table behind m_typtab, which must point at storage
// before mtyp_init empties it and the builders append to it. The osc_ rules read the codes of
// their operands, end the compilation through the abort_ functions on a mismatch, and otherwise
// ask a builder for the index of the result. Entries are only appended, so an index stays good
// until the next mtyp_init.
mtyptabdf* m_typtab = nullptr;

// Resets the two counters and leaves the old contents in place. Indexes and name pointers obtained
// earlier must not be used afterwards, since new entries and names overwrite the same slots.
void mtyp_init() {
    m_typtab->count = 0;
    m_typtab->strused = 0;
}

const mtypdf& mtyp(int t) { return m_typtab->e[t]; }

const char* mtyp_structname(int t) {
    const mtypdf& e = m_typtab->e[t];
    return e.nameoff >= 0 ? m_typtab->pool + e.nameoff : "";
}

// Appends without looking for an equal entry, which is the callers' job. Target and name start at
// -1, meaning none; callers fill them in after the index is returned.
static int newentry(int code, int org, int fcnflag) {
    if (m_typtab->count >= MTYP_MAX) cc_error("no room to add more types");
    mtypdf& e = m_typtab->e[m_typtab->count];
    e.code = static_cast<u8>(code);
    e.org = static_cast<u8>(org);
    e.fcn = static_cast<u8>(fcnflag);
    e.pad = 0;
    e.target = -1;
    e.nameoff = -1;
    return m_typtab->count++;
}

int mtyp_add(int code, int org, int fcnflag) {
    // A pointer gets a new entry on each call, aimed at a transmorphic matrix. Because the entry
    // is not shared through this path, mtyp_replto can later retarget it without changing another
    // pointer type.
    if (code == ET_POINTER) {
        const int target = mtyp_add(ET_TRANS, OR_MATRIX, 0);
        const int t = newentry(code, org, fcnflag);
        m_typtab->e[t].target = target;
        return t;
    }
    for (int i = 0; i < m_typtab->count; i++) {
        const mtypdf& e = m_typtab->e[i];
        // Struct codes are kept out of the match because this comparison does not see names: two
        // structs with different names would otherwise fall together.
        if (e.code == code && e.org == org && e.fcn == fcnflag && e.code != ET_STRUCT && e.code != ET_STRUCTDEF)
            return i;
    }
    return newentry(code, org, fcnflag);
}

int mtyp_add_ptrtotidx(int org, int fcnflag, int target) {
    for (int i = 0; i < m_typtab->count; i++) {
        const mtypdf& e = m_typtab->e[i];
        // Targets are matched by index, not with mtyp_isequal, so equal targets stored under two
        // indexes give two pointer entries.
        if (e.code == ET_POINTER && e.org == org && e.fcn == fcnflag && e.target == target) return i;
    }
    const int t = newentry(ET_POINTER, org, fcnflag);
    m_typtab->e[t].target = target;
    return t;
}

int mtyp_add_ptrtotm(int org, int fcnflag) {
    // Only plain pointers are searched for. With fcnflag set, a new entry is made on each call.
    if (fcnflag == 0) {
        for (int i = 0; i < m_typtab->count; i++) {
            const mtypdf& e = m_typtab->e[i];
            if (e.code != ET_POINTER || e.org != org || e.fcn != 0 || e.target < 0) continue;
            const mtypdf& t = m_typtab->e[e.target];
            if (t.code == ET_TRANS && t.org == OR_MATRIX) return i;
        }
    }
    const int target = mtyp_add(ET_TRANS, OR_MATRIX, 0);
    const int t = newentry(ET_POINTER, org, fcnflag);
    m_typtab->e[t].target = target;
    return t;
}

// Searches the names through the entries that use them, not through the pool itself, and returns a
// pool offset. Offsets of existing names are reused, so a struct declared with several org values
// stores its name once.
int findoraddstring(const char* name) {
    for (int i = 0; i < m_typtab->count; i++) {
        const mtypdf& e = m_typtab->e[i];
        if (e.nameoff >= 0 && std::strcmp(m_typtab->pool + e.nameoff, name) == 0) return e.nameoff;
    }
    // The length includes the closing zero. With strused at 0, "abc" takes 4 bytes at offset 0 and
    // the next new name starts at offset 4.
    const int n = static_cast<int>(std::strlen(name)) + 1;
    if (m_typtab->strused + n >= MTYP_POOL) cc_error("no room to record more structure names");
    const int off = m_typtab->strused;
    std::memcpy(m_typtab->pool + off, name, static_cast<size_t>(n));
    m_typtab->strused += n;
    return off;
}

// Name, org and fcn must all agree for an entry to be shared; a difference in org alone makes a
// second entry on the same name offset.
int mtyp_addstruct(const char* name, int org, int fcnflag) {
    for (int i = 0; i < m_typtab->count; i++) {
        const mtypdf& e = m_typtab->e[i];
        if (e.code == ET_STRUCT && e.org == org && e.fcn == fcnflag && e.nameoff >= 0 &&
            std::strcmp(m_typtab->pool + e.nameoff, name) == 0)
            return i;
    }
    const int off = findoraddstring(name);
    const int t = newentry(ET_STRUCT, org, fcnflag);
    m_typtab->e[t].nameoff = off;
    return t;
}

int mtyp_addany(int code, const char* name, int org, int fcnflag) {
    return code == ET_STRUCT ? mtyp_addstruct(name, org, fcnflag) : mtyp_add(code, org, fcnflag);
}

int mtyp_dup(int t) {
    // Taken by value and written back whole, so target and nameoff, which newentry sets to -1,
    // carry over to the duplicate.
    const mtypdf copy = m_typtab->e[t];
    const int n = newentry(copy.code, copy.org, copy.fcn);
    m_typtab->e[n] = copy;
    return n;
}

// Marks a copy as a function type; setting fcn on the entry itself would change the type for all
// who hold its index.
int mtyp_refcn(int t) {
    const int n = mtyp_dup(t);
    m_typtab->e[n].fcn = 1;
    return n;
}

// Changes the entry in place: whoever holds index t sees the new target at once.
void mtyp_replto(int t, int target) { m_typtab->e[t].target = target; }

// Without strict, org and fcn of the two types are ignored.
int mtyp_isequal(int a, int b, int strict) {
    if (a == b) return 1;
    const mtypdf& x = m_typtab->e[a];
    const mtypdf& y = m_typtab->e[b];
    if (x.code != y.code) return 0;
    if (strict && (x.org != y.org || x.fcn != y.fcn)) return 0;
    if (x.code == ET_POINTER) {
        if (x.target < 0 || y.target < 0) return x.target == y.target;
        // Targets are compared strictly whatever the caller asked for: pointers to two real types
        // that differ in org are unequal even with strict 0.
        return mtyp_isequal(x.target, y.target, 1);
    }
    if (x.code == ET_STRUCT || x.code == ET_STRUCTDEF) return std::strcmp(mtyp_structname(a), mtyp_structname(b)) == 0;
    return 1;
}

// ---- classes and words -----------------------------------------------------------------------

static int codeof(int t) { return m_typtab->e[t].code; }

bool isnumericlike(int t) {
    const int c = codeof(t);
    return c == ET_TRANS || c == ET_REAL || c == ET_COMPLEX || c == ET_NUMERIC;
}
bool isreallike(int t) {
    const int c = codeof(t);
    return c == ET_TRANS || c == ET_REAL || c == ET_NUMERIC;
}
bool isstringlike(int t) {
    const int c = codeof(t);
    return c == ET_TRANS || c == ET_STRING;
}
// Pointers count as logical operands here, while complex and string do not.
bool islogicallike(int t) {
    const int c = codeof(t);
    return c == ET_TRANS || c == ET_REAL || c == ET_NUMERIC || c == ET_POINTER;
}
bool ispointerlike(int t) {
    const int c = codeof(t);
    return c == ET_TRANS || c == ET_POINTER;
}

const char* elwordofel(int code) {
    switch (code) {
    case ET_TRANS: return "transmorphic";
    case ET_REAL: return "real";
    case ET_STRING: return "string";
    case ET_COMPLEX: return "complex";
    case ET_NUMERIC: return "numeric";
    case ET_POINTER: return "pointer";
    case ET_STRUCT: return "struct";
    case ET_STRUCTDEF: return "structdef";
    default: return "?";
    }
}

std::string elwordoftidx(int t) {
    if (codeof(t) == ET_STRUCT) return std::string("struct ") + mtyp_structname(t);
    return elwordofel(codeof(t));
}

// ---- messages --------------------------------------------------------------------------------

// Writes a type-mismatch paragraph, its pieces flowing into one sentence, and abandons the
// compilation.
[[noreturn]] static void paragraph(std::initializer_list<std::string> pieces) {
    std::string text = "{p}\n";
    const char* sep = "";
    for (const std::string& p : pieces) {
        text += sep + p;
        sep = " ";
    }
    cc_errkdm((text + "\n{p_end}\n").c_str());
    cc_abort();
}

void abort_typemismatchstr(const char* word, int t, const char* expected) {
    paragraph({"type mismatch:", std::string(word) + ":", elwordoftidx(t), "found where", expected, "expected"});
    cc_abort();
}

void abort_typemismatch(const char* word, int t, int expected) {
    // The temporary string lives until the call ends, and the call does not come back, so passing
    // its c_str is sound.
    abort_typemismatchstr(word, t, elwordoftidx(expected).c_str());
}

void abort_optypemismatch(const char* op, int left, int right) {
    paragraph({"type mismatch:", elwordoftidx(left), op, elwordoftidx(right), "not allowed"});
    cc_abort();
}

void numericlike(const char* word, int t) {
    if (!isnumericlike(t)) abort_typemismatchstr(word, t, "numeric");
}

void reallike(const char* word, int t) {
    if (!isreallike(t)) abort_typemismatchstr(word, t, "real");
}

void structlike(const char* word, int t) {
    if (codeof(t) != ET_STRUCT) abort_typemismatchstr(word, t, "struct");
}

// Returns the type pointed at, not t. Transmorphic operands yield a transmorphic matrix, unless
// strict demands a declared pointer.
int pointerlike(int strict, const char* word, int t) {
    const mtypdf& e = m_typtab->e[t];
    if (e.code == ET_POINTER) return e.target >= 0 ? e.target : mtyp_add(ET_TRANS, OR_MATRIX, 0);
    if (e.code == ET_TRANS && !strict) return mtyp_add(ET_TRANS, OR_MATRIX, 0);
    abort_typemismatchstr(word, t, "pointer");
}

int reeltype(int t, int code) {
    const mtypdf& e = m_typtab->e[t];
    // A code alone carries neither a pointer's target nor a struct's name, so these two fall back
    // to a transmorphic matrix.
    if (code == ET_POINTER || code == ET_STRUCT) return mtyp_add(ET_TRANS, OR_MATRIX, 0);
    return mtyp_add(code, e.org, e.fcn);
}

// ---- operator rules --------------------------------------------------------------------------

static int matrixof(int code) { return mtyp_add(code, OR_MATRIX, 0); }

int osc_none(const char*, int, int) { return matrixof(ET_TRANS); }
int osc_equality(const char*, int, int) { return matrixof(ET_REAL); }

int osc_logical(const char* op, int l, int r) {
    if (!islogicallike(l) || !islogicallike(r)) abort_optypemismatch(op, l, r);
    return matrixof(ET_REAL);
}

int osc_real(const char* op, int l, int r) {
    if (!isreallike(l) || !isreallike(r)) abort_optypemismatch(op, l, r);
    return matrixof(ET_REAL);
}

// Two strings or two numeric types may be compared, complex included; a transmorphic operand fits
// either side, but string with real is refused.
int osc_cmp(const char* op, int l, int r) {
    const bool ok = (codeof(l) == ET_TRANS && codeof(r) == ET_TRANS) || (isstringlike(l) && isstringlike(r)) ||
                    (isnumericlike(l) && isnumericlike(r));
    if (!ok) abort_optypemismatch(op, l, r);
    return matrixof(ET_REAL);
}

// The numeric result of two numeric-like operands (both transmorphic handled by the caller).
static int numericresult(int l, int r) {
    const int a = codeof(l), b = codeof(r);
    if (a == ET_TRANS && b == ET_TRANS) return matrixof(ET_TRANS);
    if (a == ET_REAL && b == ET_REAL) return matrixof(ET_REAL);
    if (a == ET_COMPLEX || b == ET_COMPLEX) return matrixof(ET_COMPLEX);
    // What remains is a mix of real, numeric and transmorphic, or two numerics: real with
    // transmorphic gives numeric, since the unknown side may turn out complex.
    return matrixof(ET_NUMERIC);
}

int osc_minus(const char* op, int l, int r) {
    const bool ok = (codeof(l) == ET_TRANS && codeof(r) == ET_TRANS) || (isnumericlike(l) && isnumericlike(r));
    if (!ok) abort_optypemismatch(op, l, r);
    return numericresult(l, r);
}

int osc_plus(const char* op, int l, int r) {
    // Must come before the string test, because transmorphic is also stringlike and two unknown
    // operands would be typed as string.
    if (codeof(l) == ET_TRANS && codeof(r) == ET_TRANS) return matrixof(ET_TRANS);
    if (isstringlike(l) && isstringlike(r)) return matrixof(ET_STRING);
    return osc_minus(op, l, r);
}

int osc_mult(const char* op, int l, int r) {
    const int a = codeof(l), b = codeof(r);
    if (a != ET_TRANS && b != ET_TRANS) {
        if (a == ET_STRING || b == ET_STRING) {
            // A string may be multiplied only by a real-like operand, on either side; string with
            // string fails here, as the other operand is then itself a string.
            if (!isreallike(a == ET_STRING ? r : l)) abort_optypemismatch(op, l, r);
            return matrixof(ET_STRING);
        }
        if (!isnumericlike(l) || !isnumericlike(r)) abort_optypemismatch(op, l, r);
        if (a == b) return matrixof(a);
        if (a != ET_COMPLEX && b != ET_COMPLEX) return matrixof(ET_NUMERIC);
        return matrixof(ET_COMPLEX);
    }
    // At least one side is transmorphic here, so the other decides: numeric-like leaves the result
    // unknown, because the transmorphic side could still be a string, while a string fixes it as
    // string.
    const int other = a == ET_TRANS ? r : l;
    if (isnumericlike(other)) return matrixof(ET_TRANS);
    if (isstringlike(other)) return matrixof(ET_STRING);
    abort_optypemismatch(op, l, r);
}

int osc_kron(const char* op, int l, int r) {
    if (!isnumericlike(l) || !isnumericlike(r)) abort_optypemismatch(op, l, r);
    if (codeof(l) == ET_COMPLEX || codeof(r) == ET_COMPLEX) return matrixof(ET_COMPLEX);
    if (codeof(l) == ET_REAL) return matrixof(ET_REAL);
    return matrixof(ET_NUMERIC);
}

int osc_flexible(const char* op, int l, int r) {
    // Structs combine only with structs of the same name. A transmorphic partner is refused too,
    // unlike in the cases below.
    if (codeof(l) == ET_STRUCT || codeof(r) == ET_STRUCT) {
        if (codeof(l) != ET_STRUCT || codeof(r) != ET_STRUCT ||
            std::strcmp(mtyp_structname(l), mtyp_structname(r)) != 0)
            abort_typemismatch(op, l, r);
        return mtyp_addstruct(mtyp_structname(l), OR_MATRIX, 0);
    }
    if (codeof(l) == ET_TRANS && codeof(r) == ET_TRANS) return matrixof(ET_TRANS);
    if (isstringlike(l) && isstringlike(r)) return matrixof(ET_STRING);
    if (isnumericlike(l) && isnumericlike(r)) return numericresult(l, r);
    // The result points at a transmorphic matrix; the targets of the two operands are not kept.
    if (ispointerlike(l) && ispointerlike(r)) return matrixof(ET_POINTER);
    abort_optypemismatch(op, l, r);
}

int osc_assignment(int target, int value) {
    const int t = codeof(target), v = codeof(value);
    bool ok = v == ET_TRANS || (isstringlike(target) && isstringlike(value)) ||
              (ispointerlike(target) && ispointerlike(value)) ||
              (isnumericlike(target) && isnumericlike(value) && !(t == ET_REAL && v == ET_COMPLEX));
    // Replaces the verdict above when a struct is involved: a struct target takes a transmorphic
    // value or a struct of the same name, and a struct value does not go into a transmorphic
    // target.
    if (t == ET_STRUCT || v == ET_STRUCT)
        ok = v == ET_TRANS || (t == ET_STRUCT && v == ET_STRUCT &&
                               std::strcmp(mtyp_structname(target), mtyp_structname(value)) == 0);
    if (!ok) abort_optypemismatch("=", target, value);
    // The expression keeps the declared type of the target, so assigning a real to a transmorphic
    // variable still yields transmorphic.
    return target;
}

static const resetter reset_here({m_typtab});

}  // namespace dorir
