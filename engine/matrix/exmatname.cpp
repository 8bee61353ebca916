// Extended matrix names (a plain name, r(name), e(name) or return(name)) as the user writes
// them and their messages, the name a command creates, and the matrices of the result listings
// (return list, ereturn list): the services of the matrix command that other commands share.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/checks.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matcmd.h"
#include "engine/matrix/matlib.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "engine/output/textwidth.h"

namespace dorir {

// ---- extended names ----------------------------------------------------------------------------------

char* exmatpname(std::span<char> buf, const char* word, const char* kname) {
    // The first character of kname is a kind letter and the name proper starts after it, so kname
    // must hold at least one character. Case matters: 'r' is r() and 'R' is return(). With word
    // "matrix", "eb" gives "matrix e(b)". A plain name carries a leading character too, which the
    // default case drops.
    const char* n = kname + 1;
    switch (kname[0]) {
    case 'r': std::snprintf(buf.data(), buf.size(), "%s r(%s)", word, n); break;
    case 'e': std::snprintf(buf.data(), buf.size(), "%s e(%s)", word, n); break;
    case 'R': std::snprintf(buf.data(), buf.size(), "%s return(%s)", word, n); break;
    default: std::snprintf(buf.data(), buf.size(), "%s %s", word, n); break;
    }
    return buf.data();
}

// The same kind letters as exmatpname, without the leading word: "rtable" becomes "r(table)". The
// text is cut to the size of dst.
char* sprexmatname(std::span<char> dst, const char* kname) {
    const char* n = kname + 1;
    switch (kname[0]) {
    case 'r': std::snprintf(dst.data(), dst.size(), "r(%s)", n); break;
    case 'e': std::snprintf(dst.data(), dst.size(), "e(%s)", n); break;
    case 'R': std::snprintf(dst.data(), dst.size(), "return(%s)", n); break;
    default: std::snprintf(dst.data(), dst.size(), "%s", n); break;
    }
    return dst.data();
}

// The output level is left at error on return, and the code handed back is the one gnrnotfound
// gives.
int exmatnotfound(const char* kname) {
    char buf[80];
    c_outlev = LEV_ERROR;
    return gnrnotfound(exmatpname(buf, "matrix", kname));
}

int exscanotfound(const char* kname) {
    char buf[80];
    c_outlev = LEV_ERROR;
    return gnrnotfound(exmatpname(buf, "scalar", kname));
}

// Unlike the two not-found messages, this one leaves setting the output level to error2.
int exmatexists(const char* kname) {
    char buf[80];
    return error2(NAME_DEFINED, exmatpname(buf, "matrix", kname));
}

// ---- the name a command creates -----------------------------------------------------------------

int gettargetname(std::span<char> name) {
    // Takes the next token of the command as the new name. The copy comes before the checks, so
    // the caller's buffer is overwritten even when a nonzero code comes back.
    gettok(prsestd);
    if (!token[0]) return error(RC_SYNTAX);
    copyz(name, token);
    if (int rc = chkname(name.data(), 1)) return rc;
    return chkreserved(name.data());
}

// ---- result listings ----------------------------------------------------------------------------

void display_name(const char* name, int family, char sep) {
    const char* letter = family == RF_R ? "r" : family == RF_RETURN ? "R" : family == RF_E ? "e" : "s";
    c_outlev = LEV_TEXT;
    // Widths in the columns the name takes, a long name cut between characters.
    const int n = tw_width(name, std::strlen(name));
    // Both layouts put sep in the same column. A short name takes 19-n blanks, n+3 characters for
    // "e(...)" and one blank, 23 columns in all. A long name's second line takes 4 blanks, w
    // columns of rest, the parenthesis and 18-w blanks, again 23. Change one width and the other
    // must follow.
    if (n <= 17) {
        dupblnk(19 - n);
        spoutf("%s(%s) %c ", letter, name, sep);
        return;
    }
    const size_t cut = tw_cut(name, 17);
    spoutf("  %s(%.*s\n", letter, static_cast<int>(cut), name);
    std::string rest = name + cut;
    spoutf("    %s)", rest.c_str());
    dupblnk(20 - (2 + tw_width(rest)));
    spoutf("%c ", sep);
}

void mdfrv_u(int family, const char* name, int rows, int cols) {
    display_name(name, family, ':');
    c_outlev = LEV_RESULT;
    spoutf(" %d x %d\n", rows, cols);
}

// e(b) and e(V) are not stored among the DM_EMATRIX objects but as "_b" and "VCE" under
// DM_ESTRESULT, hence the separate lookup. Other letters and kinds answer false.
bool hasmatforretval(int kind, char letter) {
    if (kind != DM_EMATRIX) return false;
    if (letter == 'b') return dmfind0("_b", DM_ESTRESULT) != nullptr;
    if (letter == 'V') return dmfind0("VCE", DM_ESTRESULT) != nullptr;
    return false;
}

int matdirforretval(int level, int kind) {
    char name[40];
    int len = 0;
    // This call also fills name and len for the first object, and the loop below uses them on its
    // first pass, so neither may be overwritten in between.
    void* first = dmnext(nullptr, name, kind, &len);
    matdf b{}, v{};
    b.rows = b.cols = v.rows = v.cols = 0;
    bool hb = false, hv = false;
    if (kind == DM_EMATRIX) {
        // Set ahead of the two matset calls, as the coefficients and their variance are objects of
        // this kind.
        dynmattype = DM_ESTRESULT;
        hv = matset("VCE", &v) != nullptr;
        hb = matset("_b", &b) != nullptr;
        // For class 4 the coefficients are stored as a matrix but listed as one row: 3 x 5 is
        // shown as 1 x 15.
        if (hb && leclass() == 4) {
            b.cols = b.rows * b.cols;
            b.rows = 1;
        }
    }
    // With nothing to list, not even the heading is printed.
    if (!first && !hb && !hv) return 0;
    c_outlev = LEV_TEXT;
    newline();
    spout21("matrices:\n");
    if (hb) mdfrv_u(level, "b", b.rows, b.cols);
    if (hv) mdfrv_u(level, "V", v.rows, v.cols);
    for (void* p = first; p; p = dmnext(p, name, kind, &len)) {
        if (stopflag) return stopflag;
        matdf h;
        matfromobj(p, static_cast<u32>(len), &h);
        mdfrv_u(level, name, h.rows, h.cols);
    }
    return stopflag;
}

}  // namespace dorir
