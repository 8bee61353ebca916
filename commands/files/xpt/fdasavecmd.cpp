// fdasave: writes the dataset in memory (or some variables and observations of it) as a transport
// file, with its value labels as a second transport file, formats.xpf, or as a SAS program that
// defines them, or both. Names are fitted to the 8 upper-case characters of the format, dates
// get a SAS date format, value-label sets become SAS formats; every limit of the format is
// checked before anything is written. Every file goes to a temporary file first and takes its
// name only when all of them were written, so a failure (or replace) leaves the old files as
// they were. The names, checks and the files' contents are engine/files/xpt/xptsave.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/data/dataset.h"
#include "engine/data/objnames.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/files/xpt/xptconv.h"
#include "engine/files/xpt/xptio.h"
#include "engine/files/xpt/xptsave.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

using namespace xptsave;

// The list of changed names: "from -> TO" lines, the name right-aligned in 32 columns.
void renamelines(const std::vector<std::pair<std::string, std::string>>& changed, bool atresult) {
    for (const auto& [from, to] : changed) {
        std::string f = from;
        if (f.size() < 32) f.insert(0, 32 - f.size(), ' ');
        xpt_say(atresult ? 0 : 3, f);
        xpt_say(atresult ? 1 : 3, " -> ");
        xpt_say(atresult ? 0 : 3, upper(to) + "\n");
    }
}

// Reports the changed names; with rename a listing, without it a refusal (110).
int reportrenames(const std::vector<std::pair<std::string, std::string>>& changed, bool rename, const char* what) {
    if (changed.empty()) return 0;
    if (rename) {
        xpt_say(1, std::string("the following ") + what + " were renamed in the output file:\n\n");
        renamelines(changed, true);
        xpt_say(1, "\n");
        return 0;
    }
    xpt_sayk(3, std::string("{p}the following ") + what +
                " have names that must be changed to fit into .xpt format: (suggested renamings shown):{p_end}\n");
    xpt_say(3, "\n");
    renamelines(changed, false);
    xpt_say(3, "\n");
    xpt_say(3, "specify option rename to save .xpt file with suggested names\n");
    return RC_DEFINED;
}

}  // namespace

