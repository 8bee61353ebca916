// The programmer's macro commands:
//   local|global|c_local|macro define  name [= exp | : fcn | text]     and   local ++name / --name
//   macro dir|list [names|_all]    macro drop names|pattern*|_all    macro shift [#]
//   gettoken target [target] : source [, parse(chars) quotes qed(lmacname) match(lmacname) bind]
//   args names                     tempvar|tempname|tempfile names
// An assignment's kind: 0 macro define, 1 local, 2 global, 4/5/6 the local subcommands of
// return, ereturn and sreturn, 7 c_local (a local of the calling level). The walks, removals,
// renaming and splits behind them are engine/parse/macops.cpp.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/strutil.h"
#include "engine/data/dm.h"
#include "engine/base/guards.h"
#include "engine/data/memory.h"
#include "engine/expr/exprsvc.h"
#include "engine/kernel/dispatch.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/base/platform.h"
#include "engine/base/tmpnames.h"
#include "engine/base/version.h"
#include "engine/data/results.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/kernel/macfcn.h"
#include "engine/parse/macops.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// ---- assignment -----------------------------------------------------------------------------------

// Stores (an empty value removes) the macro of an assignment of the given kind.
static int storemac(int kind, const char* name, const char* value) {
    // Kinds 0, 1 and 2 share the default because macgen_u has already put the scope into the name:
    // a local arrives with a leading underscore, a global without one.
    switch (kind) {
    case 4: return myretval_reset_local(name, value);
    case 5: return estval_reset_local(name, value);
    case 6: return sretval_reset_local(name, value);
    case 7: return macresave_c(name, value);
    default: return macresave(name, value);
    }
}

// The value of "= exp" at the first observation of the range, into buf (cut to fit).
static int expvalue(std::span<char> buf) {
    // Hands the "=" back so that parse reads the whole "= exp" itself; wable is required, and the
    // compiled expression is then found in wepgm.
    ungettok();
    wprogtype = 3;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .wable = ABLE_REQUIRED}, &line)) return rc;
    if (wepgm->restype == 1) {
        char s[246];
        sxeq(wepgm, line.first, s);
        copyz(buf, s);
        return 0;
    }
    double x = xeq(wepgm, line.first);
    std::string num;
    {
        // The setting is held at 0 only while the number is formatted; the guard restores it at
        // the end of this block, before the text is used.
        keep dpc(dorir_dpc, u8{0});
        num = sreforms(vernum < 220 ? "%10.0g" : "%18.0g", x);
    }
    // Drops the padding on both sides of the formatted number: "   2.5" is stored as "2.5".
    const char* t = skipblnk(num.c_str());
    copyz(buf, std::string_view(t, std::strcspn(t, " ")));
    return 0;
}

// The text after the name as the value: blanks trimmed, one pair of outer quotes removed; at
// most buf.size() - 2 characters are kept.
static int textvalue(const char* after, std::span<char> buf) {
    const char* b = after;
    while (*b == ' ') b++;
    const char* e = b + std::strlen(b);
    while (e > b && e[-1] == ' ') e--;
    long len = e - b;
    if (len > 0 && b[0] == '"') {
        // A lone quote has length 1 and would serve as both opener and closer, which would leave e
        // before b; it is refused along with an unclosed quote.
        if (len < 2 || e[-1] != '"') return error(RC_SYNTAX);
        b++;
        e--;
    } else if (len > 1 && b[0] == '`' && b[1] == '"') {
        if (len < 3 || e[-1] != '\'' || e[-2] != '"') return error(RC_SYNTAX);
        b += 2;
        // With three characters the one double quote belongs to both the opening and the closing
        // pair, so the value is set to empty; e - 2 would fall before b. With four or more, both
        // pairs are removed: `"ab"' has length 6 and leaves ab.
        e = len >= 4 ? e - 2 : b;
    }
    len = e - b;
    if (len >= static_cast<long>(buf.size())) len = static_cast<long>(buf.size()) - 2;
    copyz(buf, std::string_view(b, static_cast<size_t>(len)));
    return 0;
}

