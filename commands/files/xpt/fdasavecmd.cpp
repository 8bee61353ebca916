// fdasave: writes the dataset in memory (or some variables and observations of it) as a transport
// file, with its value labels as a second transport file, formats.xpf, or as a SAS program that
// defines them, or both. Names are fitted to the 8 upper-case characters of the format, dates
// get a SAS date format, value-label sets become SAS formats; every limit of the format is
// checked before anything is written. Every file goes to a temporary file first and takes its
// name only when all of them were written, so a failure (or replace) leaves the old files as
// they were.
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
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {


std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// base with suffix in its last characters, the whole at most 8 characters.
std::string withsuffix(const std::string& base, const std::string& suffix) {
    return base.substr(0, std::min(base.size(), 8 - suffix.size())) + suffix;
}

// The SAS names of the variables: 8 characters, lower case, SAS's reserved names changed,
// repeated names numbered.
std::vector<std::string> fitvarnames(const std::vector<int>& vars) {
    static const struct {
        const char* from;
        const char* to;
    } reserved[] = {{"_all_", "uallu"}, {"_cmd_", "ucmdu"}, {"_error_", "uerroru"},
                    {"_iroc_", "uirocu"}, {"_msg_", "umsgu"}, {"_n_", "unu"}};
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (int v : vars) {
        std::string n = lower(std::string(var_name(v)).substr(0, 8));
        for (const auto& r : reserved)
            if (n == r.from) n = r.to;
        if (seen.count(n))
            for (int k = 2;; k++) {
                const std::string cand = withsuffix(n, std::to_string(k));
                if (!seen.count(cand)) {
                    n = cand;
                    break;
                }
            }
        seen.insert(n);
        out.push_back(n);
    }
    return out;
}

// The suffix of counter k: each digit written as a letter (0 a, 1 b, ..., 9 j).
std::string lettersuffix(int k) {
    std::string s = std::to_string(k);
    for (char& c : s) c = static_cast<char>('a' + (c - '0'));
    return s;
}

// A value-label set's SAS format name (taken names in *taken); *changed when it differs from
// the set's name by more than case and trailing digits.
std::string fitfmtname(const std::string& name, std::set<std::string>* taken, bool* changed) {
    std::string base = lower(name.substr(0, 8));
    *changed = name.size() > 8;
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back()))) base.pop_back();
    auto unique = [&](std::string b) {
        if (!taken->count(b)) return b;
        *changed = true;
        for (int k = 0;; k++) {
            const std::string cand = withsuffix(b, lettersuffix(k));
            if (!taken->count(cand)) return cand;
        }
    };
    std::string n = unique(base);
    if (n.empty() || sasformatgroup(n) != 0) {
        *changed = true;
        n = unique("user");
    }
    taken->insert(n);
    return n;
}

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

// One paragraph naming the offending variables, then text; code.
int offenders(const std::vector<int>& vars, const std::string& text, int code) {
    std::string s = "{p 0 4}";
    for (size_t i = 0; i < vars.size(); i++) s += (i ? ", " : "") + std::string(var_name(vars[i]));
    xpt_sayk(3, s + text + "{p_end}\n");
    return code;
}

// The checks of the limits of the format over the observations of the command's range.
int verify_wrassump(const cmdline& range, const std::vector<int>& vars) {
    if (vars.size() > 9999) {
        xpt_say(3, "too many variables for .xpt format\n");
        return RC_TOOMANYVARS;
    }
    bool any = false;
    for (int j = range.first; j <= range.last && !any; j++)
        if (selobs(j)) any = true;
    if (!any) {
        errsay(RC_NOOBS_NOTE);
        return RC_NOOBS_NOTE;
    }
    std::vector<int> wide, big, blanks;
    for (int v : vars)
        if (is_strtype(typlist[v - 1]) && typlist[v - 1] > 200) wide.push_back(v);
    if (!wide.empty())
        return offenders(wide, std::string(":  string variable") + (wide.size() > 1 ? "s" : "") + " too long for .xpt format", 459);
    for (int v : vars) {
        if (typlist[v - 1] != ST_DOUBLE) continue;
        for (int j = range.first; j <= range.last; j++) {
            if (pollbreak()) return stopflag;
            if (!selobs(j)) continue;
            const double x = dorir_data(v, j);
            if (!ismissing(x) && std::fabs(x) >= XPT_TOOBIG) {
                big.push_back(v);
                break;
            }
        }
    }
    if (!big.empty()) {
        char lim[40];
        std::snprintf(lim, sizeof lim, "%10.0e", XPT_TOOBIG);
        return offenders(big, std::string(":  variable contains |value") + (big.size() > 1 ? "s" : "") + "| >=" + lim +
                                  "; too large for .xpt format",
                         459);
    }
    for (int v : vars) {
        const int t = typlist[v - 1];
        if (!is_strtype(t)) continue;
        for (int j = range.first; j <= range.last; j++) {
            if (pollbreak()) return stopflag;
            if (!selobs(j)) continue;
            const size_t n = strnlen(dtaptr(v, j), static_cast<size_t>(t));
            if (n > 0 && dtaptr(v, j)[n - 1] == ' ') {
                blanks.push_back(v);
                break;
            }
        }
    }
    if (!blanks.empty())
        return offenders(blanks, std::string(":  string variable") + (blanks.size() > 1 ? "s" : "") + " contain" +
                                     (blanks.size() == 1 ? "s" : "") + " trailing blanks",
                         459);
    return 0;
}

