// list and flist: the values of variables observation by observation, as a boxed table (one
// line per observation) or, when the table would be wider than the line, as one box per
// observation whose rows of names and values fit the line. Summary rows (mean, sum, count),
// variables constant over the listed observations pulled out into a table of their own,
// separator lines and repeated headers come on top. The data are never changed.
//
// Grammar: list [varlist] [if exp] [in range] [, options]   (flist: fast on by default)
//
// The handler reads the options and writes the rows; the layout (the cells' texts, the widths,
// the display program, the constants and the sums) is engine/parse/listlayout.cpp.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/platform.h"
#include "engine/base/version.h"
#include "engine/data/chars.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/labfmt.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/settings.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/listlayout.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

using namespace listing;

// Fills the left column, which always takes s.obswidth characters so that the boxes of all rows
// line up. A summary row's name goes here only when no labvar column exists to hold it (O->labvar
// < 0). Otherwise the space is a number for an observation, or blanks for the names row and for an
// unnumbered set.
void obscolumn(const listsetdf& s, int j, int sumk) {
    c_outlev = LEV_TEXT;
    if (sumk && O->labvar < 0) {
        spout21(justify(sumname(sumk), s.obswidth, false).c_str());
    } else if (j > 0 && s.numbered) {
        // The number gets obswidth - 1 places and the period takes the last one: with obswidth 5,
        // observation 12 prints as two blanks, "12" and the period.
        spoutf("%*d.", s.obswidth - 1, shownobs(j));
    } else {
        dupblnk(s.obswidth);
    }
}

// Writes the cell of column i: the value at observation j (> 0), the name (0), or summary row
// -k (the row's name in the labvar column).
void writecell(const listsetdf& s, size_t i, int j) {
    const listcoldf& c = s.cols[i];
    // Summary rows travel through the writers as negative observation numbers; sumk turns -2 back
    // into 2, and stays 0 for names and observations.
    const int sumk = j < 0 ? -j : 0;
    c_outlev = LEV_TEXT;
    if (j == 0) {
        spout21(getname(c).c_str());
    } else if (sumk && static_cast<int>(i) == O->labvar) {
        spout21(justify(sumname(sumk), c.width, false).c_str());
    } else {
        c_outlev = LEV_RESULT;
        // A summary value is fetched raw and must pass through fitcell to take the column's shape,
        // while getvalue takes the column and observation directly.
        spout21((sumk ? fitcell(c, rawsum(s, static_cast<int>(i), sumk)) : getvalue(c, j)).c_str());
    }
}

// ---- the table layout ----------------------------------------------------------------------

enum { RULE_TOP, RULE_MID, RULE_BOT };

// Draws a rule across the whole table and returns the code of newline(), which callers pass up to
// stop the listing. A clean table has no rules, so callers may ask for one without testing
// O->clean themselves.
int output_hline(const listsetdf& s, int kind) {
    if (O->clean) return 0;
    static const char* const piece[3][4] = {{"{c TLC}", "{c -}", "{c TT}", "{c TRC}"},
                                            {"{c LT}", "{c -}", "{c +}", "{c RT}"},
                                            {"{c BLC}", "{c -}", "{c BT}", "{c BRC}"}};
    c_outlev = LEV_TEXT;
    // The indent is the observation column plus the blank that line1 writes after it, so the
    // corner stands above the bar.
    dupblnk(s.obswidth + 1);
    std::string t = piece[kind][0];
    for (size_t i = 0; i < s.cols.size(); i++) {
        // Each cell is written with a blank on both sides, hence width + 2. Columns of width 8 and
        // 5 give runs of 10 and 7 dashes, with one junction character between them.
        t += "{hline " + std::to_string(s.cols[i].width + 2) + "}";
        // The last column gets the right-hand corner. Between columns the rule shows a junction if
        // there are dividers and a plain dash if not; either one takes the single position that
        // line1 fills with a bar or a blank.
        t += i + 1 == s.cols.size() ? piece[kind][3] : piece[kind][O->divider ? 2 : 1];
    }
    spoutkdm(t.c_str());
    return newline();
}

