// The char command: characteristics of the dataset (_dta) and of variables. Grammar:
//   char owner[name] [text]            char define owner[name] [text]
//   char list [owner[name] | owner[]]  char dir (the same as list)
//   char rename oldvar newvar [, replace]
// A text written in double quotes or compound double quotes loses only its outer quotes; an
// empty text removes the characteristic.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/macfcn.h"
#include "engine/kernel/settings.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// Stores one characteristic. getcharspec reads the owner and name through the tokenizer, and the
// rest of the line is then taken raw from wheretok, so quotes inside the text are kept. An opening
// quote without its matching close at the end is a syntax error.
int chargen() {
    char owner[40], name[40];
    if (int rc = getcharspec(owner, name, 0, 0)) return rc;
    std::string text = wheretok();
    size_t b = text.find_first_not_of(' ');
    text = b == std::string::npos ? "" : text.substr(b);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty() && text[0] == '"') {
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (text.size() < 2 || text.back() != '"') return error(RC_SYNTAX);
        text = text.substr(1, text.size() - 2);
    } else if (text.size() >= 2 && text[0] == '`' && text[1] == '"') {
        // The two quote pairs take 4 characters, so a quoted text of 5 keeps just its third one,
        // by substr(2, 1).
        if (text.size() < 4 || text.compare(text.size() - 2, 2, "\"'") != 0) return error(RC_SYNTAX);
        text = text.substr(2, text.size() - 4);
    }
    // A longer text is cut without a message, which leaves room for the terminating zero.
    if (text.size() > CHARLEN - 1) text.resize(CHARLEN - 1);
    return charsave(owner, name, text.c_str());
}

// One entry of the listing; its text starts in column 31.
int printentry(const char* owner, const char* name, const std::string& text) {
    keep lev(c_outlev, u8{1});
    std::string ab = abvar(owner, 12);
    // w is two less than the printed label. For price[note] it is 5 + 4 + 3 = 12: the label takes
    // 14 columns and 28 - 12 = 16 blanks fill up to 30. Above 27 no blank would be left, so the
    // text moves to the next line.
    int w = static_cast<int>(ab.size() + std::strlen(name)) + 3;
    spout21(("  " + ab + "[" + name + "]:").c_str());
    if (w > 27) {
        newline();
        spoutkdm("{space 30}");
    } else {
        spoutkdmf("{space %d}", 28 - w);
    }
    // At line width 80, W is 49: a text of 48 bytes prints whole, one of 49 prints as 47 bytes and
    // two dots.
    int W = std::clamp(dorir_linewidth - 31, 20, 250);
    if (static_cast<int>(text.size()) < W) {
        c_outlev = 0;
        spout21(text.c_str());
    } else {
        c_outlev = 0;
        spout21(text.substr(0, static_cast<size_t>(W - 2)).c_str());
        c_outlev = 1;
        spout21("..");
    }
    return newline();
}

// Every characteristic of owner, most recently stored first.
int listowner(const char* owner) {
    char o[33], n[33];
    std::string text(CHARLEN, '\0');
    for (void* c = charnext(nullptr, owner, o, n, text); c; c = charnext(c, owner, o, n, text))
        if (int rc = printentry(owner, n, text.c_str())) return rc;
    return 0;
}

int charlist() {
    char owner[40], name[40];
    if (int rc = getcharspec(owner, name, 1, 1)) return rc;
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    // With no owner given, _dta comes first and then the variables in dataset order.
    if (!owner[0]) {
        if (int rc = listowner("_dta")) return rc;
        for (int v = 1; v <= nvar; v++)
            if (int rc = listowner(varlist[v - 1])) return rc;
        return 0;
    }
    if (!name[0]) return listowner(owner);
    std::string text(CHARLEN, '\0');
    charload(owner, name, text);
    return printentry(owner, name, text.c_str());
}

int charren() {
    cmdline line;
    if (int rc = parse({.vable = 1, .oable = 3, .ifable = 3, .opable = 0}, &line)) return rc;
    const int replace = findopt("replace", 7, 0);
    if (int rc = chkopt()) return rc;
    if (line.nvars < 2) return error(RC_TOOFEWVARS);
    if (line.nvars > 2) return error(RC_TOOMANYVARS);
    if (line.var(0) == line.var(1)) return 0;
    return charrename(varlist[line.var(0) - 1], varlist[line.var(1) - 1], replace);
}

}  // namespace

int charcmd() {
    // Looks two tokens ahead and rewinds. The bracket is tested before the subcommand words, so a
    // variable called list can still be an owner.
    tokposdf start;
    stattok(&start);
    std::string first = gettok(prsevar);
    std::string second = gettok(prsevar);
    resettok(&start);
    if (second == "[") return chargen();
    // Steps over the subcommand word again, so that its handler starts at the arguments.
    gettok(prsevar);
    const char* w = first.c_str();
    if (cmdcmp(w, "define", 2)) return chargen();
    if (cmdcmp(w, "dir", 2) || cmdcmp(w, "list", 1)) return charlist();
    if (cmdcmp(w, "rename", 3)) return charren();
    return error(RC_SYNTAX);
}

}  // namespace dorir
