// The standard command parser.
//
// Grammar of the rest of a command line (the handler's parse controls say which parts are
// allowed or required):
//   [varlist] { "if" exp | "in" range | "using" filename | "=" exp | "[" weight "]" } ["," options]
//   range   := obs ["/" obs]              obs: f, l, a positive or negative integer
//   weight  := [kind "=" exp]             kind: weight aweight fweight pweight iweight cellsize frequency
//   options := { name ["(" argument ")"] } options are recorded by position only
// Clauses come in any order; the first token that begins no clause ends the parse.
#include "engine/parse/parse.h"

#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/base/version.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/exprhooks.h"
#include "engine/output/spout.h"
#include "engine/parse/tempnames.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"
#include "engine/base/reset.h"

namespace dorir {

u8 orange = 0;
u8 ifclause = 0;
u8 weclause = 0;
u8 wgttype = NOWEIGHT;
u8 origwgttype = NOWEIGHT;
u8 wgtold = 0;
int noptn = 0;
const char* optlist[MAXOPTS];
u8 optavbl[MAXOPTS];
int lastio = 0;

static const resetter reset_here({orange, ifclause, weclause, wgttype, origwgttype, wgtold, noptn, optlist, optavbl,
                                  lastio});

constexpr int OBS_UNBOUNDED = 2147483646;  // the range end under oable 2

int iskey(const char* word) {
    if (!word[0]) return 1;
    for (const char* const* k = keyword; std::strcmp(*k, " ") != 0; k++)
        if (std::strcmp(*k, word) == 0) return 1;
    return 0;
}

int iskeyorb(const char* word) { return iskey(word) || word[0] == '['; }

bool line_has_using() {
    tokposdf pos;
    stattok(&pos);
    bool found = iskey(gettok(prsestd)) != 0;
    while (!found && token[0]) {
        if (std::strcmp(token, "using") == 0) found = true;
        gettok(prsestd);
    }
    resettok(&pos);
    return found;
}

int gettok_skipquote() {
    gettok(prsestd);
    if (token[0] != '"') return 0;
    if (parse_quoted_string(nullptr, nullptr, nullptr, nullptr)) return unmatchedquote();
    token[1] = 0;
    return 0;
}

int moveto_opt_arg_end() {
    int depth = 1;
    for (;;) {
        if (int rc = gettok_skipquote()) return rc;
        if (!token[0]) return required(")");
        if (std::strcmp(token, "(") == 0) depth++;
        if (std::strcmp(token, ")") == 0 && --depth == 0) return 0;
    }
}

int proption() {
    if (opable == ABLE_NOTALLOWED) return notalow("options");
    gettok(prseopt);
    for (;;) {
        if (!token[0] || std::strcmp(token, ",") == 0) return 0;
        if (noptn >= MAXOPTS) return error(RC_TOOMANYOPTS);
        optlist[noptn] = lwheretok();
        optavbl[noptn] = 0;
        noptn++;
        gettok(prseopt);
        if (std::strcmp(token, "(") == 0) {
            if (int rc = moveto_opt_arg_end()) return rc;
            gettok(prseopt);
        }
    }
}

int mkobsno() {
    const char* t = token;
    if ((t[0] == 'f' || t[0] == 'F') && !t[1]) return 1;
    if ((t[0] == 'l' || t[0] == 'L') && !t[1]) return oable == OABLE_PASTEND ? OBS_UNBOUNDED : nobs;
    int n = 0;
    if (cnvstoi(t, &n) == 0) {
        if (n < 0 && oable != OABLE_PASTEND) n = nobs + 1 + n;
        if (n > 0) return n;
    }
    spout21(("'" + std::string(t) + "' invalid obs no\n").c_str());
    return -1;
}

int prin() {
    if (oable == ABLE_NOTALLOWED) return notalow("in range");
    if (byvar || bydprogram) return errret("'in' may not be combined with 'by'\n", RC_NOTWITHBY);
    if (orange) return error(RC_SYNTAX);
    gettok(prsenum);
    int first = mkobsno();
    if (first < 0) return RC_SYNTAX;
    int last = first;
    if (std::strcmp(gettok(prsenum), "/") == 0) {
        gettok(prsenum);
        last = mkobsno();
        if (last < 0) return RC_SYNTAX;
    } else {
        ungettok();
    }
    if (last < first || (oable != OABLE_PASTEND && last > nobs)) return errret("Obs. nos. out of range\n", RC_SYNTAX);
    nobs1 = first;
    nobs2 = last;
    orange = 1;
    return 0;
}

int prusing() {
    if (uable == ABLE_NOTALLOWED) return notalow("using");
    if (gettokfn(filesp) == 0) return 0;
    bool quoted = token[0] == '"';
    filesp[0] = 0;
    if (!quoted && (!token[0] || std::strcmp(token, ")") == 0 || std::strcmp(token, ",") == 0)) {
        ungettok();
        if (uable == UABLE_NAMEOPTIONAL && (!token[0] || std::strcmp(token, ",") == 0)) {
            copyz(filesp, " ");
            return 0;
        }
    }
    return error(RC_FILESPEC);
}

int isweight(const char* word) {
    if (cmdcmp(word, "weight", 1)) return NOWEIGHT;
    if (cmdcmp(word, "cellsize", 4)) return AWEIGHT;
    if (cmdcmp(word, "frequency", 4)) return FWEIGHT;
    if (cmdcmp(word, "fweight", 2)) return FWEIGHT;
    if (cmdcmp(word, "aweight", 2)) return AWEIGHT;
    if (cmdcmp(word, "pweight", 2)) return PWEIGHT;
    if (cmdcmp(word, "iweight", 2)) return IWEIGHT;
    return -1;
}

int setweightname(const char* word) {
    int code = isweight(word);
    if (code < 0) return errret((std::string(word) + " unknown weight type\n").c_str(), RC_SYNTAX);
    if (code && !(wgtallowt & code)) {
        const char* kind = code == AWEIGHT ? "aweight" : code == FWEIGHT ? "fweight" : code == PWEIGHT ? "pweight" : "iweight";
        return notalow(kind);
    }
    wgttype = origwgttype = static_cast<u8>(code);
    return 0;
}

int prbexp() {
    gettok(prsestd);
    if (std::strcmp(token, "]") == 0) return 0;
    if (wgtable == ABLE_NOTALLOWED) return notalow("weights");
    if (weclause) return errret("too many weights\n", RC_SYNTAX);
    if (int rc = setweightname(std::string(token).c_str())) return rc;
    if (gtokis('=') == 198) return RC_SYNTAX;
    if (int rc = exprhooks.compile(exprhooks.wepgm, 0, 1, 0)) return rc;
    weclause = 1;
    if (std::strcmp(gettok(prsestd), "]") != 0) return error(RC_SYNTAX);
    return 0;
}

// One "if" clause. A second one ends the parse under lvxtra (stopatsecond), else it is 198.
static int prif(bool stopatsecond) {
    if (ifable == ABLE_NOTALLOWED) return notalow("if");
    if (ifclause) {
        if (stopatsecond && lvxtra) return -1;
        return error(RC_SYNTAX);
    }
    int rc;
    {
        keep visible(i_nvar);
        if (oable == OABLE_PASTEND) i_nvar = nvar;
        rc = exprhooks.compile(exprhooks.ifpgm, 0, 0, ifable == IFABLE_UNCOMPILED);
    }
    if (rc) return rc;
    ifclause = 1;
    return 0;
}

// "=" exp: an old-style weight where weights are allowed, else the =exp clause.
static int preqexp() {
    if (wable == ABLE_NOTALLOWED && wgtable == ABLE_NOTALLOWED) return notalow("=exp");
    if (weclause) return error(RC_SYNTAX);
    if (wgtable != ABLE_NOTALLOWED) {
        wgttype = origwgttype = NOWEIGHT;
        wgtold = 1;
        wprogtype = 0;
    }
    if (int rc = exprhooks.compile(exprhooks.wepgm, wprogtype, 0, 0)) return rc;
    weclause = 1;
    return 0;
}

// Reads clauses until the line ends or a token begins none; that token stays in token, read
// (lwheretok points at it), for a handler that takes the rest of the line itself.
static int clauses(bool ifinopts) {
    for (;;) {
        gettok(prsestd);
        if (!token[0]) return 0;
        std::string t = token;
        int rc;
        if (t == "if")
            rc = prif(!ifinopts);
        else if (t == "in")
            rc = prin();
        else if (t == ",")
            rc = proption();
        else if (!ifinopts && t == "using")
            rc = prusing();
        else if (!ifinopts && t == "=")
            rc = preqexp();
        else if (!ifinopts && t == "[")
            rc = prbexp();
        else {
            // The list parser may have given the token back read by another break set.
            ungettok();
            gettok(prsestd);
            return 0;
        }
        if (rc < 0) return 0;
        if (rc) return rc;
    }
}

static int leftover() {
    if (!token[0] || lvxtra) return 0;
    return invalid(("'" + std::string(token) + "' ").c_str());
}

int parse1() {
    wgtold = wgttype = origwgttype = NOWEIGHT;
    keep lev(c_outlev, LEV_ERROR);  // messages at the error level; the caller's level back on every exit
    if (ifable == IFABLE_ASOPTIONAL) ifable = ABLE_OPTIONAL;
    if (byvar) {
        if (byable == ABLE_NOTALLOWED) return error(RC_NOTWITHBY);
        orange = 1;
    } else {
        nobs1 = nobss1 = 1;
        nobs2 = nobss2 = nobs;
        orange = 0;
    }
    exprhooks.clearpools();
    ifclause = weclause = vrange = 0;
    filesp[0] = 0;
    noptn = 0;
    if (oable == OABLE_PASTEND) nobs2 = nobss2 = OBS_UNBOUNDED;
    if (int rc = ssvlist()) return rc;
    if (int rc = clauses(false)) return rc;
    if (oable == OABLE_PASTEND) oable = ABLE_OPTIONAL;
    if (uable == UABLE_NAMEOPTIONAL) uable = ABLE_REQUIRED;
    if (oable == ABLE_REQUIRED && !orange) return required("in range");
    if (v_or_o_req == 1 && !orange && !vrange && !ifclause) return required("varlist or in range");
    if (uable == ABLE_REQUIRED && !filesp[0]) return required("using");
    if (wable == ABLE_REQUIRED && !weclause) return required("=exp");
    if (int rc = leftover()) return rc;
    if (wgtold) {
        if (vernum >= 300) return error(RC_SYNTAX);
        if (!runprog) {
            c_outlev = LEV_TEXT;
            spout21("(please avoid =exp old-style weight syntax)\n");
        }
    }
    return 0;
}

int parse() {
    // The programs of a by-group after the first are those the first group compiled. The by
    // prefix empties the cache when it starts, so a cache is always this by-run's own; when an
    // earlier group's parse failed there is none, and the line is parsed again.
    if (byvar == 2 && loadvlist()) {
        if (lastby) rmvlist();
        return 0;
    }
    exprhooks.clear(exprhooks.ifpgm);
    exprhooks.clear(exprhooks.wepgm);
    int rc = parse1();
    if (rc == 0 && byvar) rc = savevlist();
    return rc;
}

cmdline current_cmdline() {
    cmdline c;
    c.vars = varlist_vr;
    c.nvars = lnvar;
    c.rcps = varlist_rcp;
    c.first = nobs1;
    c.last = nobs2;
    c.ifgiven = ifclause != 0;
    c.inrange = orange != 0;
    c.weighted = weclause != 0;
    c.wgttype = wgttype;
    c.origwgttype = origwgttype;
    return c;
}

void publish_cmdline(const cmdline& line) {
    const size_t n = static_cast<size_t>(line.nvars);
    if (n && line.vars != varlist_vr) std::memmove(varlist_vr, line.vars, n * sizeof *varlist_vr);
    if (n && line.rcps && varlist_rcp && line.rcps != varlist_rcp)
        std::memmove(varlist_rcp, line.rcps, n * sizeof *varlist_rcp);
    lnvar = line.nvars;
}

// Sets the controls spec gives (those not left at PARSE_KEEP).
static void setcontrols(const parsespec& spec) {
    auto set = []<class T>(T& control, int v) {
        if (v != PARSE_KEEP) control = static_cast<T>(v);
    };
    set(vable, spec.vable);
    set(oable, spec.oable);
    set(ifable, spec.ifable);
    set(wgtable, spec.wgtable);
    set(opable, spec.opable);
    set(byable, spec.byable);
    set(uable, spec.uable);
    set(wable, spec.wable);
    set(parinfo.tsok, spec.tsok);
    set(wgtallowt, spec.wgtallowt);
}

// Runs entry after setting the controls spec gives; out receives the result.
static int withspec(const parsespec& spec, cmdline* out, int (*entry)()) {
    setcontrols(spec);
    int rc = entry();
    *out = current_cmdline();
    return rc;
}

int parse(const parsespec& spec, cmdline* out) { return withspec(spec, out, [] { return parse(); }); }

int ssvlist(const parsespec& spec, cmdline* out) { return withspec(spec, out, [] { return ssvlist(); }); }

int parse_ifinopts(const parsespec& spec, cmdline* out) {
    return withspec(spec, out, [] { return parse_ifinopts(); });
}

int findscal(int dflt, cmdline* line) {
    const int scale = findscal(dflt);
    line->wgttype = wgttype;
    line->origwgttype = origwgttype;
    return scale;
}

int proption(const parsespec& spec) {
    setcontrols(spec);
    return proption();
}

int parse_ifinopts() {
    keep lev(c_outlev, LEV_ERROR);  // messages at the error level; the caller's level back on every exit
    exprhooks.clear(exprhooks.ifpgm);
    exprhooks.clear(exprhooks.wepgm);
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    orange = ifclause = weclause = vrange = 0;
    wgtold = wgttype = origwgttype = NOWEIGHT;  // no weight: none of the command before either
    filesp[0] = 0;
    noptn = 0;
    exprhooks.clearpools();
    if (int rc = clauses(true)) return rc;
    if (int rc = leftover()) return rc;
    return 0;
}

const char* wgtkeyword(int kind) {
    return kind == AWEIGHT ? "aweight" : kind == FWEIGHT ? "fweight" : kind == IWEIGHT ? "iweight" : "pweight";
}

void wgtdflt(int code) {
    if (!weclause || wgttype != NOWEIGHT || byvar == 2) return;
    wgttype = origwgttype = static_cast<u8>(code);
    if (runprog && !sysflag) return;
    const char* word = code == AWEIGHT ? "analytic" : code == FWEIGHT ? "frequency" : code == IWEIGHT ? "importance" : "sampling";
    keep lev(c_outlev, LEV_TEXT);
    spout21((std::string("(") + word + " weights assumed)\n").c_str());
}

static bool iskeyword(const char* t) {
    for (const char* const* k = keyword; std::strcmp(*k, " ") != 0; k++)
        if (std::strcmp(*k, t) == 0) return true;
    return false;
}

// chkdvlist grammar:  { name | _all } ...   ended by the end of the line or a keyword
int chkdvlist(int kind, int allowempty, int keeppos, const char* what) {
    tokposdf start, after, before;
    stattok(&start);
    after = start;
    int count = 0;
    bool all = false;
    bool leftover = false;
    for (;;) {
        stattok(&before);
        const char* t = gettok(prsestd);
        if (!*t) break;
        if (iskeyword(t)) {
            leftover = true;
            resettok(&before);
            break;
        }
        if (std::strcmp(t, "_all") == 0) {
            all = true;
        } else {
            int rc = chkname(t, 1);
            if (rc) return rc;
            if (!dmfind(t, kind, nullptr)) {
                keep outlev(c_outlev, LEV_ERROR);
                spout21((std::string(what) + " " + t + " not found\n").c_str());
                return RC_NOTFOUND;
            }
        }
        count++;
        stattok(&after);
    }
    if (keeppos) {
        resettok(&after);
    } else {
        resettok(&start);
        if (leftover) return error(RC_SYNTAX);
    }
    if (count) return all ? -1 : 0;
    if (allowempty) return -2;
    return required("name or _all");
}

}  // namespace dorir