// Reads the name, settles its scope prefix, lets one of three readers fill buf according to the
// token after the name, and stores the result through storemac. An error on the way returns before
// anything is stored.
static int macgen_u(int kind, std::span<char> buf) {
    gettok(prsestd);
    if (!token[0]) return error(RC_SYNTAX);
    char incr = 0;
    // The two signs arrive as separate tokens, so the second must equal the first and stand alone:
    // "++n" passes, "+-n" and "+n" are syntax errors.
    if ((token[0] == '+' || token[0] == '-') && !token[1]) {
        incr = token[0];
        gettok(prsestd);
        if (token[0] != incr || token[1]) return error(RC_SYNTAX);
        gettok(prsestd);
    }
    std::string name = token;
    // Locals live in the same name space as globals, told apart by the underscore: local x is
    // stored as _x. A global may therefore not start with an underscore, or it would address a
    // local.
    if (kind == 1 || kind == 7)
        name = "_" + name;
    else if (kind == 2 && name[0] == '_')
        return error(RC_SYNTAX);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (incr) {
        // The increment form takes nothing after the name and works for kind 1 only; "global ++x"
        // is a syntax error.
        if (gettok(prsestd)[0] || kind != 1) return error(RC_SYNTAX);
        char op[2] = {incr, 0};
        return macincr(name.c_str(), op, {}, 0);
    }
    // Taken before the next token is read, because textvalue needs the raw text, with its quotes
    // and inner blanks, and not tokens.
    const char* after = wheretok();
    gettok(prsestd);
    int rc;
    if (!token[0]) {
        // A name with nothing after it yields an empty value, which makes storemac remove the
        // macro.
        buf[0] = 0;
        rc = 0;
    } else if (std::strcmp(token, "=") == 0) {
        rc = expvalue(buf);
    } else if (std::strcmp(token, ":") == 0) {
        rc = macexfcn(buf);
    } else {
        rc = textvalue(after, buf);
    }
    if (rc) return rc;
    return storemac(kind, name.c_str(), buf.data());
}

// Owns the value buffer, so that the many early returns of macgen_u need no cleanup of their own.
// The buffer is released only after storemac has been given the value.
int macgen(int kind) {
    const std::span<char> buf = allocmacro();
    if (buf.empty()) return RC_POOL;
    int rc = macgen_u(kind, buf);
    freechar(buf);
    return rc;
}

// ---- macro dir, list, drop, shift ----------------------------------------------------------------

// The words of the rest of the line, split at blanks.
static std::vector<std::string> restwords() {
    std::vector<std::string> out;
    const char* p = wheretok();
    for (;;) {
        while (*p == ' ') p++;
        if (!*p) break;
        const char* e = std::strchr(p, ' ');
        if (!e) e = p + std::strlen(p);
        out.emplace_back(p, e);
        p = e;
    }
    // Leaves the tokenizer at the end of the line, since the words were scanned directly and not
    // through gettok.
    settok(p);
    return out;
}

// Checks the whole list before removing anything, so one bad name leaves the macros as they were.
// A trailing * is taken off for the check only; macdrop_names gets the pattern intact.
static int macdrop() {
    std::vector<std::string> args = restwords();
    if (args.empty()) return error(RC_SYNTAX);
    for (const std::string& a : args) {
        std::string n = a;
        if (!n.empty() && n.back() == '*') n.pop_back();
        if (int rc = chkname(n.c_str(), 1)) return rc;
    }
    macdrop_names(args);
    return stopflag;
}

// One macro as a paragraph with a hanging indent of 16: the name at text level, the value at
// result level.
static void prmacro(const char* name) {
    size_t n = std::strlen(name);
    const char* v = macptr(name);
    std::string text = "{p 0 16}" + kdmliteral(name) + ":";
    // Name, colon and filler add up to 16 columns, the hanging indent: a name of 5 gives 5 + 1 +
    // 10. Beyond 14 characters the value starts on a new line instead.
    text += n <= 14 ? "{space " + std::to_string(15 - n) + "}" : std::string("{break}");
    text += "{res}" + kdmliteral(v ? v : "") + "{txt}{p_end}\n";
    keep outlev(c_outlev, LEV_TEXT);
    spout_setcoloroflev();
    spoutkdm(text.c_str());
}

// Checks the names to list ("_all" alone, or existing macros) and puts the tokenizer back.
static int verifylist(std::vector<std::string>* names) {
    tokposdf pos;
    stattok(&pos);
    for (;;) {
        gettok(prsestd);
        if (!token[0]) break;
        names->emplace_back(token);
    }
    resettok(&pos);
    for (const std::string& n : *names) {
        if (n == "_all") {
            // _all must be the only word, so "_all x" and "_all _all" both fail.
            if (names->size() != 1) return error(RC_SYNTAX);
            continue;
        }
        if (int rc = chkname(n.c_str(), 1)) return rc;
        if (!macptr(n.c_str())) return macnotfound(n.c_str());
    }
    return 0;
}

// Serves both dir and list. The names are verified first, so an unknown macro gives an error
// before any line is printed.
static int maclist() {
    std::vector<std::string> names;
    if (int rc = verifylist(&names)) return rc;
    if (names.empty() || names[0] == "_all") names = allmacros();
    for (const std::string& n : names) {
        prmacro(n.c_str());
        if (stopflag) break;
    }
    return stopflag;
}

// Without a number it shifts once; 0 is accepted and does nothing. A break between steps leaves
// the shifts already made in place.
static int macshift() {
    int n = 1;
    gettok(prsestd);
    if (token[0]) {
        if (cnvstoi(token, &n) || n < 0) return error(RC_SYNTAX);
        if (gettok(prsestd)[0]) return error(RC_SYNTAX);
    }
    for (int k = 0; k < n; k++) {
        if (int rc = pollbreak()) return rc;
        macshiftu();
    }
    return 0;
}