// A clean table gets a blank in place of the bar, so the column positions are the same in both
// styles.
void bar() {
    c_outlev = LEV_TEXT;
    if (O->clean)
        spout21(" ");
    else
        spoutkdm("{c |}");
}

// One row: j > 0 an observation, 0 the names, -k summary row k.
int line1(const listsetdf& s, int j) {
    const int sumk = j < 0 ? -j : 0;
    obscolumn(s, j, sumk);
    c_outlev = LEV_TEXT;
    spout21(" ");
    bar();
    for (size_t i = 0; i < s.cols.size(); i++) {
        c_outlev = LEV_TEXT;
        spout21(" ");
        writecell(s, i, j);
        c_outlev = LEV_TEXT;
        spout21(" ");
        // Only gaps between columns are handled here; the right edge is drawn once after the loop.
        // Without dividers a blank still has to be written, or the cells would drift from the
        // rules.
        if (i + 1 < s.cols.size()) {
            if (O->divider)
                bar();
            else
                spout21(" ");
        }
    }
    bar();
    return newline();
}

// Opens the table, at the start and again at each repeated header. With noheader only the top rule
// is drawn; a clean table gets a blank line and the names; clean together with noheader writes
// nothing, because output_hline returns at once.
int header1(const listsetdf& s) {
    if (!O->header || O->clean) {
        if (O->clean && O->header) {
            newline();
            return line1(s, 0);
        }
        return output_hline(s, RULE_TOP);
    }
    newline();
    if (int rc = output_hline(s, RULE_TOP)) return rc;
    if (int rc = line1(s, 0)) return rc;
    return output_hline(s, RULE_MID);
}

// Writes the set as one table. since counts the rows under the current header, printed those of
// the whole table, and group is the observation against which sepby_ch tests the next one for a
// new sepby group.
int display1(const listsetdf& s) {
    if (int rc = header1(s)) return rc;
    int printed = 0, since = 0, group = 0;
    for (int j = O->line.first; j <= O->line.last; j++) {
        if (int rc = pollbreak()) return rc;
        if (!selobs(j)) continue;
        // The test comes before the row is written, so the header is repeated only if another
        // selected observation follows. With header(20) the box is closed and reopened ahead of
        // the 21st row. Values of 0 and -1 in hdrrep never repeat it.
        if (O->hdrrep > 0 && since == O->hdrrep) {
            if (int rc = output_hline(s, RULE_BOT)) return rc;
            if (int rc = header1(s)) return rc;
            since = 0;
            group = j;
        } else if (printed) {
            // sepby takes precedence, so the separator count is not consulted while it is in
            // force.
            if (O->nsepby) {
                if (sepby_ch(j, group)) {
                    if (int rc = output_hline(s, RULE_MID)) return rc;
                    group = j;
                }
            } else if (O->separator && since % O->separator == 0) {
                // since is at least 1 here, as the first row has been passed and a repeated header
                // skips this branch. With separator 5 the rule falls before rows 6, 11 and so on,
                // counted afresh after each header; 0 turns the rules off and also keeps the
                // remainder from dividing by zero.
                if (int rc = output_hline(s, RULE_MID)) return rc;
            }
        }
        if (!printed) group = j;
        if (int rc = line1(s, j)) return rc;
        printed++;
        since++;
        // In a single set, the table of constants, the first selected observation speaks for all
        // of them.
        if (s.single) break;
    }
    if (O->anysum && !s.single) {
        if (int rc = output_hline(s, RULE_MID)) return rc;
        for (int k = 1; k <= 3; k++) {
            // k fixes both the order of the rows and their identity: 1 is the mean, 2 the sum, 3
            // the count. The same number goes negated to line1, so this mapping must agree with
            // sumname and rawsum.
            const u8 want = k == 1 ? SUM_MEAN : k == 2 ? SUM_SUM : SUM_N;
            // A summary row is written only if at least one column asked for that statistic.
            bool any = false;
            for (const listcoldf& c : s.cols) any = any || (c.sumcode & want);
            if (any)
                if (int rc = line1(s, -k)) return rc;
        }
    }
    return output_hline(s, RULE_BOT);
}

