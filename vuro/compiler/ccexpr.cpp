// The Vuro expression compiler: turns the loaded tokens of one expression into code words and
// one compile-time type. It works top-down on token ranges [first, end): the operator of lowest
// precedence at bracket depth 0 splits a range (at its rightmost occurrence, so that a - b - c
// is (a - b) - c), the two sides are compiled and the operator's opcode emitted; a range without
// such an operator is a prefix, postfix, call, subscript, member or primary form. Every
// sub-expression leaves one entry on the type stack.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/data/vartype.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/cc.h"
#include "vuro/compiler/vm.h"

namespace dorir {

namespace {

// The dyadic operators in the order their rows are tried (lowest precedence first).
struct dyddf {
    int token;      // token code
    int opcode;     // opcode emitted (0 for = and ?)
    oscrule rule;   // type rule
    const char* text;
};

// Position in the table is precedence. subexpr_u tries the rows from the top and splits at the
// first one that occurs, so a + b * c splits at + and the product is compiled as its right side.
// Every operator has a row of its own, which means that + and - are not equals: a + b - c splits
// at + and is compiled as a + (b - c).
const dyddf dyd[] = {
    {'=', 0, osc_none, "="},
    {'?', 0, osc_none, "?"},
    {'\\', V_opaddr, osc_flexible, "\\"},
    {TK_COLCOL, V_opcolto, osc_real, "::"},
    {',', V_opaddc, osc_flexible, ","},
    {TK_DOTDOT, V_oprowto, osc_real, ".."},
    {TK_COR, V_opcor, osc_logical, ":|"},
    {'|', V_opor, osc_logical, "|"},
    {TK_CAND, V_opcand, osc_logical, ":&"},
    {'&', V_opand, osc_logical, "&"},
    {TK_CEQ, V_opcee, osc_equality, ":=="},
    {TK_EQEQ, V_opee, osc_equality, "=="},
    {TK_CGE, V_opcge, osc_cmp, ":>="},
    {TK_GE, V_opge, osc_cmp, ">="},
    {TK_CLE, V_opcle, osc_cmp, ":<="},
    {TK_LE, V_ople, osc_cmp, "<="},
    {TK_CLT, V_opclt, osc_cmp, ":<"},
    {'<', V_oplt, osc_cmp, "<"},
    {TK_CGT, V_opcgt, osc_cmp, ":>"},
    {'>', V_opgt, osc_cmp, ">"},
    {TK_CNE, V_opcne, osc_equality, ":!="},
    {TK_NE, V_opne, osc_equality, "!="},
    {TK_CPLUS, V_opcadd, osc_plus, ":+"},
    {'+', V_opplus, osc_plus, "+"},
    {TK_CMINUS, V_opcsub, osc_minus, ":-"},
    {'-', V_opsub, osc_minus, "-"},
    {TK_CMULT, V_opcmult, osc_mult, ":*"},
    {'*', V_opmult, osc_mult, "*"},
    {'#', V_opdmult, osc_kron, "#"},
    {TK_CDIV, V_opcdiv, osc_kron, ":/"},
    {'/', V_opdiv, osc_kron, "/"},
};

// The state of one expression.
struct exstate {
    std::vector<etokdf>* t;  // the tokens
    // Compile-time counterpart of the values the emitted code leaves on the run-time stack. Code
    // that emits an operator pops the types of its operands and pushes that of the result.
    std::vector<int> ts;     // the type stack
    u8 noprint;              // the value is not to be shown
    // 0 at the top level and directly inside an argument list, 1 inside parentheses and [| |].
    u8 commajoin;            // a comma is the column-join operator
    int npost;               // deferred increments
    int postsym[8];
    u8 postinc[8];
};

// Points at the state of the expression being compiled, which lives in the frame of cc_exprtok;
// the helpers below may be called only while that runs.
exstate* ex = nullptr;

int code(int i) { return (*ex->t)[static_cast<size_t>(i)].code; }
const etokdf& tok(int i) { return (*ex->t)[static_cast<size_t>(i)]; }

void tpush(int type) {
    if (ex->ts.size() >= 999) cc_error("expression too long");
    ex->ts.push_back(type);
}
// The stack must not be empty. Callers pop only what an earlier subexpr or tpush has left.
int tpop() {
    const int t = ex->ts.back();
    ex->ts.pop_back();
    return t;
}
int ttop() { return ex->ts.back(); }

bool isopener(int c) { return c == '(' || c == '[' || c == TK_LRB; }
bool iscloser(int c) { return c == ')' || c == ']' || c == TK_RRB; }

void emit(int op) { mop_add(op); }
void emit2(int op, int operand) {
    mop_add(op);
    mop_add(operand);
}

void subexpr(int first, int end);

// A "-", "*" or "&" is binary unless an operator stands before it.
bool isbinary(int i) {
    // For a - -b the scan from the right meets the second minus first, sees a minus before it and
    // passes on, so the split falls on the first. The look at i - 1 is within bounds because
    // exprsplr never asks about the first token of a range.
    const int c = code(i);
    if (c != '-' && c != '*' && c != '&') return true;
    switch (code(i - 1)) {
    case '!': case '&': case '*': case '+': case '-': case '/': case '^': case '@':
    case TK_CDIV: case TK_CMULT: case TK_CPLUS: case TK_CMINUS: case TK_CAND: case TK_CPOWER: return false;
    default: return true;
    }
}

// The rightmost split point of op in [first, end), or -1.
int exprsplr(int first, int end, int op) {
    // Where commas do not join, they are no operator at all: a bare a, b at the top level is not
    // split and ends as an invalid expression.
    if (op == ',' && !ex->commajoin) return -1;
    // The scan starts one token before the last, so a closing bracket in last place has to be
    // counted beforehand.
    int depth = iscloser(code(end - 1)) ? 1 : 0;
    // Neither the first nor the last token can be a split point, so both sides hold at least one
    // token. A leading minus is thereby left to the prefix forms.
    for (int i = end - 2; i >= first + 1; i--) {
        const int c = code(i);
        if (iscloser(c)) {
            depth++;
        } else if (isopener(c)) {
            depth--;
        } else if (depth == 0 && c == op && isbinary(i)) {
            return i;
        }
    }
    return -1;
}

// The position of the bracket that closes the opener at first (end when none).
int matching_close(int first, int end) {
    // The three kinds of bracket are counted alike, so ( closed by ] would match. Callers that
    // care about the kind compare the tokens themselves, as arglist and exprstrip do.
    int depth = 0;
    for (int i = first; i < end; i++) {
        if (isopener(code(i))) depth++;
        if (iscloser(code(i)) && --depth == 0) return i;
    }
    return end;
}

// The opener of the group that ends at end-1; want is '[' or TK_LRB.
int matching_open(int first, int end, int want) {
    // The shortest form is an object and an empty pair of brackets, three tokens.
    if (end - first < 3) cc_error(want == '[' ? "invalid []" : "invalid [||]");
    int depth = 0;
    for (int i = end - 1; i >= first; i--) {
        if (iscloser(code(i))) depth++;
        if (isopener(code(i)) && --depth == 0) {
            if (code(i) == want) return i;
            break;
        }
    }
    cc_error(want == '[' ? "find_matching_ob: How did this happen?" : "find_matching_orb: How did this happen?");
}

// One parenthesised group: "(" first, ")" last, the depth never back to 0 before the end.
bool exprstrip(int first, int end) {
    if (end - first < 2 || code(first) != '(' || code(end - 1) != ')') return false;
    // In (a) + (b) the first bracket closes before the last token, so this is not one group
    // although the outer tokens fit.
    return matching_close(first, end) == end - 1;
}

int nextcomma(int first, int end) {
    // Only commas at depth 0 separate: in a, g(b, c) the second comma stands at depth 1 and
    // belongs to the inner call.
    int depth = 0;
    for (int i = first; i < end; i++) {
        if (isopener(code(i))) depth++;
        if (iscloser(code(i))) depth--;
        if (depth == 0 && code(i) == ',') return i;
    }
    return end;
}

void mustbe_notbuiltinname(const std::string& name) {
    if (m_findbuiltin(name.c_str()) >= 0) cc_errorf("%s() built-in, may not evaluate address", name.c_str());
}

int realscalar() { return mtyp_add(ET_REAL, OR_SCALAR, 0); }

// Loads variable name (read in an expression).
void insert_opldmat(const std::string& name) {
    // Reading marks the symbol as used; a name not seen before becomes an external one.
    const int k = kv_findoradd(name.c_str(), SY_READ, 2);
    tpush(sym(k).type);
    emit2(V_OP_LOAD, k);
}

// (args): compiles the arguments (brackets of either kind) and returns their count.
int arglist(int open, int end) {
    // The range includes both brackets. On return the types of the arguments are still on the type
    // stack, one for each, and the caller has to pop them.
    const int oc = code(open), cc = code(end - 1);
    if (!((oc == '(' && cc == ')') || (oc == '[' && cc == ']')) || matching_close(open, end) != end - 1)
        cc_error("illegal arglist");
    if (end - open == 2) return 0;
    // Commas separate arguments here. Parentheses inside an argument switch joining on again, so
    // f((a, b)) passes one argument and f(a, b) two.
    keep join(ex->commajoin, u8{0});
    int n = 0;
    for (int a = open + 1;; n++) {
        const int e = nextcomma(a, end - 1);
        if (a < e && code(a) == '@') {
            // A function passed as an argument is exactly four tokens: the @ code, a name and an
            // empty pair of parentheses. What is loaded is the slot of a function symbol, and
            // built-in functions are refused.
            if (e - a != 4 || code(a + 1) != TK_NAME || code(a + 2) != '(' || code(a + 3) != ')')
                cc_error("invalid &fcn()");
            mustbe_notbuiltinname(tok(a + 1).text);
            const int k = kv_findoradd(tok(a + 1).text.c_str(), SY_FCN, 2);
            emit2(V_opldmat, k);
            tpush(mtyp_add(ET_TRANS, OR_MATRIX, 0));
        } else {
            // An empty argument, as in f(a,), reaches subexpr as an empty range and is reported
            // there.
            subexpr(a, e);
        }
        if (e >= end - 1) {
            n++;
            break;
        }
        a = e + 1;
    }
    return n;
}

// Pops the types of n arguments.
void popargs(int n) {
    for (int i = 0; i < n; i++) tpop();
}

// Compiles the subscripts of [ ] at open..end-1 and emits op1 or op2 (with the slot when given).
void subscripts(int open, int end, const char* word, int op1, int op2, int slot) {
    // One subscript selects op1, two select op2. Each must be real-like, and its type is popped
    // here, so the type stack is back to where it was before the bracket. A slot of -1 means that
    // the opcode has no operand.
    const int n = arglist(open, end);
    if (n != 1 && n != 2) cc_error("invalid [ ] list subscript");
    for (int i = 0; i < n; i++) reallike(word, tpop());
    emit(n == 1 ? op1 : op2);
    if (slot >= 0) mop_add_saddr(slot);
}

// The inside of [| |] with commajoin set; checks it is real-like and pops it.
void rangesubscript(int open, int end) {
    {
        keep join(ex->commajoin, u8{1});
        subexpr(open + 1, end - 1);
    }
    reallike("[| |] (subscripts)", tpop());
}

// ---- member expressions -------------------------------------------------------------------

// The assignable member expression: head (a name or a parenthesised group) followed by one or
// more members after "." or "->"; a name other than the last member may carry one subscript.
bool isldotted(int first, int end) {
    // Drops leading stars and enclosing parentheses in any mixture, so *(s.a) is judged by s.a.
    for (bool again = true; again && first < end;) {
        again = false;
        if (code(first) == '*') {
            first++;
            again = true;
        } else if (exprstrip(first, end)) {
            first++;
            end--;
            again = true;
        }
    }
    // A trailing subscript is refused, so for s.a[2] = v lval passes only the part before the
    // bracket.
    if (first >= end || code(end - 1) == ']' || code(end - 1) == TK_RRB) return false;
    int i;
    if (code(first) == TK_NAME) {
        i = first + 1;
    } else if (code(first) == '(') {
        i = matching_close(first, end) + 1;
        // matching_close returns end when nothing closes the group, and the added 1 makes that
        // case visible here.
        if (i > end) return false;
    } else {
        return false;
    }
    if (i < end && (code(i) == '[' || code(i) == TK_LRB)) i = matching_close(i, end) + 1;
    int members = 0;
    while (i < end) {
        if (code(i) != TK_DOT && code(i) != TK_ARROW) return false;
        if (++i >= end || code(i) != TK_NAME) return false;
        i++;
        members++;
        if (i < end && (code(i) == '[' || code(i) == TK_LRB)) {
            const int close = matching_close(i, end);
            if (close >= end - 1) return false;  // the last member carries no subscript
            i = close + 1;
        }
    }
    // A plain name has no member and does not qualify; lval and the increment code treat it
    // separately.
    return members > 0;
}

// A member reference: the structure's type is on top.
void dottedref(const std::string& name) {
    // The code for the structure has been emitted already and its type is on top. The type is
    // replaced by that of the member, so a chain such as a.b.c is resolved one member at a time
    // from the left.
    const int t = ttop();
    if (mtyp(t).code != ET_STRUCT) cc_errorf("type mismatch:  %s.<exp> invalid", elwordofel(mtyp(t).code));
    int mt;
    const int index = ce_structlookup(mtyp_structname(t), name.c_str(), &mt);
    tpop();
    tpush(mt);
    emit2(V_opdrill, index);
}

// ---- the forms --------------------------------------------------------------------------------

void questioncolon(int first, int q, int end) {
    subexpr(first, q);
    const int c = tpop();
    if (!islogicallike(c)) {
        cc_errkdm(("{p}\ntype mismatch: " + elwordoftidx(c) + " ? ... : ... not allowed\n{p_end}\n").c_str());
        cc_abort();
    }
    // The operands of both jumps are unknown when emitted and are patched later. With the test at
    // word 10 its operand is word 11; if the first branch fills 12 and 13, the jump is 14 with
    // operand 15 and the second branch starts at 16, the value put into word 11. If that branch
    // takes two words, word 15 receives 18.
    emit(V_optst0);
    fu_refadr();
    const int tofalse = pc_now();
    mop_add(0);
    int colon = -1, depth = 0;
    // Searched from the right at depth 0, so a colon inside brackets is not taken for the
    // separator.
    for (int i = end - 1; i > q; i--) {
        if (iscloser(code(i))) depth++;
        if (isopener(code(i))) depth--;
        if (depth == 0 && code(i) == ':') {
            colon = i;
            break;
        }
    }
    if (colon < 0) cc_error("? :  matching ':' not found");
    subexpr(q + 1, colon);
    const int t1 = tpop();
    emit(V_OP_JUMP);
    fu_refadr();
    const int toend = pc_now();
    mop_add(0);
    mop_fix_paddr(tofalse, pc_now());
    subexpr(colon + 1, end);
    const int t2 = tpop();
    mop_fix_paddr(toend, pc_now());
    // Only one branch runs, so one type is pushed for the two that were popped. If they differ,
    // nothing is known before run time and the result is a transmorphic matrix.
    tpush(mtyp_isequal(t1, t2, 1) ? t1 : mtyp_add(ET_TRANS, OR_MATRIX, 0));
}

void power(int op, int first, int split, int end) {
    // Leading minus signs bind less tightly than the power: they are set aside, the power is
    // compiled, and one negation follows if their number is odd. So -2^2 gives -4, and with two
    // signs they cancel.
    int minus = 0;
    while (first + minus < split && code(first + minus) == '-') minus++;
    subexpr(first + minus, split);
    subexpr(split + 1, end);
    tpop();
    tpop();
    tpush(mtyp_add(ET_TRANS, OR_MATRIX, 0));
    emit(op);
    if (minus % 2) emit(V_opneg);
}

void lval(int first, int end);

// *exp = ..., (exp)[...] = ..., *(exp)[...] = ...
void extended_lval(int first, int end) {
    if (first >= end || (code(first) != '*' && code(first) != '(')) cc_error("invalid lval");
    const bool star = code(first) == '*';
    // Compiles the entire target as an expression and stores through what it leaves. Its type is
    // popped, so the type of the value is on top again.
    auto throughref = [&]() {
        subexpr(first, end);
        tpop();
        emit(V_opsstomat);
    };
    // Without a parenthesis after the star, a subscript belongs to the pointer: *p[2] = v stores
    // through p[2], while *(p)[2] = v goes on below and stores into element 2 of what p points to.
    if (star && (first + 1 >= end || code(first + 1) != '(')) {
        throughref();
        return;
    }
    const int last = code(end - 1);
    if (last != ']' && last != TK_RRB) {
        throughref();
        return;
    }
    const int open = matching_open(first, end, last == ']' ? static_cast<int>('[') : static_cast<int>(TK_LRB));
    const int head = star ? first + 1 : first;
    if (!exprstrip(head, open)) {
        throughref();
        return;
    }
    subexpr(first, open);
    tpop();
    if (last == ']') {
        subscripts(open, end, "[] (subscripts)", V_oplsstosmat1, V_oplsstosmat2, -1);
    } else {
        rangesubscript(open, end);
        emit(V_oprsstosmat);
    }
}

// The target of an assignment; the value is compiled and its type is on top.
void lval(int first, int end) {
    // Redundant parentheses around a target are dropped, so (a) = 1 is the same as a = 1.
    while (exprstrip(first, end)) {
        ex->commajoin = 1;
        first++;
        end--;
    }
    // In a = b = 5 the caller has split at the last = and compiled 5, and a = b arrives here as
    // the target. The store into b leaves the value on the stack, and the store into a then uses
    // it.
    const int eq = exprsplr(first, end, '=');
    if (eq >= 0) {
        lval(eq + 1, end);
        lval(first, eq);
        return;
    }
    if (first >= end || code(first) != TK_NAME) {
        extended_lval(first, end);
        return;
    }
    const std::string name = tok(first).text;
    if (name == "_void") cc_errorf("may not change %s", name.c_str());
    const int last = code(end - 1);
    if (end - first > 1 && code(first + 1) == '[' && last == ']' && matching_close(first + 1, end) == end - 1) {
        const int k = kv_findoradd(name.c_str(), SY_VAR, 1);
        // Must precede subscripts, while the type of the value is still on top. The result is not
        // used, as storing an element leaves the type of the expression as it is.
        osc_assignment(sym(k).type, ttop());
        subscripts(first + 1, end, "[] (subscripts)", V_oplstosmat1, V_oplstosmat2, k);
        return;
    }
    if (end - first > 1 && code(first + 1) == TK_LRB && last == TK_RRB && matching_close(first + 1, end) == end - 1) {
        const int k = kv_findoradd(name.c_str(), SY_VAR, 1);
        rangesubscript(first + 1, end);
        // rangesubscript has popped its own type, so the top is once more the type of the value.
        osc_assignment(sym(k).type, ttop());
        emit2(V_oprstosmat, k);
        return;
    }
    if (end - first == 1) {
        const int k = kv_findoradd(name.c_str(), SY_VAR, 1);
        const int t = osc_assignment(sym(k).type, ttop());
        emit2(V_OP_STOKEEP, k);
        // Only an assignment to the whole variable sets this flag; the subscripted stores above do
        // not. kv_find consults it before it changes a symbol to SY_READ.
        symiscr(k);
        tpop();
        tpush(t);
        return;
    }
    if (last == ']' || last == TK_RRB) {
        const int open = matching_open(first, end, last == ']' ? static_cast<int>('[') : static_cast<int>(TK_LRB));
        // Covers targets such as s.a[2] = v: the member in front of the bracket is compiled as an
        // expression, and the store then goes into the element of what that leaves.
        if (!isldotted(first, open)) cc_error("invalid subscripted lval");
        subexpr(first, open);
        tpop();
        if (last == ']') {
            subscripts(open, end, "[] (subscripts)", V_oplsstosmat1, V_oplsstosmat2, -1);
        } else {
            rangesubscript(open, end);
            emit(V_oprsstosmat);
        }
        return;
    }
    if (!isldotted(first, end)) cc_error("invalid lval");
    subexpr(first, end);
    // The type of the member is popped first and then checked against the type of the value below
    // it, which stays as the type of the whole assignment.
    const int m = tpop();
    osc_assignment(m, ttop());
    emit(V_opsstomat);
}

// Pushes a literal number token as a load. A negated missing value (-.a) or one beyond the
// doubles (-1e309) is "."; a number written above the missing values' threshold keeps its
// sign (-1e308 is an ordinary number).
void literal(const etokdf& k, bool negate) {
    double v = k.num;
    if (negate) v = ismissing(v) && (k.text.empty() || k.text[0] == '.' || !std::isfinite(v)) ? misval : -v;
    if (k.code == TK_IMAG) {
        emit(V_opldilit);
        fu_refdlit();
        mop_add(m_litaddd(v));
        tpush(mtyp_add(ET_COMPLEX, OR_SCALAR, 0));
        return;
    }
    // A negated number goes through the literal pool, whatever its value. Only unsigned 0, 1 and
    // missing have short opcodes of their own, which take no pool entry.
    if (negate) {
        emit(V_opldlit);
        fu_refdlit();
        mop_add(m_litaddd(v));
    } else if (v == 0.0) {
        emit(V_opld0);
    } else if (v == 1.0) {
        emit(V_opld1);
    } else if (v == misval) {
        emit(V_opldmiss);
    } else {
        emit(V_opldlit);
        fu_refdlit();
        mop_add(m_litaddd(v));
    }
    tpush(realscalar());
}

// The order of the tests is the grammar. Dyadic operators come first, then powers, the transpose
// quote, indirect calls, literals, prefixes, subscripts, calls, increments, members and single
// names. Each test relies on the earlier ones having failed, so moving one changes how expressions
// are grouped.
void subexpr_u(int first, int end) {
    if (first >= end) cc_error("nothing found where subexp expected");
    if (exprstrip(first, end)) {
        // Inside parentheses a comma joins columns. The enclosing subexpr restores the former
        // setting on return.
        ex->commajoin = 1;
        subexpr(first + 1, end - 1);
        return;
    }
    for (const dyddf& row : dyd) {
        const int s = exprsplr(first, end, row.token);
        if (s < 0) continue;
        if (row.token == '=') {
            // The value is compiled before the target, because lval expects its type on top. An
            // assignment is not shown.
            subexpr(s + 1, end);
            lval(first, s);
            ex->noprint = 1;
            return;
        }
        if (row.token == '?') {
            questioncolon(first, s, end);
            return;
        }
        subexpr(first, s);
        subexpr(s + 1, end);
        // The right side was compiled last, so its type comes off first. The rule yields the type
        // of the result or ends the compilation.
        const int r = tpop(), l = tpop();
        tpush(row.rule(row.text, l, r));
        emit(row.opcode);
        // Applying an operator makes the value printable again: (a = 1) + 2 is shown although the
        // assignment inside had set the flag.
        ex->noprint = 0;
        return;
    }
    int s = exprsplr(first, end, TK_CPOWER);
    if (s >= 0) {
        power(V_opcpower, first, s, end);
        return;
    }
    s = exprsplr(first, end, '^');
    if (s >= 0) {
        power(V_oppower, first, s, end);
        return;
    }
    // Powers have been split before this point, so in a^b' the quote applies to b alone. Prefixes
    // are tested later, so -a' transposes -a.
    if (code(end - 1) == '\'') {
        subexpr(first, end - 1);
        emit(V_optrans);
        return;
    }
    const int c0 = code(first);
    if (c0 == '(' ) {
        const int close = matching_close(first, end);
        // A group followed directly by another group is a call through a pointer, as in (*f)(a,
        // b). The arguments are compiled first and the function last, so n + 1 types are popped.
        if (close + 1 < end && exprstrip(close + 1, end)) {
            const int n = arglist(close + 1, end);
            subexpr(first, close + 1);
            popargs(n + 1);
            tpush(mtyp_add(ET_TRANS, OR_MATRIX, 0));
            emit2(V_opcallind, n);
            ex->noprint = 0;
            return;
        }
    }
    // The sign is folded into the literal, so -5 emits no negation. -2^2 does not get here, since
    // the power has been split off above.
    if (c0 == '-' && first + 1 < end && (code(first + 1) == TK_NUMBER || code(first + 1) == TK_IMAG)) {
        if (end - first != 2) cc_error("invalid expression");
        literal(tok(first + 1), true);
        return;
    }
    if (c0 == TK_NUMBER || c0 == TK_IMAG || c0 == TK_STRING) {
        if (end - first != 1) cc_error("invalid expression");
        if (c0 == TK_STRING) {
            emit(V_opldstr);
            fu_refslit();
            mop_add(m_litadds(tok(first).text));
            tpush(mtyp_add(ET_STRING, OR_SCALAR, 0));
        } else {
            literal(tok(first), false);
        }
        return;
    }
    if (c0 == '*') {
        subexpr(first + 1, end);
        const int t = pointerlike(0, "* (deref.)", tpop());
        tpush(t);
        emit(V_opderef);
        return;
    }
    if (c0 == '&') {
        // &f() is a fixed pattern of four tokens. The function is searched for by name at the
        // point of use, without a symbol table entry, and a reference to it is taken; any other
        // operand is compiled and then referenced.
        if (end - first == 4 && code(first + 1) == TK_NAME && code(first + 2) == '(' && code(first + 3) == ')') {
            mustbe_notbuiltinname(tok(first + 1).text);
            emit(V_opfindf);
            mop_add(0);
            mop_add(0);
            mop_add(0);
            mop_add_str(tok(first + 1).text.c_str());
            emit(V_opref);
            tpush(mtyp_add_ptrtotm(OR_SCALAR, 0));
            return;
        }
        subexpr(first + 1, end);
        const int t = tpop();
        tpush(mtyp_add_ptrtotidx(OR_SCALAR, 0, t));
        emit(V_opref);
        return;
    }
    if (c0 == '-') {
        subexpr(first + 1, end);
        const int t = tpop();
        numericlike("- (negation)", t);
        tpush(mtyp_add(ET_REAL, mtyp(t).org, 0));
        emit(V_opneg);
        ex->noprint = 0;
        return;
    }
    if (c0 == '!') {
        subexpr(first + 1, end);
        const int t = tpop();
        reallike("! (not)", t);
        tpush(mtyp_add(ET_REAL, mtyp(t).org, 0));
        emit(V_opnot);
        ex->noprint = 0;
        return;
    }
    const int cl = code(end - 1);
    if (cl == ']') {
        const int open = matching_open(first, end, '[');
        subexpr(first, open);
        const int obj = tpop();
        subscripts(open, end, "[] (subscripts)", V_oplsubscr1, V_oplsubscr, -1);
        // The type of the object is also the type of the result: an element x[1,2] of a real
        // matrix is still typed as a real matrix.
        tpush(obj);
        ex->noprint = 0;
        return;
    }
    if (cl == TK_RRB) {
        const int open = matching_open(first, end, TK_LRB);
        subexpr(first, open);
        const int obj = tpop();
        rangesubscript(open, end);
        tpush(obj);
        emit(V_oprsubscr);
        ex->noprint = 0;
        return;
    }
    // A name followed by ( counts as a call without a look at the rest of the range. arglist then
    // insists that the matching ) is the last token.
    const bool call = c0 == TK_NAME && end - first > 1 && code(first + 1) == '(';
    if (!call) {
        if (cl == TK_INCR || cl == TK_DECR) {
            const bool inc = cl == TK_INCR;
            const char* word = inc ? "++ (increment)" : "-- (decrement)";
            ex->noprint = 1;
            if (end - first == 2 && c0 == TK_NAME) {
                // A postfix operator on a name only loads the present value here and emits no
                // increment. Symbol and direction are noted for the caller of cc_exprtok, at most
                // 8 in one expression.
                if (ex->npost >= 8) cc_error("too many postponed ++ or --");
                const int k = kv_findoradd(tok(first).text.c_str(), SY_READ, 2);
                reallike(word, sym(k).type);
                emit2(V_OP_LOAD, k);
                tpush(realscalar());
                ex->postsym[ex->npost] = k;
                ex->postinc[ex->npost] = inc ? 1 : 0;
                ex->npost++;
                return;
            }
            // Members have no slot to note, so their postfix form is not deferred but emitted at
            // once as an instruction.
            if (isldotted(first, end - 1)) {
                subexpr(first, end - 1);
                reallike(word, ttop());
                emit(inc ? V_opdincs : V_opddecs);
                ex->noprint = 1;
                return;
            }
            cc_error("invalid use of ++ or --");
        }
        if (c0 == TK_INCR || c0 == TK_DECR) {
            const bool inc = c0 == TK_INCR;
            const char* word = inc ? "++ (increment)" : "-- (decrement)";
            ex->noprint = 1;
            if (end - first == 2 && code(first + 1) == TK_NAME) {
                const int k = kv_findoradd(tok(first + 1).text.c_str(), SY_READ, 2);
                reallike(word, sym(k).type);
                // The prefix form changes the variable at once and then loads it, so the new value
                // is the result.
                emit2(inc ? V_OP_INCR : V_OP_DECR, k);
                emit2(V_OP_LOAD, k);
                tpush(realscalar());
                return;
            }
            if (isldotted(first + 1, end)) {
                subexpr(first + 1, end);
                reallike(word, ttop());
                emit(inc ? V_opincs : V_opdecs);
                ex->noprint = 1;
                return;
            }
            cc_error("invalid use of ++ or --");
        }
        s = exprsplr(first, end, TK_ARROW);
        if (s >= 0) {
            if (s == end - 1) cc_error("invalid structure reference");
            subexpr(first, s);
            // The left side must be a pointer. After the dereference the type of the structure is
            // on top, which is what dottedref expects when the right side is compiled.
            const int t = pointerlike(1, "-> (pointing to)", tpop());
            tpush(t);
            emit(V_opderef);
            structlike("exp->exp", t);
            subexpr(s + 1, end);
            return;
        }
        s = exprsplr(first, end, TK_DOT);
        if (s >= 0) {
            if (s + 1 >= end || code(s + 1) != TK_NAME) cc_error("invalid structure reference");
            subexpr(first, s);
            structlike("exp.exp", ttop());
            subexpr(s + 1, end);
            return;
        }
        if (c0 == TK_NAME) {
            if (end - first != 1) cc_error("invalid expression");
            // Looks at the token before the range: the right side of . or -> starts directly after
            // the selector, so its first name is a member, not a variable. This works because
            // ranges are parts of one token vector and are never copied.
            if (first > 0 && (code(first - 1) == TK_DOT || code(first - 1) == TK_ARROW))
                dottedref(tok(first).text);
            else
                insert_opldmat(tok(first).text);
            ex->noprint = 0;
            return;
        }
        if (c0 == RW_VOIDVAL && end - first == 1) {
            emit(V_opldvoid);
            tpush(mtyp_add(ET_REAL, OR_VOID, 0));
            return;
        }
        if (c0 == RW_NULL && end - first == 1) {
            emit(V_opldnull);
            tpush(mtyp_add_ptrtotm(OR_MATRIX, 0));
            return;
        }
        if (c0 == '(' && end - first > 3 && code(first + 1) == RW_POINTER && code(first + 2) == ')') {
            subexpr(first + 3, end);
            const int t = tpop();
            const int tc = mtyp(t).code;
            // The cast accepts pointers, structs and transmorphic values. The result keeps the
            // organisation of the operand, but nothing is known any more about what it points to.
            if (tc != ET_POINTER && tc != ET_STRUCT && tc != ET_TRANS) {
                cc_errkdm(("{p}\ntype mismatch: (pointer): " + elwordoftidx(t) +
                           " found where pointer or struct expected\n{p_end}\n")
                              .c_str());
                cc_abort();
            }
            tpush(mtyp_add_ptrtotidx(mtyp(t).org, 0, mtyp_add(ET_TRANS, OR_MATRIX, 0)));
            emit(V_opcastp);
            return;
        }
        cc_error("expression invalid");
    }
    // name(args): a call
    const std::string name = tok(first).text;
    const int n = arglist(first + 1, end);
    // Built-in functions are looked up first, so a function of the same name is not reached by
    // this form of call. The number of arguments is checked here for built-ins only.
    const int b = m_findbuiltin(name.c_str());
    popargs(n);
    if (b >= 0) {
        const birecdf& r = bi_record(b);
        if (n < r.min || n > r.max) cc_errorf("wrong number of arguments for %s()", name.c_str());
        tpush(mtyp_add(r.eltype, r.org, 0));
        emit(V_opbiltin);
        mop_add(r.slot);
        mop_add(n);
    } else {
        const int k = kv_findoradd(name.c_str(), SY_FCN, 2);
        // The function's result type is not known while compiling, so a transmorphic matrix is
        // assumed.
        tpush(mtyp_add(ET_TRANS, OR_MATRIX, 0));
        emit(V_opcall);
        mop_add_saddr(k);
        mop_add(n);
    }
    ex->noprint = 0;
}

void subexpr(int first, int end) {
    // Saves commajoin around each subexpression, so joining switched on by a parenthesis ends with
    // it.
    keep join(ex->commajoin);
    subexpr_u(first, end);
}

}  // namespace

void cc_exprtok(std::vector<etokdf>& toks, int first, int end, u8* noprint, int* postponed, int postsym[8],
                u8 postinc[8]) {
    exstate state;
    state.t = &toks;
    state.noprint = 0;
    state.commajoin = 0;
    state.npost = 0;
    // The state is in this frame, so the former value of ex has to be put back before the function
    // returns.
    keep outer(ex, &state);
    if (m_pollbreak()) breakout();
    // The prefix (void) is three tokens. The expression is compiled as usual and only marked as
    // not to be shown.
    if (end - first > 3 && code(first) == '(' && code(first + 1) == RW_VOID && code(first + 2) == ')') {
        subexpr(first + 3, end);
        state.noprint = 1;
    } else {
        subexpr(first, end);
    }
    if (m_pollbreak()) breakout();
    // One expression must leave exactly one type. Another count means that some form popped or
    // pushed wrongly, and the emitted code would unbalance the run-time stack in the same way.
    if (state.ts.size() != 1) cc_errorf("expr. stack misaligned, n=%d", static_cast<int>(state.ts.size()));
    *noprint = state.noprint;
    *postponed = state.npost;
    // Only the first npost elements of the caller's arrays are written.
    for (int i = 0; i < state.npost; i++) {
        postsym[i] = state.postsym[i];
        postinc[i] = state.postinc[i];
    }
}

static const resetter reset_here({ex});

}  // namespace dorir
