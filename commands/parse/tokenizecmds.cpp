// The tokenize and parse commands: split a text into the numbered locals 1, 2, ... of the
// running level, or (parse without parse()) match it against clause descriptions.
//   tokenize ["]text["] [, parse(chars)]        an unquoted text ends at the first comma
//   parse ["text"] [, parse(chars)]             without a quoted text: local 0
// Words are read with the long-token reader and the parse characters as break set (a blank by
// default): a parse character other than the blank is a word of its own, a quoted string is
// one word (stored without its quotes).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/strutil.h"
#include "engine/base/version.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/strpool.h"
#include "engine/parse/syntax.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Removes the numbered locals (1, 2, ..., 10, ... but not 0 or 01) of the current level.
static void rm_arg_macros() {
    std::vector<void*> drop;
    char name[40];
    for (void* p = dmnext(nullptr, name, typelmac, nullptr); p; p = dmnext(p, name, typelmac, nullptr)) {
        bool numbered = name[0] == '_' && name[1] >= '1' && name[1] <= '9';
        for (const char* c = name + 2; numbered && *c; c++) numbered = std::isdigit(static_cast<unsigned char>(*c)) != 0;
        if (numbered) drop.push_back(p);
    }
    for (void* p : drop) dmrm(p);
}

// Removes the numbered locals, then stores word k of the text at the tokenizer in local k,
// with chars as the break set; 0 or a return code.
static int gotok(const char* chars) {
    rm_arg_macros();
    const std::span<char> pool = allocmacro();
    if (pool.empty()) return RC_POOL;
    char* const buf = pool.data();
    int rc = 0;
    for (int k = 1;; k++) {
        gettoklong(pool, chars, 0);
        if (!buf[0]) break;
        char name[16];
        std::snprintf(name, sizeof name, "%d", k);
        if (macset(name, buf[0] == '"' ? buf + 1 : buf)) {
            rc = RC_STOREMEM;
            break;
        }
    }
    freechar(buf);
    return rc;
}

// The text a command works on: [b, e) and where its options begin.
struct selectdf {
    const char* b;     // start of the text
    const char* e;     // its end
    const char* opts;  // where the options are read from
    bool quoted;       // the text was in quotes
};

static int selecttext(bool tokenize, selectdf* s) {
    const char* p = peektok_chr();
    s->quoted = true;
    if (p[0] == '`' && p[1] == '"') {
        int depth = 0;
        const char* end = pcompoundquotes(p, &depth);
        if (depth) return error(RC_SYNTAX);
        *s = {p + 2, end - 2, end, true};
    } else if (p[0] == '"') {
        int open = 0;
        const char* end = psimplequotes(p, &open);
        if (open) return error(RC_SYNTAX);
        *s = {p + 1, end - 1, end, true};
    } else if (tokenize) {
        const char* comma = std::strchr(p, ',');
        const char* end = comma ? comma : p + std::strlen(p);
        *s = {p, end, end, false};
    } else {
        *s = {p, p, p, false};
    }
    return 0;
}

// Parses the option part (options only) and reads parse(); 0 or a return code.
static int readparsechars(const char* opts, char* chars) {
    settok(opts);
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    findargn("parse", 1, chars, 79, 78);
    return chkopt();
}

int sttoken() {
    selectdf s{};
    if (int rc = selecttext(true, &s)) return rc;
    char chars[80];
    if (int rc = readparsechars(s.opts, chars)) return rc;
    if (!chars[0]) copyz(chars, " ");
    const std::span<char> text = allocmacro();
    if (text.empty()) return RC_POOL;
    copyz(text, std::string_view(s.b, static_cast<size_t>(s.e - s.b)));
    settok(text.data());
    int rc = gotok(chars);
    freechar(text);
    return rc;
}

int stparse() {
    selectdf s{};
    if (int rc = selecttext(false, &s)) return rc;
    if (!s.quoted && vernum < 600) return error(RC_SYNTAX);
    const std::span<char> text = allocmacro();
    if (text.empty()) return RC_POOL;
    if (s.quoted)
        copyz(text, std::string_view(s.b, static_cast<size_t>(s.e - s.b)));
    else
        macuseshort("_0", text.data(), static_cast<int>(text.size()));
    char chars[80];
    int rc = readparsechars(s.opts, chars);
    if (!rc) {
        settok(text.data());
        if (chars[0]) {
            rc = gotok(chars);
        } else {
            rc = stdfmt();
        }
    }
    freechar(text);
    return rc;
}

}  // namespace dorir
