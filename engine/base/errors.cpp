// Return codes and their standard messages, the message builders for recurring failures, the
// messages of file errors, and the small helpers plural and missmsg.
#include "engine/base/errors.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/base/tmpnames.h"
#include "engine/base/limits.h"

namespace dorir {

// While this is 1, error() raises the output level to LEV_ERROR and calls textout.weak() before
// the message. error2part() sets it to 0 around its own call of error(), so that a message
// continuing a line already begun does neither again.
u8 newerror = 1;

static const resetter reset_here({newerror});

// ---- writers ---------------------------------------------------------------------------

static void lev3() {
    // The level is set and not put back. A builder that calls this without a keep on c_outlev,
    // such as invalid() or nomatchbrace(), leaves its caller at LEV_ERROR; error() and error2()
    // hold the old level and restore it when they return.
    c_outlev = LEV_ERROR;
}

void errors(int n) {
    char buf[88];
    loadmsg(buf, n);
    lev3();
    textout.text(buf);
}

// The text is built by fillmsg before the level changes. The argument should be a string and not
// null: error2() passes "" where it has no name.
static void errorsf(int n, const char* arg) {
    std::string text = fillmsg(n, {arg});
    lev3();
    textout.text(text.c_str());
}

// Hands back the code it was given, so a caller can write the message and leave in one statement,
// as required() does with entry 26 and code 100.
int error2s(const char* name, int n, int rc) {
    errorsf(n, name);
    return rc;
}

int required(const char* what) { return error2s(what, 26, 100); }
int notalow(const char* what) { return error2s(what, 25, 101); }

// ---- error() -----------------------------------------------------------------------------

static void w(const char* s) { textout.text(s); }
// Texts that carry directives such as {p 4 4}, {cmd:...} or {help ...} go through here, plain ones
// through w(). A text that gains a directive has to change from one to the other.
static void wk(const char* s) { textout.markup(s); }

// The level comes first, then levelcolor(), the same order as in error2part() and experr().
// Nothing is restored here: when a shortage text is reached through error(), that function's keep
// puts the level back, while a direct caller stays at LEV_ERROR.
static void shortage_begin() {
    c_outlev = LEV_ERROR;
    textout.levelcolor();
}

void obsshortage() {
    shortage_begin();
    wk("{p 4 4}\n");
    wk("An attempt was made to increase the number of\n");
    wk("observations beyond what is currently possible.\n");
    wk("You have the following alternatives:\n");
    textout.newline();
    wk("{p 5 9}\n");
    wk("1.  Store your variables more efficiently;\n");
    wk("see help {help compress}.\n");
    wk("(Think of Dorir's data area as the area of a rectangle;\n");
    wk("Dorir can trade off width and length.)\n");
    textout.newline();
    wk("{p 5 9}\n");
    wk("2.  Drop some variables or observations;\n");
    wk("see help {help drop}.\n");
    textout.newline();
    wk("{p 5 9}\n");
    wk("3.  Increase the amount of memory allocated to the\n");
    wk("data area using the {cmd:set memory} command;\n");
    wk("see help {help memory}.\n");
    wk("{p_end}\n");
}

void widthshortage() {
    shortage_begin();
    wk("{p 4 4}\n");
    wk("An attempt was made to add a variable that would have increased\n");
    wk("the memory required to store an observation beyond\n");
    wk("what is currently possible.\n");
    wk("You have the following alternatives:\n");
    textout.newline();
    wk("{p 5 9}\n");
    wk("1.  Store existing variables more efficiently;\n");
    wk("see help {help compress}.\n");
    textout.newline();
    wk("{p 5 9}\n");
    wk("2.  Drop some variables or observations;\n");
    wk("see help {help drop}.\n");
    wk("(Think of Dorir's data area as the area of a rectangle;\n");
    wk("Dorir can trade off width and length.)\n");
    textout.newline();
    wk("{p 5 9}\n");
    wk("3.  Increase the amount of memory allocated to the\n");
    wk("data area using the {cmd:set memory} command;\n");
    wk("see help {help memory}.\n");
    wk("{p_end}\n");
}

void varshortage() {
    shortage_begin();
    char b[64];
    wk("{p 4 4}\n");
    wk("An attempt was made to add a variable that would have\n");
    wk("resulted in more than\n");
    // The text names both the limit and the limit less one, because one variable is reserved. With
    // maxmaxvar at 5000 it reads "more than 5000 or 4999 variables". The buffer is used twice, so
    // the first number has to be written before the second is formatted.
    std::snprintf(b, sizeof b, "%d\n", maxmaxvar);
    wk(b);
    wk("or\n");
    std::snprintf(b, sizeof b, "%d\n", maxmaxvar - 1);
    wk(b);
    wk("variables (Dorir reserves one variable for its own use).\n");
    wk("You have the following alternatives:\n");
    textout.newline();
    wk("{p 5 9}\n");
    wk("1.  Drop some variables; see help {help drop}.\n");
    textout.newline();
    wk("{p 5 9}\n");
    wk("2.  If you are using Dorir/WX, increase maxvar;\n");
    wk("see help {help maxvar}.\n");
    wk("{p_end}\n");
}

void maxwidthshortage() {
    shortage_begin();
    char b[64];
    wk("{p 4 4}\n");
    wk("An attempt was made to add a variable that would have increased\n");
    wk(" the memory required to store an observation beyond\n");
    // No line end after this number, unlike the counts in varshortage(), because the sentence goes
    // on with " bytes" in the next piece.
    std::snprintf(b, sizeof b, "%d", maxlrecl);
    wk(b);
    wk(" bytes, the maximum width allowed.\n");
    wk("You have the following alternatives:\n");
    textout.newline();
    wk("{p 5 9}\n");
    wk("1.  Store existing variables more efficiently;\n");
    wk("see help {help compress}.\n");
    textout.newline();
    wk("{p 5 9}\n");
    wk("2.  Drop some variables; see help {help drop}.\n");
    textout.newline();
    wk("{p 5 9}\n");
    wk("3.  If you are using Dorir/WX, increase the maximum width\n");
    wk("by increasing maxvar;\n");
    wk("see help {help maxvar}.\n");
    // The factor 12 is fixed text and is not worked out from maxlrecl. By this rule a maxvar of
    // 5000 gives a width of 60000 bytes; if the relation between the two limits changes, this line
    // must change with it.
    wk("The maximum width is set to 12*maxvar.\n");
    wk("{p_end}\n");
}

void matsizeshortage() {
    shortage_begin();
    char n[64];
    // Formatted once with its line end and written in two places below, for the matrix and for the
    // model, so both show the same limit.
    std::snprintf(n, sizeof n, "%d\n", matsize);
    wk("{p 4 4}\n");
    wk("You have attempted to create a matrix with more than\n");
    wk(n);
    wk("rows or columns or to fit a model with more than\n");
    wk(n);
    wk("variables plus ancillary parameters.\n");
    wk("You need to increase matsize using the\n");
    wk("{cmd:set matsize} command; see help {help matsize}.\n");
    wk("{p_end}\n");
}

// Codes whose standard message is one plain line, by code (the list is in ascending order).
struct plainmsgdf {
    int rc;
    const char* text;
};
// Each of the three tables defines all six entry macros and includes the same list, keeping just
// the kinds it needs; here only RC_PLAIN yields an element. The bodies differ from table to table,
// so rccodes.inc has to undefine the macros at its end, and a new kind of entry needs a definition
// in all three places.
static const plainmsgdf plainmsgs[] = {
#define RC_PLAIN(code, name, text) {code, text},
#define RC_LIST(code, name, entry)
#define RC_OWN(code, name)
#define RC_NOTE(code, name)
#define RC_AS(code, name, pub)
#define RC_QUIET(code, name)
#include "engine/base/rccodes.inc"
};

const char* plainmsg(int rc) {
    // Binary search for the first entry whose code is not below rc; hi is one past the last
    // candidate. With codes 100, 109, 111, 198 and rc 110, mid is 2 (111, so hi becomes 2), then 1
    // (109, so lo becomes 2), and the search stops at 111.
    size_t lo = 0, hi = sizeof plainmsgs / sizeof plainmsgs[0];
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (plainmsgs[mid].rc < rc)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The search stops on a place, not on a match: for a code above the whole table lo equals the
    // count, so the bound is tested before the entry is read. An entry with another code gives
    // nullptr, which errmsg() takes as the sign to look further.
    return (lo < sizeof plainmsgs / sizeof plainmsgs[0] && plainmsgs[lo].rc == rc) ? plainmsgs[lo].text : nullptr;
}

// Codes whose standard message is one entry of the message list, by code.
struct listmsgdf {
    int rc;
    int entry;
};
// Entries hold a number in the message list and no text; errmsg() passes that number to errors().
// The table is scanned from the front, so this lookup does not depend on the order.
static const listmsgdf listmsgs[] = {
#define RC_PLAIN(code, name, text)
#define RC_LIST(code, name, entry) {code, entry},
#define RC_OWN(code, name)
#define RC_NOTE(code, name)
#define RC_AS(code, name, pub)
#define RC_QUIET(code, name)
#include "engine/base/rccodes.inc"
};

// How error() treats each listed code.
struct rckinddf {
    int rc;
    rckind kind;
    // For a note this is 0, for an "as" entry the other code it stands for, and for the remaining
    // kinds the code itself.
    int gives;  // the code error() returns
};
static constexpr rckinddf rckinds[] = {
#define RC_PLAIN(code, name, text) {code, rckind::plain, code},
#define RC_LIST(code, name, entry) {code, rckind::list, code},
#define RC_OWN(code, name) {code, rckind::own, code},
#define RC_NOTE(code, name) {code, rckind::note, 0},
#define RC_AS(code, name, pub) {code, rckind::as, pub},
#define RC_QUIET(code, name) {code, rckind::quiet, code},
#include "engine/base/rccodes.inc"
};

// Equal neighbours fail as well as falling ones, so a code listed twice stops the build. It is
// constexpr because the static_assert below runs it while compiling.
static constexpr bool ascending(const rckinddf* a, size_t n) {
    for (size_t i = 1; i < n; i++)
        if (a[i - 1].rc >= a[i].rc) return false;
    return true;
}
// Checked on this table because it holds the entries of every kind. The plain messages are a
// selection from the same list in the same order, so the check also covers the order that
// plainmsg()'s search relies on.
static_assert(ascending(rckinds, sizeof rckinds / sizeof rckinds[0]), "rccodes.inc is in ascending order of code");

// Answers from the table without writing anything. gives may be null when only the kind is wanted;
// a code that is not in the list comes back as itself with rckind::unlisted.
rckind rc_kind(int rc, int* gives) {
    for (const rckinddf& k : rckinds)
        if (k.rc == rc) {
            if (gives) *gives = k.gives;
            return k.kind;
        }
    if (gives) *gives = rc;
    return rckind::unlisted;
}

// Looks in three places in turn: the plain texts, the message list, then the switch for messages
// made of several pieces or dependent on the session. A code found in either table never reaches
// the switch. The level is mostly the caller's business, and the result can differ from rc, so
// callers should pass on what is returned.
int errmsg(int rc) {
    if (const char* text = plainmsg(rc)) {
        w(text);
        return rc;
    }
    for (const listmsgdf& m : listmsgs)
        if (m.rc == rc) {
            errors(m.entry);
            return rc;
        }
    switch (rc) {
    case RC_TIMEOUT: wk("connection timed out -- see help {help r(2)} for troubleshooting\n"); break;
    case RC_TOOFEWVARS: errors(12); errors(14); break;
    case RC_TOOMANYVARS: errors(13); errors(14); break;
    case RC_BADFORMAT_SPEC: w("invalid "); errors(6); textout.newline(); break;
    case RC_TOOMANYVALUES:
    case RC_SYSLIMIT_VALUES: errors(13); errors(15); break;
    case RC_TOOMANYVARVALS:
        w("too many variables or values");
        // The advice is given only while matsize can still grow. At 11000, the largest value that
        // wx_procopt accepts for its d option, just the line is ended.
        if (matsize <= 10999) {
            w(" (matsize too small)\n");
            wk("{p 4 4}\n");
            wk("You can increase matsize using the\n");
            wk("{cmd:set matsize} command; see help {help matsize}.\n");
            wk("{p_end}\n");
        } else {
            textout.newline();
        }
        break;
    case RC_BADSPEC:
    case RC_SYNTAX: w("invalid "); errors(4); textout.newline(); break;
    case RC_NOESTIMATES: errors(9); w(" not found\n"); break;
    case RC_NOTEST: errors(11); w(" not found\n"); break;
    case RC_NONPOSITIVE: textout.strtab(94); break;
    case RC_PROXYFAILED: wk("remote connection to proxy failed -- see help {help r(663)} for troubleshooting\n"); break;
    case RC_CONNECTFAILED: wk("remote connection failed -- see help {help r(677)} for troubleshooting\n"); break;
    // The short line comes first, at the level the caller set; the shortage text then sets
    // LEV_ERROR itself and adds the paragraph of alternatives. The other no-room codes and the
    // matsize and width limits work the same way.
    case RC_NOROOMVARS: w("no room to add more variables\n"); varshortage(); break;
    case RC_NOROOMOBS: w("no room to add more observations\n"); obsshortage(); break;
    case RC_NOROOMWIDTH: w("no room to add more variables because of width\n"); widthshortage(); break;
    case RC_NOROOMPROMOTE:
        w("no room to promote variable (e.g., change int to float) because of width\n");
        widthshortage();
        break;
    case RC_MATSIZE: w("matsize too small\n"); matsizeshortage(); break;
    case RC_NOMEMMATSIZE:
        w("op. sys. refuses to provide sufficient memory;\n");
        w("    op. sys. provided base request, but then refused to provide\n");
        w("    sufficient memory for matsize\n");
        break;
    case RC_NOTMPFILE:
        if (dorir_console)
            tmpdirmsg();
        else
            w("op. sys. refused to allow Dorir to open temporary file\n");
        break;
    case RC_MAXWIDTH: w("system limit exceeded -- width shortage\n"); maxwidthshortage(); break;
    case RC_NOOBS_NOTE:
    case RC_INSUFFOBS:
        // Under by-processing, lack of observations in one group is shown as ordinary text and not
        // as an error. The change does not outlast the call when it comes through error(), which
        // restores the level.
        if (byvar || dorir_adobycontext) c_outlev = LEV_TEXT;
        if (rc == RC_NOOBS_NOTE)
            w("no observations\n");
        else
            textout.strtab(93);
        // Both codes tell of too few observations, but the note returns 0 and so lets the command
        // go on, while RC_INSUFFOBS is returned as a failure.
        return rc == RC_NOOBS_NOTE ? 0 : RC_INSUFFOBS;
    case RC_CLSSUPERCOMBINED:
        w("creators new, clone, clone1, copy, and reference may not be combined\n");
        w(" with super\n");
        break;
    // From here on several codes serve only to choose a text: the caller gets the general code,
    // here RC_NOTALLOWED, and for the notes below it gets 0 at text level.
    case RC_IWEIGHT_ROBUST: w("iweights not allowed with robust\n"); return RC_NOTALLOWED;
    case RC_TSOP_NOTALLOWED: w("time-series operators not allowed\n"); return RC_NOTALLOWED;
    case RC_LABELMODIFY_MSG: w("invalid attempt to modify label\n"); return RC_LABELMODIFY;
    case RC_FILESPEC: w("invalid "); errors(49); textout.newline(); return RC_SYNTAX;
    case RC_MULTIPLEBY: errors(44); return RC_SYNTAX;
    case RC_IRRELEVANT_NOTE: c_outlev = LEV_TEXT; w("irrelevant under Macintosh\n"); return 0;
    case RC_BATCH_NOTE: c_outlev = LEV_TEXT; w("request ignored because of batch mode\n"); return 0;
    case RC_CONSOLE_NOTE:
        // The note is written, and 0 returned, only in the console program. Elsewhere nothing is
        // written and the code itself comes back.
        if (dorir_console) {
            c_outlev = LEV_TEXT;
            w("note: not possible in Dorir(console)\n");
            return 0;
        }
        break;
    case RC_SORTINDEX:
        if (dorir_console) w("could not restore sort index -- system header not found\n");
        break;
    default:
        // The whole range 3001 to 3999 shares one line, and the exact code is still returned. A
        // code known nowhere else writes nothing at all.
        if (rc >= 3001 && rc <= 3999) w("Vuro run-time error\n");
        break;
    }
    return rc;
}

// Code 0 means no error and leaves the output untouched. The level is held over the call because
// errmsg() may raise it or lower it to text for a note, and neither may leak into what the caller
// writes next.
int error(int rc) {
    if (rc == 0) return 0;
    keep outlev(c_outlev);
    if (newerror) {
        c_outlev = LEV_ERROR;
        textout.weak();
    }
    int r = errmsg(rc);
    return r;
}

// The result is dropped, including a 0 for a note or a replaced code; use error() where the caller
// has to return it.
void errsay(int rc) { (void)error(rc); }

// ---- message builders -------------------------------------------------------------------

int error2(int kind, const char* name) {
    keep outlev(c_outlev);
    lev3();
    int rc;
    std::string s;
    // A null name and an empty one are treated alike, so the text starts without a stray space.
    // With the name 1x, NAME_INVALIDVAR gives "1x invalid varname"; without a name it gives
    // "invalid varname".
    bool given = name && *name;
    switch (kind) {
    case NAME_INVALID:
    case NAME_INVALIDVAR:
        if (given) {
            s = name;
            s += " ";
        }
        s += kind == NAME_INVALID ? "invalid name\n" : "invalid varname\n";
        textout.text(s.c_str());
        rc = RC_SYNTAX;
        break;
    case NAME_NOTLABELED:
        if (given) {
            s = name;
            s += " ";
        }
        s += strlist_entry(95);
        textout.text(s.c_str());
        rc = RC_NOTLABELED;
        break;
    case NAME_DEFINED: errorsf(42, name ? name : ""); rc = RC_DEFINED; break;
    // An ambiguous name has its own text but returns the same code as one that is not found, so
    // callers cannot tell the two apart by the code.
    case NAME_AMBIGUOUS: errorsf(43, name ? name : ""); rc = RC_NOTFOUND; break;
    case NAME_NOTFOUND:
        s = name ? name : "";
        s += " not found\n";
        textout.text(s.c_str());
        rc = RC_NOTFOUND;
        break;
    default:
        rc = error(RC_BADKIND);
        break;
    }
    return rc;
}

int error2part(const char* subject, int rc, int colon) {
    // With no subject there is nothing to put in front, and the message goes out as error() alone
    // would write it, outside the paragraph.
    if (!subject || !*subject) return error(rc);
    keep outlev(c_outlev, LEV_ERROR);
    textout.weak();
    textout.levelcolor();
    textout.markup("{p 0 4}\n");
    textout.text(subject);
    if (colon) textout.text(":");
    textout.text(" ");
    // Taken from error() and not from rc, since a note gives 0 and some codes are replaced by
    // others. It is kept until the paragraph has been closed.
    int r;
    {
        keep weak(newerror, 0);  // the message follows the subject in the same paragraph
        r = error(rc);
    }
    c_outlev = LEV_ERROR;
    textout.markup("{p_end}\n");
    return r;
}

int invalid(const char* what) {
    lev3();
    std::string s = "invalid ";
    s += what;
    s += "\n";
    textout.text(s.c_str());
    return RC_SYNTAX;
}

// Adds no line end, so the text must bring its own, as the one from invariant_broken() does. The
// level is restored afterwards, unlike in invalid().
int errret(const char* text, int rc) {
    keep outlev(c_outlev, LEV_ERROR);
    textout.text(text);
    return rc;
}

// Leaves the line open after one space, for the caller to write the rest of the message.
void spouterrblnk(const char* text) {
    lev3();
    textout.text(text);
    textout.text(" ");
}

int gnrnotfound(const char* name) {
    lev3();
    textout.weak();
    std::string s = name;
    s += " not found\n";
    textout.text(s.c_str());
    return RC_NOTFOUND;
}

// Writes the kind of thing, then lets gnrnotfound() finish the line and supply the code:
// varnotfound("age") gives "variable age not found" and RC_NOTFOUND.
static int prefixed_notfound(const char* prefix, const char* name) {
    lev3();
    textout.text(prefix);
    textout.text(" ");
    return gnrnotfound(name);
}

int varnotfound(const char* name) { return prefixed_notfound("variable", name); }
int eqnotfound(const char* name) { return prefixed_notfound("equation", name); }
int regrnotfound(const char* name) { return prefixed_notfound("regressor", name); }
int labnotfound(const char* name) { return prefixed_notfound("label", name); }
int matnotfound(const char* name) { return prefixed_notfound("matrix", name); }

int macnotfound(const char* name) {
    lev3();
    // A leading underscore marks a local macro and is left out of the message: _i is shown as `i'
    // and x as $x. The first character is read at once, so the name must not be null.
    if (name[0] == '_') {
        std::string s = "local macro `";
        s += name + 1;
        s += "' not found\n";
        textout.text(s.c_str());
        return RC_NOTFOUND;
    }
    textout.text("global macro $");
    return gnrnotfound(name);
}

// Differs from eqnotfound() in two ways: the name may be null or empty, giving "equation not
// found", and the code is RC_NOEQUATION instead of RC_NOTFOUND.
int veqnonf(const char* name) {
    lev3();
    std::string s = "equation ";
    if (name && *name) {
        s += name;
        s += " ";
    }
    s += "not found\n";
    textout.text(s.c_str());
    return RC_NOEQUATION;
}

int nomatchbrace() {
    lev3();
    textout.text("program error:  matching close brace not found\n");
    return RC_SYNTAX;
}

int braceerror(char brace) {
    lev3();
    textout.text("program error:  code follows on the same line as ");
    textout.text(brace == '{' ? "open" : "close");
    textout.text(" brace\n");
    return RC_SYNTAX;
}

int unbalanced_quotes() {
    lev3();
    textout.text("quotes unbalanced\n");
    return RC_SYNTAX;
}

int unmatchedquote() {
    lev3();
    textout.text("unmatched quote\n");
    return RC_SYNTAX;
}

int noobsnoerr() {
    // Set to text whether or not by-processing is on, and left so. error(RC_NOOBS_NOTE) writes the
    // same words but normally at error level, and restores the level afterwards.
    c_outlev = LEV_TEXT;
    textout.text("no observations\n");
    return 0;
}

void strcolonbb(const char* subject) {
    // A null subject returns before the level is touched, which is why the three callers below set
    // it again themselves.
    if (!subject) return;
    lev3();
    textout.text(subject);
    // A subject of up to 29 characters is followed by a colon and the message on the same line;
    // from 30 characters on it stands on a line of its own, without the colon.
    textout.text(std::strlen(subject) > 29 ? "\n" : ":  ");
}

int rcpdtoobig(const char* subject) {
    strcolonbb(subject);
    lev3();
    textout.text("operator invalid:  D20 is maximum allowed difference\n");
    return RC_SYNTAX;
}

int rcpinvalid(const char* subject) {
    strcolonbb(subject);
    lev3();
    textout.text("operator invalid\n");
    return RC_SYNTAX;
}

int rcptoolong(const char* subject) {
    strcolonbb(subject);
    lev3();
    textout.text("operator too long\n");
    // Too long counts as a system limit, while the two messages above return RC_SYNTAX.
    return RC_SYSLIMIT;
}

int experr(const char* found, int quotefound, const char* expected, int quoteexpected) {
    // Null and empty both count as nothing, and the word "nothing" then appears without quotes
    // whatever the quote flags say.
    bool nofound = !found || !*found;
    bool noexp = !expected || !*expected;
    lev3();
    textout.levelcolor();
    textout.markup("{p}\n");
    if (nofound) {
        textout.markup("nothing");
    } else if (quotefound) {
        textout.text("'");
        size_t n = std::strlen(found);
        if (n <= 20) {
            textout.markup(found);
        } else {
            // Long input is cut to its first 19 characters, three dots and its last three: of 30
            // characters, the 1st to 19th and the 28th to 30th are shown.
            std::string head(found, 19);
            textout.text(head.c_str());
            textout.text("...");
            textout.text(found + n - 3);
        }
        textout.text("'");
    } else {
        textout.markup(found);
    }
    textout.markup("\n");
    textout.markup("found where\n");
    if (noexp) {
        textout.markup("nothing");
    } else if (quoteexpected) {
        textout.text("'");
        textout.text(expected);
        textout.text("'");
    } else {
        textout.markup(expected);
    }
    textout.markup("\n");
    textout.markup("expected\n");
    textout.markup("{p_end}\n");
    return RC_SYNTAX;
}

int errornumlist(int rc, int single) {
    // A result of 0 tells the caller that the code is not about a number list and that nothing was
    // written, so it can report the code in another way.
    if (rc < 121 || rc > 127) return 0;
    keep outlev(c_outlev, LEV_ERROR);
    textout.weak();
    textout.levelcolor();
    if (!single) {
        errmsg(rc);
    } else {
        // Wording for a place that takes one number and not a list. The range test above lets
        // through only 121 to 127 and each has its case, so no default is needed.
        switch (rc) {
        case 121: w("invalid number\n"); break;
        case 122: w("number required\n"); break;
        case 123: w("single number required\n"); break;
        case 124: w("invalid numlist has elements out of order\n"); break;
        case 125: w("invalid number, outside of allowed range\n"); break;
        case 126: w("invalid number, noninteger value\n"); break;
        case 127: w("invalid number, missing not allowed\n"); break;
        }
    }
    return rc;
}

// ---- counts and numbers -----------------------------------------------------------------

void plural(int n) { textout.text(n != 1 ? "s " : " "); }

void missmsg(int n, int endline) {
    if (n == 0) return;
    c_outlev = LEV_TEXT;
    char b[64];
    std::snprintf(b, sizeof b, "(%d missing value", n);
    textout.text(b);
    // plural() also writes the space before the next word, which is why "generated)" has none of
    // its own: 1 gives "(1 missing value generated)" and 3 gives "(3 missing values generated)".
    plural(n);
    textout.text("generated)");
    if (endline) textout.newline();
}

// ---- file errors ------------------------------------------------------------------------

// The paragraph of a file message; lead comes before "file" inside it.
static void fierr_para(const char* lead, const char* name, const char* text) {
    textout.markup("{p 0 4}\n");
    textout.text(lead);
    textout.text("file ");
    if (name && *name) textout.text(name);
    textout.text("\n");
    textout.text(text);
    textout.text("\n");
    textout.markup("{p_end}\n");
}

// Sets no level of its own; fierr() sets LEV_ERROR before using it, and another caller has to
// choose the level first.
void fierr_std_msg(const char* name, const char* text) { fierr_para("", name, text); }

int fierr(int rc, const char* name) {
    keep outlev(c_outlev, LEV_ERROR);
    textout.weak();
    // A temporary file named while the private directory could not be made is neither there nor
    // can be made: the message says why, once (without a note that it is not there).
    if (tmpfnodir(name)) switch (rc) {
        case RC_FILENOTFOUND:
        case RC_FILEOPEN: tmpfnodirmsg(); return rc;
        case 698: return rc;   // the note that a file to be replaced is not there
        // Other codes, such as 608, still get their ordinary message from the switch below.
        default: break;
        }
    switch (rc) {
    case 601: fierr_std_msg(name, "not found"); break;
    case 602: fierr_std_msg(name, "already exists"); break;
    case 603: fierr_std_msg(name, "could not be opened"); break;
    case 608: fierr_std_msg(name, "is read-only; cannot be modified or erased"); break;
    case 609: fierr_std_msg(name, "xp format"); break;
    case 610: fierr_std_msg(name, "not Dorir format"); break;
    // The lead makes the line read "host or file NAME not found", as the name may be either.
    case 661: fierr_para("host or ", name, "not found"); break;
    case 688: fierr_std_msg(name, "is corrupt"); break;
    case 692: fierr_std_msg(name, "I/O error on read"); break;
    case 693: fierr_std_msg(name, "I/O error on write"); break;
    case 697:
    case 698: {
        // These two are notes and no errors, so they drop to text level; the keep above puts the
        // old level back. Without a name, 698 reads "(note: file not found)".
        c_outlev = LEV_TEXT;
        std::string s = rc == 698 ? "(note: file " : "file ";
        if (name && *name) {
            s += name;
            s += " ";
        }
        s += rc == 698 ? "not found)\n" : "saved\n";
        textout.text(s.c_str());
        break;
    }
    case 699: textout.text("insufficient disk space\n"); break;
    default: {
        char t[32];
        // "error " and the longest int, 11 characters with its sign, take 18 bytes with the
        // terminator, so 32 are enough.
        std::snprintf(t, sizeof t, "error %d", rc);
        fierr_std_msg(name, t);
    }
    }
    // The code comes back unchanged even for the notes 697 and 698, whereas error() gives 0 for
    // its notes; a caller that means to go on has to allow for that.
    return rc;
}

}  // namespace dorir