// The dataset name of a transport file name: after the last "/", "\" or ":", up to the first
// ".", at most 8 characters (with a warning when cut), upper case.
std::string getsasdsname(const std::string& filename) {
    if (filename.empty() || filename.size() >= 499) return "";
    const size_t k = filename.find_last_of("/\\:");
    std::string n = k == std::string::npos ? filename : filename.substr(k + 1);
    if (size_t dot = n.find('.'); dot != std::string::npos) n.resize(dot);
    if (n.size() > 8) {
        n.resize(8);
        keep lev(c_outlev, u8{1});
        spoutkdm("{p 0 10}warning: internally recorded dataset name was shortened to ");
        c_outlev = 0;
        spout21(n.c_str());
        c_outlev = 1;
        spout21(" in ");
        c_outlev = 0;
        spout21(filename.c_str());
        c_outlev = 1;
        spoutkdm("{p_end}\n");
    }
    return upper(n);
}

// A value-label set to write: its name, SAS format name and set.
struct labsetdf {
    std::string name;
    std::string sasname;
    void* set = nullptr;   // null when no such set exists
};

bool writable(const labsetdf& l) { return l.set && vlnmappings(l.set) > 0 && vlmaxlen(l.set) > 0; }

// Writes the transport file of the listed variables and the selected observations of range.
int writedata(xptwriterdf* w, const cmdline& range, const std::vector<int>& vars, const std::vector<std::string>& sasnames,
              const std::vector<labsetdf>& labs, const std::string& dsname) {
    out_1_2_3(w);
    out_4_5(w, dsname);
    out_6(w, static_cast<int>(vars.size()));
    i64 position = 0;
    for (size_t i = 0; i < vars.size(); i++) {
        const int v = vars[i], t = typlist[v - 1];
        const std::string label = std::string(getvarlab(var_name(v))).substr(0, 40);
        if (is_strtype(t)) {
            out_7subi(w, static_cast<int>(i + 1), upper(sasnames[i]), 0, t, position, label, "");
            position += t;
            continue;
        }
        const char* f = fmtlist[v - 1];
        const bool date = std::strncmp(f, "%d", 2) == 0 || std::strncmp(f, "%td", 3) == 0 || std::strncmp(f, "%-d", 3) == 0 ||
                          std::strncmp(f, "%-td", 4) == 0;
        std::string fmt;
        for (const labsetdf& l : labs)
            if (l.name == lbllist[v - 1]) fmt = upper(l.sasname);
        out_7subi(w, static_cast<int>(i + 1), upper(sasnames[i]), date ? 2 : 1, 8, position, label, fmt);
        position += 8;
    }
    out_7ends(w);
    out_8(w);
    std::vector<u8> row;
    bool allstr = true;
    int strwidth = 0;
    for (int v : vars) {
        if (is_numtype(typlist[v - 1])) allstr = false;
        else strwidth += typlist[v - 1];
    }
    bool lastblank = false;
    for (int j = range.first; j <= range.last; j++) {
        if (!selobs(j)) continue;
        if (pollbreak()) return stopflag;
        row.clear();
        bool blank = true;
        for (int v : vars) {
            const int t = typlist[v - 1];
            if (is_strtype(t)) {
                const char* p = dtaptr(v, j);
                const size_t n = strnlen(p, static_cast<size_t>(t));
                if (n) blank = false;
                row.insert(row.end(), p, p + n);
                row.insert(row.end(), static_cast<size_t>(t) - n, ' ');
            } else {
                u8 b[8];
                xpt_bytes(dorir_data(v, j), b);
                row.insert(row.end(), b, b + 8);
            }
        }
        wrxpbuf(w, row.data(), row.size());
        lastblank = blank;
    }
    wrxppad80(w);
    if (allstr && strwidth <= 80 && lastblank)
        xpt_sayk(1, "{p 0 10}warning: because of limitations of the .xpt format, this dataset may read back into Dorir and "
                "other systems with fewer observations because all variables are string and the last observation "
                "contains all blanks.  One solution would be to add another variable to the dataset by typing "
                "\"{cmd:gen x=0}\" and then resaving the dataset.{p_end}\n");
    return 0;
}

