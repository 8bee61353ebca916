// Regular expressions, after Henry Spencer's 1986 public-domain design: the pattern is compiled
// in two passes (the first checks it and counts the program size, the second writes the
// program) into a chain of nodes, each an opcode byte, a two-byte offset to the next node and
// an operand; a recursive backtracking matcher runs the program and the first position, then
// the first success in the order greedy repetition / alternatives left to right, wins.
//
// Pattern syntax: ^ $ . [set] [^set] ( ) | * + ? and \c for a literal c; a run of other
// characters is one literal, except that before * + ? its last character stands alone.
//
// Local change: backtracking takes exponential time on patterns such as ^(a|aa)*c, so each
// call of stregexec has a budget of REG_BUDGET node visits and a recursion depth of at most
// REG_MAXDEPTH; a match that needs more fails with "regexp: match too complex". Break is
// looked at every 65,536 visits and ends the match (no match, no message).
#include "engine/expr/regexp.h"

#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/rc.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {

// Opcodes.
enum : unsigned char {
    END = 0,      // end of the program
    BOL = 1,      // start of the string
    EOL = 2,      // end of the string
    ANY = 3,      // any one character
    ANYOF = 4,    // a character of the set
    ANYBUT = 5,   // a character not in the set
    BRANCH = 6,   // an alternative (operand), tried in turn with the next branch
    BACK = 7,     // "next" points backwards
    EXACTLY = 8,  // the literal string
    NOTHING = 9,  // matches the empty string
    STAR = 10,    // the simple operand zero or more times
    PLUS = 11,    // the simple operand one or more times
    OPEN = 20,    // group n begins (20 + n)
    CLOSE = 30,   // group n ends (30 + n)
};

constexpr unsigned char MAGIC = 0x9C;
constexpr long REG_BUDGET = 10000000;  // node visits of one stregexec call
constexpr int REG_MAXDEPTH = 10000;    // nested calls of the matcher
constexpr long MAXPROG = 32766;
const char* const META = "^$.[()|?+*\\";

// Item flags.
constexpr int WORST = 0;     // nothing known
constexpr int HASWIDTH = 1;  // matches at least one character
constexpr int SIMPLE = 2;    // one character, ".", or a set
constexpr int SPSTART = 4;   // starts with * or +

inline bool ismult(char c) { return c == '*' || c == '+' || c == '?'; }

// The compiler's state.
struct compiler {
    const char* parse = nullptr;  // the pattern still to read
    int npar = 1;                 // groups opened so far, plus one
    char* code = nullptr;         // where the next byte goes; null in the sizing pass
    long size = 0;                // program bytes counted

    // Reports why the pattern is refused and leaves the compile, which gives no program.
    [[noreturn]] void fail(const char* why) {
        regerror(why);
        throwrc(RC_SYNTAX);
    }

    char* regnode(unsigned char op) {
        char* ret = code;
        if (!code) {
            size += 3;
            return reinterpret_cast<char*>(1);  // any non-null pointer: nothing is written
        }
        *code++ = static_cast<char>(op);
        *code++ = 0;
        *code++ = 0;
        return ret;
    }

    void regc(char c) {
        if (code)
            *code++ = c;
        else
            size++;
    }

    // Inserts a node in front of the operand at opnd (moving it back three bytes).
    void reginsert(unsigned char op, char* opnd) {
        if (!code) {
            size += 3;
            return;
        }
        std::memmove(opnd + 3, opnd, static_cast<size_t>(code - opnd));
        code += 3;
        opnd[0] = static_cast<char>(op);
        opnd[1] = 0;
        opnd[2] = 0;
    }

    // Sets the next pointer of the last node of the chain at p to val.
    void regtail(char* p, char* val) {
        if (!code) return;
        char* scan = p;
        for (;;) {
            char* next = regnext(scan);
            if (!next) break;
            scan = next;
        }
        long offset = static_cast<unsigned char>(scan[0]) == BACK ? scan - val : val - scan;
        scan[1] = static_cast<char>((offset >> 8) & 0377);
        scan[2] = static_cast<char>(offset & 0377);
    }

    // regtail on the operand of a branch.
    void regoptail(char* p, char* val) {
        if (!code || static_cast<unsigned char>(p[0]) != BRANCH) return;
        regtail(p + 3, val);
    }

