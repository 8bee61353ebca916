// dumpfv and testfv: debugging commands that show the records of a factor-variable list.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/data/dm.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/fvterms.h"
#include "engine/parse/parse.h"

namespace dorir {

static void line(int indent, const std::string& text) {
    dupblnk(indent);
    spout21((text + "\n").c_str());
}

// The result is cut to 63 characters by the local buffer, so callers use it for short numeric
// fields and append names as std::string instead.
[[gnu::format(printf, 1, 2)]] static std::string fmtd(const char* fmt, ...) {
    char b[64];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(b, sizeof b, fmt, ap);
    va_end(ap);
    return b;
}

static const char* typeword(int type) {
    return type == 0 ? "variable" : type == 1 ? "factor" : type == 2 ? "interaction" : "unknown";
}

// Writes the description of a term after its heading; want is the type its place calls for
// (-1 any).
static void describe(const fvtermdf* t, int indent, int want) {
    std::string head = typeword(t->type);
    // A misplaced or unknown type is only flagged, and the dump goes on. An interaction found
    // where a factor belongs prints "interaction (BAD!!)" and is still described in full.
    if ((want >= 0 && t->type != want) || t->type < 0 || t->type > 2) head += " (BAD!!)";
    spout21((head + "\n").c_str());
    if (t->type == 1) {
        const auto* info = static_cast<const fvfactorinfodf*>(t->info);
        line(indent, std::string("     name: ") + t->fname);
        line(indent, fmtd("   varnum: %d", t->varnum));
        // A factor without an info record shows 0 here and for baseidx, so 0 can also mean that no
        // record exists.
        line(indent, fmtd(" basepref: %d", info ? info->basepref : 0));
        line(indent, fmtd("  baseidx: %d", info ? info->baseval : 0));
    } else if (t->type == 0) {
        line(indent, std::string("     name: ") + t->name);
        line(indent, fmtd("   varnum: %d", t->varnum));
    } else if (t->type == 2) {
        const auto* info = static_cast<const fvintinfodf*>(t->info);
        line(indent, fmtd("    nfactors: %d", info->nfactors));
        for (int i = 0; i < info->nfactors; i++) {
            dupblnk(indent);
            spout21(fmtd("    factor %d: ", i).c_str());
            // The heading just written stays open without a newline, and describe completes it
            // with the type word. Nested details use a fixed indent of 12, whatever the depth.
            describe(info->factors[i], 12, 1);
        }
        line(indent, fmtd("       nvars: %d", info->nvars));
        for (int i = 0; i < info->nvars; i++) {
            dupblnk(indent);
            spout21(fmtd("       var %d: ", i).c_str());
            describe(info->vars[i], 12, 0);
        }
    }
}

int dumpfv() {
    const auto* toc = static_cast<const fvtocdf*>(dmfind("fv_toc", FV_TOC, nullptr));
    if (!toc) return gnrnotfound("fv_toc");
    spout21(fmtd("state: %d\n", toc->state).c_str());
    spout21(fmtd("nterms: %d\n", toc->nterms).c_str());
    spout21(toc->nfactors ? "has factors\n" : "does not have factors\n");
    spout21(toc->ninteractions ? "has interactions\n" : "does not have interactions\n");
    for (int i = 0; i < toc->nterms; i++) {
        newline();
        spout21(fmtd("term %d: ", i).c_str());
        describe(toc->terms[i], 8, -1);
    }
    newline();
    return 0;
}

int testfv() {
    // Must be set before parse runs, since it is handed over through the shared parinfo and not
    // through the argument list.
    parinfo.fvok = ABLE_REQUIRED;
    cmdline line;
    if (int rc = parse({.wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL, .wgtallowt = ANYWEIGHT}, &line)) return rc;
    int huh = findopt("huh", 3, 0);
    if (int rc = chkopt()) return rc;
    spout21(huh ? "got huh\n" : "no huh\n");
    return 0;
}

}  // namespace dorir
