// fdause and fdadescribe: the commands that read transport files. fdause replaces the dataset by
// one member (variables with labels, SAS dates as dates, user formats as value-label names,
// strings cut to the longest string type) and with vallabels reads the value labels of the
// formats.xpf file beside it; fdadescribe lists the members, or one, with their sizes and
// variables and leaves the figures in r().
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/labfmt.h"
#include "engine/data/memory.h"
#include "engine/data/numfmt.h"
#include "engine/data/objnames.h"
#include "engine/data/results.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/dta/dta.h"
#include "engine/files/xpt/xptconv.h"
#include "engine/files/xpt/xptio.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {


// Parses "filename [, options]" (the word using pushed in front); line holds the text parsed,
// which the option finders read afterwards.
int parsefile(std::string* line) {
    tokposdf start;
    // A null c_ptr counts as empty text, so parse then sees the word using with no file name after
    // it, and the refusal comes from there.
    stattok(&start);
    *line = "using " + std::string(start.c_ptr ? start.c_ptr : "");
    settok(line->c_str());
    cmdline parsed;
    // A variable list, an operator expression and an if clause are refused, because both callers
    // work on a file and not on the data in memory.
    return parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &parsed);
}

void finishpath(std::string* path) {
    // The name is read from filesp after the default type has been set, and copied, so the
    // caller's path no longer depends on that shared buffer.
    dflttype("xpt");
    *path = filesp;
}

// The directory part of a file name: up to its last "/", "\" or ":" (included); "" when none.
std::string dirof(const std::string& name) {
    // With "a/b.xpt" k is 1 and the result is "a/"; with "b.xpt" it is "", so a name appended to
    // it stays relative to the current directory.
    const size_t k = name.find_last_of("/\\:");
    return k == std::string::npos ? std::string() : name.substr(0, k + 1);
}

