// The Vuro compiler: token codes and the tokenizer state (cctok.cpp), the compilation workspace
// with its symbol, fixup, literal, tag and type tables (ccemit.cpp), the type table and the
// operand-type rules (cctype.cpp), structures (ccstruct.cpp), the expression compiler
// (ccexpr.cpp), the statement compiler (ccstmt.cpp) and the optimiser (ccopt.cpp).
//
// A compile error prints its message at the error level and leaves through cc_abort, which
// throws the engine's error type; cc_compile catches it and reports failure. Leaving the vuro
// command from inside the tokenizer (mexit) throws past cc_compile to the command itself.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "vuro/compiler/vomat.h"

namespace dorir {

// ---- token codes ---------------------------------------------------------------------------
enum : int {
    TK_EOL = 10,       // end of line ("nothing")
    TK_OTHER = 129,    // neither name, number, string nor operator
    TK_NUMBER = 130,   // m_toknum holds the value
    TK_NAME = 131,
    TK_STRING = 132,   // m_tokkey holds the contents
    TK_EQEQ = 133,     // ==
    TK_NE = 134,       // != ~=
    TK_LE = 135,       // <=
    TK_GE = 136,       // >=
    TK_INCR = 137,     // ++
    TK_DECR = 138,     // --
    TK_ANY = 139,      // never produced: "almost anything else" expected
    TK_CASSIGN = 140,  // :=
    TK_CEQ = 141,      // :==
    TK_CGT = 142,      // :>
    TK_CGE = 143,      // :>=
    TK_CLT = 144,      // :<
    TK_CLE = 145,      // :<=
    TK_CNOT = 146,     // :! :~
    TK_CNE = 147,      // :!= :~=
    TK_CDIV = 148,     // :/
    TK_CMULT = 149,    // :*
    TK_CPLUS = 150,    // :+
    TK_CMINUS = 151,   // :-
    TK_COR = 152,      // :|
    TK_CAND = 153,     // :&
    TK_CPOWER = 154,   // :^
    TK_IMAG = 155,     // a number followed by i; m_toknum holds the coefficient
    TK_DOTDOT = 156,   // ..
    TK_COLCOL = 157,   // ::
    TK_LRB = 158,      // [|
    TK_RRB = 159,      // |]
    TK_DOT = 160,      // the member selector
    TK_ARROW = 161,    // ->
    TK_COMOPEN = 216,  // /*
    TK_COMCLOSE = 217, // */
};

// Reserved words (the codes the compiler acts on).
enum : int {
    RW_FOR = 200,
    RW_VECTOR = 201,
    RW_TRANSMORPHIC = 202,
    RW_IF = 203,
    RW_ELSE = 204,
    RW_FUNCTION = 205,
    RW_RETURN = 206,
    RW__VOID = 207,
    RW_STRING = 212,
    RW_VOID = 213,
    RW_WHILE = 215,
    RW_MATRIX = 218,
    RW_SCALAR = 219,
    RW_EXTERNAL = 220,
    RW_ROWVECTOR = 221,
    RW_COLVECTOR = 222,
    RW_REAL = 223,
    RW_BREAK = 224,
    RW_CONTINUE = 225,
    RW_DO = 226,
    RW_GOTO = 227,
    RW_COMPLEX = 228,
    RW_NUMERIC = 229,
    RW_END = 230,
    RW_STRUCT = 234,
    RW_POINTER = 239,
    RW_NULL = 240,
    RW_VOIDVAL = 242,  // VOID
    RW_VERSION = 247,
    RW_PRAGMA = 248,
};

// ---- tokenizer (cctok.cpp) -----------------------------------------------------------------
constexpr int M_TOKMAX = 130;  // characters of a token

extern char m_tokstr[136];   // text of the current token ("\"" for a quoted string)
extern int m_token;          // code of the current token
extern int m_lasttoken, m_lastlasttoken;
extern double m_toknum;      // value of a number token
extern int m_tokkey;         // index in m_quoted of the last quoted string read, -1 when taken
extern std::vector<std::string> m_quoted;  // contents of the quoted strings of the compilation
extern u8 m_mayreadcons;     // continuation lines may be read
extern u8 m_abort_on_end;    // the word end in an incomplete statement ends the block

// The line reader of the vuro command: reads the next line into *line (continuation prompt
// "> " when cont is set); nonzero at end of input. Installed by the vuro command.
extern int (*m_readline)(std::string* line, int cont);
// Gives a line read ahead back to the vuro command's reader, which delivers it next.
extern void (*m_unreadline)(const std::string& line);

int init_reswords();
void free_reswords();
int m_isresword(const char* text);
void m_token0(const char* line);
const char* m_token0unget();
int m_gettok();
void m_match(int code);
void m_tokenis(int code);
bool m_nottoken(int code);
void m_nlokay();
int m_nexttok();
int m_nextnexttok();
// After a statement that ended its line: reads ahead to see whether the word else follows (true)
// and leaves the tokenizer on the line read. A block's end read ahead is given back.
bool m_peekelse();
std::string expandtt(int code);
bool m_isvalidname(const char* text);

// Leaves the running vuro command with code (3000 or 612) after its message.
[[noreturn]] void mexit(int code);
extern u8 m_exiting;  // set while mexit's exception travels to the vuro command

// ---- compile errors ------------------------------------------------------------------------
[[noreturn]] void cc_abort();
// Prints the message (plain text and a line end) at the error level and aborts.
[[noreturn]] void cc_error(const char* message);
[[noreturn]] void cc_errorf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Writes zazi at the error level (the pieces of a paragraph), no abort.
void cc_errkdm(const char* text);

// ---- the type table (cctype.cpp) ----------------------------------------------------------
// Compile-time element codes and organisations.
enum : u8 { ET_TRANS = 0, ET_REAL = 1, ET_STRING = 2, ET_COMPLEX = 3, ET_NUMERIC = 4, ET_POINTER = 5, ET_STRUCT = 6, ET_STRUCTDEF = 255 };
enum : u8 { OR_MATRIX = 0, OR_SCALAR = 1, OR_VECTOR = 2, OR_ROWVECTOR = 3, OR_COLVECTOR = 4, OR_VOID = 5 };

// One type (12 bytes).
struct mtypdf {
    u8 code;       // element code
    u8 org;        // organisation
    u8 fcn;        // 1: the type of a function's result
    u8 pad;
    i32 target;    // a pointer's pointed-to type; else -1
    i32 nameoff;   // a structure's name in the pool; else -1
};

constexpr int MTYP_MAX = 500;
constexpr int MTYP_POOL = 4000;

struct mtyptabdf {
    i32 count;               // entries in use
    i32 strused;             // bytes of the name pool in use
    mtypdf e[MTYP_MAX];
    char pool[MTYP_POOL];
};

extern mtyptabdf* m_typtab;

void mtyp_init();
int mtyp_add(int code, int org, int fcnflag);
int mtyp_add_ptrtotidx(int org, int fcnflag, int target);
int mtyp_add_ptrtotm(int org, int fcnflag);
int mtyp_addstruct(const char* name, int org, int fcnflag);
int mtyp_addany(int code, const char* name, int org, int fcnflag);
int findoraddstring(const char* name);
int mtyp_dup(int t);
int mtyp_refcn(int t);
void mtyp_replto(int t, int target);
int mtyp_isequal(int a, int b, int strict);
const mtypdf& mtyp(int t);
const char* mtyp_structname(int t);

// Operand-type rules.
bool isnumericlike(int t);
bool isreallike(int t);
bool isstringlike(int t);
bool islogicallike(int t);
bool ispointerlike(int t);
void numericlike(const char* word, int t);
void reallike(const char* word, int t);
void structlike(const char* word, int t);
int pointerlike(int strict, const char* word, int t);
int reeltype(int t, int code);
const char* elwordofel(int code);
std::string elwordoftidx(int t);
using oscrule = int (*)(const char* op, int left, int right);
int osc_none(const char* op, int left, int right);
int osc_equality(const char* op, int left, int right);
int osc_logical(const char* op, int left, int right);
int osc_real(const char* op, int left, int right);
int osc_plus(const char* op, int left, int right);
int osc_minus(const char* op, int left, int right);
int osc_mult(const char* op, int left, int right);
int osc_kron(const char* op, int left, int right);
int osc_cmp(const char* op, int left, int right);
int osc_flexible(const char* op, int left, int right);
int osc_assignment(int target, int value);
[[noreturn]] void abort_typemismatch(const char* word, int t, int expected);
[[noreturn]] void abort_typemismatchstr(const char* word, int t, const char* expected);
[[noreturn]] void abort_optypemismatch(const char* op, int left, int right);

// ---- the symbol table --------------------------------------------------------------------
enum : u8 { SC_LOCAL = 0, SC_EXTERNAL = 1, SC_ARGUMENT = 2 };  // storage classes
enum : u8 { SY_VAR = 1, SY_FCN = 2, SY_READ = 3 };             // symbol classes

struct vsymdf {
    char name[33];   // at most 32 characters
    u8 storage;      // SC_ code
    u8 cls;          // SY_ code
    i32 type;        // index in the type table
    u8 assigned;     // target of a plain assignment
    u8 declared;     // declared
    u8 set;          // receives a value somewhere
    u8 used;         // its value is used somewhere
    u8 usedbefore;   // a use was compiled before any set
    u8 member;       // a member of a structure being defined
};

constexpr int SYM_MAX = 200;

int symfindu(const char* name, int cls);
int kv_find(const char* name, int cls);
int kv_add(const char* name, int cls, int storage);
int kv_findoradd(const char* name, int cls, int mark);
void symiscr(int sym);
vsymdf& sym(int k);
int nsyms();

// ---- emission (ccemit.cpp) ----------------------------------------------------------------
enum : u8 { FU_ADDR = 1, FU_DLIT = 2, FU_SLIT = 3, FU_TAG = 4, FU_DONE = 5 };  // fixup kinds
constexpr int FIXUP_MAX = 10000;
constexpr int TAG_MAX = 500;
constexpr int TAG_NONE = -16000;
constexpr int DLIT_MAX = 100;
constexpr int SLIT_MAX = 499;

// The program header of the compilation.
struct vpgmdf {
    i32 nargs;          // arguments
    i32 firstopt;       // index of the first optional argument, -1 when none
    i32 nwords;         // words emitted (the index of the next word)
    i32 exitaddr;       // where return statements jump
    char name[33];      // the function's name, empty for a statement
    u8 infcn;           // 1 while a function body is compiled
    i32 restype;        // result type
};

// The whole workspace of one compilation.
struct ccworkdf {
    vpgmdf pgm{};
    std::vector<i32> code;          // the code words (capacity m_maxpgmsize)
    i32 nsym = 0;
    vsymdf syms[SYM_MAX];
    i32 nfix = 0;
    i32 fixpos[FIXUP_MAX];
    u8 fixkind[FIXUP_MAX];
    double dlit[DLIT_MAX];
    i32 ndlit = 0;
    std::vector<std::string> slit;  // string literals
    i32 ntag = 0;
    i32 tagcont = TAG_NONE;         // the innermost loop's continue tag
    i32 tagbreak = TAG_NONE;        // its break tag
    i32 tagaddr[TAG_MAX];
    char tagname[TAG_MAX][8];
    mtyptabdf typtab;
};

extern ccworkdf* ccw;       // the compilation running, null outside one
extern int m_maxpgmsize;    // words of the code buffer
extern int m_linenum;       // source line of the statement being compiled (from 1)

void mop_add(i32 word);
void mop_add_paddr(i32 address);
void mop_add_saddr(i32 slot);
void mop_sto(const void* bytes, int length);
void mop_add_str(const char* text);
void mop_fix_paddr(int position, i32 value);
void fu_refadr();
void fu_refdlit();
void fu_refslit();
void fu_reftag();
int fu_crtag(const char* name);
int findtag(const char* name);
int fu_find_or_cr_tag(const char* name);
void fu_settagadr(int tag);
void fu_fixtags();
int m_litaddd(double value);
int m_litadds(const std::string& text);
void addlinenum();
void op_tyassert(int eltype, int org);
int pc_now();  // the index of the next word

int cc_compile();
void cc_freeistmt();

// ---- statements, expressions, structures, optimiser ------------------------------------------
void cc_stmt();
void cc_function();
int match_type();
int cc_iseltype();
int cc_isorgtype();
bool cc_istype();
void endofstmt();  // a semicolon (consumed), the end of the line or a closing brace
int cc_expr(int terminator);
void function_warning_messages();
bool isstructdef();
void cc_structdef();
int ce_structlookup(const char* sname, const char* member, int* type);
mfcndf* ce_findstructfcn(const char* name);  // in memory, else loaded from a library; or null
void cc_optimize();

// One loaded expression token.
struct etokdf {
    int code;          // token code
    double num;        // value of a number
    std::string text;  // a name's text, a string's contents or a number as written
};

void cc_exprtok(std::vector<etokdf>& toks, int first, int end, u8* noprint, int* postponed,
                int postsym[8], u8 postinc[8]);

}  // namespace dorir