// fdasave filename [if] [in] [, replace rename vallabfile(xpf|sascode|both|none)]
// fdasave varlist using filename [if] [in] [, ...]
int fdasave() {
    tokposdf start;
    stattok(&start);
    const bool hu = line_has_using();
    const std::string rest = start.c_ptr ? start.c_ptr : "";
    const std::string line = hu ? rest : "using " + rest;
    settok(line.c_str());
    cmdline parsed;
    if (int rc = parse({.vable = hu ? ABLE_REQUIRED : ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &parsed)) return rc;
    std::vector<int> vars;
    for (int i = 0; i < parsed.nvars; i++)
        if (parsed.var(i) > 0 && !isesample(parsed.var(i))) vars.push_back(parsed.var(i));
    if (vars.empty()) return error(RC_NOTFOUND);
    if (nobs == 0) {
        errsay(RC_NOOBS_NOTE);
        return RC_NOOBS_NOTE;
    }
    const bool replace = findopt("replace", 7, 0) != 0, rename = findopt("rename", 6, 0) != 0;
    char which[600];
    findargn("vallabfile", 3, which, sizeof which, 1);
    std::string vl = which[0] ? which : "xpf";
    if (cmdcmp(vl.c_str(), "sascode", 3)) vl = "sascode";
    if (vl != "xpf" && vl != "sascode" && vl != "both" && vl != "none") return error(RC_SYNTAX);
    if (int rc = chkopt()) return rc;
    dflttype("xpt");
    const std::string xptname = filesp;
    const size_t k = xptname.find_last_of("/\\:");
    const std::string fmtname = (k == std::string::npos ? std::string() : xptname.substr(0, k + 1)) + "formats.xpf";
    std::string sasname;
    if (xptname.size() >= 4 && xptname.compare(xptname.size() - 4, 4, ".xpt") == 0)
        sasname = xptname.substr(0, xptname.size() - 3) + "sas";
    else if (!xptname.empty() && xptname.back() == '.')
        sasname = xptname + "sas";
    else
        sasname = xptname + ".sas";
    if (!replace && realfileexists(xptname)) return fierr(RC_FILEEXISTS, xptname.c_str());
    if (int rc = verify_wrassump(parsed, vars)) return rc;

    // Names.
    const std::vector<std::string> sasnames = fitvarnames(vars);
    std::vector<std::pair<std::string, std::string>> changed;
    for (size_t i = 0; i < vars.size(); i++)
        if (sasnames[i] != var_name(vars[i])) changed.emplace_back(var_name(vars[i]), sasnames[i]);
    if (int rc = reportrenames(changed, rename, "variable(s)")) return rc;
    std::vector<labsetdf> labs;
    for (int v : vars) {
        const std::string n = lbllist[v - 1];
        if (n.empty() || is_strtype(typlist[v - 1])) continue;
        if (std::none_of(labs.begin(), labs.end(), [&](const labsetdf& l) { return l.name == n; })) labs.push_back({n, "", vlfind(n.c_str())});
    }
    const bool wantxpf = vl == "xpf" || vl == "both", wantsas = vl == "sascode" || vl == "both";
    if (wantxpf || wantsas)
        for (const labsetdf& l : labs)
            if (!l.set) return error2(NAME_NOTFOUND, ("value label " + l.name).c_str());
    std::set<std::string> taken;
    changed.clear();
    for (labsetdf& l : labs) {
        bool ch;
        l.sasname = fitfmtname(l.name, &taken, &ch);
        if (ch) changed.emplace_back(l.name, l.sasname);
    }
    if (int rc = reportrenames(changed, rename, "value label(s)")) return rc;

    // The files: each written to a temporary file, all given their names at the end.
    const std::string dsname = getsasdsname(xptname);
    xptwriterdf data;
    // replace where a file exists (no note for a file that does not).
    auto replacing = [&](const std::string& n) { return replace && realfileexists(n); };
    if (int rc = wrxpopen(&data, xptname.c_str(), replacing(xptname))) return rc;
    if (int rc = writedata(&data, parsed, vars, sasnames, labs, dsname)) return rc;
    if (wrxpflush(&data)) return fierr(RC_WRITEERR, xptname.c_str());
    const bool withlabs = !labs.empty();
    xptwriterdf xpf;
    if (withlabs && wantxpf) {
        if (int rc = wrxpopen(&xpf, fmtname.c_str(), replacing(fmtname))) return rc;
        writexpf(&xpf, labs);
        if (wrxpflush(&xpf)) return fierr(RC_WRITEERR, fmtname.c_str());
    }
    kvnewfiledf sas;
    if (withlabs && wantsas) {
        if (int rc = kv_create(&sas, sasname.c_str(), replacing(sasname) ? KV_REPLACE : 0)) return rc;
        const std::string text = sasprogram(xptname, labs);
        if (dorir_write(sas.fd, text.data(), text.size()) != static_cast<long>(text.size())) return fierr(RC_DISKFULL, nullptr);
    }
    if (int rc = wrxpcommit(&data)) return rc;
    if (withlabs && wantsas)
        if (int rc = kv_commit(&sas)) return rc;
    if (withlabs && wantxpf)
        if (int rc = wrxpcommit(&xpf)) return rc;
    // With replace, companions of an earlier save that were not written now are erased.
    if (replace) {
        if (!(withlabs && wantsas) && realfileexists(sasname)) realfileerase(sasname, 0);
        if (!(withlabs && wantxpf) && realfileexists(fmtname)) realfileerase(fmtname, 0);
    }
    fierr(697, xptname.c_str());
    if (withlabs && wantsas) fierr(697, sasname.c_str());
    if (withlabs && wantxpf) fierr(697, fmtname.c_str());
    return 0;
}

}  // namespace dorir