// Consumes only the subcommand word; the chosen function goes on reading from the same tokenizer
// position.
int macro() {
    gettok(prsestd);
    std::string w = token;
    if (cmdcmp(w.c_str(), "define", 2)) return macgen(0);
    if (cmdcmp(w.c_str(), "dir", 2)) return maclist();
    if (cmdcmp(w.c_str(), "drop", 4)) return macdrop();
    if (cmdcmp(w.c_str(), "list", 1)) return maclist();
    if (cmdcmp(w.c_str(), "shift", 1)) return macshift();
    return error(RC_SYNTAX);
}

// ---- gettoken -------------------------------------------------------------------------------------

int stgettok_macname(std::span<char> dst) {
    gettok(prsestd);
    std::string name;
    if (std::strcmp(token, "(") == 0) {
        std::string scope = gettok(prsestd);
        if ((scope != "local" && scope != "global") || std::strcmp(gettok(prsestd), ")") != 0) return error(RC_SYNTAX);
        gettok(prsestd);
        if (!token[0]) return error(RC_SYNTAX);
        name = scope == "local" ? std::string("_") + token : token;
    } else {
        if (!token[0] || std::strcmp(token, ":") == 0) return error(RC_SYNTAX);
        name = std::string("_") + token;
    }
    if (int rc = chkname(name.c_str(), 1)) return rc;
    copyz(dst, name.c_str());
    return 0;
}

int stgettok() {
    // Zeroed at the start, so parts that the command line omits reach gettoken_split empty.
    gettokdf g{};
    if (int rc = stgettok_macname(g.t1)) return rc;
    gettok(prsestd);
    // With one target the colon follows at once, as in "a : s". In "a b : s" this token is b, so
    // it is put back and read again as a name, which lets it carry its own scope prefix.
    if (std::strcmp(token, ":") != 0) {
        ungettok();
        if (int rc = stgettok_macname(g.t2)) return rc;
        if (std::strcmp(gettok(prsestd), ":") != 0) return error(RC_SYNTAX);
    }
    if (int rc = stgettok_macname(g.src)) return rc;
    gettok(prsestd);
    if (token[0] && std::strcmp(token, ",") != 0) return notalow(token);
    // Returns the comma, or the end of the line, so that parse sees the option list from its
    // start.
    ungettok();
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    findargn("parse", 1, g.parse, sizeof g.parse, 1);
    int quotes = findopt("quotes", 1, 0);
    char m[40];
    findargn("match", 1, m, 32, 1);
    int bind = findopt("bind", 4, 0);
    name_t q;
    findargname("qed", 3, q);
    if (int rc = chkopt()) return rc;
    if (m[0]) {
        // The option gives a bare local name; the underscore is added before the check so that the
        // stored form is what gets validated.
        std::string stored = std::string("_") + m;
        if (int rc = chkname(stored.c_str(), 1)) return rc;
        copyz(g.match, stored.c_str());
    }
    if (q[0])
        if (int rc = chklmname(g.qed, q)) return rc;
    if (!g.parse[0]) copyz(g.parse, " ");
    const std::span<char> src = allocmacro();
    const std::span<char> tok = src.empty() ? std::span<char>() : allocmacro();
    // Covers both failures: the second buffer is not requested when the first is missing, so an
    // empty tok means that at least one could not be had.
    if (tok.empty()) {
        freechar(src);
        return RC_POOL;
    }
    int rc = gettoken_split(g, quotes, bind, src, tok);
    freechar(src);
    return rc;
}

// ---- args and temporary names --------------------------------------------------------------------

static int stargs_u(std::span<char> buf) {
    for (int k = 1;; k++) {
        gettok(prsestd);
        if (!token[0]) break;
        std::string name = std::string("_") + token;
        if (int rc = chkname(name.c_str(), 1)) return rc;
        char arg[24];
        std::snprintf(arg, sizeof arg, "_%d", k);
        const char* v = macptr(arg);
        if (!v) {
            // Too few arguments is no error: the local is erased so that it can't keep an older
            // value, and the loop goes on to the remaining names.
            macerase(name.c_str());
            continue;
        }
        // Copies the value out first, so that macresave doesn't read from macro storage while it
        // is changing it.
        copyz(buf, v);
        if (int rc = macresave(name.c_str(), buf.data())) return rc;
    }
    return stopflag;
}

int stargs() {
    const std::span<char> buf = allocmacro();
    if (buf.empty()) return RC_POOL;
    int rc = stargs_u(buf);
    freechar(buf);
    return rc;
}

// Makes a fresh temporary name for each word and stores it in the local of that name; variables
// selects which generator is used. Locals set before a failing word keep their values.
int tmpvcmd(int variables) {
    for (;;) {
        gettok(prsestd);
        if (!token[0]) break;
        std::string name = std::string("_") + token;
        if (int rc = chkname(name.c_str(), 1)) return rc;
        char tmp[TMPFN_LEN];
        if (variables)
            mktmpvn(tmp);
        else
            mktmpfn(tmp);
        // Any failure to store is reported as RC_STOREMEM, whatever code macresave gave.
        if (macresave(name.c_str(), tmp)) return RC_STOREMEM;
    }
    return pollbreak();
}

}  // namespace dorir
