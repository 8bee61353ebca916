// describe ... using: the description of a dataset file read without loading it; the file is
// not changed and the dataset in memory is untouched.
#include <cstring>
#include <string>
#include <vector>

#include "commands/files/dta/dusingcmd.h"
#include "engine/base/guards.h"
#include "engine/files/dta/describe.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/estimation/tables/stringpiece.h"
#include "engine/expr/matchfcn.h"
#include "engine/files/dta/dta.h"
#include "engine/base/errors.h"
#include "engine/kernel/kernel.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/data/objnames.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/output/textwidth.h"

namespace dorir {

namespace {

// Returns the code as well as printing the message, so a caller can report and leave in one
// statement. The message goes out at error level, and keep puts the former level back on return.
int notinfile(const std::string& first, const std::string& fname) {
    keep lev(c_outlev, u8{LEV_ERROR});
    spoutkdm("{p 0 4}\n");
    spout21((first + "\nin file " + fname + "\n").c_str());
    spoutkdm("{p_end}\n");
    return RC_NOTFOUND;
}

// Marks the variables one word of the list names: a name exactly, or a pattern with * and ?
// ("~" like "*" but naming exactly one variable).
int selectword(const std::string& word, const std::vector<std::string>& names, std::vector<bool>* sel,
               const std::string& fname) {
    const bool pattern = word.find_first_of("*?~") != std::string::npos;
    if (!pattern) {
        for (size_t i = 0; i < names.size(); i++)
            if (names[i] == word) {
                (*sel)[i] = true;
                return 0;
            }
        return notinfile("variable " + word + " not found", fname);
    }
    // Only this copy has its "~" turned into "*" for matchfcn; word keeps it, for the messages and
    // for the tests that tell the two kinds of pattern apart.
    std::string pat = word;
    for (char& c : pat)
        if (c == '~') c = '*';
    // A "*" or "?" pattern marks its matches as it meets them. One with "~" marks nothing until
    // the count is known: with price and pressure in the file, "pr~" ends with hits at 2 and an
    // error, while "pri~" has one hit and marks names[last].
    int hits = 0;
    size_t last = 0;
    for (size_t i = 0; i < names.size(); i++)
        if (matchfcn(names[i].c_str(), static_cast<int>(names[i].size()), pat.c_str(), static_cast<int>(pat.size()))) {
            hits++;
            last = i;
            if (word.find('~') == std::string::npos) (*sel)[i] = true;
        }
    if (!hits) return notinfile("no variables found matching " + word, fname);
    if (word.find('~') != std::string::npos) {
        if (hits > 1) return notinfile(word + " matches more than one variable", fname);
        (*sel)[last] = true;
    }
    return 0;
}

// Sets the output level and leaves it set, so later output stays at that level; contfile's keep
// brings the caller's level back.
void text(int level, const std::string& s) {
    c_outlev = static_cast<u8>(level);
    spout21(s.c_str());
}

}  // namespace

// The line is scanned twice from start: once to let parse begin at "using", once to collect the
// words before it, which name variables of the file and not of the data in memory. The file is
// then read strictly forward, each read taking up where the last one ended.
int contfile(const tokposdf* start) {
    resettok(start);
    for (;;) {
        std::string t = gettok(prsestd);
        if (t.empty() || t == "using") break;
    }
    // Hands "using" back, since parse is told that it is required and must meet it itself.
    ungettok();
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &line)) return rc;
    const int shrt = findopt("short", 1, 0);
    const int detail = findopt("detail", 1, 0);
    const int varlistopt = findopt("varlist", 4, 0);
    const int date = findopt("date", 2, 1);
    if (int rc = chkopt()) return rc;
    dflttype("dta");
    const std::string fname = filesp;

    // The words before "using" select variables.
    resettok(start);
    // Runs the tokenizer to "using" again, as parse has moved it on, so that lwheretok gives the
    // place where the list of words ends.
    for (;;) {
        std::string t = gettok(prsestd);
        if (t.empty() || t == "using") break;
    }
    std::vector<std::string> words;
    {
        const char* end = lwheretok();
        std::string list(start->c_ptr, end ? static_cast<size_t>(end - start->c_ptr) : 0);
        size_t p = 0;
        // Splits at blanks; a run of them gives no empty word. In "a  b" the second blank is found
        // at p itself, so e equals p and nothing is added.
        while (p < list.size()) {
            size_t e = list.find(' ', p);
            if (e == std::string::npos) e = list.size();
            if (e > p) words.push_back(list.substr(p, e - p));
            p = e + 1;
        }
    }
    const bool whole = words.empty();

    dtareaderdf r;
    if (int rc = dta_open(&r, fname.c_str())) return rc;
    const dtahdrdf& h = r.hdr;
    const std::string stamp = date ? h.stamp : "";
    // From here text changes the level freely; each return below, early or not, puts it back.
    keep lev(c_outlev);
    retval_set_scalar("N", h.nobs);
    retval_set_scalar("k", h.nvar);
    if (whole) {
        text(1, "\n");
        text(1, "Contains data");
        const std::string label = h.label;
        if (!label.empty()) {
            text(1, std::string(33, ' '));
            if (tw_width(label) <= 32) {
                text(0, label);
            } else {
                // Pieces are numbered from 1 and an empty one ends the label; each piece after the
                // first starts a new, indented line.
                for (int p = 1;; p++) {
                    std::string piece = stringpiece(p, 31, label, 1);
                    if (piece.empty()) break;
                    if (p > 1) text(0, "\n" + std::string(48, ' '));
                    text(0, piece);
                }
            }
        }
        text(1, "\n");
        descline("  obs:", h.nobs, 0, 0, stamp.c_str());
        descline(" vars:", h.nvar, 0, 0, nullptr);
    }
    const int n = h.nvar;
    std::vector<u8> types(static_cast<size_t>(n) + 1);
    int w = 0;
    // The reads must keep this order: types, names, sort list, then formats, label names and
    // variable labels.
    if (int rc = readdta_typlist(&r, false, types.data(), &w)) return rc;
    retval_set_scalar("width", w);
    if (whole) {
        if (detail) descline("width:", w, 0, 0, nullptr);
        // Each observation counts for four more than the width: a width of 12 and 100 observations
        // give 1600. The cast makes the product a long.
        descline(" size:", static_cast<long>(w + 4) * h.nobs, 0, 0, nullptr);
    }
    std::vector<char[33]> nm(static_cast<size_t>(n) + 1);
    if (int rc = readdta_names(&r, nm.data())) return rc;
    std::vector<std::string> names;
    for (int i = 0; i < n; i++) names.emplace_back(nm[static_cast<size_t>(i)]);
    // Without words every variable starts selected. Otherwise none does and each word adds its
    // own, so a variable named twice is still listed once, in file order.
    std::vector<bool> sel(static_cast<size_t>(n), whole);
    for (const std::string& word : words)
        if (int rc = selectword(word, names, &sel, fname)) return rc;
    // The extra element leaves room for the zero that ends the list when every variable is a sort
    // key.
    std::vector<i16> sorts(static_cast<size_t>(n) + 1);
    if (int rc = readdta_srtlist(&r, sorts.data())) return rc;
    if (!shrt) {
        std::vector<char[49]> fmts(static_cast<size_t>(n) + 1);
        std::vector<char[33]> lbls(static_cast<size_t>(n) + 1);
        std::vector<std::string> vlabs;
        if (int rc = getfmts(&r, fmts.data())) return rc;
        // The same reader as for the variable names, now at the next block of names: one label
        // name for each variable.
        if (int rc = readdta_names(&r, lbls.data())) return rc;
        if (int rc = readdta_varlabs(&r, &vlabs)) return rc;
        // The empty text prints nothing but sets the level at which spoutkdm then draws the line.
        if (whole)
            text(1, ""), spoutkdm("{hline 79}\n");
        else
            text(1, "\n");
        descheader(0);
        for (int i = 0; i < n; i++) {
            if (!sel[static_cast<size_t>(i)]) continue;
            descrvar(0, i + 1, names[static_cast<size_t>(i)].c_str(), types[static_cast<size_t>(i)],
                     fmts[static_cast<size_t>(i)], lbls[static_cast<size_t>(i)], vlabs[static_cast<size_t>(i)].c_str(), 0);
            // An interrupted listing ends here with code 1, before the sort order and the varlist
            // results.
            if (stopflag) return 1;
        }
    }
    if (whole) {
        if (!shrt) text(1, ""), spoutkdm("{hline 79}\n");
        text(1, "Sorted by:  ");
        // Entries are variable numbers from 1, ended by a zero: 3, 1, 0 prints names[2], then
        // names[0].
        for (int i = 0; sorts[static_cast<size_t>(i)]; i++) text(0, names[static_cast<size_t>(sorts[static_cast<size_t>(i)] - 1)] + "  ");
        text(1, "\n");
    }
    lev.restore();
    if (varlistopt) {
        std::string all, sorted;
        // Takes all the names in the file, whatever words were given.
        for (const std::string& s : names) all += (all.empty() ? "" : " ") + s;
        for (int i = 0; sorts[static_cast<size_t>(i)]; i++)
            sorted += (sorted.empty() ? "" : " ") + names[static_cast<size_t>(sorts[static_cast<size_t>(i)] - 1)];
        // Checked before either macro is set, so a list that is too long leaves neither of them.
        if (static_cast<int>(all.size()) >= macrolen) return errret("too many variables\n", RC_TOOMANYVARS);
        retval_set_local("varlist", all.c_str());
        retval_set_local("sortlist", sorted.c_str());
    }
    return 0;
}

}  // namespace dorir
