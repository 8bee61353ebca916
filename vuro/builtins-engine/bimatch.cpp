// Pattern matching and tokens: strmatch over the engine's wildcard matcher, regexm, regexs and
// regexr over the engine's one regular-expression state (shared with the expression language,
// so a match made on either side is retrieved on the other), and tokens over the engine's
// command-line tokenizer.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/reset.h"
#include "engine/expr/matchfcn.h"
#include "engine/expr/regexfcn.h"
#include "engine/parse/tokenizer.h"
#include "vuro/builtins-engine/bieng.h"
#include "vuro/ops/opframe.h"

namespace dorir {

namespace {

// A real result of the conformed shape of s and p, element from f(text of s, text of p).
template <class F>
void matchwrk(int nargs, const char* id, F&& f) {
    m_xeqerrid = id;
    mmatdf* s = bi_arg(nargs, 0);
    mmatdf* p = bi_arg(nargs, 1);
    // Both arguments are tested for being a matrix before either is tested for strings, so a
    // second argument that is no matrix is reported ahead of a first one of the wrong type.
    if (!bi_check(s, {B_MAT}) || !bi_check(p, {B_MAT}) || !bi_check(s, {B_STRING}) || !bi_check(p, {B_STRING}))
        return;
    int rows, cols;
    if (!bi_conform({s, p}, &rows, &cols)) return;
    mmatdf* r = bi_mk(MT_REAL, rows, cols);
    if (!r) return;
    bitext ts, tp;
    std::string text, pat;
    double* d = m_dbl(r);
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) {
            // Copying into text gives f a string of its own: regexm hands its writable s.data() to
            // the engine, and strmatch passes both lengths.
            text.assign(ts.text(s, cconformidx(rows, cols, i, j, s)));
            pat.assign(tp.text(p, cconformidx(rows, cols, i, j, p)));
            // Elements lie row by row, so with cols = 3 element (1, 2) goes to 1 * 3 + 2 = 5; the
            // cast keeps the product from overflowing int.
            d[static_cast<i64>(i) * cols + j] = f(text, pat);
        }
    qppp(r);
    m_xeqerrid = nullptr;
}

void bistrmatch(int nargs, int) {
    matchwrk(nargs, "strmatch()", [](const std::string& s, const std::string& p) {
        return static_cast<double>(matchfcn(s.c_str(), static_cast<int>(s.size()), p.c_str(), static_cast<int>(p.size())));
    });
}

void biregexm(int nargs, int) {
    // Each element runs a new match on the one shared state, row by row, so after a matrix call
    // regexs sees the groups of the last element only.
    matchwrk(nargs, "regexm()", [](std::string& s, const std::string& p) {
        return static_cast<double>(dregexfcn(s.data(), p.c_str(), nullptr, -1));
    });
}

void biregexs(int nargs, int) {
    m_xeqerrid = "regexs()";
    std::string g;
    if (nargs == 1) {
        mmatdf* n = bi_arg(nargs, 0);
        if (!bi_check(n, {B_MAT, B_REAL, B_SCALAR})) return;
        regex_group(&g, nintval(bi_scalar(n)));
        bi_closesv(nargs, g);
        return;
    }
    // k is the number of columns for the form without arguments. An answer below 1 is raised to 1,
    // so the result holds at least group 0.
    int k = dregexfcn(nullptr, nullptr, nullptr, -101);
    if (k < 1) k = 1;
    mmatdf* r = bi_mk(MT_STRING, 1, k);
    if (!r) return;
    for (int i = 0; i < k; i++) {
        regex_group(&g, i);
        if (bi_setstr(r, i, g)) return vo_freemat(r);
    }
    bi_close(0, r);
}

void biregexr(int nargs, int) {
    m_xeqerrid = "regexr()";
    mmatdf* s = bi_arg(nargs, 0);
    mmatdf* re = bi_arg(nargs, 1);
    mmatdf* rep = bi_arg(nargs, 2);
    if (!bi_check(s, {B_MAT}) || !bi_check(re, {B_MAT}) || !bi_check(rep, {B_MAT}) || !bi_check(s, {B_STRING}) ||
        !bi_check(re, {B_STRING}) || !bi_check(rep, {B_STRING}))
        return;
    int rows, cols;
    if (!bi_conform({s, re, rep}, &rows, &cols)) return;
    mmatdf* r = bi_mk(MT_STRING, rows, cols);
    if (!r) return;
    bitext ts, tr, tp;
    std::string text, pat, with;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) {
            text.assign(ts.text(s, cconformidx(rows, cols, i, j, s)));
            pat.assign(tr.text(re, cconformidx(rows, cols, i, j, re)));
            with.assign(tp.text(rep, cconformidx(rows, cols, i, j, rep)));
            // text is input and output here: the replacement is made in place, which is why it is
            // loaded again for each element.
            regex_replace_str(&text, pat.c_str(), with.c_str());
            if (bi_setstr(r, static_cast<i64>(i) * cols + j, text)) return vo_freemat(r);
        }
    bi_close(nargs, r);
}