    static char* regnext(char* p) {
        int offset = ((static_cast<unsigned char>(p[1]) & 0177) << 8) + static_cast<unsigned char>(p[2]);
        if (offset == 0) return nullptr;
        return static_cast<unsigned char>(p[0]) == BACK ? p - offset : p + offset;
    }

    char* reg(bool paren, int* flagp) {
        *flagp = HASWIDTH;
        char* ret = nullptr;
        int parno = 0;
        if (paren) {
            if (npar >= REG_NSUB) fail("too many ()");
            parno = npar++;
            ret = regnode(static_cast<unsigned char>(OPEN + parno));
        }
        int flags;
        char* br = regbranch(&flags);
        if (ret)
            regtail(ret, br);
        else
            ret = br;
        if (!(flags & HASWIDTH)) *flagp &= ~HASWIDTH;
        *flagp |= flags & SPSTART;
        while (*parse == '|') {
            parse++;
            br = regbranch(&flags);
            regtail(ret, br);
            if (!(flags & HASWIDTH)) *flagp &= ~HASWIDTH;
            *flagp |= flags & SPSTART;
        }
        char* ender = regnode(static_cast<unsigned char>(paren ? CLOSE + parno : END));
        regtail(ret, ender);
        if (code)
            for (char* b = ret; b; b = regnext(b)) regoptail(b, ender);
        if (paren) {
            if (*parse != ')') fail("unterminated ()");
            parse++;
        } else if (*parse) {
            fail(*parse == ')' ? "unmatched ()" : "internal error: junk on end");
        }
        return ret;
    }

    char* regbranch(int* flagp) {
        *flagp = WORST;
        char* ret = regnode(BRANCH);
        char* chain = nullptr;
        while (*parse && *parse != '|' && *parse != ')') {
            int flags;
            char* latest = regpiece(&flags);
            *flagp |= flags & HASWIDTH;
            if (!chain)
                *flagp |= flags & SPSTART;
            else
                regtail(chain, latest);
            chain = latest;
        }
        if (!chain) regnode(NOTHING);
        return ret;
    }

    char* regpiece(int* flagp) {
        int flags;
        char* ret = regatom(&flags);
        char op = *parse;
        if (!ismult(op)) {
            *flagp = flags;
            return ret;
        }
        if (!(flags & HASWIDTH) && op != '?') fail("*+ operand could be empty");
        *flagp = op == '*' ? (WORST | SPSTART) : op == '+' ? (HASWIDTH | SPSTART) : WORST;
        if (op == '*' && (flags & SIMPLE)) {
            reginsert(STAR, ret);
        } else if (op == '*') {
            // x* as (x&|), where & is the loop back to x.
            reginsert(BRANCH, ret);
            regoptail(ret, regnode(BACK));
            regoptail(ret, ret);
            regtail(ret, regnode(BRANCH));
            regtail(ret, regnode(NOTHING));
        } else if (op == '+' && (flags & SIMPLE)) {
            reginsert(PLUS, ret);
        } else if (op == '+') {
            // x+ as x(&|).
            char* next = regnode(BRANCH);
            regtail(ret, next);
            regtail(regnode(BACK), ret);
            regtail(next, regnode(BRANCH));
            regtail(ret, regnode(NOTHING));
        } else {
            // x? as (x|).
            reginsert(BRANCH, ret);
            regtail(ret, regnode(BRANCH));
            char* next = regnode(NOTHING);
            regtail(ret, next);
            regoptail(ret, next);
        }
        parse++;
        if (ismult(*parse)) fail("nested *?+");
        return ret;
    }