// Writes formats.xpf: one observation per label of each set.
void writexpf(xptwriterdf* w, const std::vector<labsetdf>& labs) {
    out_1_2_3(w);
    out_4_5(w, "FORMATS");
    out_6(w, 3);
    out_7subi(w, 1, "FMTNAME", 0, 8, 0, "", "");
    out_7subi(w, 2, "START", 0, 12, 8, "", "");
    out_7subi(w, 3, "LABEL", 0, 40, 20, "", "");
    out_7ends(w);
    out_8(w);
    for (const labsetdf& l : labs) {
        if (!writable(l)) continue;
        const int n = vlnmappings(l.set);
        for (int i = 0; i < n; i++) {
            const char* text;
            i32 value;
            vlgetofi(l.set, i, &text, &value);
            char b[16];
            std::snprintf(b, sizeof b, "%-12d", value);
            wrxpstr(w, upper(l.sasname), 8);
            wrxpstr(w, b, 12);
            wrxpstr(w, text, 40);
        }
    }
    wrxppad80(w);
}

std::string quoted(const std::string& s) {
    std::string out;
    for (char c : s) {
        out.push_back(c);
        if (c == '\'') out.push_back('\'');
    }
    return out;
}

// The SAS program that copies the transport file into a library and defines the formats.
std::string sasprogram(const std::string& xptname, const std::vector<labsetdf>& labs) {
    const std::string cd = kv_getcd();
    const std::string full = !xptname.empty() && xptname[0] == '/' ? xptname : cd + xptname;
    std::string s = "\n";
    s += "libname datapath '" + quoted(cd) + "' ;\n";
    s += "libname xptfile xport '" + quoted(full) + "' ;\n\n";
    s += "proc copy in = xptfile out = datapath ;\n\n";
    s += "proc format library = work ;\n";
    for (const labsetdf& l : labs) {
        if (!writable(l)) continue;
        s += "    value " + upper(l.sasname);
        const int n = vlnmappings(l.set);
        for (int i = 0; i < n; i++) {
            const char* text;
            i32 value;
            vlgetofi(l.set, i, &text, &value);
            char b[16];
            std::snprintf(b, sizeof b, "%12d", value);
            s += "\n" + std::string(b) + " = '" + quoted(std::string(text).substr(0, 40)) + "'";
        }
        s += " ;\n\n";
    }
    s += "quit ;\n";
    return s;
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
    if (int rc = parse({.vable = hu ? 1 : 0, .opable = 0, .uable = 1}, &parsed)) return rc;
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
    if (!replace && realfileexists(xptname)) return fierr(602, xptname.c_str());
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
            if (!l.set) return error2(5, ("value label " + l.name).c_str());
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
    if (wrxpflush(&data)) return fierr(693, xptname.c_str());
    const bool withlabs = !labs.empty();
    xptwriterdf xpf;
    if (withlabs && wantxpf) {
        if (int rc = wrxpopen(&xpf, fmtname.c_str(), replacing(fmtname))) return rc;
        writexpf(&xpf, labs);
        if (wrxpflush(&xpf)) return fierr(693, fmtname.c_str());
    }
    kvnewfiledf sas;
    if (withlabs && wantsas) {
        if (int rc = kv_create(&sas, sasname.c_str(), replacing(sasname) ? KV_REPLACE : 0)) return rc;
        const std::string text = sasprogram(xptname, labs);
        if (dorir_write(sas.fd, text.data(), text.size()) != static_cast<long>(text.size())) return fierr(699, nullptr);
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