// Runs the program for observation obs (> 0), the header box (0) or summary row -k.
int display2_obs(const dipgmdf& p, const listsetdf& s, int obs) {
    newline();
    // Names and values are counted separately, because a program can write a row of several names
    // before the matching row of values. Both counters walk s.cols from the start, so the program
    // must place its cells in column order.
    size_t vcol = 0, dcol = 0;
    const int sumk = obs < 0 ? -obs : 0;
    for (size_t i = 0; i < p.code.size(); i++) {
        const u8 op = p.code[i];
        c_outlev = LEV_TEXT;
        switch (op) {
        case '#':
            obscolumn(s, obs, sumk);
            spout21(" ");
            break;
        // Same width as the '#' case, obswidth + 1, so lines with and without the observation
        // number start their box at the same place.
        case '%': dupblnk(s.obswidth + 1); break;
        case 'c': spout21(" "); break;
        // The codes 'e' and 'd' are followed by a count byte, which is consumed here by advancing
        // i; otherwise it would be run as a code of its own. One byte limits a count to 255.
        case 'e': dupblnk(p.code[++i]); break;
        case 'd': spoutkdmf("{hline %d}", p.code[++i]); break;
        case '(': spoutkdm("{c TLC}"); break;
        case ')': spoutkdm("{c TRC}"); break;
        case '[': spoutkdm("{c BLC}"); break;
        case ']': spoutkdm("{c BRC}"); break;
        case '<': spoutkdm("{c LT}"); break;
        case '>': spoutkdm("{c RT}"); break;
        case 'T': spoutkdm("{c TT}"); break;
        case '=': spoutkdm("{c BT}"); break;
        case '+': spoutkdm("{c +}"); break;
        case '|': spoutkdm("{c |}"); break;
        case 'V': {
            if (int rc = pollbreak()) return rc;
            const listcoldf& c = s.cols[vcol];
            // In a summary row the labvar cell holds the word for the statistic, so the variable's
            // name above it is blanked out to the same width.
            spout21(sumk && static_cast<int>(vcol) == O->labvar ? std::string(static_cast<size_t>(c.width), ' ').c_str()
                                                                 : getname(c).c_str());
            vcol++;
            break;
        }
        case 'D': {
            if (int rc = pollbreak()) return rc;
            writecell(s, dcol++, obs);
            break;
        }
        case 'a':
            if (int rc = newline()) return rc;
            break;
        // Ends the program, whatever bytes may follow; running off the end of the code has the
        // same result.
        case 'b': return 0;
        default: return 91003;
        }
    }
    return 0;
}

