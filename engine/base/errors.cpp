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

u8 newerror = 1;

static const resetter reset_here({newerror});

// ---- writers ---------------------------------------------------------------------------

static void lev3() {
    c_outlev = 3;
}

void errors(int n) {
    char buf[88];
    loadmsg(buf, n);
    lev3();
    textout.text(buf);
}

static void errorsf(int n, const char* arg) {
    std::string text = fillmsg(n, {arg});
    lev3();
    textout.text(text.c_str());
}

int error2s(const char* name, int n, int rc) {
    errorsf(n, name);
    return rc;
}

int required(const char* what) { return error2s(what, 26, 100); }
int notalow(const char* what) { return error2s(what, 25, 101); }

// ---- error() -----------------------------------------------------------------------------

static void w(const char* s) { textout.text(s); }
static void wk(const char* s) { textout.markup(s); }

static void shortage_begin() {
    c_outlev = 3;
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
    wk("The maximum width is set to 12*maxvar.\n");
    wk("{p_end}\n");
}

void matsizeshortage() {
    shortage_begin();
    char n[64];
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

// Writes the standard message of rc (nothing for codes without one) and returns the code the
// caller is to return.
// Codes whose standard message is one plain line, by code.
struct plainmsgdf {
    int rc;
    const char* text;
};
static const plainmsgdf plainmsgs[] = {
    {104, "nothing to input\n"},
    {107, "not possible with numeric variable\n"},
    {108, "not possible with string variable\n"},
    {109, "type mismatch\n"},
    {119, "statement out of context\n"},
    {121, "invalid numlist\n"},
    {122, "invalid numlist has too few elements\n"},
    {123, "invalid numlist has too many elements\n"},
    {124, "invalid numlist has elements out of order\n"},
    {125, "invalid numlist has elements outside of allowed range\n"},
    {126, "invalid numlist has noninteger elements\n"},
    {127, "invalid numlist has missing values\n"},
    {148, "too few categories\n"},
    {149, "too many categories\n"},
    {151, "non r-class program may not set r()\n"},
    {152, "non e-class program may not set e()\n"},
    {153, "non s-class program may not set s()\n"},
    {161, "ado-file has commands outside of program define ... end\n"},
    {162, "ado-file does not define command\n"},
    {171, "internal FV error: FV information not complete\n"},
    {172, "internal FV error: FV terms not parsed\n"},
    {173, "internal FV error: out of range for FV terms\n"},
    {175, "time-series operators not allowed on factor variables\n"},
    {176, "time-series operators not allowed in interactions\n"},
    {181, "may not label strings\n"},
    {184, "may not be combined\n"},
    {191, "request may not be combined with by() option\n"},
    {196, "could not restore sort order because variables were dropped\n"},
    {304, "ml model not found\n"},
    {305, "ml model not found\n"},
    {310, "not possible because object(s) in use\n"},
    {321, "requested action not valid after most recent estimation command\n"},
    {322, "something that should be true of your estimation results is not\n"},
    {402, "negative weights encountered\n"},
    {403, "may not specify norobust with pweights\n"},
    {404, "not possible with pweighted data\n"},
    {406, "not possible with analytic weights\n"},
    {407, "weights must be the same for all observations in a group\n"},
    {412, "redundant or inconsistent constraints\n"},
    {421, "could not determine between-subject error term; use bse() option\n"},
    {422, "could not determine between-subject basic unit; use bseunit() option\n"},
    {430, "convergence not achieved\n"},
    {450, "0/1 variable required\n"},
    {451, "invalid values for time variable\n"},
    {459, "something that should be true of your data is not\n"},
    {460, "fpc must be >= 0\n"},
    {461, "fpc for all observations within a stratum must be the same\n"},
    {462, "fpc must be <= 1 if a rate, or >= no. sampled units per stratum if unit totals\n"},
    {463, "sum of weights equals zero\n"},
    {464, "poststratum weights must be constant within poststrata\n"},
    {465, "poststratum weights must be >= 0\n"},
    {466, "standardization weights must be constant within standard strata\n"},
    {467, "standardization weights must be >= 0\n"},
    {471, "esample() invalid\n"},
    {481, "equation/system not identified\n"},
    {501, "matrix operation not found\n"},
    {503, "conformability error\n"},
    {504, "matrix has missing values\n"},
    {505, "matrix not symmetric\n"},
    {506, "matrix not positive definite\n"},
    {507, "name conflict\n"},
    {508, "matrix has zero values on diagonal\n"},
    {509, "matrix operators that return matrices not allowed in this context\n"},
    {550, "invalid matrix stripe\n"},
    {607, "no cmdlog file open\n"},
    {615, "cannot determine separator -- use tab or comma option\n"},
    {616, "wrong number of values in checksum file\n"},
    {621, "already preserved\n"},
    {622, "nothing to restore\n"},
    {631, "host not found\n"},
    {632, "web filename not supported in this context\n"},
    {633, "may not write files over Internet\n"},
    {639, "file transmission error (checksums do not match)\n"},
    {640, "package file too long\n"},
    {641, "package file invalid\n"},
    {651, "may not seek past end of file\n"},
    {660, "proxy host not found\n"},
    {662, "proxy server refused request to send\n"},
    {665, "could not set socket nonblocking\n"},
    {667, "wrong version winsock.dll\n"},
    {668, "could not find a valid astsys0.lib library\n"},
    {669, "invalid URL\n"},
    {670, "invalid network port number\n"},
    {671, "unknown network protocol\n"},
    {672, "server refused to send file\n"},
    {673, "authorization required by server\n"},
    {674, "unexpected response from server\n"},
    {675, "server reported server error\n"},
    {676, "server refused request to send\n"},
    {678, "could not open local network socket\n"},
    {681, "too many open files\n"},
    {682, "could not connect to odbc dsn\n"},
    {683, "could not fetch variable in odbc table\n"},
    {691, "I/O error\n"},
    {694, "could not rename file\n"},
    {695, "could not copy file\n"},
    {702, "op. sys. refused to start new process\n"},
    {703, "op. sys. refused to open pipe\n"},
    {909, "op. sys. refuses to provide memory\n"},
    {910, "value too small\n"},
    {912, "value too large\n"},
    {920, "too many macros\n"},
    {1002, "too many by variables\n"},
    {1003, "too many options\n"},
    {1004, "command too long\n"},
    {1400, "numerical overflow\n"},
    {3000, "Vuro compile-time error\n"},
    {4000, "class system limit exceeded\n"},
    {4001, "class-system reference out of range\n"},
    {4002, "class-system reference not defined\n"},
    {4003, "invalid class-system reference\n"},
    {4005, "invalid type usage\n"},
    {4006, "invalid attribute type\n"},
    {4007, "no current class context\n"},
    {4008, "too many class keys\n"},
    {4009, "invalid class reference or reference found where not expected\n"},
    {4010, "class key not found\n"},
    {4011, "name too long\n"},
    {4012, "name not found\n"},
    {4013, "not a class type\n"},
    {4014, "not a class\n"},
    {4015, "class types are not the same\n"},
    {4017, "name already declared in current class\n"},
    {4018, "class type not found\n"},
    {4019, "source and target types are not compatible\n"},
    {4020, "not an array\n"},
    {4022, "no active class\n"},
    {4023, "class member function not found\n"},
    {4025, "clone creator may only be used with classes\n"},
    {4026, "rvalue invalid\n"},
    {4027, "incompatible types\n"},
    {4028, "target of assigment no longer available\n"},
    {4029, "invalid array reference\n"},
    {4030, "invalid array intializer\n"},
    {4031, "already exists\n"},
    {4050, "class system failure\n"},
    {4051, "class context out of range\n"},
    {4052, "class element too large to store\n"},
    {4099, "system failure in .class files\n"},
};

const char* plainmsg(int rc) {
    size_t lo = 0, hi = sizeof plainmsgs / sizeof plainmsgs[0];
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (plainmsgs[mid].rc < rc)
            lo = mid + 1;
        else
            hi = mid;
    }
    return (lo < sizeof plainmsgs / sizeof plainmsgs[0] && plainmsgs[lo].rc == rc) ? plainmsgs[lo].text : nullptr;
}

