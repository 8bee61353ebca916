// The commands of the memory manager: memory (the report), _repart and showpoint.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/kernel/autoload.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/settings.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "vuro/compiler/vuro.h"

namespace dorir {

// One line of the memory report without a share.
static void memrpt1(const char* label, double bytes) {
    // The line is left open: the caller ends it with newline(), or memrpt2 adds the share. The
    // amount is cut to whole bytes, given commas and set flush right in 16 places.
    c_outlev = LEV_TEXT;
    spoutkdm("    ");
    spoutkdm(label);
    spoutkdm("{col 40}");
    c_outlev = LEV_RESULT;
    char b[40];
    sprcomma(b, static_cast<unsigned long>(bytes), 16);
    char f[48];
    std::snprintf(f, sizeof f, "%16s", b);
    spout21(f);
}

// One line of the memory report with its share of total.
static void memrpt2(const char* label, double bytes, double total) {
    // The share goes on the line that memrpt1 left open and ends it. 25 bytes of 200 show as
    // 12.50%; a total of zero leaves the figure blank, as there is nothing to divide by.
    memrpt1(label, bytes);
    char b[40];
    if (total == 0)
        std::snprintf(b, sizeof b, "  %12s%%\n", "");
    else
        std::snprintf(b, sizeof b, "  %10.2f%%\n", 100.0 * bytes / total);
    spout21(b);
}

static void txt(const char* s) {
    c_outlev = LEV_TEXT;
    spoutkdm(s);
}

// Saves the figures as results first and prints the report after that, so programs can read them
// even when the output is suppressed.
int memrptcmd() {
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    retval_clear();
    // Without variables the width is taken as 0, and bytlen is not asked about an empty range.
    double used = nvar ? bytlen(1, nvar) : 0;
    double mtotal = static_cast<double>(gettotalmemory());
    u64 dmcap = 0;
    dmmemory(&dmcap, nullptr);
    // Vuro's data and code blocks lie outside the store's entries.
    double moh = static_cast<double>(cur_fixed), mmat = static_cast<double>(cur_matmem),
           mdm = static_cast<double>(dmcap) + static_cast<double>(vuro_extra());
    const struct {
        const char* name;
        double value;
    } scalars[] = {{"N_cur", static_cast<double>(maxobs)}, {"N_curmax", static_cast<double>(tmaxobs)},
                   {"k_cur", static_cast<double>(maxvar)}, {"w_cur", static_cast<double>(syslrecl)},
                   {"M_total", mtotal}, {"M_data", mtotal}, {"M_dyn", 0}, {"size_ptr", 4},
                   {"k", static_cast<double>(nvar)}, {"width", used}, {"adosize", static_cast<double>(adosize)},
                   {"matsize", static_cast<double>(matsize)}, {"n_repart", static_cast<double>(repart_cnt)},
                   {"n_shift", static_cast<double>(shift_cnt)}, {"M_oh", moh}, {"M_matsize", mmat}, {"M_dm", mdm}};
    for (const auto& s : scalars)
        if (int rc = retval_set_scalar(s.name, s.value)) return rc;
    // Everything below is display only, so quiet runs stop here with the results already saved.
    if (s_outlev > SHOW_TEXT) return 0;
    double data = nobs * used;
    // Each observation costs its data plus a 4-byte pointer: 100 observations of 20 bytes make
    // 2,000 bytes of data and 2,400 with overhead. What is left of mtotal is reported as free.
    double dpo = (used + 4) * nobs;
    txt("{col 51}bytes\n");
    txt("{hline 68}\n");
    txt("Details of {cmd:set memory} usage\n");
    memrpt2("overhead (pointers)", 4.0 * nobs, mtotal);
    memrpt2("data", data, mtotal);
    txt("{col 41}{hline 28}\n");
    memrpt2("data + overhead", dpo, mtotal);
    memrpt2("free", mtotal - dpo, mtotal);
    txt("{col 41}{hline 28}\n");
    memrpt2("Total allocated", mtotal, mtotal);
    txt("{hline 68}\n");
    txt("Other memory usage\n");
    memrpt1("{cmd:set maxvar} usage", moh);
    newline();
    memrpt1("{cmd:set matsize} usage", mmat);
    newline();
    memrpt1("programs, saved results, etc.", mdm);
    newline();
    txt("{col 41}{hline 15}\n");
    memrpt1("Total", moh + mmat + mdm);
    newline();
    txt("{hline 55}\n");
    memrpt1("Grand total", moh + mmat + mdm + mtotal);
    newline();
    // A break during the report reaches the caller through stopflag.
    return stopflag;
}

// _repart {width|obs} [+|-]#
int repartcmd() {
    std::string what = gettok(prsestd);
    bool width = what == "width";
    if (!width && what != "obs") return error(RC_SYNTAX);
    std::string num = gettok(prsenum);
    if (*gettok(prsestd) || num.empty()) return error(RC_SYNTAX);
    // A sign makes the number a change relative to the present size; without one it is the size
    // wanted.
    bool change = num[0] == '+' || num[0] == '-';
    int n;
    // The sign is stripped before conversion, and a second one, as in "+-5", is refused by the
    // test for a negative result.
    if (cnvstoi(change ? num.c_str() + 1 : num.c_str(), &n) || n < 0) return error(RC_SYNTAX);
    long d = num[0] == '-' ? -static_cast<long>(n) : n;
    // A wanted size is turned into a difference, since repart works with changes: width 200 with a
    // present width of 150 gives 50.
    if (!change) d -= width ? syslrecl : maxobs;
    // Keeps the casts to int below from losing digits.
    if (d < -2147483647L || d > 2147483647L) return error(RC_SYNTAX);
    int rc = width ? repart(static_cast<int>(d), 0) : repart(0, static_cast<int>(d));
    return rc ? error(rc) : 0;
}

// Prints the map from observation numbers to rows in short form: the first and last entries, and
// between them only those where mapj differs from the entry before.
int showpointers() {
    char b[80];
    std::snprintf(b, sizeof b, "SHOWPOINTERS maxobs=%d tmaxobs=%d\n", maxobs, tmaxobs);
    spout21(b);
    if (tmaxobs < 1) return 0;
    auto line = [&](int i) {
        std::snprintf(b, sizeof b, "%6d -> %6d\n", i, maprow(i));
        spout21(b);
    };
    line(0);
    // Stops one short of the last entry, which is printed separately below and would otherwise
    // appear twice.
    for (int i = 1; i <= tmaxobs - 2; i++)
        if (mapj[i] != mapj[i - 1]) line(i);
    if (tmaxobs > 1) line(tmaxobs - 1);
    return 0;
}

}  // namespace dorir