// Writes the set as boxes: distrategy compiles the layout once into p, and display2_obs runs that
// program for each observation, header and summary row. The set is taken by value so that the
// narrowing of widths below stays out of the caller's copy.
int display2(listsetdf s) {
    // A numeric format wider than the line is cut so that every row fits the 255 columns of
    // a template line.
    for (listcoldf& c : s.cols) c.width = std::min(c.width, 250 - s.obswidth);
    dipgmdf p;
    const size_t ncols = s.cols.size();
    // Without ALLOC2() the room grows with the number of columns: 10 columns get 10 * 27 + 510 =
    // 780 bytes when hdrrep is 0, and 690 otherwise.
    p.cap = O->alloc2 > 0 ? static_cast<size_t>(O->alloc2) : ncols * (O->hdrrep ? 18 : 27) + 510;
    if (O->debug) {
        keep lev(c_outlev, u8{LEV_RESULT});
        spoutf("allocating %d to dipgm\n", static_cast<int>(p.cap));
    }
    int rc = distrategy(s, &p);
    // Overflow is reported in p.over and not in the return code, so it needs its own test before
    // the program may be run.
    if (!rc && p.over) {
        keep lev(c_outlev, u8{LEV_ERROR});
        const int n = static_cast<int>(p.code.size());
        spoutkdmf("{p}Area for internal area alloc2 needs to be larger than %d.\nThis should not happen but, to get "
                  "around the problem, you can specify\noption ALLOC2(#) with a value larger than %d.\n{p_end}\n",
                  n, n);
        return RC_SYSLIMIT;
    }
    if (rc) return rc;
    int count = 0;
    // A header box of names comes first for header(#) with a positive count and for the plain word
    // header, which sets hdrrep to -1; with 0 there is none.
    if (O->hdrrep != 0 && O->header)
        if ((rc = display2_obs(p, s, 0))) return rc;
    for (int j = O->line.first; j <= O->line.last; j++) {
        if ((rc = pollbreak())) return rc;
        if (!selobs(j)) continue;
        if (O->hdrrep > 0 && count == O->hdrrep) {
            newline();
            if ((rc = display2_obs(p, s, 0))) return rc;
            count = 0;
        }
        count++;
        if ((rc = display2_obs(p, s, j))) return rc;
        if (s.single) break;
    }
    if (O->anysum && !s.single) {
        // Summary rows follow the same rule as observations: if the last group is full, the names
        // are shown again first. This happens at most once, since the summary rows themselves are
        // not counted.
        if (O->hdrrep > 0 && count == O->hdrrep) {
            newline();
            if ((rc = display2_obs(p, s, 0))) return rc;
        }
        for (int k = 1; k <= 3; k++) {
            const u8 want = k == 1 ? SUM_MEAN : k == 2 ? SUM_SUM : SUM_N;
            bool any = false;
            for (const listcoldf& c : s.cols) any = any || (c.sumcode & want);
            if (any && (rc = display2_obs(p, s, -k))) return rc;
        }
    }
    return 0;
}

// Lays out and writes one set. setdesc completes the description of the columns, and selmethod
// then chooses from it, so the two cannot change places.
int listset(listsetdf* s) {
    if (int rc = setdesc(s)) return rc;
    return selmethod(*s) == 1 ? display1(*s) : display2(*s);
}

// ---- options --------------------------------------------------------------------------------

// The variables of an option's list into vars (findvlist), the command's own parsed list left
// as it was; their count.
int optionvars(const char* name, int minabbrev, std::vector<int>* vars) {
    keep n(lnvar);
    const std::vector<int> saved(varlist_vr, varlist_vr + lnvar);
    // Runs on every return from here and puts the command's variable list back after findvlist has
    // used it; n restores the count in the same way.
    onexit back([&] { std::copy(saved.begin(), saved.end(), varlist_vr); });
    vars->assign(static_cast<size_t>(maxmaxvar) + 1, 0);
    return findvlist(name, minabbrev, vars->data(), maxmaxvar);
}

// sum, mean or N: the plain word marks every numeric column, a list the named columns.
int findsumopt(const char* name, int minabbrev, u8 code, listsetdf* s, listoptsdf* o) {
    // The plain word skips string columns silently, whereas a string variable named in a list is
    // an error below.
    if (workopt(name, minabbrev, 0)) {
        for (listcoldf& c : s->cols)
            if (!isstr(c)) c.sumcode |= code;
        o->anysum = true;
        return 0;
    }
    std::vector<int> vars;
    int n = optionvars(name, minabbrev, &vars);
    for (int k = 0; k < n; k++) {
        const int v = vars[static_cast<size_t>(k)];
        listcoldf* hit = nullptr;
        // Matches only a plain column, not one under a time-series operator. If a variable is
        // listed twice, its first column alone gets the statistic.
        for (listcoldf& c : s->cols)
            if (c.var == v && !c.rcp) {
                hit = &c;
                break;
            }
        if (!hit) return errret((std::string(name) + "() variable " + varlist[v - 1] + " not in varlist\n").c_str(), RC_NOTFOUND);
        if (isstr(*hit))
            return errret((std::string("may not specify ") + name + "() for string variable " + varlist[v - 1] + "\n").c_str(), RC_TYPEMISMATCH);
        // The codes are bits, so sum, mean and N can be combined on one column through separate
        // calls.
        hit->sumcode |= code;
        o->anysum = true;
    }
    return 0;
}