// Codes whose standard message is one entry of the message list, by code.
struct listmsgdf {
    int rc;
    int entry;
};
static const listmsgdf listmsgs[] = {
    {3, 3},
    {4, 2},
    {5, 17},
    {18, 8},
    {111, 41},
    {130, 5},
    {131, 10},
    {135, 69},
    {140, 57},
    {141, 58},
    {142, 59},
    {143, 60},
    {144, 61},
    {145, 62},
    {147, 64},
    {190, 7},
    {199, 46},
    {401, 70},
    {604, 16},
    {606, 55},
    {611, 50},
    {612, 51},
    {613, 52},
    {614, 53},
    {1000, 18},
};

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
    case 2: wk("connection timed out -- see help {help r(2)} for troubleshooting\n"); break;
    case 102: errors(12); errors(14); break;
    case 103: errors(13); errors(14); break;
    case 120: w("invalid "); errors(6); textout.newline(); break;
    case 134:
    case 1001: errors(13); errors(15); break;
    case 146:
        w("too many variables or values");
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
    case 197:
    case 198: w("invalid "); errors(4); textout.newline(); break;
    case 301: errors(9); w(" not found\n"); break;
    case 302: errors(11); w(" not found\n"); break;
    case 411: textout.strtab(94); break;
    case 663: wk("remote connection to proxy failed -- see help {help r(663)} for troubleshooting\n"); break;
    case 677: wk("remote connection failed -- see help {help r(677)} for troubleshooting\n"); break;
    case 900: w("no room to add more variables\n"); varshortage(); break;
    case 901: w("no room to add more observations\n"); obsshortage(); break;
    case 902: w("no room to add more variables because of width\n"); widthshortage(); break;
    case 903:
        w("no room to promote variable (e.g., change int to float) because of width\n");
        widthshortage();
        break;
    case 908: w("matsize too small\n"); matsizeshortage(); break;
    case 913:
        w("op. sys. refuses to provide sufficient memory;\n");
        w("    op. sys. provided base request, but then refused to provide\n");
        w("    sufficient memory for matsize\n");
        break;
    case 914:
        if (dorir_console)
            tmpdirmsg();
        else
            w("op. sys. refused to allow Dorir to open temporary file\n");
        break;
    case 1010: w("system limit exceeded -- width shortage\n"); maxwidthshortage(); break;
    case 2000:
    case 2001:
        if (byvar || dorir_adobycontext) c_outlev = 1;
        if (rc == 2000)
            w("no observations\n");
        else
            textout.strtab(93);
        return rc == 2000 ? 0 : 2001;
    case 4024:
        w("creators new, clone, clone1, copy, and reference may not be combined\n");
        w(" with super\n");
        break;
    case 5101: w("iweights not allowed with robust\n"); return 101;
    case 6101: w("time-series operators not allowed\n"); return 101;
    case 7196: w("invalid attempt to modify label\n"); return 180;
    case 7197: w("invalid "); errors(49); textout.newline(); return 198;
    case 7198: errors(44); return 198;
    case 8001: c_outlev = 1; w("irrelevant under Macintosh\n"); return 0;
    case 8002: c_outlev = 1; w("request ignored because of batch mode\n"); return 0;
    case 8005:
        if (dorir_console) {
            c_outlev = 1;
            w("note: not possible in Dorir(console)\n");
            return 0;
        }
        break;
    case 9196:
        if (dorir_console) w("could not restore sort index -- system header not found\n");
        break;
    default:
        if (rc >= 3001 && rc <= 3999) w("Vuro run-time error\n");
        break;
    }
    return rc;
}