// The tokens of text split at the bytes of breaks: quoted strings (plain or compound) give
// their content; an unterminated quote gives the rest of the text after its mark.
void tokenize(const std::string& text, const char* breaks, std::vector<std::string>* out) {
    // The tokenizer is given a pointer into text, so text must stay alive and unchanged until the
    // loop ends.
    settok(text.c_str());
    const char* end = text.c_str() + text.size();
    for (;;) {
        const char* t = gettok(breaks);
        if (!*t) break;
        if (t[0] != '"') {
            out->emplace_back(t);
            continue;
        }
        const char *b, *e, *rest;
        const char* at = lwheretok();
        while (*at == ' ') at++;
        if (parse_quoted_string(nullptr, &b, &e, &rest)) {
            // The opening mark is two bytes for a compound quote, which starts with a backtick,
            // and one for a plain quote. A mark that ends the text gives an empty token, as the
            // pointer is held at end.
            const char* mark = at + (*at == '`' ? 2 : 1);
            out->emplace_back(mark < end ? mark : end);
            // At the terminating NUL the next gettok returns an empty token, which ends the loop.
            settok(end);
            continue;
        }
        out->emplace_back(b, static_cast<size_t>(e - b));
    }
}

void bitokens(int nargs, int) {
    m_xeqerrid = "tokens()";
    mmatdf* s = bi_arg(nargs, 0);
    if (!bi_check(s, {B_MAT, B_STRING, B_SCALAR})) return;
    std::string breaks = " ";
    bitext t;
    if (nargs == 2) {
        mmatdf* p = bi_arg(nargs, 1);
        if (!bi_check(p, {B_MAT, B_STRING, B_SCALAR})) return;
        // Copied at once because the same holder t reads the text of s next.
        breaks.assign(t.text(p, 0));
    }
    const std::string text(t.text(s, 0));
    std::vector<std::string> toks;
    // settok moves the engine's own tokenizer, which the command line uses too, so its position is
    // kept here and put back before the result is made.
    tokguard saved;
    tokenize(text, breaks.c_str(), &toks);
    saved.restore();
    // A text without tokens gives 1 x 0.
    mmatdf* r = bi_mk(MT_STRING, 1, static_cast<int>(toks.size()));
    if (!r) return;
    for (size_t k = 0; k < toks.size(); k++)
        if (bi_setstr(r, static_cast<i64>(k), toks[k])) return vo_freemat(r);
    bi_close(nargs, r);
}

}  // namespace

static const resetter reset_here({});

void install_bimatch() {
    bi_install("strmatch", bistrmatch);
    bi_install("regexm", biregexm);
    bi_install("regexs", biregexs);
    bi_install("regexr", biregexr);
    bi_install("tokens", bitokens);
}

}  // namespace dorir