// Reads the options into o, settles conflicts and defaults, then splits the columns into constants
// and the rest and writes up to two sets through listset. Most options default to -1, so that an
// absent option can be told from its "no" form, which gives 0.
int listcmd_u(int fast_default) {
    listoptsdf o;
    if (int rc = parse({.opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL}, &o.line)) return rc;
    if (byvar) resetopt();
    o.linesize = std::min(dorir_linewidth, 255);
    o.label = findopt("label", 1, 1);
    o.obs = findopt("obs", 1, 1);
    o.dotz = findopt("dotz", 4, 1);
    o.divider = findopt("divider", 3, 0);
    o.clean = findopt("clean", 5, 0);
    o.subvarname = findopt("subvarname", 6, 0);
    o.absolute = findopt("absolute", 3, 0);
    o.debug = findopt("DEBUG", 5, 0);
    const int trim_ = findopt("trim", 2, 1);
    o.alloc2 = findopta("ALLOC2", 6, 0);
    name_t labvarname;
    findargname("labvar", 4, labvarname);
    // header is looked for twice, as a word and with a number, because the two forms mean
    // different things; the numeric one wins below.
    const int hdrword = findopt("header", 1, -1);
    const int hdrnum = findopta("header", 1, -1);
    const int fastopt = findopt("fast", 1, -1);
    const int compopt = findopt("compress", 1, -1);
    o.abbrev = findopta("abbreviate", 2, -1);
    const int dispopt = findopt("display", 1, -1);
    const int tabopt = findopt("table", 1, -1);
    const int sepopt = findopta("separator", 3, -1);
    o.nsepby = findvlist("sepby", 5, o.sepby, MAXSEPBY);
    const int stropt = findopta("string", 3, -1);
    const int lsopt = findopta("linesize", 4, -1);
    const int dbl = findopt("doublespace", 2, 0);
    // The columns of the main set, before the summary options name them.
    listsetdf main;
    for (int i = 0; i < o.line.nvars; i++) {
        listcoldf c;
        c.var = realvarlist(i);
        c.rcp = realrcp(i);
        main.cols.push_back(c);
    }
    if (fastopt == 1 && compopt == 1) return errret("may not combine -fast- and -compress- options\n", RC_SYNTAX);
    const bool fast = fastopt == -1 ? fast_default : fastopt == 1;
    // Compression is on if asked for, or by default when fast is not in force. Thus list
    // compresses, while flist and list with fast do not, and nocompress turns it off in both.
    o.compress = compopt == 1 || (compopt == -1 && !fast);
    if (o.abbrev == -1) o.abbrev = compopt == 1 ? 1 : 8;
    // This stands before the conflict tests, so notrim counts as clean and is refused together
    // with display.
    if (!trim_) o.clean = true;
    if (o.clean && dispopt == 1) return errret("may not specify both -clean- and -display- options\n", RC_SYNTAX);
    if (dispopt != -1 && tabopt != -1) return errret("may not specify both -table- and -display- options\n", RC_SYNTAX);
    // notable means the same as display and nodisplay the same as table. Clean output exists only
    // as a table, so the block after these two lines overrides either choice.
    if (dispopt == 1 || tabopt == 0) o.layout = 1;
    if (dispopt == 0 || tabopt == 1) o.layout = 0;
    if (o.clean) {
        o.layout = 0;
        o.divider = false;
    }
    if (sepopt != -1) o.separator = sepopt;
    if (dbl && vernum < 800 && sepopt == -1) o.separator = 1;
    if (o.nsepby && sepopt != -1) return errret("options sep() and sepby() may not be combined\n", RC_SYNTAX);
    if (o.nsepby) o.separator = 5;
    // Comes after the other assignments to separator so that clean wins over all of them.
    if (o.clean) o.separator = 0;
    if (int rc = findsumopt("sum", 3, SUM_SUM, &main, &o)) return rc;
    if (int rc = findsumopt("mean", 4, SUM_MEAN, &main, &o)) return rc;
    if (int rc = findsumopt("N", 1, SUM_N, &main, &o)) return rc;
    listsetdf cons;
    cons.single = true;
    cons.numbered = false;
    bool autoconst = workopt("constant", 3, 0) != 0;
    {
        std::vector<int> vars;
        int n = optionvars("constant", 3, &vars);
        for (int k = 0; k < n; k++) {
            listcoldf c;
            c.var = vars[static_cast<size_t>(k)];
            cons.cols.push_back(c);
        }
    }
    // Comes after the last option has been picked up; an option added later has to be read above
    // this call. Only then are the ranges tested.
    if (int rc = chkopt()) return rc;
    if (int rc = chkrange("abbreviate", o.abbrev, 1, 33)) return rc;
    if (lsopt != -1) {
        if (int rc = chkrange("linesize", lsopt, 30, 255)) return rc;
        o.linesize = lsopt;
    }
    if (sepopt != -1)
        if (int rc = chkrange("separator", sepopt, 0, 100000)) return rc;
    if (stropt != -1) {
        if (int rc = chkrange("string", stropt, 1, 100000)) return rc;
        // string(10) gives a limit of 12, and arguments of 242 and above are stored as 0.
        o.strlimit = stropt >= 242 ? 0 : stropt + 2;
    }
    if (hdrnum != -1) {
        if (int rc = chkrange("header", hdrnum, 0, 100000)) return rc;
        o.hdrrep = hdrnum;
    } else if (hdrword != -1) {
        o.hdrrep = -1;
        o.header = hdrword == 1;
    }
    // The writers and the layout functions read the options through O, so it must be set before
    // the first of them runs. Steps above this point are handed o directly.
    O = &o;
    // An empty dataset or column list is no error and prints nothing, but mistakes in the options
    // have already been reported by now.
    if (nobs == 0 || (main.cols.empty() && cons.cols.empty())) return 0;
    const int first = firstobs();
    if (first > o.line.last) return 0;
    // Labvar: the position of the first plain column holding it.
    if (labvarname[0] && o.anysum) {
        int v = genfindvar(labvarname);
        // genfindvar returns a failure as a negated return code, which is turned back here.
        if (v < 0) return -v;
        for (size_t i = 0; i < main.cols.size() && o.labvar < 0; i++)
            if (main.cols[i].var == v && !main.cols[i].rcp) o.labvar = static_cast<int>(i);
        if (o.labvar < 0) return errret("labvar() not found in varlist\n", RC_NOTFOUND);
    }
    // Automatic constants move out of the main list.
    if (autoconst) {
        if (int rc = moveconstants(&main, &cons, &o)) return rc;
    } else {
        if (int rc = checkconstants(cons, first, o)) return rc;
    }
    // The largest number the observation column may have to show. Under by, numbering restarts in
    // each group unless absolute is given: a group at observations 101 to 150 ends at 50.
    const int lastshown = byvar && !o.absolute ? o.line.last - o.line.first + 1 : o.line.last;
    main.numbered = o.obs;
    if (!cons.cols.empty()) {
        const bool savedsum = o.anysum;
        const int savedlv = o.labvar;
        // The constants are written without summary rows, and labvar is an index into main.cols
        // that would point at the wrong column in cons. Both are put back before rc is looked at.
        o.anysum = false;
        o.labvar = -1;
        getobsfmt(&cons, lastshown, false);
        int rc = listset(&cons);
        o.anysum = savedsum;
        o.labvar = savedlv;
        if (rc) return rc;
        // With nothing left to list, a note gives the number of selected observations in place of
        // a second table.
        if (main.cols.empty()) {
            int n = 0;
            for (int j = o.line.first; j <= o.line.last; j++) n += selobs(j);
            keep lev(c_outlev, u8{LEV_TEXT});
            dupblnk(cons.obswidth + 1);
            spoutf("(no variables vary in %d observation%s)\n", n, n == 1 ? "" : "s");
            return 0;
        }
    }
    if (o.anysum)
        if (int rc = sumcolumns(&main, o)) return rc;
    getobsfmt(&main, lastshown, o.anysum);
    return listset(&main);
}

}  // namespace

// flag is the default for the fast option. The guard restores the output level on every way out,
// including errors in mid-table.
int listcmd(int flag) {
    keep lev(c_outlev);
    return listcmd_u(flag);
}

}  // namespace dorir

