// The _parse command: texts of compound commands held in local macros are split, put back
// together, and their repeated or numbered options merged or spread.
//
// Grammar:
//   _parse expand stub1 stub2 : src [, common(names) gweight]
//   _parse canonicalize dest : stub1 stub2 [, drop gweight]
//   _parse comma before after : src
//   _parse combine dest : src
//   _parse combop dest : src, option(name) [opsin rightmost]
//   _parse factor dest : src, option(name) [to(template) rmquotes n(#)]
//   _parse factordot dest : src [, n(#)]
//   _parse expandarg dest : src, option(name) n(#)
// Every name is a local macro of the running level. Scans treat quoted strings, compound-quoted
// strings and bracketed groups as indivisible units (engine/parse/cmdtext.h, the scans). The
// handler reads each form's names and options; the forms' work is engine/parse/cmdforms.cpp.
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/memory.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/cmdforms.h"
#include "engine/parse/cmdtext.h"

namespace dorir {

namespace {

using namespace cmdtext;

// ---- reading the command ----------------------------------------------------------------------------

std::string macname() {
    std::string w = gettok(prsestd);
    char buf[40];
    if (int rc = chklmname(buf, w.c_str())) fail(rc);
    return w;
}

void colon() {
    if (std::strcmp(gettok(prsestd), ":") != 0) failerr(197);
}

// The options after src: none allowed (noopts) or parsed options-only.
void readoptions(bool noopts) {
    if (noopts) {
        if (*peektok_chr()) failerr(197);
        return;
    }
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) fail(rc);
}

void checkopts() {
    if (int rc = chkopt()) fail(rc);
}

int findn(int dflt, int lo, int hi, bool required) {
    int n = findopta("n", 1, required ? hi + 1 : dflt);
    if (int rc = chkrange("n", n, lo, hi)) fail(rc);
    return n;
}

opnamedf optionopt() {
    name_t buf;
    findargname("option", 6, buf);
    if (!buf[0]) failerr(197);
    return procopname(buf);
}

// ---- comma ------------------------------------------------------------------------------------------

void usp_comma() {
    std::string before = macname(), after = macname();
    colon();
    std::string src = macname();
    readoptions(true);
    comma(before, after, src);
}

// ---- combine and combop ----------------------------------------------------------------------------------

void usp_combine() {
    std::string dest = macname();
    colon();
    std::string src = macname();
    readoptions(true);
    combine(dest, src);
}

void usp_combop() {
    std::string dest = macname();
    colon();
    std::string src = macname();
    readoptions(false);
    opnamedf on = optionopt();
    bool opsin = findopt("opsin", 3, 0);
    bool rightmost = findopt("rightmost", 1, 0);
    checkopts();
    combop(dest, src, on, opsin, rightmost);
}

// ---- factor, factordot and expandarg ------------------------------------------------------------------

void usp_factor() {
    std::string dest = macname();
    colon();
    std::string src = macname();
    readoptions(false);
    opnamedf on = optionopt();
    char tbuf[260];
    findargasis("to", 2, tbuf, 246);
    bool rmquotes = findopt("rmquotes", 3, 0);
    int n = findn(20, 0, 2147483646, false);
    checkopts();
    factor(dest, src, on, tbuf[0] ? tbuf : "X", rmquotes, n);
}

void usp_factordot() {
    std::string dest = macname();
    colon();
    std::string src = macname();
    readoptions(false);
    int n = findn(1, 0, 2147483646, false);
    checkopts();
    factordot(dest, src, n);
}

void usp_expandarg() {
    std::string dest = macname();
    colon();
    std::string src = macname();
    readoptions(false);
    opnamedf on = optionopt();
    int n = findn(21, 1, 20, true);
    checkopts();
    expandarg(dest, src, on, n);
}

// ---- expand and canonicalize ------------------------------------------------------------------------

std::vector<commondf> readcommon() {
    char buf[2100];
    findargasis("common", 3, buf, 2048);
    std::vector<commondf> out;
    std::string s = buf;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == ' ') {
            i++;
            continue;
        }
        size_t b = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '(') i++;
        std::string w = s.substr(b, i - b);
        bool sw = true;
        if (i < s.size() && s[i] == '(') {
            sw = false;
            try {
                i = unitend(s, i);
            } catch (const rcerror&) {
                fail(197);
            }
        }
        if (w.empty()) failerr(197);
        if (sw && w.size() > 2 && w[0] == 'n' && w[1] == 'o') w.erase(0, 2);
        if (out.size() >= 200) failerr(134);
        opnamedf on = procopname(w);
        out.push_back({on.name, on.min, sw});
    }
    return out;
}

void usp_expand() {
    std::string stub1 = macname();
    std::string stub2 = macname();
    colon();
    std::string src = macname();
    readoptions(false);
    if (stub1.size() > 28 || stub2.size() > 28) failerr(197);
    const std::vector<commondf> common = readcommon();
    bool gweight = findopt("gweight", 2, 0);
    checkopts();
    expand(stub1, stub2, src, common, gweight);
}

void usp_canon() {
    std::string dest = macname();
    colon();
    std::string stub1 = macname(), stub2 = macname();
    readoptions(false);
    if (stub1.size() > 28 || stub2.size() > 28) failerr(197);
    bool drop = findopt("drop", 4, 0);
    bool gweight = findopt("gweight", 2, 0);
    checkopts();
    canonicalize(dest, stub1, stub2, drop, gweight);
}

}  // namespace

int usparsecmd() {
    std::string sub = gettok(prsestd);
    const char* w = sub.c_str();
    // The destination local, removed on failure.
    tokposdf pos;
    stattok(&pos);
    std::string dest;
    try {
        void (*worker)() = nullptr;
        if (sub == "expand")
            worker = usp_expand;
        else if (cmdcmp(w, "canonicalize", 5))
            worker = usp_canon;
        else if (sub == "comma")
            worker = usp_comma;
        else if (sub == "combine")
            worker = usp_combine;
        else if (sub == "combop")
            worker = usp_combop;
        else if (sub == "factor")
            worker = usp_factor;
        else if (sub == "factordot")
            worker = usp_factordot;
        else if (sub == "expandarg")
            worker = usp_expandarg;
        else
            return error(RC_BADSPEC);
        if (worker != usp_expand && worker != usp_comma) {
            dest = gettok(prsestd);
            resettok(&pos);
        }
        worker();
    } catch (const rcerror& f) {
        if (!dest.empty() && dest.size() < 32) unset(dest);
        return f.rc;
    }
    return 0;
}

}  // namespace dorir