// The text of a string value of len bytes: cut at a NUL, trailing blanks removed.
std::string strof(const u8* p, int len) {
    // The bytes are copied by length because a transport field need not end in a NUL. The cut at
    // the NUL comes before the trimming, so blanks just ahead of it go too: "AB", a blank, a NUL
    // and "xx" give "AB".
    std::string s(reinterpret_cast<const char*>(p), static_cast<size_t>(len));
    if (size_t z = s.find('\0'); z != std::string::npos) s.resize(z);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Gives the message and returns the code together, so that a check in loadvallabs can refuse the
// file in one return statement.
int notlabelfile(const std::string& file) {
    xpt_sayk(3, "{p}" + file + " is not a valid value label file{p_end}\n");
    return RC_BADFORMAT;
}

// Reads the value labels of the formats.xpf file beside the transport file name.
int loadvallabs(const std::string& name) {
    // When no variable names a label set the label file isn't looked for, so its absence brings no
    // warning.
    bool used = false;
    for (int v = 1; v <= nvar; v++)
        if (lbllist[v - 1][0]) used = true;
    if (!used) return 0;
    const std::string dir = dirof(name);
    const std::string first = dir + "formats.xpf", second = dir + "FORMATS.xpf";
    xptreaderdf r;
    std::string file = first;
    // The second spelling is tried when the first cannot be opened, which matters where file names
    // are case-sensitive. If neither opens, the result is a warning and 0: the data already read
    // are kept, with label names that have no definitions.
    if (inopen(&r, first.c_str(), true) && inopen(&r, second.c_str(), true)) {
        xpt_sayk(1, "{p 0 10}\nWarning:  file " + name + " contains variables with value\nlabels, but value label file\n" + first +
                    " or " + second + " could not be opened\n{p_end}\n");
        return 0;
    }
    // The messages below name the file that was really opened.
    if (r.filename == second) file = second;
    r.filename = file;
    xptmemberdf m;
    std::vector<xptvardf> vars;
    if (int rc = verify_xpt_lib(&r)) return rc;
    if (int rc = find_first_member(&r, &m)) return rc;
    if (int rc = readnhr(&r, &m)) return rc;
    if (int rc = initializev(&r, m, &vars, false)) return rc;
    // The columns: fmtname, start and label required, end and type optional.
    int cfmt = -1, cstart = -1, clabel = -1, cend = -1, ctype = -1;
    // A column is recognised by its name wherever it stands, and its index is kept; -1 goes on
    // meaning absent.
    for (size_t i = 0; i < vars.size(); i++) {
        const xptvardf& v = vars[i];
        // Returns true for a column with another name, so the chain of calls below goes on. It
        // returns false when the name fits but the column is numeric (type not 0) or longer than
        // allowed, which ends the scan.
        auto take = [&](const char* n, int* slot, int most) {
            if (v.name != n) return true;
            if (v.type != 0 || v.length > most) return false;
            *slot = static_cast<int>(i);
            return true;
        };
        if (!take("fmtname", &cfmt, 8) || !take("start", &cstart, 199) || !take("label", &clabel, 40) ||
            !take("end", &cend, 199) || !take("type", &ctype, 199))
            break;
    }
    if (cfmt < 0 || cstart < 0 || clabel < 0) return notlabelfile(file);
    int width;
    if (int rc = wid(vars, &width)) return rc;
    const std::vector<int> off = setoff(vars);
    if (int rc = verifyobsheader(&r)) return rc;
    std::vector<u8> obs(static_cast<size_t>(width));
    std::string current;
    std::vector<std::pair<double, std::string>> entries;
    // Stores the set gathered so far. An empty current means that no set has begun, so the call
    // made at the first name change does nothing.
    auto finish = [&]() {
        if (current.empty()) return 0;
        if (!vlbuild(current.c_str(), entries)) return vlwhy();
        // The formats that name the set widen to its longest label, in the columns it shows.
        fixsetfmts(current.c_str());
        return 0;
    };
    auto col = [&](int c) { return strof(obs.data() + off[static_cast<size_t>(c)], vars[static_cast<size_t>(c)].length); };
    for (;;) {
        if (pollbreak()) return stopflag;
        // A negative code is the end of the observations, a positive one a failure to pass on.
        const int rc = inread(&r, true, obs.data(), width);
        if (rc < 0) break;
        if (rc) return rc;
        std::string fmt = col(cfmt);
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values other than EOF.
        for (char& c : fmt) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string start = col(cstart), label = col(clabel);
        // An entry labels a single value: start 1 with end 1 is accepted, start 1 with end 5 is a
        // range and refuses the whole file.
        if (cend >= 0 && col(cend) != start) {
            xpt_sayk(3, "{p}start and end variables are not identical in " + file + " for " + fmt +
                        " format; value label ranges not allowed{p_end}\n");
            return RC_BADFORMAT;
        }
        if (ctype >= 0) {
            std::string t = col(ctype);
            for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (t != "n") {
                xpt_sayk(3, "{p}\"type\" variable not equal to \"N\" in " + file + " for " + fmt +
                            " format; value labels only allowed for numeric variables{p_end}\n");
                return RC_BADFORMAT;
            }
        }
        // Rows of one set must stand together. A change of name stores the previous set, and a
        // name that already has a set is refused, so rows for a, b and then a again fail at the
        // second a. finish must run before current and entries are replaced.
        if (fmt != current) {
            if (int frc = finish()) return frc;
            if (vlfind(fmt.c_str()) || fmt.size() > 8 || chkname(fmt.c_str(), 0)) return notlabelfile(file);
            current = fmt;
            entries.clear();
        }
        double x;
        std::string s = start;
        // strof trims the end only, so a right-aligned number still has blanks in front. The test
        // for npos covers an all-blank field, where substr would throw.
        const size_t a = s.find_first_not_of(' ');
        s = a == std::string::npos ? std::string() : s.substr(a);
        if (cnvstoz(s.c_str(), &x, 1)) return notlabelfile(file);
        // fdasave writes the labels of .a to .z with the codes the label store keeps for them.
        if (x >= 2147483622.0 && x <= 2147483647.0 && x == std::floor(x)) x = extmisval(static_cast<int>(x - 2147483621.0));
        // Tested after the conversion above, so 2147483622 is judged as .a (index 1) and
        // 2147483647 as .z (index 26), not as large integers.
        if (vlable(1, x)) return notlabelfile(file);
        entries.emplace_back(x, label);
    }
    // No change of name follows the last set, so it is stored here.
    return finish();
}

// Expects an empty dataset: variables are appended in the member's order, and the observation loop
// relies on variable v being vars[v - 1]. The calls on r follow the order of the records in the
// file and cannot be rearranged.
int fdause_u(xptreaderdf* r, const std::string& member, bool vallabels) {
    xptmemberdf m;
    std::vector<xptvardf> vars;
    if (int rc = verify_xpt_lib(r)) return rc;
    if (int rc = find_named_member(r, member, &m)) return rc;
    if (int rc = readnhr(r, &m)) return rc;
    if (int rc = initializev(r, m, &vars, vallabels)) return rc;
    for (const xptvardf& v : vars) {
        if (pollbreak()) return stopflag;
        int type = ST_DOUBLE;
        if (v.type == 0) {
            // A character variable of length 8 becomes str8; one longer than ST_STRMAX gets that
            // type, and its values are cut to match when they are stored.
            type = std::min<int>(v.length, ST_STRMAX);
            if (v.length > ST_STRMAX)
                xpt_say(1, "note: " + v.name + " was str" + std::to_string(v.length) + ", now truncated to str244\n");
        }
        if (int rc = addvar(v.name.c_str(), type)) return rc;
        if (!v.label.empty())
            if (int rc = putvarlab(v.name.c_str(), v.label.c_str())) return rc;
        // addvar has just put the new variable last, so nvar - 1 is its index in the lists. Type 2
        // is a date; times and datetimes keep the format addvar gave them.
        if (v.type == 2) copyz(fmtlist[nvar - 1], "%d");
        if (!v.vlname.empty()) copyz(lbllist[nvar - 1], v.vlname);
    }
    int width;
    if (int rc = wid(vars, &width)) return rc;
    const std::vector<int> off = setoff(vars);
    if (int rc = verifyobsheader(r)) return rc;
    std::vector<u8> obs(static_cast<size_t>(width));
    const int k = static_cast<int>(vars.size());
    for (;;) {
        if (pollbreak()) return stopflag;
        const int rc = inread(r, true, obs.data(), width);
        if (rc < 0) break;
        if (rc) return rc;
        const int j = nobs + 1;
        // Room is made before row j is written: with maxobs at 100, row 100 already asks for 1
        // more.
        if (j >= maxobs)
            if (int prc = repartobs(j - maxobs + 1)) return error(prc);
        for (int v = 1; v <= k; v++) {
            const xptvardf& d = vars[static_cast<size_t>(v - 1)];
            const u8* p = obs.data() + off[static_cast<size_t>(v - 1)];
            if (d.type == 0)
                safe_sstore(v, j, strof(p, std::min<int>(d.length, ST_STRMAX)).c_str());
            else
                store(v, j, xpt_value(p, d.length));
        }
        // nobs rises only when the whole row is stored, so a stop between rows leaves no partly
        // filled observation counted.
        nobs = j;
    }
    inclose(r);
    // The labels come last because loadvallabs looks at the label names set above and adjusts the
    // formats of the variables that use them.
    if (vallabels) return loadvallabs(r->filename);
    return 0;
}

// Prints the description of the member m (its namestr records next) and sets r(N), r(k) and
// r(size).
int describemember(xptreaderdf* r, xptmemberdf* m) {
    std::vector<xptvardf> vars;
    if (int rc = readnhr(r, m)) return rc;
    if (int rc = initializev(r, *m, &vars, false)) return rc;
    if (int rc = verifyobsheader(r)) return rc;
    int width;
    if (int rc = wid(vars, &width)) return rc;
    i64 n = 0;
    // The rows are counted by the width found from the variables, so wid has to come first.
    if (int rc = countpart(r, width, &n)) return rc;
    i64 w = 0;
    // Counts the bytes an observation takes once loaded, not in the file: strings at their cut
    // length, numbers as 8-byte doubles. A str10 and one number give 18, plus 4 makes 22, so 100
    // observations show 2200. Both factors are 64-bit, so large files do not overflow an int.
    for (const xptvardf& v : vars) w += v.type == 0 ? std::min<int>(v.length, ST_STRMAX) : 8;
    const double size = static_cast<double>((w + 4) * n);
    char num[600];
    // The helpers below change c_outlev freely; this guard puts the caller's level back on every
    // return.
    keep lev(c_outlev, u8{LEV_TEXT});
    newline();
    auto text = [](const std::string& s) {
        c_outlev = LEV_TEXT;
        spout21(s.c_str());
    };
    auto result = [](const std::string& s) {
        c_outlev = LEV_RESULT;
        spout21(s.c_str());
    };
    spoutkdm("{p 0 4}");
    text("data from ");
    result(r->filename);
    text(", member(");
    result(m->name);
    text(")");
    c_outlev = LEV_TEXT;
    spoutkdm("{p_end}\n");
    text("  obs: ");
    result(safereforms(num, "%16.0fc", static_cast<double>(n)));
    text(std::string(13, ' ') + m->stamp + "\n");
    text(" vars: ");
    result(safereforms(num, "%16.0fc", static_cast<double>(vars.size())));
    text(m->stamp.empty() ? std::string("\n") : std::string(13, ' ') + "(date shown exactly as recorded in file)\n");
    text(" size: ");
    result(safereforms(num, "%16.0fc", size));
    text("\n");
    spoutkdm("{hline 76}\n");
    text("variable    variable     value\n");
    text("  name        type       label      variable label\n");
    spoutkdm("{hline 76}\n");
    // Indexed by the variable's type. Entry 0 is a filler, since strings get a name built from
    // their length.
    static const char* const kinds[] = {"", "numeric", "date", "time", "datetime"};
    for (const xptvardf& v : vars) {
        if (pollbreak()) return stopflag;
        result(v.name);
        int col = static_cast<int>(v.name.size());
        // Pads to column c and never moves back: a 5-character name gets 7 blanks to reach column
        // 12, a name of 12 characters or more gets none.
        auto to = [&](int c) {
            if (col < c) dupblnk(c - col);
            col = std::max(col, c);
        };
        to(12);
        const std::string type = v.type == 0 ? "str" + std::to_string(std::min<int>(v.length, ST_STRMAX)) : kinds[v.type];
        text(type);
        col += static_cast<int>(type.size());
        if (!v.vlname.empty()) {
            to(24);
            text(v.vlname);
            col += static_cast<int>(v.vlname.size());
        }
        if (!v.label.empty()) {
            to(36);
            result(v.label);
        }
        text("\n");
    }
    spoutkdm("{hline 76}\n");
    retval_set_scalar("N", static_cast<double>(n));
    retval_set_scalar("k", static_cast<double>(vars.size()));
    retval_set_scalar("size", size);
    return 0;
}

}  // namespace

