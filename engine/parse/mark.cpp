// The services of the marker commands (commands/parse/markcmds.cpp): the by-group restriction of a
// byable program, the missing-value tests of the parsed list, and the command lines marksample
// runs.
#include "engine/parse/mark.h"

#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/parse/macro.h"
#include "engine/parse/strpool.h"
#include "engine/parse/varlist.h"

namespace dorir {

int getbyinfo(int* var, int* group) {
    const char* name = macptr("__byindex");
    if (!name) return errret("local macro `_byindex' not found\n", 111);
    int v = sysfindvar(name);
    if (!v) return errret("variable `byvar' not found\n", 111);
    if (typlist[v - 1] != ST_LONG) return errret("variable `byvar' does not contain a long\n", 197);
    *var = v;
    *group = by_call();
    return 0;
}

bool hasmisval(int obs) {
    for (int i = 1; i < lnvar; i++)
        if (dorir_data(varlist_vr[i], obs) >= misval) return true;
    return false;
}

bool ghasmisval(int obs) {
    char buf[246];
    for (int i = 1; i < lnvar; i++) {
        int v = varlist_vr[i];
        if (is_strtype(typlist[v - 1])) {
            if (!skorvi_data(v, obs, buf)[0]) return true;
        } else if (dorir_data(v, obs) >= misval) {
            return true;
        }
    }
    return false;
}

// The text of local name of the current level ("" when undefined).
static const char* localtext(const char* name) {
    const char* v = macptr(name);
    return v ? v : "";
}

// Appends " " + word + " " + text, leaving out the word when text already begins with it.
static void catclause(std::string& line, const char* word, const char* text) {
    if (!text[0]) return;
    line += ' ';
    size_t k = std::strlen(word);
    bool has = std::strncmp(text, word, k) == 0 && (text[k] == ' ' || text[k] == 0);
    if (!has) {
        line += word;
        line += ' ';
    }
    line += text;
}

// Stores a built line at dst, 198 (printed) when it does not fit.
static int storeline(std::span<char> dst, const std::string& line) {
    return copyz(dst, line) ? 0 : error(RC_SYNTAX);
}

int loadmac1(std::span<char> dst, const char* tmpname, int zero, int by) {
    std::string line = tmpname;
    const char* weight = localtext("_weight");
    const char* exp = localtext("_exp");
    if (weight[0]) {
        line += " [";
        line += weight;
        if (exp[0] != '=') line += '=';
        line += exp;
        line += ']';
    }
    catclause(line, "if", localtext("_if"));
    catclause(line, "in", localtext("_in"));
    if (zero || !by) {
        line += ", ";
        if (zero) line += "zeroweight";
        if (!by) line += " noby";
    }
    return storeline(dst, line);
}

int loadmac2(std::span<char> dst, const char* tmpname, int strok) {
    std::string line = tmpname;
    const char* vl = skipblnk(localtext("_varlist"));
    if (vl[0]) {
        line += ' ';
        line += vl;
    }
    if (strok) line += ", strok";
    return storeline(dst, line);
}

}  // namespace dorir