int error(int rc) {
    if (rc == 0) return 0;
    keep outlev(c_outlev);
    if (newerror) {
        c_outlev = 3;
        textout.weak();
    }
    int r = errmsg(rc);
    return r;
}

// ---- message builders -------------------------------------------------------------------

int error2(int kind, const char* name) {
    keep outlev(c_outlev);
    lev3();
    int rc;
    std::string s;
    bool given = name && *name;
    switch (kind) {
    case 1:
    case 2:
        if (given) {
            s = name;
            s += " ";
        }
        s += kind == 1 ? "invalid name\n" : "invalid varname\n";
        textout.text(s.c_str());
        rc = 198;
        break;
    case 6:
        if (given) {
            s = name;
            s += " ";
        }
        s += strlist_entry(95);
        textout.text(s.c_str());
        rc = 182;
        break;
    case 3: errorsf(42, name ? name : ""); rc = 110; break;
    case 4: errorsf(43, name ? name : ""); rc = 111; break;
    case 5:
        s = name ? name : "";
        s += " not found\n";
        textout.text(s.c_str());
        rc = 111;
        break;
    default:
        rc = error(9202);
        break;
    }
    return rc;
}

int error2part(const char* subject, int rc, int colon) {
    if (!subject || !*subject) return error(rc);
    keep outlev(c_outlev, 3);
    textout.weak();
    textout.levelcolor();
    textout.markup("{p 0 4}\n");
    textout.text(subject);
    if (colon) textout.text(":");
    textout.text(" ");
    int r;
    {
        keep weak(newerror, 0);  // the message follows the subject in the same paragraph
        r = error(rc);
    }
    c_outlev = 3;
    textout.markup("{p_end}\n");
    return r;
}