    char* regatom(int* flagp) {
        *flagp = WORST;
        char* ret;
        switch (*parse++) {
        case '^': ret = regnode(BOL); break;
        case '$': ret = regnode(EOL); break;
        case '.':
            ret = regnode(ANY);
            *flagp |= HASWIDTH | SIMPLE;
            break;
        case '[': {
            if (*parse == '^') {
                ret = regnode(ANYBUT);
                parse++;
            } else {
                ret = regnode(ANYOF);
            }
            if (*parse == ']' || *parse == '-') regc(*parse++);
            while (*parse && *parse != ']') {
                if (*parse == '-') {
                    parse++;
                    if (*parse == ']' || *parse == 0) {
                        regc('-');
                    } else {
                        int from = static_cast<unsigned char>(parse[-2]) + 1;
                        int to = static_cast<unsigned char>(*parse);
                        if (from > to + 1) fail("invalid [] range");
                        for (; from <= to; from++) regc(static_cast<char>(from));
                        parse++;
                    }
                } else {
                    regc(*parse++);
                }
            }
            regc(0);
            if (*parse != ']') fail("unmatched []");
            parse++;
            *flagp |= HASWIDTH | SIMPLE;
            break;
        }
        case '(': {
            int flags;
            ret = reg(true, &flags);
            *flagp |= flags & (HASWIDTH | SPSTART);
            break;
        }
        case 0:
        case '|':
        case ')': fail("internal error: \\0|) unexpected");
        case '?':
        case '+':
        case '*': fail("?+* follows nothing");
        case '\\':
            if (*parse == 0) fail("trailing \\");
            ret = regnode(EXACTLY);
            regc(*parse++);
            regc(0);
            *flagp |= HASWIDTH | SIMPLE;
            break;
        default: {
            parse--;
            size_t len = std::strcspn(parse, META);
            if (len == 0) fail("internal error: strcspn 0");
            if (len > 1 && ismult(parse[len])) len--;
            *flagp |= HASWIDTH;
            if (len == 1) *flagp |= SIMPLE;
            ret = regnode(EXACTLY);
            for (; len > 0; len--) regc(*parse++);
            regc(0);
            break;
        }
        }
        return ret;
    }
};

// ---- matching -----------------------------------------------------------------------------------------

inline unsigned char op(const char* p) { return static_cast<unsigned char>(*p); }
inline const char* operand(const char* p) { return p + 3; }
inline const char* nextnode(const char* p) { return compiler::regnext(const_cast<char*>(p)); }

// The matcher's state.
struct matcher {
    const char* input = nullptr;  // the string still to match
    const char* bol = nullptr;    // the start of the string
    regexpdf* prog = nullptr;
    bool broken = false;          // a corrupt program was met, or the budget ran out
    bool toocomplex = false;      // the budget or the depth ran out
    long budget = REG_BUDGET;     // node visits left
    int depth = 0;                // nested calls of match

    // Ends the match when the budget or the depth runs out, or Break was pressed.
    bool exhausted() {
        if ((budget & 0xFFFF) == 0 && pollbreak()) broken = true;
        if (broken) return true;
        if (budget > 0 && depth <= REG_MAXDEPTH) return false;
        toocomplex = broken = true;
        return true;
    }

    int repeat(const char* p) {
        const char* scan = input;
        const char* opnd = operand(p);
        int count = 0;
        switch (op(p)) {
        case ANY:
            count = static_cast<int>(std::strlen(scan));
            scan += count;
            break;
        case EXACTLY:
            while (*opnd == *scan) {
                count++;
                scan++;
            }
            break;
        case ANYOF:
            while (*scan && std::strchr(opnd, *scan)) {
                count++;
                scan++;
            }
            break;
        case ANYBUT:
            while (*scan && !std::strchr(opnd, *scan)) {
                count++;
                scan++;
            }
            break;
        default:
            regerror("internal error: bad call of regrepeat");
            broken = true;
            return 0;
        }
        input = scan;
        return count;
    }

    bool match(const char* p) {
        struct nest {
            int& d;
            explicit nest(int& v) : d(v) { d++; }
            ~nest() { d--; }
        } level(depth);
        const char* scan = p;
        while (scan) {
            budget--;
            if (exhausted()) return false;
            const char* next = nextnode(scan);
            unsigned char o = op(scan);
            switch (o) {
            case BOL:
                if (input != bol) return false;
                break;
            case EOL:
                if (*input) return false;
                break;
            case ANY:
                if (!*input) return false;
                input++;
                break;
            case EXACTLY: {
                const char* opnd = operand(scan);
                if (*opnd != *input) return false;
                size_t len = std::strlen(opnd);
                if (len > 1 && std::strncmp(opnd, input, len) != 0) return false;
                input += len;
                break;
            }
            case ANYOF:
                if (!*input || !std::strchr(operand(scan), *input)) return false;
                input++;
                break;
            case ANYBUT:
                if (!*input || std::strchr(operand(scan), *input)) return false;
                input++;
                break;
            case NOTHING:
            case BACK:
                break;
            case BRANCH: {
                if (op(next) != BRANCH) {
                    next = operand(scan);
                } else {
                    do {
                        const char* save = input;
                        if (match(operand(scan))) return true;
                        if (broken) return false;
                        input = save;
                        scan = nextnode(scan);
                    } while (scan && op(scan) == BRANCH);
                    return false;
                }
                break;
            }
            case STAR:
            case PLUS: {
                char nextch = op(next) == EXACTLY ? *operand(next) : 0;
                int min = o == STAR ? 0 : 1;
                const char* save = input;
                int no = repeat(operand(scan));
                if (broken) return false;
                while (no >= min) {
                    if ((nextch == 0 || *input == nextch) && match(next)) return true;
                    if (broken) return false;
                    no--;
                    input = save + no;
                }
                return false;
            }
            case END:
                return true;
            default:
                if (o > OPEN && o < OPEN + REG_NSUB) {
                    int no = o - OPEN;
                    const char* save = input;
                    if (!match(next)) return false;
                    if (!prog->match_start[no]) prog->match_start[no] = save;
                    return true;
                }
                if (o > CLOSE && o < CLOSE + REG_NSUB) {
                    int no = o - CLOSE;
                    const char* save = input;
                    if (!match(next)) return false;
                    if (!prog->match_end[no]) prog->match_end[no] = save;
                    return true;
                }
                regerror("regexp corruption");
                broken = true;
                return false;
            }
            scan = next;
        }
        regerror("corrupted pointers");
        broken = true;
        return false;
    }

