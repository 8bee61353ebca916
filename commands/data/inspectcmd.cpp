// inspect [varlist] [if exp] [in range]: for each variable, the counts of negative, zero,
// positive and missing values (and how many are integers), a five-bin text histogram, the
// extremes, the number of unique values (up to 99) and whether the value labels document the
// values. The counts of the last variable are left in r().
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/macro.h"
#include "engine/output/textwidth.h"

namespace dorir {

namespace {

constexpr int MAXUNIQUE = 100;  // unique values counted; 100 reads as "more than 99"

// The summary of one variable.
struct inspectdf {
    double min = 0, max = 0;     // smallest and largest non-missing value
    int n[3] = {0, 0, 0};        // non-missing values by sign: negative, zero, positive
    int nint[3] = {0, 0, 0};     // of those, the integers
    int missing = 0;             // selected observations with a missing value
    int unique = 0;              // distinct values seen, at most 100
    float uniq[MAXUNIQUE] = {};  // the distinct values, in single precision
    void* set = nullptr;         // the variable's value-label set
    int labelled = 0;            // integer values that have a label
    int bins = 0;                // histogram bins, min(unique, 5)
    int height[5] = {0, 0, 0, 0, 0};  // bar heights 0..6
};

int sign(double x) { return x < 0 ? 0 : x == 0 ? 1 : 2; }

void upuni(inspectdf* r, double x) {
    if (r->unique >= MAXUNIQUE) return;
    const float f = static_cast<float>(x);
    for (int i = 0; i < r->unique; i++)
        if (r->uniq[i] == f) return;
    r->uniq[r->unique++] = f;
}

int pass1(const cmdline& line, int v, inspectdf* r, std::vector<u8>* mark) {
    r->min = misval;
    r->max = -misval;
    const bool str = is_strtype(typlist[v - 1]);
    for (int j = line.first; j <= line.last; j++) {
        if (int rc = pollbreak()) return rc;
        u8& m = (*mark)[static_cast<size_t>(j - line.first)];
        m = 0;
        if (!selobs(j)) continue;
        double x = str ? misval : dorir_data(v, j);
        if (x >= misval) {
            r->missing++;
            continue;
        }
        m = 1;
        r->min = std::min(r->min, x);
        r->max = std::max(r->max, x);
        int s = sign(x);
        if (x == std::nearbyint(x)) {
            r->nint[s]++;
            if (r->set && vlfindzval(r->set, x)) r->labelled++;
        }
        r->n[s]++;
        upuni(r, x);
    }
    return 0;
}

int pass2(const cmdline& line, int v, inspectdf* r, const std::vector<u8>& mark) {
    const double width = (r->max - r->min) / r->bins;
    int count[5] = {0, 0, 0, 0, 0};
    for (int j = line.first; j <= line.last; j++) {
        if (int rc = pollbreak()) return rc;
        if (!mark[static_cast<size_t>(j - line.first)]) continue;
        double x = dorir_data(v, j);
        int b = 0;
        for (int k = 1; k < r->bins; k++)
            if (x >= r->min + k * width) b++;
        count[b]++;
    }
    int M = *std::max_element(count, count + r->bins);
    for (int b = 0; b < r->bins && M > 0; b++) r->height[b] = static_cast<int>((6.0 * count[b] + 0.5) / M);
    return 0;
}

// A count field: "%5d", or "    -" for 0.
std::string field(int n) {
    if (n == 0) return "    -";
    char b[32];
    std::snprintf(b, sizeof b, "%5d", n);
    return b;
}

int obsline(int total, int integers) {
    c_outlev = LEV_RESULT;
    spout21((field(total) + "     " + field(integers) + "      " + field(total - integers)).c_str());
    return newline();
}

void res(const std::string& s) {
    c_outlev = LEV_RESULT;
    spout21(s.c_str());
    c_outlev = LEV_TEXT;
}

int report(int v, const inspectdf& r) {
    retval_clear();
    keep lev(c_outlev, u8{LEV_RESULT});
    const std::string name = varlist[v - 1];
    std::string label = getvarlab(name.c_str());
    // Widths in the columns the name and the label take, the label cut between characters.
    const int nw = tw_width(name);
    if (nw + tw_width(label) > 40) label.resize(nw >= 40 ? 0 : tw_cut(label, 40 - nw));
    newline();
    std::string head = name + ":  " + label;
    spout21(head.c_str());
    if (tw_width(head) < 50) dupblnk(50 - tw_width(head));
    c_outlev = LEV_TEXT;
    spout21("Number of Observations");
    newline();
    const int hl = nw + tw_width(label);
    if (hl > 0) spoutkdmf("{hline %d}", hl);
    if (hl < 43) dupblnk(43 - hl);
    spoutkdm("{hline 30}\n");
    dupblnk(44);
    spout21("Total   Integers   Nonintegers");
    if (newline()) return 1;
    const int nonmiss = r.n[0] + r.n[1] + r.n[2], ints = r.nint[0] + r.nint[1] + r.nint[2];
    for (int row = 6; row >= 1; row--) {
        spoutkdm("{c |}");
        dupblnk(2);
        for (int b = 0; b < 5; b++) {
            char c = ' ';
            if (b < r.bins && r.height[b] >= row) c = '#';
            else if (row == 1 && b < r.bins) c = '.';
            res(std::string(1, c));
            dupblnk(3);
        }
        dupblnk(6);
        int rc = 0;
        switch (row) {
        case 6:
            spout21("Negative       ");
            rc = obsline(r.n[0], r.nint[0]);
            break;
        case 5:
            spout21("Zero           ");
            rc = obsline(r.n[1], r.nint[1]);
            break;
        case 4:
            spout21("Positive       ");
            rc = obsline(r.n[2], r.nint[2]);
            break;
        case 3:
            dupblnk(15);
            spoutkdm("{hline 5}     {hline 5}      {hline 5}");
            rc = newline();
            break;
        case 2:
            spout21("Total          ");
            rc = obsline(nonmiss, ints);
            break;
        default:
            spout21("Missing        ");
            res(field(r.missing));
            rc = newline();
            break;
        }
        c_outlev = LEV_TEXT;
        if (rc) return rc;
    }
    spoutkdm("{c +}{hline 22}{col 45}{hline 5}\n");
    char b[600];
    std::string mn = skipblnk(safereforms(b, "%9.0g", r.min));
    if (mn.size() < 14) mn.append(14 - mn.size(), ' ');
    // Without a non-missing value there is no largest value to show (the running maximum still
    // holds its starting value).
    std::string mx = r.max != r.min && nonmiss ? std::string(safereforms(b, "%9.0g", r.max)) : std::string(9, ' ');
    res(mn + mx + std::string(21, ' ') + field(nonmiss + r.missing));
    newline();
    c_outlev = LEV_RESULT;
    if (r.unique >= MAXUNIQUE) {
        spout21("(More than 99 unique values)\n");
    } else {
        std::snprintf(b, sizeof b, "(%d unique value", r.unique);
        int pad = (21 - static_cast<int>(std::strlen(b))) / 2;
        if (pad > 0) dupblnk(pad);
        spout21(b);
        spout21(r.unique > 1 ? "s)\n" : ")\n");
    }
    if (r.set) {
        c_outlev = LEV_TEXT;
        newline();
        dupblnk(6);
        spout21((name + " is labeled ").c_str());
        const int undoc = nonmiss - r.labelled;
        if (undoc == 0) {
            spout21("and all values are");
        } else {
            std::snprintf(b, sizeof b, "but %d value%s NOT", undoc, undoc >= 2 ? "s are" : " is");
            spout21(b);
        }
        spout21(" documented in the label.\n");
    }
    retval_set_scalar("N_neg", r.n[0]);
    retval_set_scalar("N_negint", r.nint[0]);
    retval_set_scalar("N_0", r.n[1]);
    retval_set_scalar("N_pos", r.n[2]);
    retval_set_scalar("N_posint", r.nint[2]);
    retval_set_scalar("N", nonmiss);
    retval_set_scalar("N_unique", r.unique >= MAXUNIQUE ? misval : r.unique);
    retval_set_scalar("N_undoc", r.set ? nonmiss - r.labelled : misval);
    return pollbreak();
}

int dovar(const cmdline& line, int v, std::vector<u8>* mark) {
    inspectdf r;
    if (is_numtype(typlist[v - 1]) && lbllist[v - 1][0]) r.set = vlfind(lbllist[v - 1]);
    if (int rc = pass1(line, v, &r, mark)) return rc;
    r.bins = std::min(r.unique, 5);
    if (r.bins == 1) r.height[0] = 6;
    if (r.bins >= 2)
        if (int rc = pass2(line, v, &r, *mark)) return rc;
    return report(v, r);
}

}  // namespace

int examine() {
    cmdline line;
    if (int rc = parse({.byable = ABLE_OPTIONAL}, &line)) return rc;
    std::vector<u8> mark(static_cast<size_t>(std::max(0, line.last - line.first + 1)));
    for (int i = 0; i < line.nvars; i++)
        if (int rc = dovar(line, line.var(i), &mark)) return rc;
    return 0;
}

}  // namespace dorir
