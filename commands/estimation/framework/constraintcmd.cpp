// constraint: defines, lists, drops and queries the numbered constraints.
//   constraint [define] # text      define (an empty text removes constraint #)
//   constraint dir|list [numlist|_all]
//   constraint drop numlist|_all
//   constraint free                 r(free): the highest number not in use
//   constraint get #                r(defined), r(contents)
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/checks.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/estimation/framework/constraint.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Stores each constraint's text in the dm store under its number in decimal digits, and runs the
// subcommands that act on those texts. constr reads the first word and picks one worker, which
// reads the rest of the line from where the tokenizer then stands, so the order of the reads
// matters. Replacing, emptying and dropping by number all go through constrrm, which does nothing
// for a number not in use.
static void constrrm(int n) {
    if (void* p = dmfind0(std::to_string(n).c_str(), DM_CONSTRAINT)) dmrm(p);
}

static std::string restofline() {
    std::string t = wheretok();
    size_t a = t.find_first_not_of(' ');
    return a == std::string::npos ? "" : t.substr(a);
}

static int congen(const std::string& word) {
    int n;
    if (cnvstoi(word.c_str(), &n)) return error(RC_SYNTAX);
    if (n < 1 || n > maxconstrdef) {
        spouterr(("constraint number must be between 1 and " + std::to_string(maxconstrdef) + "\n").c_str());
        return RC_SYNTAX;
    }
    // Blanks at both ends are cut, so a text of blanks alone counts as empty and removes the
    // constraint.
    std::string text = restofline();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty()) {
        constrrm(n);
        return 0;
    }
    // Both refusals come before the old text is removed, so a rejected definition leaves the
    // earlier one standing.
    if (text[0] == '"' || static_cast<int>(text.size()) > macrolen - 1) return error(RC_SYNTAX);
    constrrm(n);
    const std::string name = std::to_string(n);
    if (!dmsave(name.c_str(), DM_CONSTRAINT, static_cast<int>(text.size()) + 1, text.c_str(), text.size() + 1))
        return RC_STOREMEM;
    return 0;
}

static bool allword(const std::string& t) { return t == "_all"; }

static int condrop() {
    std::string t = restofline();
    if (allword(t)) {
        dmzap(DM_CONSTRAINT);
        return 0;
    }
    std::vector<int> list;
    // The whole list is read before the first removal, so a list that numblist refuses drops
    // nothing.
    if (int rc = numblist(t, &list)) return error(rc);
    for (int n : list) constrrm(n);
    return 0;
}

static int conlist() {
    std::string t = restofline();
    std::vector<int> list;
    if (t.empty() || allword(t)) {
        for (int n = 1; n <= maxconstrnum; n++) list.push_back(n);
    } else if (int rc = numblist(t, &list)) {
        return error(rc);
    }
    for (int n : list) {
        const char* text = constrtext(n);
        if (!text) continue;
        c_outlev = 1;
        spoutf("%6d:  ", n);
        c_outlev = 0;
        spout21(text);
        newline();
        if (int rc = pollbreak()) return rc;
    }
    return stopflag;
}

static int confree() {
    killus();
    // Counting down makes the first gap met the highest: with just the top two numbers defined,
    // the answer is maxconstrdef - 2.
    for (int n = maxconstrdef; n >= 1; n--)
        if (!constrtext(n)) return retval_set_local("free", std::to_string(n).c_str());
    return errret("no free constraints\n", 1000);
}

static int conget() {
    killus();
    std::string w = gettok(prsestd);
    int n;
    if (w.empty() || cnvstoi(w.c_str(), &n) || n < 1 || n > maxconstrnum) return error(RC_SYNTAX);
    gettok(prsestd);
    if (token[0]) return error(RC_SYNTAX);
    const char* text = constrtext(n);
    // An undefined number is an answer and not an error: r(defined) is 0 and r(contents) is not
    // set.
    if (!text) return retval_set_scalar("defined", 0);
    if (int rc = retval_set_scalar("defined", 1)) return rc;
    return retval_set_local("contents", text);
}

int constr() {
    std::string w = gettok(prsestd);
    const char* s = w.c_str();
    // The last argument is the shortest abbreviation taken: "de" means define, while "d" falls
    // through to dir. drop must be written out, so "dr" ends as a syntax error.
    if (cmdcmp(s, "define", 2)) return congen(gettok(prsestd));
    if (cmdcmp(s, "dir", 1) || cmdcmp(s, "list", 1)) return conlist();
    if (w == "drop") return condrop();
    if (cmdcmp(s, "free", 4)) {
        gettok(prsestd);
        if (token[0]) return error(RC_SYNTAX);
        return confree();
    }
    if (cmdcmp(s, "get", 3)) return conget();
    int n;
    if (!w.empty() && cnvstoi(s, &n) == 0) return congen(w);
    return error(RC_SYNTAX);
}

}  // namespace dorir