// fdause filename [, clear replace member(name) vallabels]
int fdause() {
    std::string line, path;
    if (int rc = parsefile(&line)) return rc;
    // Both options are looked up in any case, not just until one is found, so that chkopt runs
    // after every option of the command has been asked for.
    const bool clear = findopt("clear", 5, 0) != 0, replace = findopt("replace", 7, 0) != 0;
    char member[600];
    findargn("member", 1, member, sizeof member, 1);
    const bool vallabels = findopt("vallabels", 3, 0) != 0;
    if (int rc = chkopt()) return rc;
    finishpath(&path);
    // Unsaved changes need clear or replace; unchanged data are replaced without asking.
    if (updata && !clear && !replace) return error(RC_DATALOST);
    xptreaderdf r;
    // The file is opened before anything is dropped, so a name that cannot be opened leaves the
    // data in memory alone.
    if (int rc = inopen(&r, path.c_str(), false)) return rc;
    // The data in memory come back when a Break stops the reading.
    breakcopy before;
    drop_all(1);
    const int rc = fdause_u(&r, member, vallabels);
    // A failure can come after variables and rows were added, or from the label file after all
    // data were read; in each case the partial dataset is dropped.
    if (rc) {
        drop_all(1);
        return rc;
    }
    i_nvar = nvar;
    bumpupdata();
    return before.ended(0);
}