int invalid(const char* what) {
    lev3();
    std::string s = "invalid ";
    s += what;
    s += "\n";
    textout.text(s.c_str());
    return 198;
}

int errret(const char* text, int rc) {
    keep outlev(c_outlev, 3);
    textout.text(text);
    return rc;
}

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
    return 111;
}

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
    if (name[0] == '_') {
        std::string s = "local macro `";
        s += name + 1;
        s += "' not found\n";
        textout.text(s.c_str());
        return 111;
    }
    textout.text("global macro $");
    return gnrnotfound(name);
}

int veqnonf(const char* name) {
    lev3();
    std::string s = "equation ";
    if (name && *name) {
        s += name;
        s += " ";
    }
    s += "not found\n";
    textout.text(s.c_str());
    return 303;
}

int nomatchbrace() {
    lev3();
    textout.text("program error:  matching close brace not found\n");
    return 198;
}

int braceerror(char brace) {
    lev3();
    textout.text("program error:  code follows on the same line as ");
    textout.text(brace == '{' ? "open" : "close");
    textout.text(" brace\n");
    return 198;
}

int unbalanced_quotes() {
    lev3();
    textout.text("quotes unbalanced\n");
    return 198;
}

int unmatchedquote() {
    lev3();
    textout.text("unmatched quote\n");
    return 198;
}

int noobsnoerr() {
    c_outlev = 1;
    textout.text("no observations\n");
    return 0;
}

void strcolonbb(const char* subject) {
    if (!subject) return;
    lev3();
    textout.text(subject);
    textout.text(std::strlen(subject) > 29 ? "\n" : ":  ");
}

int rcpdtoobig(const char* subject) {
    strcolonbb(subject);
    lev3();
    textout.text("operator invalid:  D20 is maximum allowed difference\n");
    return 198;
}

int rcpinvalid(const char* subject) {
    strcolonbb(subject);
    lev3();
    textout.text("operator invalid\n");
    return 198;
}

int rcptoolong(const char* subject) {
    strcolonbb(subject);
    lev3();
    textout.text("operator too long\n");
    return 1000;
}

int experr(const char* found, int quotefound, const char* expected, int quoteexpected) {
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
    return 198;
}

int errornumlist(int rc, int single) {
    if (rc < 121 || rc > 127) return 0;
    keep outlev(c_outlev, 3);
    textout.weak();
    textout.levelcolor();
    if (!single) {
        errmsg(rc);
    } else {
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
    c_outlev = 1;
    char b[64];
    std::snprintf(b, sizeof b, "(%d missing value", n);
    textout.text(b);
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

void fierr_std_msg(const char* name, const char* text) { fierr_para("", name, text); }

int fierr(int rc, const char* name) {
    keep outlev(c_outlev, 3);
    textout.weak();
    switch (rc) {
    case 601: fierr_std_msg(name, "not found"); break;
    case 602: fierr_std_msg(name, "already exists"); break;
    case 603: fierr_std_msg(name, "could not be opened"); break;
    case 608: fierr_std_msg(name, "is read-only; cannot be modified or erased"); break;
    case 609: fierr_std_msg(name, "xp format"); break;
    case 610: fierr_std_msg(name, "not Dorir format"); break;
    case 661: fierr_para("host or ", name, "not found"); break;
    case 688: fierr_std_msg(name, "is corrupt"); break;
    case 692: fierr_std_msg(name, "I/O error on read"); break;
    case 693: fierr_std_msg(name, "I/O error on write"); break;
    case 697:
    case 698: {
        c_outlev = 1;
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
        std::snprintf(t, sizeof t, "error %d", rc);
        fierr_std_msg(name, t);
    }
    }
    return rc;
}

}  // namespace dorir