    bool attempt(const char* s) {
        input = s;
        for (int i = 0; i < REG_NSUB; i++) prog->match_start[i] = prog->match_end[i] = nullptr;
        if (!match(prog->program.data() + 1)) return false;
        prog->match_start[0] = s;
        prog->match_end[0] = input;
        return true;
    }
};

}  // namespace

void regerror(const char* message) {
    keep lev(c_outlev, LEV_ERROR);
    spout21((std::string("regexp: ") + message + "\n").c_str());
}

std::unique_ptr<regexpdf> stregcomp(const char* pattern) {
    if (!pattern) {
        regerror("NULL argument to stregcomp");
        return nullptr;
    }
    compiler c;
    int flags = 0;
    try {
        c.parse = pattern;
        c.regc(static_cast<char>(MAGIC));
        c.reg(false, &flags);
        if (c.size > MAXPROG) c.fail("regexp too big");
    } catch (const rcerror&) {
        return nullptr;
    }
    auto r = std::make_unique<regexpdf>();
    r->program.assign(static_cast<size_t>(c.size), 0);
    try {
        c.parse = pattern;
        c.npar = 1;
        c.code = r->program.data();
        c.regc(static_cast<char>(MAGIC));
        c.reg(false, &flags);
    } catch (const rcerror&) {
        return nullptr;
    }
    const char* scan = r->program.data() + 1;
    if (op(nextnode(scan)) == END) {
        scan = operand(scan);
        if (op(scan) == EXACTLY)
            r->first_char = *operand(scan);
        else if (op(scan) == BOL)
            r->anchored = 1;
        if (flags & SPSTART) {
            const char* longest = nullptr;
            size_t len = 0;
            for (; scan; scan = nextnode(scan))
                if (op(scan) == EXACTLY && std::strlen(operand(scan)) >= len) {
                    longest = operand(scan);
                    len = std::strlen(operand(scan));
                }
            r->must_literal = longest;
            r->must_length = static_cast<int>(len);
        }
    }
    return r;
}

int stregexec(regexpdf* prog, const char* s) {
    if (!prog || !s) {
        regerror("NULL argument to stregexec");
        return 0;
    }
    if (prog->program.empty() || static_cast<unsigned char>(prog->program[0]) != MAGIC) {
        regerror("corrupted regexp");
        return 0;
    }
    if (prog->must_literal) {
        const char* p = s;
        while ((p = std::strchr(p, prog->must_literal[0])) != nullptr) {
            if (std::strncmp(p, prog->must_literal, static_cast<size_t>(prog->must_length)) == 0) break;
            p++;
        }
        if (!p) return 0;
    }
    matcher m;
    m.bol = s;
    m.prog = prog;
    int found = 0;
    if (prog->anchored) {
        found = m.attempt(s);
    } else if (prog->first_char) {
        for (const char* p = s; !found && !m.broken && (p = std::strchr(p, prog->first_char)) != nullptr; p++)
            found = m.attempt(p);
    } else {
        const char* p = s;
        do {
            found = m.attempt(p);
        } while (!found && !m.broken && *p++);
    }
    if (m.toocomplex) regerror("match too complex");
    return found && !m.broken ? 1 : 0;
}

}  // namespace dorir