// fdadescribe filename [, member(name)]
int fdadescribe() {
    std::string line, path;
    if (int rc = parsefile(&line)) return rc;
    char member[600];
    findargn("member", 1, member, sizeof member, 1);
    if (int rc = chkopt()) return rc;
    finishpath(&path);
    xptreaderdf r;
    if (int rc = inopen(&r, path.c_str(), false)) return rc;
    // The code is held while killus runs, so that call is made whether or not the library header
    // was accepted.
    int rc = verify_xpt_lib(&r);
    killus();
    if (rc) return rc;
    xptmemberdf m;
    if (member[0]) {
        rc = find_named_member(&r, member, &m);
        if (!rc) rc = describemember(&r, &m);
    } else {
        std::string names;
        int count = 0;
        for (;;) {
            // A negative code means no further member, a positive one a failure. describemember
            // reads through the member's observations, and the search continues from there.
            const int f = find_next_member(&r, &m);
            if (f < 0) break;
            if ((rc = f)) break;
            // Results are cleared for each member, so r(N), r(k) and r(size) end up describing the
            // last one.
            retval_clear();
            // A name that would make the list too long for a macro is left out whole, while count
            // still includes it, so r(n_members) can exceed the number of names in r(members).
            if (static_cast<int>(names.size() + m.name.size() + 1) < macrolen - 14) names += (names.empty() ? "" : " ") + m.name;
            count++;
            if ((rc = describemember(&r, &m))) break;
        }
        if (!rc && count == 0) {
            xpt_say(3, ".xpt library contains no members\n");
            rc = RC_UNEXPECTEDEOF;
        }
        // Set after the loop because retval_clear inside it would remove them.
        if (!rc) {
            retval_set_scalar("n_members", count);
            retval_set_local("members", names.c_str());
        }
    }
    // A failure part way may follow members already described, so their results are not left
    // behind.
    if (rc) killus();
    return rc;
}

}  // namespace dorir
