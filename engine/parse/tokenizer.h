// The engine's one tokenizer: a cursor over the current command line, the current token, one
// pushed-back token, saved positions and whole saved states, break-character sets, and the
// scanners of quoted and bracketed text.
#pragma once
#include <span>

#include "engine/base/base.h"

namespace dorir {

constexpr int TOKEN_MAX = 503;  // characters of a token

extern const char* c_ptr;   // first unread character of the current line
extern const char* lc_ptr;  // start of the last token read; null after settok
extern u8 ugetflg;          // a token was pushed back
extern u8 ugotflg;          // the last token returned was a re-delivered pushed-back token
extern char token[TOKEN_MAX + 1];

struct tokposdf {
    const char* c_ptr;
    const char* lc_ptr;
};

struct tokstatedf {
    const char* c_ptr;
    const char* lc_ptr;
    u8 ugetflg;
    u8 ugotflg;
    char token[TOKEN_MAX + 1];
};

// Break-character sets.
extern const char prsestd[];
extern const char prseopt[];
extern const char prsenum[];
extern const char prsevar[];
extern const char prsestd2[];
extern const char prsefv[];
extern const char prsefvtl[];
extern const char prsestdnp[];
extern const char prsedlgnum[];
extern const char prsestdot[];
extern const char prseclsvar[];
extern const char prseclsvnoc[];
extern const char prsefls[];

void settok(const char* line);
void stattok(tokposdf* pos);
void resettok(const tokposdf* pos);
void borrow_gettok(tokstatedf* st);
void return_gettok(const tokstatedf* st);

// Borrows the tokenizer for a scope: the position, the pushed-back token and the token buffer
// at construction come back when the guard goes out of scope, on a return and on an exception
// alike. restore() puts them back early (the destructor then does nothing).
class tokguard {
public:
    tokguard() { borrow_gettok(&st_); }
    ~tokguard() { restore(); }
    tokguard(const tokguard&) = delete;
    tokguard& operator=(const tokguard&) = delete;
    void restore() {
        if (held_) return_gettok(&st_);
        held_ = false;
    }

private:
    tokstatedf st_;     // the tokenizer as it was
    bool held_ = true;  // st_ has yet to be put back
};

char* gettok(const char* breakset);
// The next token into dst, at most macrolen - 1 characters (and cut to fit dst), quoted strings
// and (with bind) bracketed groups inside a word kept whole; returns dst.
char* gettoklong(std::span<char> dst, const char* breakset, int bind);
// The next file name (quotes taken off, cut to 498 characters and to fit dst) into dst; 0, or
// 7197 for an empty name, ")" or ",".
int gettokfn(std::span<char> dst);
int gtokis(char c);

void ungettok();
void pushtok(const char* text);

const char* wheretok();
const char* lwheretok();
char gettok_next_char();
const char* peektok_chr();
const char* trimtok(char c);
void trimtokwhite();

const char* psimplequotes(const char* pos, int* flag);
const char* pcompoundquotes(const char* pos, int* depth);
const char* pbrackets(const char* pos, int* flag);
// The position after the plain or compound quoted string that starts at pos (at the NUL when
// it is not closed); pos itself when no quoted string starts there.
const char* pquoted(const char* pos);
int parse_quoted_string(const char* pos, const char** start, const char** end, const char** rest);

// The abbreviation test: 1 when text is word or an abbreviation of it at least minlength
// characters long; cmdcmp_lc ignores the case of letters.
int cmdcmp(const char* text, const char* word, int minlength);
int cmdcmp_lc(const char* text, const char* word, int minlength);

}  // namespace dorir
