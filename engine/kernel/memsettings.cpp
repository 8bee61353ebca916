// The memory settings: set memory (the data area), set maxvar (the fixed per-variable
// tables), set matsize (the largest matrix), set obs (observations can only be added) and the
// old syntax that sized memory by maximum observations and variables; the memory report shown
// after each change and by query memory. The re-allocation itself is the memory manager's.
#include "engine/kernel/memsettings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/dispatch.h"
#include "engine/base/errors.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/query.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/settings_standin.h"
#include "engine/base/version.h"
#include "engine/data/results.h"
#include "engine/parse/macro.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "vuro/compiler/vuro.h"

namespace dorir {

static const char memsection[] = "mem_wx_w";

// Records one memory setting and prints the note (or the failure).
static int recordmem(const char* key, u64 value) {
    char b[32];
    std::snprintf(b, sizeof b, "%lu", static_cast<unsigned long>(value));
    bool ok = prefsave(prefH, memsection, key, b) == 0 && write_prefs() == 0;
    return ok ? recordedmsg(key) : notrecordedmsg(key);
}

// ---- freedom to re-allocate ------------------------------------------------------------------

int vuro_is_free() {
    if (vuro_xeq_depth) return errret("no; Vuro is running\n", 4);
    if (!vuro_has_any_memory()) return 0;
    if (preptoclearvemo()) {
        vuro_clear_u();
        if (!vuro_has_any_memory()) return 0;
    }
    keep outlev(c_outlev, LEV_ERROR);
    spout21("no; Vuro has not been cleared\n");
    spout21("(type -clear vuro- to clear Vuro)\n");
    return 4;
}

int dorir_is_free() {
    if (nobs > 0 || nvar > 0) return error(RC_DATALOST);
    return vuro_is_free();
}

// ---- set memory ------------------------------------------------------------------------------

// The memory manager's answer to a re-allocation as the command's code, after the memory report
// when it succeeded: the temporary file that carries the named objects across may fail too.
static int reallocated(int code) {
    switch (code) {
    case 0: report_memory_summary(); return 0;
    case 3: return error(RC_TOOSMALL);
    case 4: return error(RC_TOOLARGE);
    case 5: return error(RC_NOMEM);
    case 6: return error(RC_NOMEMMATSIZE);
    case 7: return error(RC_NOTMPFILE);
    case 8: return error(RC_IO);
    default: return error(RC_SYSLIMIT);
    }
}

int resetmemory(u64 bytes) {
    if (int rc = dorir_is_free()) return rc;
    return reallocated(news_realloc(bytes));
}

int set_memory() {
    std::string t = gettok(prsestd);
    if (t.empty()) return error(RC_SYNTAX);
    int sign = 0;
    if (t == "-" || t == "+") {
        sign = t == "-" ? -1 : 1;
        t = gettok(prsestd);
        if (t.empty()) return error(RC_SYNTAX);
    }
    u64 unit = 1024;
    switch (t.back()) {
    case 'b': case 'B': unit = 1; break;
    case 'k': case 'K': unit = 1024; break;
    case 'm': case 'M': unit = 1048576; break;
    case 'g': case 'G': unit = 1073741824; break;
    default: unit = 0; break;
    }
    if (unit)
        t.pop_back();
    else
        unit = 1024;
    if (t.empty()) return error(RC_SYNTAX);
    pushtok(t.c_str());
    int n;
    if (int rc = getnumb(&n, nullptr, 16)) return rc;
    u64 size;
    u64 product = unit * static_cast<u64>(n);
    if (sign) {
        if (product > 0x7fffffffffffffffull) return error(RC_TOOLARGE);
        if (sign < 0 && product > totalmemory) return error(RC_TOOLARGE);
        size = sign < 0 ? totalmemory - product : totalmemory + product;
    } else {
        if (static_cast<u64>(n) > ~0ull / unit) return error(RC_TOOLARGE);
        size = product;
    }
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    if (int rc = resetmemory(size)) return rc;
    return perm ? recordmem("memory", size) : 0;
}

// ---- set maxvar and set matsize ---------------------------------------------------------------

int set_maxmaxvar() {
    if (int rc = dorir_is_free()) return rc;
    std::string t = gettok(prsenum);
    if (t.empty()) return error(RC_SYNTAX);
    int n;
    if (cnvstoi(t.c_str(), &n)) return experr(t.c_str(), 1, "number", 0);
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    if (n < 2048 || n > 32767) {
        keep outlev(c_outlev, LEV_ERROR);
        spoutf("# must be between %d and %d\n", 2048, 32767);
        return RC_SYNTAX;
    }
    // The command line, the review buffer and the key ring live in the fixed tables: what they
    // hold is carried over (install_keyio).
    if (int rc = reallocated(news_realloc_fixed(n))) return rc;
    return perm ? recordmem("maxvar", static_cast<u64>(n)) : 0;
}

int setmat() {
    int n;
    if (int rc = get_nint(&n)) return rc;
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    if (int rc = chkrange("matsize", n, 10, 11000)) return rc;
    if (setmatsize(n)) return error(RC_NOMEM);
    report_memory_summary();
    return perm ? recordmem("matsize", static_cast<u64>(n)) : 0;
}

// ---- set obs ------------------------------------------------------------------------------------

int set_obs() {
    int n;
    if (int rc = getnumb(&n, nullptr, 1 | 2 | 8)) return rc;
    int limit = reparmaxobs() - 1;
    if (int rc = chkrange("obs", n, nobs, limit)) return rc;
    if (n >= maxobs)
        if (int rc = repartobs(n - maxobs + 1)) return error(rc);
    levout(1, fillmsg(67, {std::to_string(nobs), std::to_string(n)}).c_str());
    if (n > nobs && i_nvar > 0) bumpupdata();  // observations added to variables change the data
    addobs(n);
    return 0;
}

// ---- the old syntax ----------------------------------------------------------------------------

int setsiz(int maxvar_, int maxobs_, int width) {
    if (int rc = dorir_is_free()) return rc;
    // The sizes are figured in 64 bits: maxvar and width may be as large as an int holds.
    i64 w = width;
    if (w == 0) {
        if (maxvar_ == 0) return 0;
        w = 2 * static_cast<i64>(maxvar_);
        if (w == 4 || w < 3) w = 6;
        if (w > maxlrecl) w = maxlrecl;
        if (w == 0) return 0;
    }
    if (maxobs_ == 0) return 0;
    u64 chars = static_cast<u64>(vlblptr - cddaptr);  // characteristics and value labels
    u64 bytes = chars + static_cast<u64>(w + 4) * static_cast<u64>(maxobs_) + 16;
    return resetmemory(bytes);
}

int set_oldmaxvarobs() {
    int oldmaxvar = 0, mobs = 0, width = 0;
    bool gotvar = false, gotobs = false, gotwidth = false;
    std::string w = token;
    while (!w.empty()) {
        int* dst;
        if (cmdcmp(w.c_str(), "old_maxvar", 4)) {
            dst = &oldmaxvar;
            gotvar = true;
        } else if (cmdcmp(w.c_str(), "maxobs", 4)) {
            dst = &mobs;
            gotobs = true;
        } else if (cmdcmp(w.c_str(), "width", 2) || cmdcmp(w.c_str(), "lrecl", 2)) {
            dst = &width;
            gotwidth = true;
        } else {
            return notalow(w.c_str());
        }
        if (int rc = getnumb(dst, nullptr, 16)) return rc;
        w = gettok(prsestd);
    }
    if (vernum >= 500 && (!gotobs || !(gotvar || gotwidth))) {
        levout(1, "(maxvar and maxobs no longer need be set with this version of Dorir)\n");
    }
    return setsiz(oldmaxvar, mobs, width);
}

// ---- the memory report -------------------------------------------------------------------------

void out_memval(int width, u64 bytes) {
    std::string amt = sreforms_memval(bytes);
    std::string s;
    for (int i = static_cast<int>(amt.size()); i < width; i++) s += ' ';
    spoutkdm((s + amt).c_str());
}

void report_memory_summary() {
    keep outlev(c_outlev, LEV_TEXT);
    newline();
    spoutkdm("{title:Current memory allocation}\n");
    newline();
    spoutkdm("{col 21}current{col 61}memory usage\n");
    spoutkdm("{col 5}settable{col 23}value{col 33}description{col 61}(1M = 1024k)\n");
    spoutkdm("{col 5}{hline 68}\n");
    spoutkdmf("{col 5}set maxvar{col 22}{res:%6d}{col 33}max. variables allowed", maxmaxvar);
    out_memval(17, static_cast<u64>(cur_fixed));
    newline();
    char amt[32];
    format_mem_amt(amt, totalmemory);
    std::string pad(static_cast<size_t>(14 - static_cast<int>(std::strlen(amt)) > 0 ? 14 - std::strlen(amt) : 0), ' ');
    spoutkdm(("{col 5}set memory" + pad + "{res:" + amt + "}{col 33}max. data space").c_str());
    out_memval(24, totalmemory);
    newline();
    spoutkdmf("{col 5}set matsize{col 21}{res:%7d}{col 33}max. RHS vars in models", matsize);
    out_memval(16, static_cast<u64>(cur_matmem));
    newline();
    spoutkdm("{col 61}{hline 11}\n");
    spoutkdm("{col 55}");
    out_memval(17, static_cast<u64>(cur_fixed) + totalmemory + static_cast<u64>(cur_matmem));
    newline();
}

int memory_settings() {
    dispheader("Memory settings (also see {cmd:query memory} for a more complete report)");
    char amt[32];
    format_mem_amt(amt, totalmemory);
    dispsetting(1, "memory", "memory", amt, nullptr);
    dispintsetting(1, "maxvar", "maxvar", maxmaxvar, nullptr);
    dispintsetting(1, "matsize", "matsize", matsize, nullptr);
    return stopflag;
}

int query_memory() {
    rclear();
    retval_set_scalar("maxvar", maxmaxvar);
    retval_set_scalar("memory", static_cast<double>(totalmemory / 1024));
    retval_set_scalar("matsize", matsize);
    retval_set_scalar("m_memory", static_cast<double>(totalmemory));
    retval_set_scalar("m_maxvar", static_cast<double>(cur_fixed));
    retval_set_scalar("m_matsize", static_cast<double>(cur_matmem));
    report_memory_summary();
    return stopflag;
}

// ---- start-up --------------------------------------------------------------------------------

void get_user_mem_pref() {
    get_dflt_mem_pref();
    totalmemory = prefgetupint("mem_wx_w", "memory", totalmemory);
    maxmaxvar = prefgetnint("mem_wx_w", "maxvar", maxmaxvar);
    matsize = prefgetnint("mem_wx_w", "matsize", matsize);
}

void trouble_at_startup_msg() {
    if (!trouble_at_startup) return;
    keep outlev(c_outlev, LEV_TEXT);
    char used[40], asked[40], b[300];
    spoutkdm("\n\n");
    spoutkdm("Note: Dorir has been initialized with{col 45}instead of\n");
    spoutkdm("{col 13}{hline 25}{col 45}{hline 24}\n");
    format_mem_amt(used, totalmemory);
    format_mem_amt(asked, orig_totalmemory);
    std::snprintf(b, sizeof b, "{cmd}{col 13}. set memory  %s{col 45}. set memory  %s\n", used, asked);
    spoutkdm(b);
    std::snprintf(b, sizeof b, "{col 13}. set matsize %d{col 45}. set matsize %d\n", matsize, orig_matsize);
    spoutkdm(b);
    std::snprintf(b, sizeof b, "{col 13}. set maxvar  %d{col 45}. set maxvar  %d\n", maxmaxvar, orig_maxmaxvar);
    spoutkdm(b);
    spoutkdm("\n");
    spoutkdm("{txt}{p 7 7}\n");
    spoutkdm("because the operating system refused to provide\n"
             "sufficient memory for the requested amounts.\n"
             "Amounts are determined by your preferences and,\n"
             "except on Mac OS 9, invocation options.\n"
             "You may use the {cmd:set} command to reset\n"
             "current amounts and, optionally, preferences.\n"
             "Specify {cmd:set}'s {cmd:permanent} option\n"
             "if you wish to change your preferences.\n"
             "Your preferences are currently\n");
    spoutkdm("\n");
    format_mem_amt(asked, prefgetupint("mem_wx_w", "memory", totalmemory));
    std::snprintf(b, sizeof b, "{cmd}{col 13}. set memory  %s, permanent\n", asked);
    spoutkdm(b);
    std::snprintf(b, sizeof b, "{col 13}. set matsize %d, permanent\n", prefgetnint("mem_wx_w", "matsize", matsize));
    spoutkdm(b);
    std::snprintf(b, sizeof b, "{col 13}. set maxvar  %d, permanent\n", prefgetnint("mem_wx_w", "maxvar", maxmaxvar));
    spoutkdm(b);
    spoutkdm("{txt}");
}

}  // namespace dorir
