// The transport-file writing of fdasave (see xptsave.h).
#include "engine/files/xpt/xptsave.h"

#include <algorithm>
#include <cctype>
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
#include "engine/data/dataset.h"
#include "engine/data/objnames.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/fileio.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/files/xpt/xptconv.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"

namespace dorir::xptsave {

std::string lower(std::string s) {
    // tolower is undefined for negative values, so bytes above 127 pass through unsigned char
    // first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// base with suffix in its last characters, the whole at most 8 characters.
std::string withsuffix(const std::string& base, const std::string& suffix) {
    // The base gives way to the suffix, never the reverse: "longvari" with "2" gives "longvar2",
    // with "10" it gives "longva10", and "ab" with "2" is simply "ab2".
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
        // Cutting and lowering come before both tests below, so names that differ only in case or
        // after the eighth character count as repeats: "Age" after "age" becomes "age2".
        std::string n = lower(std::string(var_name(v)).substr(0, 8));
        // Replacement comes before the repeat test, so a "_N_" turned into "unu" is still numbered
        // when another variable already took "unu".
        for (const auto& r : reserved)
            if (n == r.from) n = r.to;
        if (seen.count(n))
            for (int k = 2;; k++) {
                // Each candidate is built from n, not from the last candidate, so the numbers do
                // not pile up. Only names already given out are tested; a later variable really
                // called "longvar2" is the one that moves on, to "longvar3".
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
    // Letters are used because a SAS format name may not end in a digit; counter 12 gives "bc".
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
    // Gives b itself when free, else b with the first free letter suffix. With sets "yesno1" and
    // "yesno2" both bases are "yesno": the first keeps it, the second becomes "yesnoa" and is
    // marked changed. It does not add to *taken, so a name rejected below stays free.
    auto unique = [&](std::string b) {
        if (!taken->count(b)) return b;
        *changed = true;
        for (int k = 0;; k++) {
            const std::string cand = withsuffix(b, lettersuffix(k));
            if (!taken->count(cand)) return cand;
        }
    };
    std::string n = unique(base);
    // The base is empty when the name was empty or all digits. That case, and a name for which
    // sasformatgroup gives nonzero, falls back to "user", then "usera", "userb" and so on.
    if (n.empty() || sasformatgroup(n) != 0) {
        *changed = true;
        n = unique("user");
    }
    taken->insert(n);
    return n;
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
    // Variable numbers start at 1, hence the v - 1 into typlist. For a string type the entry is
    // its width in bytes, so a wide variable is refused even when its values are short.
    for (int v : vars)
        if (is_strtype(typlist[v - 1]) && typlist[v - 1] > 200) wide.push_back(v);
    if (!wide.empty())
        return offenders(wide, std::string(":  string variable") + (wide.size() > 1 ? "s" : "") + " too long for .xpt format", 459);
    for (int v : vars) {
        if (typlist[v - 1] != ST_DOUBLE) continue;
        for (int j = range.first; j <= range.last; j++) {
            // Scanning the data can take long, so a break ends the check with stopflag and no
            // verdict on the variables.
            if (pollbreak()) return stopflag;
            if (!selobs(j)) continue;
            const double x = dorir_data(v, j);
            if (!ismissing(x) && std::fabs(x) >= XPT_TOOBIG) {
                big.push_back(v);
                // One value is enough to list the variable, and stopping here also keeps it from
                // being listed twice.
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
            // The length is bounded by the width, so a value that fills its variable needs no
            // terminating NUL. An empty value has n of 0 and is skipped before n - 1 is used as an
            // index.
            const size_t n = strnlen(dtaptr(v, j), static_cast<size_t>(t));
            // writedata fills strings with blanks up to their width, so "ab " and "ab" in a 5-byte
            // variable would become the same bytes in the file.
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
    // All three separators count on every system. "/tmp/mydataset.xpt" gives "mydataset", cut to
    // "MYDATASE" with the warning; "my.data.xpt" gives "MY"; ".xpt" or a name ending in a
    // separator gives "".
    const size_t k = filename.find_last_of("/\\:");
    std::string n = k == std::string::npos ? filename : filename.substr(k + 1);
    if (size_t dot = n.find('.'); dot != std::string::npos) n.resize(dot);
    if (n.size() > 8) {
        n.resize(8);
        keep lev(c_outlev, u8{LEV_TEXT});
        spoutkdm("{p 0 10}warning: internally recorded dataset name was shortened to ");
        c_outlev = LEV_RESULT;
        spout21(n.c_str());
        c_outlev = LEV_TEXT;
        spout21(" in ");
        c_outlev = LEV_RESULT;
        spout21(filename.c_str());
        c_outlev = LEV_TEXT;
        spoutkdm("{p_end}\n");
    }
    return upper(n);
}

// The null test must stay first, as it keeps a missing set from reaching the other calls. writexpf
// and sasprogram both filter with this, so they cover the same sets.
bool writable(const labsetdf& l) { return l.set && vlnmappings(l.set) > 0 && vlmaxlen(l.set) > 0; }

// Writes the transport file of the listed variables and the selected observations of range.
int writedata(xptwriterdf* w, const cmdline& range, const std::vector<int>& vars, const std::vector<std::string>& sasnames,
              const std::vector<labsetdf>& labs, const std::string& dsname) {
    out_1_2_3(w);
    out_4_5(w, dsname);
    out_6(w, static_cast<int>(vars.size()));
    // Byte offset of the variable within an observation. A double, a 5-byte string and another
    // double get 0, 8 and 13. The row loop below must append values in this same order and with
    // these widths.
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
        // Only the start of the format is compared, so a date format with further detail after the
        // prefix counts too.
        const bool date = std::strncmp(f, "%d", 2) == 0 || std::strncmp(f, "%td", 3) == 0 || std::strncmp(f, "%-d", 3) == 0 ||
                          std::strncmp(f, "%-td", 4) == 0;
        std::string fmt;
        // A variable whose value label is not among labs keeps an empty format name.
        for (const labsetdf& l : labs)
            if (l.name == lbllist[v - 1]) fmt = upper(l.sasname);
        out_7subi(w, static_cast<int>(i + 1), upper(sasnames[i]), date ? 2 : 1, 8, position, label, fmt);
        // Numbers take 8 bytes in the file whatever their storage type, since xpt_bytes fills 8
        // for each.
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
        // Only non-empty strings clear this; numbers leave it alone, as it matters only when all
        // variables are strings.
        bool blank = true;
        for (int v : vars) {
            const int t = typlist[v - 1];
            if (is_strtype(t)) {
                const char* p = dtaptr(v, j);
                const size_t n = strnlen(p, static_cast<size_t>(t));
                if (n) blank = false;
                // The bytes before any NUL are copied and the rest of the width is filled with
                // blanks: "ab" in a 5-byte variable becomes "ab" and three blanks. This keeps all
                // rows the same length.
                row.insert(row.end(), p, p + n);
                row.insert(row.end(), static_cast<size_t>(t) - n, ' ');
            } else {
                u8 b[8];
                xpt_bytes(dorir_data(v, j), b);
                row.insert(row.end(), b, b + 8);
            }
        }
        wrxpbuf(w, row.data(), row.size());
        // Skipped observations never get here, so after the loop this describes the last one
        // written.
        lastblank = blank;
    }
    wrxppad80(w);
    // The end of the file is padded to a full 80-byte record, so a short final observation of
    // blanks cannot be told from padding.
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
    // The offsets 0, 8 and 20 are running sums of the widths 8, 12 and 40, and the three wrxpstr
    // calls below must keep the same order and widths. All three variables are strings, so START
    // holds the number as text.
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
            // The longest value, -2147483648, has 11 characters, so 12 always suffice and b has
            // room for the NUL.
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
        // Inside a single-quoted SAS string an apostrophe is written twice, or it would end the
        // string: don't becomes don''t.
        if (c == '\'') out.push_back('\'');
    }
    return out;
}

// The SAS program that copies the transport file into a library and defines the formats.
std::string sasprogram(const std::string& xptname, const std::vector<labsetdf>& labs) {
    const std::string cd = kv_getcd();
    // A name starting with "/" is used as it stands; any other is appended directly to the current
    // folder, with no separator added here.
    const std::string full = !xptname.empty() && xptname[0] == '/' ? xptname : cd + xptname;
    std::string s = "\n";
    s += "libname datapath '" + quoted(cd) + "' ;\n";
    s += "libname xptfile xport '" + quoted(full) + "' ;\n\n";
    s += "proc copy in = xptfile out = datapath ;\n\n";
    s += "proc format library = work ;\n";
    for (const labsetdf& l : labs) {
        if (!writable(l)) continue;
        // Upper case as in writedata, so the format defined here has the name recorded with the
        // variables.
        s += "    value " + upper(l.sasname);
        const int n = vlnmappings(l.set);
        for (int i = 0; i < n; i++) {
            const char* text;
            i32 value;
            vlgetofi(l.set, i, &text, &value);
            char b[16];
            std::snprintf(b, sizeof b, "%12d", value);
            // The label is cut to 40 characters before its apostrophes are doubled; the other way
            // round, the cut could split a pair and leave the string open.
            s += "\n" + std::string(b) + " = '" + quoted(std::string(text).substr(0, 40)) + "'";
        }
        s += " ;\n\n";
    }
    s += "quit ;\n";
    return s;
}

}  // namespace dorir::xptsave
