// The Vuro statement compiler: blocks, if/else, while, do/while, for, break and continue, labels
// and goto, version, pragmas, declarations, return and expression statements; function headers
// with their argument lists; the checks and notes printed after a function; and the loader that
// collects the tokens of one expression, checks its brackets and hands it to the expression
// compiler. Instructions are emitted through ccemit.cpp, which lays out the program around them.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/data/vartype.h"
#include "engine/output/spout.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/cc.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/vosettings.h"

namespace dorir {

// ---- small pieces ---------------------------------------------------------------------------

static void emitjump(int op, int tag) {
    // The opcode goes out first, then the reference is noted, then the tag itself. fu_reftag has
    // to come directly before the operand, as fu_refadr does for plain addresses elsewhere.
    mop_add(op);
    fu_reftag();
    mop_add(tag);
}

// The end of a statement: a semicolon (consumed), the end of the line, or a closing brace.
void endofstmt() {
    if (m_token == ';') {
        m_gettok();
        return;
    }
    // A closing brace ends the statement but is left unread, because the block loop in cc_stmt
    // stops on it and consumes it. "{ x = 1 }" therefore needs no semicolon.
    if (m_token == TK_EOL || m_token == '}') return;
    // Neither an end of line nor a semicolon can be current here, so this call always reports an
    // error.
    m_tokenis(TK_EOL);
}

// The statement that follows, read from the next line when this one has ended.
static void substmt() {
    // cc_stmt takes TK_EOL as an empty statement. Without this read, "if (x)" with its body on the
    // next line would get an empty body.
    m_nlokay();
    cc_stmt();
}

// ---- types -----------------------------------------------------------------------------------

int cc_iseltype() {
    switch (m_token) {
    case RW_TRANSMORPHIC: return ET_TRANS;
    case RW_REAL: return ET_REAL;
    case RW_STRING: return ET_STRING;
    case RW_COMPLEX: return ET_COMPLEX;
    case RW_NUMERIC: return ET_NUMERIC;
    case RW_POINTER: return ET_POINTER;
    case RW_STRUCT: return ET_STRUCT;
    default: return -1;
    }
}

int cc_isorgtype() {
    switch (m_token) {
    case RW_MATRIX: return OR_MATRIX;
    case RW_SCALAR: return OR_SCALAR;
    case RW_VECTOR: return OR_VECTOR;
    case RW_ROWVECTOR: return OR_ROWVECTOR;
    case RW_COLVECTOR: return OR_COLVECTOR;
    case RW_VOID: return OR_VOID;
    default: return -1;
    }
}

// Either half of a type may stand alone: "real" and "matrix" both start one.
bool cc_istype() { return cc_iseltype() >= 0 || cc_isorgtype() >= 0; }

// The pointed-to type of a pointer, after the word pointer: (), (function), (type) or
// (type function); none means a transmorphic matrix.
static int match_ptrtype() {
    if (m_token != '(') return mtyp_add(ET_TRANS, OR_MATRIX, 0);
    m_gettok();
    m_nlokay();
    int target;
    if (m_token == ')') {
        target = mtyp_add(ET_TRANS, OR_MATRIX, 0);
    } else if (m_token == RW_FUNCTION) {
        m_gettok();
        m_nlokay();
        target = mtyp_add(ET_TRANS, OR_MATRIX, 1);
    } else {
        // This recurses through match_type, so "pointer(pointer(real scalar) vector)" is
        // registered from the inside out, and each level receives the index of its target.
        target = match_type();
        m_nlokay();
        if (m_token == RW_FUNCTION) {
            m_gettok();
            m_nlokay();
            target = mtyp_refcn(target);
        }
    }
    m_match(')');
    return target;
}

// type: [eltype [(pointed-to)] | struct name] [organisation]
int match_type() {
    // These defaults apply to whatever is left out: "real" alone becomes a real matrix, and no
    // type words at all give a transmorphic matrix. The second case consumes no token, which
    // cc_function relies on for an untyped header.
    int code = ET_TRANS, org = OR_MATRIX, target = -1;
    std::string sname;
    const int e = cc_iseltype();
    if (e >= 0) {
        code = e;
        m_gettok();
        if (code == ET_POINTER) target = match_ptrtype();
        if (code == ET_STRUCT) {
            m_tokenis(TK_NAME);
            // The name is copied before the next read, since m_gettok overwrites m_tokstr.
            sname = m_tokstr;
            m_gettok();
        }
    }
    const int o = cc_isorgtype();
    if (o >= 0) {
        org = o;
        m_gettok();
    }
    // A pointer is registered with the index of its target type and the other types with a
    // structure name, which stays empty unless the type is a struct.
    if (code == ET_POINTER) return mtyp_add_ptrtotidx(org, 0, target);
    return mtyp_addany(code, sname.c_str(), org, 0);
}

// ---- control statements ------------------------------------------------------------------------

// if (cond) stmt [else stmt]
static void ccif() {
    m_gettok();
    m_match('(');
    cc_expr(')');
    mop_add(V_optst0);
    fu_refadr();
    // Remembers where the operand word lies. The zero written next is a placeholder, patched once
    // the end of the true branch is known.
    const int test = pc_now();
    mop_add(0);
    substmt();
    // Looking for else may read further lines. When there is none, the token found stays current
    // and begins the next statement.
    if (m_peekelse()) {
        mop_add(V_OP_JUMP);
        fu_refadr();
        const int over = pc_now();
        mop_add(0);
        // The false case must land behind the jump that ends the true branch. With the test's
        // operand at word 11 and that jump in words 20 and 21, word 11 is set to 22, the first
        // word of the else part.
        mop_fix_paddr(test, pc_now());
        m_gettok();
        substmt();
        mop_fix_paddr(over, pc_now());
    } else {
        mop_fix_paddr(test, pc_now());
    }
}

// The innermost loop's tags, saved and restored around a loop.
struct looptags {
    i32 cont, brk;
    // The outer loop's tags are saved by the initializers, before the body overwrites them, so
    // that break and continue after an inner loop refer to the outer one again.
    looptags(int c, int b) : cont(ccw->tagcont), brk(ccw->tagbreak) {
        ccw->tagcont = c;
        ccw->tagbreak = b;
    }
    ~looptags() {
        // The destructor also runs when the scope is left early by an error, so it leaves a null
        // ccw alone.
        if (!ccw) return;
        ccw->tagcont = cont;
        ccw->tagbreak = brk;
    }
};

// while (cond) stmt
static void ccwhile() {
    const int cont = fu_crtag(nullptr), brk = fu_crtag(nullptr);
    looptags scope(cont, brk);
    // The continue tag sits before the condition, so both continue and the jump at the bottom test
    // the condition again.
    fu_settagadr(cont);
    m_gettok();
    m_match('(');
    cc_expr(')');
    emitjump(V_optst0, brk);
    substmt();
    emitjump(V_OP_JUMP, cont);
    fu_settagadr(brk);
}

// do stmt while (cond)
static void ccdo() {
    const int cont = fu_crtag(nullptr), brk = fu_crtag(nullptr);
    looptags scope(cont, brk);
    // The loop's top has a tag of its own because continue must go to the condition at the bottom
    // and not back to the body.
    const int top = fu_crtag(nullptr);
    fu_settagadr(top);
    m_gettok();
    substmt();
    fu_settagadr(cont);
    // The word while may stand on a later line than the body.
    m_nlokay();
    m_match(RW_WHILE);
    m_match('(');
    cc_expr(')');
    emitjump(V_optst0, brk);
    emitjump(V_OP_JUMP, top);
    fu_settagadr(brk);
    endofstmt();
}

// for ([init]; cond; [step]) stmt
static void ccfor() {
    // The source gives the step before the body and code is emitted in reading order, so the
    // layout is init, condition, step, body, tied together by jumps. For "for (i=1; i<=2; i++)"
    // the run is init, condition, body, step, condition, body, step, condition, exit.
    const int exit = fu_crtag(nullptr), step = fu_crtag(nullptr);
    // For continue the tag is the step and not the condition; otherwise continue would skip the
    // increment.
    looptags scope(step, exit);
    const int cond = fu_crtag(nullptr), body = fu_crtag(nullptr);
    m_gettok();
    m_match('(');
    m_nlokay();
    if (m_token == ';') {
        m_gettok();
    } else {
        cc_expr(';');
        // Only the effect of the init expression matters. Its value is popped so that the stack is
        // level when the condition starts.
        mop_add(V_OP_POP);
    }
    fu_settagadr(cond);
    cc_expr(';');
    emitjump(V_optst0, exit);
    // A true condition jumps over the step code that follows, which runs only after a pass through
    // the body or a continue.
    emitjump(V_OP_JUMP, body);
    fu_settagadr(step);
    m_nlokay();
    if (m_token == ')') {
        m_gettok();
    } else {
        cc_expr(')');
        mop_add(V_OP_POP);
    }
    emitjump(V_OP_JUMP, cond);
    fu_settagadr(body);
    substmt();
    emitjump(V_OP_JUMP, step);
    fu_settagadr(exit);
}

// break | continue
static void ccborc(bool isbreak) {
    m_gettok();
    endofstmt();
    const int tag = isbreak ? ccw->tagbreak : ccw->tagcont;
    // TAG_NONE means that no loop encloses the statement, so there is nowhere to jump.
    if (tag == TAG_NONE) cc_error("misplaced break or continue");
    emitjump(V_OP_JUMP, tag);
}

// name: (a label)
static void cclabel() {
    if (m_token != TK_NAME) m_tokenis(TK_NAME);
    // Finding or creating the tag lets a goto come before or after its label: whichever is
    // compiled first creates the tag, and the other finds it by name.
    fu_settagadr(fu_find_or_cr_tag(m_tokstr));
    m_gettok();
    // The first read passes the name and this one the colon, which islabel has already seen. The
    // labelled statement itself is left to the next call of cc_stmt.
    m_gettok();
    m_nlokay();
}

// goto name
static void ccgoto() {
    m_gettok();
    m_tokenis(TK_NAME);
    // The tag is looked up before the next read replaces m_tokstr. A label further down need not
    // have been seen yet.
    const int tag = fu_find_or_cr_tag(m_tokstr);
    m_gettok();
    endofstmt();
    emitjump(V_OP_JUMP, tag);
}

// version #
static void ccversion() {
    m_gettok();
    m_tokenis(TK_NUMBER);
    const double v = m_toknum;
    m_gettok();
    endofstmt();
    // Rounding is needed because decimal versions are not exact in binary: 9.2 * 100 comes out
    // just below 920, and a plain cast would give 919.
    const double h = std::round(v * 100);
    // Accepts 8.9 through 10.1. The test is written as a negated range, so that a NaN is refused
    // as well.
    if (!(h >= 890 && h <= 1010)) cc_error("version number invalid");
    mop_add(V_oplibver);
    mop_add(static_cast<i32>(h));
}

// pragma unset|unused name
static void ccpragma() {
    m_gettok();
    // Neither word is in the reserved table, so both arrive as plain names and are compared by
    // text.
    const bool unset = m_token == TK_NAME && std::strcmp(m_tokstr, "unset") == 0;
    const bool unused = m_token == TK_NAME && std::strcmp(m_tokstr, "unused") == 0;
    if (!unset && !unused) cc_error("invalid pragma");
    m_gettok();
    m_tokenis(TK_NAME);
    int k = symfindu(m_tokstr, SY_VAR);
    if (k < 0) k = symfindu(m_tokstr, SY_READ);
    if (k < 0) cc_errorf("%s not found", m_tokstr);
    vsymdf& s = sym(k);
    if (unset) {
        // Marks the variable as if it had been assigned here.
        s.set = 1;
    } else {
        s.used = 1;
        if (!s.set) s.usedbefore = 1;
    }
    m_gettok();
    endofstmt();
}

// return [(exp)]
static void ccreturn() {
    m_gettok();
    if (m_token == '(') {
        m_gettok();
        cc_expr(')');
    } else {
        // A bare return still loads a value, because the common exit code checks and returns one
        // in every case.
        mop_add(V_opldvoid);
    }
    endofstmt();
    mop_add(V_OP_JUMP);
    fu_refadr();
    // exitaddr is fixed by cc_function before the body is compiled, so this is a plain address and
    // needs neither a tag nor a later patch.
    mop_add(ccw->pgm.exitaddr);
}

// [external] type name [, name ...]
static void declare() {
    const bool external = m_token == RW_EXTERNAL;
    if (external) m_gettok();
    const int type = match_type();
    m_tokenis(TK_NAME);
    for (;;) {
        m_tokenis(TK_NAME);
        std::string name = m_tokstr;
        m_gettok();
        int k;
        if (external) {
            int cls = SY_READ;
            // Only "()" directly after the name makes it a function. The look-ahead leaves the
            // parenthesis unread if anything else follows.
            if (m_token == '(' && m_nexttok() == ')') {
                m_gettok();
                m_gettok();
                cls = SY_FCN;
                if (m_findbuiltin(name.c_str()) >= 0) cc_errorf("%s() is built-in", name.c_str());
            }
            k = kv_findoradd(name.c_str(), cls, 0);
        } else {
            // A local goes through kv_add, while an external name may already be known and goes
            // through kv_findoradd.
            k = kv_add(name.c_str(), SY_VAR, SC_LOCAL);
        }
        // One type applies to each name in the list: "real scalar a, b" gives both the same type
        // index.
        sym(k).type = type;
        // Keeps the name out of the undeclared check in function_warning_messages.
        sym(k).declared = 1;
        if (m_token != ',') break;
        m_gettok();
        m_nlokay();
    }
    endofstmt();
}

// A colon operator such as ":+" is a single token, so "x :+ 1" is not mistaken for a label. An
// ended statement is ruled out first, without a look-ahead.
static bool islabel() { return m_token != TK_EOL && m_token != ';' && m_nexttok() == ':'; }

// ---- statements --------------------------------------------------------------------------------

void cc_stmt() {
    // Comes before any code of the statement, so that the line number precedes the instructions it
    // belongs to.
    if (m_lnumflg) addlinenum();
    switch (m_token) {
    case TK_EOL: return;
    case '{':
        m_gettok();
        for (;;) {
            // Blank lines inside a block are passed over here. If the input ends before the brace,
            // m_nlokay does not return.
            m_nlokay();
            if (m_token == '}') break;
            cc_stmt();
        }
        m_gettok();
        return;
    case RW_FOR: ccfor(); return;
    case RW_IF: ccif(); return;
    case RW_WHILE: ccwhile(); return;
    case RW_DO: ccdo(); return;
    case RW_BREAK: ccborc(true); return;
    case RW_CONTINUE: ccborc(false); return;
    case RW_GOTO: ccgoto(); return;
    case RW_VERSION: ccversion(); return;
    case RW_PRAGMA: ccpragma(); return;
    case ';': m_gettok(); return;
    default: break;
    }
    // Labels are tested after the switch, so a statement keyword is never read as a label name.
    if (islabel()) {
        cclabel();
        return;
    }
    // Types, external and return have a meaning of their own only inside a function. Outside one
    // they fall through to the expression loader, which rejects most of them as reserved words.
    if (ccw->pgm.infcn && (cc_istype() || m_token == RW_EXTERNAL)) {
        declare();
        return;
    }
    if (ccw->pgm.infcn && m_token == RW_RETURN) {
        ccreturn();
        return;
    }
    // cc_expr returns its no-print flag, so a zero means that the value is to be shown. The pop
    // that follows applies in both cases and keeps the stack level between statements.
    if (!cc_expr(TK_EOL)) mop_add(V_oplist2);
    mop_add(V_OP_POP);
}

// ---- functions -------------------------------------------------------------------------------

// (args) after the opening parenthesis, through the closing one.
static void cc_farglist() {
    vpgmdf& p = ccw->pgm;
    m_nlokay();
    while (m_token != ')') {
        if (m_token == '|') {
            // A second bar is an error: the current token is the bar, so asking for a name reports
            // it.
            if (p.firstopt >= 0) m_tokenis(TK_NAME);
            // Holds the number of arguments before the bar: "(a, b, | c)" gives 2 and "(| a)"
            // gives 0.
            p.firstopt = p.nargs;
            m_gettok();
            m_nlokay();
        }
        const int type = cc_istype() ? match_type() : mtyp_add(ET_TRANS, OR_MATRIX, 0);
        m_tokenis(TK_NAME);
        std::string name = m_tokstr;
        m_gettok();
        int cls = SY_VAR;
        if (m_token == '(') {
            m_gettok();
            m_match(')');
            cls = SY_FCN;
        }
        const int k = kv_add(name.c_str(), cls, SC_ARGUMENT);
        sym(k).type = type;
        // Arguments are the first symbols entered, so nargs is also the index at which the
        // function's other symbols begin. function_warning_messages depends on this.
        p.nargs++;
        m_nlokay();
        if (m_token == ',') {
            m_gettok();
            m_nlokay();
            // A comma must be followed by another argument or the bar. Without the test, "(a, )"
            // would simply end the loop.
            if (!cc_istype() && m_token != TK_NAME && m_token != '|') m_tokenis(TK_NAME);
        } else if (m_token != ')') {
            m_tokenis(')');
        }
    }
    m_gettok();
}

// [type] [function] name(args) stmt
void cc_function() {
    vpgmdf& p = ccw->pgm;
    int rt = match_type();
    // The result type must carry the function mark, which match_type does not set by itself.
    if (!mtyp(rt).fcn) rt = mtyp_refcn(rt);
    p.restype = rt;
    if (m_token == RW_FUNCTION) m_gettok();
    m_tokenis(TK_NAME);
    std::string name = m_tokstr;
    char taken[80];
    if (!fcnnameavbl(name.c_str(), sys_pgmclass, taken, sizeof taken)) cc_errorf("%s() already exists", taken);
    if (m_findbuiltin(name.c_str()) >= 0) cc_errorf("%s() is built-in", name.c_str());
    std::snprintf(p.name, sizeof p.name, "%s", name.c_str());
    m_gettok();
    m_match('(');
    cc_farglist();
    m_nlokay();
    // Must be set before the body is compiled, or cc_stmt would not recognise declarations and
    // return.
    p.infcn = 1;
    mop_add(V_OP_JUMP);
    fu_refadr();
    const int tobody = pc_now();
    mop_add(0);
    // The first jump skips a small exit stub, so that return has a known address to go to. If the
    // code starts at word n, the stub is at n + 2 and the body at n + 4; the stub's own target is
    // patched once the body has been compiled.
    p.exitaddr = pc_now();
    mop_add(V_OP_JUMP);
    fu_refadr();
    const int tocheck = pc_now();
    mop_add(0);
    mop_fix_paddr(tobody, pc_now());
    cc_stmt();
    endofstmt();
    // Reached by falling off the end of the body, which then yields void. An explicit return goes
    // through the stub to the check below with its own value, past this load.
    mop_add(V_opldvoid);
    mop_fix_paddr(tocheck, pc_now());
    // Both ways out pass this check, so the declared result type is enforced in one place.
    op_tyassert(mtyp(rt).code, mtyp(rt).org);
    mop_add(V_OP_RETURN);
    p.infcn = 0;
}

// ---- checks and notes after a function -------------------------------------------------------------

static void note(const std::string& text) {
    keep lev(c_outlev, u8{1});
    spout21(("note: " + text + "\n").c_str());
}

void function_warning_messages() {
    const int first = ccw->pgm.nargs;
    bool undeclared = false;
    for (int i = first; i < nsyms(); i++) {
        vsymdf& s = sym(i);
        // Arguments never reach this test because the loop starts behind them; cc_farglist does
        // not mark them as declared.
        if (s.declared || s.cls == SY_FCN) continue;
        if (m_strict) {
            keep lev(c_outlev, u8{3});
            spout21((std::string("variable ") + s.name + " undeclared\n").c_str());
            undeclared = true;
        } else if (s.storage == SC_EXTERNAL) {
            // Without strict mode an undeclared name becomes an ordinary local. This has to happen
            // before the loops below, which treat external storage differently.
            s.storage = SC_LOCAL;
        }
    }
    // The abort waits until the loop is done, so one compilation lists all the undeclared
    // variables.
    if (undeclared) cc_abort();
    for (int i = first; i < nsyms(); i++) {
        const vsymdf& s = sym(i);
        const bool structscalar = mtyp(s.type).code == ET_STRUCT && mtyp(s.type).org == OR_SCALAR;
        if (s.cls != SY_FCN && s.storage != SC_EXTERNAL && s.usedbefore && !structscalar)
            note(std::string("variable ") + s.name + " may be used before set");
    }
    for (int i = 0; i < nsyms(); i++) {
        const vsymdf& s = sym(i);
        const std::string what = s.cls == SY_FCN ? std::string("function ") + s.name + "()"
                                                 : std::string(i < first ? "argument " : "variable ") + s.name;
        if (i < first) {
            // An argument that is only assigned to gets no note, and neither does an external,
            // whose value can outlive the function. A local that is assigned and never read is
            // reported as "set but not used".
            if (!s.used && !s.set) note(what + " unused");
        } else if (s.storage == SC_EXTERNAL ? (!s.used && !s.set) : !s.used) {
            note(what + (s.storage != SC_EXTERNAL && s.set ? " set but not used" : " unused"));
        }
    }
}

// ---- loading an expression --------------------------------------------------------------------

// After these tokens an expression goes on on the next line.
static bool continues(int code) {
    switch (code) {
    case '&': case '*': case '+': case ',': case '-': case '/': case ':': case '<': case '=': case '>':
    case '?': case '@': case '\\': case '^': case '|':
    case TK_EQEQ: case TK_NE: case TK_LE: case TK_GE: case TK_CEQ: case TK_CGT: case TK_CGE: case TK_CLT:
    case TK_CLE: case TK_CNE: case TK_CDIV: case TK_CMULT: case TK_CPLUS: case TK_CMINUS: case TK_COR:
    // ++, -- and the transpose mark are not in the list, because they can close a complete
    // expression.
    case TK_CAND: return true;
    default: return false;
    }
}

static bool opener(int c) { return c == '(' || c == '[' || c == TK_LRB; }
static bool closer(int c) { return c == ')' || c == ']' || c == TK_RRB; }

// Reserved words and unrecognised tokens may not stand in an expression.
static bool forbidden(int c) {
    if (c == TK_OTHER || c == TK_EOL) return true;
    // The reserved words share the range 200 to 282 with the comment marks. Four of them have a
    // meaning inside expressions and are let through.
    if (c >= 200 && c <= 282) return c != RW_VOID && c != RW_POINTER && c != RW_NULL && c != RW_VOIDVAL;
    return false;
}

static const char* closertext(int c) { return c == ')' ? ")" : c == ']' ? "]" : "|]"; }

// Checks the brackets of the loaded tokens.
static void balance(const std::vector<etokdf>& t) {
    std::vector<int> want;
    for (const etokdf& k : t) {
        if (opener(k.code)) {
            if (want.size() >= 499) cc_error("expression too long");
            // The stack holds the closers still expected. For "([)]", the parenthesis arrives
            // while "]" is on top, so the message says ")" was found where "]" was expected.
            want.push_back(k.code == '(' ? ')' : k.code == '[' ? ']' : static_cast<int>(TK_RRB));
        } else if (closer(k.code)) {
            if (want.empty()) cc_errorf("too many '%s'", closertext(k.code));
            if (want.back() != k.code) cc_errorf("%s found where %s expected", closertext(k.code), closertext(want.back()));
            want.pop_back();
        }
    }
    if (!want.empty()) cc_error("too many '(', '[', or '['");
}

static void push(std::vector<etokdf>& t, int code, double num = 0, std::string text = std::string()) {
    if (t.size() >= 499) cc_error("too many tokens");
    t.push_back(etokdf{code, num, std::move(text)});
}

int cc_expr(int terminator) {
    std::vector<etokdf> t;
    int depth = 0;
    for (;;) {
        // A line end is skipped inside brackets, when the caller waits for a real terminator, or
        // after an operator that needs a right-hand side. "x = 1 +" therefore goes on on the next
        // line, but "x = 1" does not.
        if (m_token == TK_EOL && (depth > 0 || terminator != TK_EOL || (!t.empty() && continues(t.back().code)))) {
            m_nlokay();
            continue;
        }
        const bool atterm = m_token == terminator || (terminator == TK_EOL && m_token == ';');
        // A terminator counts only outside brackets: in "if (f(x) > 0)" the first ")" closes the
        // call at depth 1 and the last one, at depth 0, ends the condition. Surplus closers can
        // make depth negative, which is why the test is not for zero alone.
        if (depth <= 0 && atterm) break;
        if (depth <= 0 && terminator == TK_EOL && m_token == '}') break;
        if (forbidden(m_token)) {
            std::string found = m_token == TK_EOL ? std::string("nothing") : std::string("'") + m_tokstr + "'";
            cc_errorf("%s found where almost anything else expected", found.c_str());
        }
        const int prev = t.empty() ? 0 : t.back().code;
        // An empty place at either end of a bracketed row stands for a missing value: "[1, ]" is
        // loaded as 1 and missing, "[, 1]" as missing and 1.
        if (m_token == ']' && prev == ',') push(t, TK_NUMBER, misval);
        if (m_token == ',' && prev == '[') push(t, TK_NUMBER, misval);
        // A transpose followed directly by an operand means multiplication, so "x'y" is loaded as
        // "x'*y".
        if (prev == '\'' && (m_token == '(' || m_token == TK_NAME)) push(t, '*');
        switch (m_token) {
        case TK_NUMBER:
        case TK_IMAG: push(t, m_token, m_toknum, m_tokstr); break;
        case TK_NAME: push(t, m_token, 0, m_tokstr); break;
        case TK_STRING:
            push(t, m_token, 0, m_tokkey >= 0 ? m_quoted[static_cast<size_t>(m_tokkey)] : std::string());
            m_tokkey = -1;
            break;
        default: push(t, m_token); break;
        }
        if (opener(m_token)) depth++;
        if (closer(m_token)) depth--;
        m_gettok();
    }
    // The terminator or semicolon is consumed, but a closing brace stays for the block. At the end
    // of a line the extra read just gives TK_EOL again.
    if (m_token == terminator || m_token == ';') m_gettok();
    balance(t);
    u8 noprint = 0;
    int npost = 0;
    int postsym[8];
    u8 postinc[8];
    cc_exprtok(t, 0, static_cast<int>(t.size()), &noprint, &npost, postsym, postinc);
    // The postponed increments and decrements are emitted behind the whole expression, so the
    // expression itself works with the old values.
    for (int i = 0; i < npost; i++) {
        mop_add(postinc[i] ? V_OP_INCR : V_OP_DECR);
        mop_add_saddr(postsym[i]);
    }
    return noprint;
}

}  // namespace dorir
