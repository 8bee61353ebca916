// Return codes and their standard messages, the message builders for recurring failures, the
// error command, and the small helpers plural, missmsg and mkfltno.
#include "engine/kernel/errors.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/expr/exprsvc.h"
#include "engine/kernel/platform.h"
#include "engine/kernel/startup.h"
#include "engine/data/vlabel.h"
#include "engine/files/fileio.h"
#include "engine/kernel/byprefix.h"
#include "engine/kernel/kernel.h"
#include "engine/parse/checks.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "engine/output/spout.h"

namespace dorir {

// Turns return codes into printed messages and hands back the code the caller is to return.
// error() wraps the large switch in errmsg(), setting the output level before it and restoring it
// afterwards; the builders further down compose messages around a name and return a code of their
// own. The shared state is c_outlev: some builders save and restore it, while others leave it
// changed for the caller. newerror, normally 1, lets error() choose level and mode itself;
// error2part clears it around its nested call so that the standard message continues the paragraph
// already begun. extended_error uses the same switch but returns the number the user gave.
u8 newerror = 1;

// ---- writers ---------------------------------------------------------------------------

static void lev3() {
    // The old level is not kept here, so a caller that must put it back has to save c_outlev
    // first, as error2 does.
    c_outlev = 3;
}

// n is a message number, not a return code: code 4, for instance, prints message 2. The level
// stays at 3 on return, which error() undoes for calls made through errmsg(). loadmsg is not told
// the buffer size, so a message has to fit 88 bytes with its NUL.
void errors(int n) {
    char buf[88];
    loadmsg(buf, n);
    lev3();
    spout21(buf);
}

// The loaded message serves as the snprintf format, so it may use one %s at most and no other
// conversion. Output beyond 599 characters is cut.
static void errorsf(int n, const char* arg) {
    char fmt[88];
    char buf[600];
    loadmsg(fmt, n);
    std::snprintf(buf, sizeof buf, fmt, arg);
    lev3();
    spout21(buf);
}

// Takes the message number before the return code: required("x") fills "x" into message 26 and
// returns 100. Handing back rc lets a caller print and return in one statement.
int error2s(const char* name, int n, int rc) {
    errorsf(n, name);
    return rc;
}

int required(const char* what) { return error2s(what, 26, 100); }
int notalow(const char* what) { return error2s(what, 25, 101); }

// ---- error() -----------------------------------------------------------------------------

static void w(const char* s) { spout21(s); }
// Used for text that carries brace directives, such as {p 4 4} or {help drop}, and for the lines
// inside such paragraphs; w() takes the plain one-line messages.
static void wk(const char* s) { spoutkdm(s); }

// The colour call takes no level argument, so the level is set first. Nothing here restores it: a
// direct caller of a shortage message is left at level 3, while a call that came through error()
// gets its old level back.
static void shortage_begin() {
    c_outlev = 3;
    spout_setcoloroflev();
}

// Prints the explanation alone; the caller supplies the return code, as case 901 does. Each
// alternative opens its own {p 5 9} paragraph after a newline(), and {p_end} closes the last one,
// so an added alternative belongs before {p_end}.
void obsshortage() {
    shortage_begin();
    wk("{p 4 4}\n");
    wk("An attempt was made to increase the number of\n");
    wk("observations beyond what is currently possible.\n");
    wk("You have the following alternatives:\n");
    newline();
    wk("{p 5 9}\n");
    wk("1.  Store your variables more efficiently;\n");
    wk("see help {help compress}.\n");
    wk("(Think of Dorir's data area as the area of a rectangle;\n");
    wk("Dorir can trade off width and length.)\n");
    newline();
    wk("{p 5 9}\n");
    wk("2.  Drop some variables or observations;\n");
    wk("see help {help drop}.\n");
    newline();
    wk("{p 5 9}\n");
    wk("3.  Increase the amount of memory allocated to the\n");
    wk("data area using the {cmd:set memory} command;\n");
    wk("see help {help memory}.\n");
    wk("{p_end}\n");
}

// Serves codes 902 and 903 alike, so this wording also follows the message about promoting an
// existing variable.
void widthshortage() {
    shortage_begin();
    wk("{p 4 4}\n");
    wk("An attempt was made to add a variable that would have increased\n");
    wk("the memory required to store an observation beyond\n");
    wk("what is currently possible.\n");
    wk("You have the following alternatives:\n");
    newline();
    wk("{p 5 9}\n");
    wk("1.  Store existing variables more efficiently;\n");
    wk("see help {help compress}.\n");
    newline();
    wk("{p 5 9}\n");
    wk("2.  Drop some variables or observations;\n");
    wk("see help {help drop}.\n");
    wk("(Think of Dorir's data area as the area of a rectangle;\n");
    wk("Dorir can trade off width and length.)\n");
    newline();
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
    // Both limits come from maxmaxvar: a value of 5000 prints 5000 and then 4999, the second
    // leaving out the reserved variable. The buffer is reused, so the first number must be written
    // before the second is formatted.
    std::snprintf(b, sizeof b, "%d\n", maxmaxvar);
    wk(b);
    wk("or\n");
    std::snprintf(b, sizeof b, "%d\n", maxmaxvar - 1);
    wk(b);
    wk("variables (Dorir reserves one variable for its own use).\n");
    wk("You have the following alternatives:\n");
    newline();
    wk("{p 5 9}\n");
    wk("1.  Drop some variables; see help {help drop}.\n");
    newline();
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
    // No newline in this format, unlike the one in varshortage, because " bytes" continues the
    // sentence.
    std::snprintf(b, sizeof b, "%d", maxlrecl);
    wk(b);
    wk(" bytes, the maximum width allowed.\n");
    wk("You have the following alternatives:\n");
    newline();
    wk("{p 5 9}\n");
    wk("1.  Store existing variables more efficiently;\n");
    wk("see help {help compress}.\n");
    newline();
    wk("{p 5 9}\n");
    wk("2.  Drop some variables; see help {help drop}.\n");
    newline();
    wk("{p 5 9}\n");
    wk("3.  If you are using Dorir/WX, increase the maximum width\n");
    wk("by increasing maxvar;\n");
    wk("see help {help maxvar}.\n");
    // The factor 12 is fixed text, not computed from maxlrecl, so it has to be kept in step by
    // hand if the width rule changes.
    wk("The maximum width is set to 12*maxvar.\n");
    wk("{p_end}\n");
}

void matsizeshortage() {
    shortage_begin();
    char n[64];
    // Formatted once and written twice below, since the same limit applies to matrix dimensions
    // and to model size.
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
static int errmsg(int rc) {
    // A case that ends in break returns rc unchanged. Cases with their own return translate an
    // internal code into the one users see (5101 prints its text and gives 101) or turn the
    // condition into a note and give 0. Callers must therefore return the result, not the code
    // they passed in.
    switch (rc) {
    case 2: wk("connection timed out -- see help {help r(2)} for troubleshooting\n"); break;
    case 3: errors(3); break;
    case 4: errors(2); break;
    case 5: errors(17); break;
    case 18: errors(8); break;
    // Some messages are assembled from shared pieces: 14 ends both 102 and 103, while 13 begins
    // 103 as well as 134 and 1001. Changing one table entry alters every code that uses it.
    case 102: errors(12); errors(14); break;
    case 103: errors(13); errors(14); break;
    case 104: w("nothing to input\n"); break;
    case 107: w("not possible with numeric variable\n"); break;
    case 108: w("not possible with string variable\n"); break;
    case 109: w("type mismatch\n"); break;
    case 111: errors(41); break;
    case 119: w("statement out of context\n"); break;
    case 120: w("invalid "); errors(6); newline(); break;
    case 121: w("invalid numlist\n"); break;
    case 122: w("invalid numlist has too few elements\n"); break;
    case 123: w("invalid numlist has too many elements\n"); break;
    case 124: w("invalid numlist has elements out of order\n"); break;
    case 125: w("invalid numlist has elements outside of allowed range\n"); break;
    case 126: w("invalid numlist has noninteger elements\n"); break;
    case 127: w("invalid numlist has missing values\n"); break;
    case 130: errors(5); break;
    case 131: errors(10); break;
    case 134:
    case 1001: errors(13); errors(15); break;
    case 135: errors(69); break;
    case 140: errors(57); break;
    case 141: errors(58); break;
    case 142: errors(59); break;
    case 143: errors(60); break;
    case 144: errors(61); break;
    case 145: errors(62); break;
    case 146:
        // The line is left open here because both branches below finish it. The advice to raise
        // matsize appears up to 10999; from 11000 on the line simply ends.
        w("too many variables or values");
        if (matsize <= 10999) {
            w(" (matsize too small)\n");
            wk("{p 4 4}\n");
            wk("You can increase matsize using the\n");
            wk("{cmd:set matsize} command; see help {help matsize}.\n");
            wk("{p_end}\n");
        } else {
            newline();
        }
        break;
    case 147: errors(64); break;
    case 148: w("too few categories\n"); break;
    case 149: w("too many categories\n"); break;
    case 151: w("non r-class program may not set r()\n"); break;
    case 152: w("non e-class program may not set e()\n"); break;
    case 153: w("non s-class program may not set s()\n"); break;
    case 161: w("ado-file has commands outside of program define ... end\n"); break;
    case 162: w("ado-file does not define command\n"); break;
    case 171: w("internal FV error: FV information not complete\n"); break;
    case 172: w("internal FV error: FV terms not parsed\n"); break;
    case 173: w("internal FV error: out of range for FV terms\n"); break;
    case 175: w("time-series operators not allowed on factor variables\n"); break;
    case 176: w("time-series operators not allowed in interactions\n"); break;
    case 181: w("may not label strings\n"); break;
    case 184: w("may not be combined\n"); break;
    case 190: errors(7); break;
    case 191: w("request may not be combined with by() option\n"); break;
    case 196: w("could not restore sort order because variables were dropped\n"); break;
    case 197:
    // Both codes share the text, but rc is returned as given, so a caller can still tell 197 from
    // 198.
    case 198: w("invalid "); errors(4); newline(); break;
    case 199: errors(46); break;
    case 301: errors(9); w(" not found\n"); break;
    case 302: errors(11); w(" not found\n"); break;
    case 304:
    case 305: w("ml model not found\n"); break;
    case 310: w("not possible because object(s) in use\n"); break;
    case 321: w("requested action not valid after most recent estimation command\n"); break;
    case 322: w("something that should be true of your estimation results is not\n"); break;
    case 401: errors(70); break;
    case 402: w("negative weights encountered\n"); break;
    case 403: w("may not specify norobust with pweights\n"); break;
    case 404: w("not possible with pweighted data\n"); break;
    case 406: w("not possible with analytic weights\n"); break;
    case 407: w("weights must be the same for all observations in a group\n"); break;
    case 411: spoutstr(94); break;
    case 412: w("redundant or inconsistent constraints\n"); break;
    case 421: w("could not determine between-subject error term; use bse() option\n"); break;
    case 422: w("could not determine between-subject basic unit; use bseunit() option\n"); break;
    case 430: w("convergence not achieved\n"); break;
    case 450: w("0/1 variable required\n"); break;
    case 451: w("invalid values for time variable\n"); break;
    case 459: w("something that should be true of your data is not\n"); break;
    case 460: w("fpc must be >= 0\n"); break;
    case 461: w("fpc for all observations within a stratum must be the same\n"); break;
    case 462: w("fpc must be <= 1 if a rate, or >= no. sampled units per stratum if unit totals\n"); break;
    case 463: w("sum of weights equals zero\n"); break;
    case 464: w("poststratum weights must be constant within poststrata\n"); break;
    case 465: w("poststratum weights must be >= 0\n"); break;
    case 466: w("standardization weights must be constant within standard strata\n"); break;
    case 467: w("standardization weights must be >= 0\n"); break;
    case 471: w("esample() invalid\n"); break;
    case 481: w("equation/system not identified\n"); break;
    case 501: w("matrix operation not found\n"); break;
    case 503: w("conformability error\n"); break;
    case 504: w("matrix has missing values\n"); break;
    case 505: w("matrix not symmetric\n"); break;
    case 506: w("matrix not positive definite\n"); break;
    case 507: w("name conflict\n"); break;
    case 508: w("matrix has zero values on diagonal\n"); break;
    case 509: w("matrix operators that return matrices not allowed in this context\n"); break;
    case 550: w("invalid matrix stripe\n"); break;
    case 604: errors(16); break;
    case 606: errors(55); break;
    case 607: w("no cmdlog file open\n"); break;
    case 611: errors(50); break;
    case 612: errors(51); break;
    case 613: errors(52); break;
    case 614: errors(53); break;
    case 615: w("cannot determine separator -- use tab or comma option\n"); break;
    case 616: w("wrong number of values in checksum file\n"); break;
    case 621: w("already preserved\n"); break;
    case 622: w("nothing to restore\n"); break;
    case 631: w("host not found\n"); break;
    case 632: w("web filename not supported in this context\n"); break;
    case 633: w("may not write files over Internet\n"); break;
    case 639: w("file transmission error (checksums do not match)\n"); break;
    case 640: w("package file too long\n"); break;
    case 641: w("package file invalid\n"); break;
    case 651: w("may not seek past end of file\n"); break;
    case 660: w("proxy host not found\n"); break;
    case 662: w("proxy server refused request to send\n"); break;
    case 663: wk("remote connection to proxy failed -- see help {help r(663)} for troubleshooting\n"); break;
    case 665: w("could not set socket nonblocking\n"); break;
    case 667: w("wrong version winsock.dll\n"); break;
    case 668: w("could not find a valid astsys0.lib library\n"); break;
    case 669: w("invalid URL\n"); break;
    case 670: w("invalid network port number\n"); break;
    case 671: w("unknown network protocol\n"); break;
    case 672: w("server refused to send file\n"); break;
    case 673: w("authorization required by server\n"); break;
    case 674: w("unexpected response from server\n"); break;
    case 675: w("server reported server error\n"); break;
    case 676: w("server refused request to send\n"); break;
    case 677: wk("remote connection failed -- see help {help r(677)} for troubleshooting\n"); break;
    case 678: w("could not open local network socket\n"); break;
    case 681: w("too many open files\n"); break;
    case 682: w("could not connect to odbc dsn\n"); break;
    case 683: w("could not fetch variable in odbc table\n"); break;
    case 691: w("I/O error\n"); break;
    case 694: w("could not rename file\n"); break;
    case 695: w("could not copy file\n"); break;
    case 702: w("op. sys. refused to start new process\n"); break;
    case 703: w("op. sys. refused to open pipe\n"); break;
    // The short line goes out at the current level, then varshortage() sets level 3 itself for the
    // explanation.
    case 900: w("no room to add more variables\n"); varshortage(); break;
    case 901: w("no room to add more observations\n"); obsshortage(); break;
    case 902: w("no room to add more variables because of width\n"); widthshortage(); break;
    case 903:
        w("no room to promote variable (e.g., change int to float) because of width\n");
        widthshortage();
        break;
    case 908: w("matsize too small\n"); matsizeshortage(); break;
    case 909: w("op. sys. refuses to provide memory\n"); break;
    case 910: w("value too small\n"); break;
    case 912: w("value too large\n"); break;
    case 913:
        w("op. sys. refuses to provide sufficient memory;\n");
        w("    op. sys. provided base request, but then refused to provide\n");
        w("    sufficient memory for matsize\n");
        break;
    case 914: tmpdirmsg(); break;
    case 920: w("too many macros\n"); break;
    case 1000: errors(18); break;
    case 1002: w("too many by variables\n"); break;
    case 1003: w("too many options\n"); break;
    case 1004: w("command too long\n"); break;
    case 1010: w("system limit exceeded -- width shortage\n"); maxwidthshortage(); break;
    case 1400: w("numerical overflow\n"); break;
    case 2000:
    case 2001:
        // Under a by-prefix, or in an ado by context, the message drops to level 1, the level used
        // for notes. This must come before the text is written.
        if (byvar || dorir_adobycontext) c_outlev = 1;
        if (rc == 2000)
            w("no observations\n");
        else
            spoutstr(93);
        // error(2000) therefore returns 0 although it printed something, so the caller carries on
        // as after success; 2001 stays a failure.
        return rc == 2000 ? 0 : 2001;
    case 3000: w("Vuro compile-time error\n"); break;
    case 4000: w("class system limit exceeded\n"); break;
    case 4001: w("class-system reference out of range\n"); break;
    case 4002: w("class-system reference not defined\n"); break;
    case 4003: w("invalid class-system reference\n"); break;
    case 4005: w("invalid type usage\n"); break;
    case 4006: w("invalid attribute type\n"); break;
    case 4007: w("no current class context\n"); break;
    case 4008: w("too many class keys\n"); break;
    case 4009: w("invalid class reference or reference found where not expected\n"); break;
    case 4010: w("class key not found\n"); break;
    case 4011: w("name too long\n"); break;
    case 4012: w("name not found\n"); break;
    case 4013: w("not a class type\n"); break;
    case 4014: w("not a class\n"); break;
    case 4015: w("class types are not the same\n"); break;
    case 4017: w("name already declared in current class\n"); break;
    case 4018: w("class type not found\n"); break;
    case 4019: w("source and target types are not compatible\n"); break;
    case 4020: w("not an array\n"); break;
    case 4022: w("no active class\n"); break;
    case 4023: w("class member function not found\n"); break;
    case 4024:
        w("creators new, clone, clone1, copy, and reference may not be combined\n");
        w(" with super\n");
        break;
    case 4025: w("clone creator may only be used with classes\n"); break;
    case 4026: w("rvalue invalid\n"); break;
    case 4027: w("incompatible types\n"); break;
    case 4028: w("target of assigment no longer available\n"); break;
    case 4029: w("invalid array reference\n"); break;
    case 4030: w("invalid array intializer\n"); break;
    case 4031: w("already exists\n"); break;
    case 4050: w("class system failure\n"); break;
    case 4051: w("class context out of range\n"); break;
    case 4052: w("class element too large to store\n"); break;
    case 4099: w("system failure in .class files\n"); break;
    case 5101: w("iweights not allowed with robust\n"); return 101;
    case 6101: w("time-series operators not allowed\n"); return 101;
    case 7196: w("invalid attempt to modify label\n"); return 180;
    case 7197: w("invalid "); errors(49); newline(); return 198;
    case 7198: errors(44); return 198;
    // The level is lowered before writing, making this a note, and 0 tells the caller to continue.
    // error() puts the level back.
    case 8001: c_outlev = 1; w("irrelevant under Macintosh\n"); return 0;
    case 8002: c_outlev = 1; w("request ignored because of batch mode\n"); return 0;
    // At the console this is a note that returns 0. Elsewhere nothing is printed and 8005 itself
    // is returned.
    case 8005:
        if (dorir_console) {
            c_outlev = 1;
            w("note: not possible in Dorir(console)\n");
            return 0;
        }
        break;
    // The text depends on the console flag, but the code is returned either way.
    case 9196:
        if (dorir_console) w("could not restore sort index -- system header not found\n");
        break;
    default:
        // 3000 has a case of its own, so this range starts at 3001. Any other unlisted code, such
        // as 9202, prints nothing and is returned as it is.
        if (rc >= 3001 && rc <= 3999) w("Vuro run-time error\n");
        break;
    }
    return rc;
}

// Zero returns at once with no output, so a result can be passed through without testing it first.
// The value returned may differ from rc, because errmsg() translates some codes.
int error(int rc) {
    if (rc == 0) return 0;
    // errmsg() may move the level to 3 through errors() or a shortage message, or to 1 for a note;
    // this one save covers all those paths.
    u8 save = c_outlev;
    // With newerror cleared, the message keeps the level and mode the caller has already set up.
    if (newerror) {
        c_outlev = 3;
        spoutsetkdmlweak();
    }
    int r = errmsg(rc);
    c_outlev = save;
    return r;
}

// ---- message builders -------------------------------------------------------------------

int error2(int kind, const char* name) {
    // Kinds 1, 2 and 6 put the name and a blank before the text, or print the text alone when the
    // name is null or empty: error2(2, "a b") prints "a b invalid varname" and returns 198. Kinds
    // 3 and 4 fill the name into a table message and return 110 and 111.
    u8 save = c_outlev;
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
        spout21(s.c_str());
        rc = 198;
        break;
    case 6:
        if (given) {
            s = name;
            s += " ";
        }
        s += strlist_entry(95);
        spout21(s.c_str());
        rc = 182;
        break;
    case 3: errorsf(42, name ? name : ""); rc = 110; break;
    case 4: errorsf(43, name ? name : ""); rc = 111; break;
    case 5:
        s = name ? name : "";
        s += " not found\n";
        spout21(s.c_str());
        rc = 111;
        break;
    default:
        // 9202 has no case in errmsg(), so an unknown kind prints nothing and returns 9202.
        rc = error(9202);
        break;
    }
    c_outlev = save;
    return rc;
}

int error2part(const char* subject, int rc, int colon) {
    // Without a subject there is nothing to join the message to, so the plain error() path is used
    // and no paragraph is opened.
    if (!subject || !*subject) return error(rc);
    u8 save = c_outlev;
    c_outlev = 3;
    spoutsetkdmlweak();
    spout_setcoloroflev();
    spoutkdm("{p 0 4}\n");
    spout21(subject);
    if (colon) spout21(":");
    spout21(" ");
    // Stops error() from setting level and mode again in the middle of the open paragraph. It goes
    // back to 1 right after the call; if it stayed 0, later errors would print at whatever level
    // happened to be current.
    newerror = 0;
    int r = error(rc);
    newerror = 1;
    c_outlev = 3;
    spoutkdm("{p_end}\n");
    c_outlev = save;
    // Returns r rather than rc so that translated codes get through: with rc 5101 the caller
    // receives 101.
    return r;
}

// what must not be null, as it is appended to a std::string. The level is left at 3, unlike in
// errret, which restores it.
int invalid(const char* what) {
    lev3();
    std::string s = "invalid ";
    s += what;
    s += "\n";
    spout21(s.c_str());
    return 198;
}

// No newline is added, so text must bring its own if the line is to end.
int errret(const char* text, int rc) {
    u8 save = c_outlev;
    c_outlev = 3;
    spout21(text);
    c_outlev = save;
    return rc;
}

// Leaves the line open after a blank, and the level at 3, so that the caller can print the rest of
// the message directly behind it.
void spouterrblnk(const char* text) {
    lev3();
    spout21(text);
    spout21(" ");
}

// Finishes a line that a caller may have begun, which is how the prefixed variants and macnotfound
// use it. name must not be null.
int gnrnotfound(const char* name) {
    lev3();
    spoutsetkdmlweak();
    std::string s = name;
    s += " not found\n";
    spout21(s.c_str());
    return 111;
}

// Writes the start of the line and lets gnrnotfound complete it: "variable" and "mpg" give
// "variable mpg not found" and 111. The wrappers below differ in the prefix alone.
static int prefixed_notfound(const char* prefix, const char* name) {
    lev3();
    spout21(prefix);
    spout21(" ");
    return gnrnotfound(name);
}

int varnotfound(const char* name) { return prefixed_notfound("variable", name); }
int eqnotfound(const char* name) { return prefixed_notfound("equation", name); }
int regrnotfound(const char* name) { return prefixed_notfound("regressor", name); }
int labnotfound(const char* name) { return prefixed_notfound("label", name); }
int matnotfound(const char* name) { return prefixed_notfound("matrix", name); }

int macnotfound(const char* name) {
    lev3();
    // A leading underscore marks a local macro and is dropped from the text: "_i" is reported as
    // local macro `i', whereas "i" is reported as global macro $i. Both return 111.
    if (name[0] == '_') {
        std::string s = "local macro `";
        s += name + 1;
        s += "' not found\n";
        spout21(s.c_str());
        return 111;
    }
    spout21("global macro $");
    return gnrnotfound(name);
}

// Unlike eqnotfound, this accepts a null or empty name, giving "equation not found", and returns
// 303 instead of 111. extended_error relies on the null form.
int veqnonf(const char* name) {
    lev3();
    std::string s = "equation ";
    if (name && *name) {
        s += name;
        s += " ";
    }
    s += "not found\n";
    spout21(s.c_str());
    return 303;
}

int nomatchbrace() {
    lev3();
    spout21("program error:  matching close brace not found\n");
    return 198;
}

// Any character other than an open brace is reported as a close brace.
int braceerror(char brace) {
    lev3();
    spout21("program error:  code follows on the same line as ");
    spout21(brace == '{' ? "open" : "close");
    spout21(" brace\n");
    return 198;
}

int unbalanced_quotes() {
    lev3();
    spout21("quotes unbalanced\n");
    return 198;
}

int unmatchedquote() {
    lev3();
    spout21("unmatched quote\n");
    return 198;
}

// Reports an empty sample as a note: 0 is returned and the level stays at 1. error(2000) also
// returns 0, but prints at level 3 outside a by context and restores the level.
int noobsnoerr() {
    c_outlev = 1;
    spout21("no observations\n");
    return 0;
}

void strcolonbb(const char* subject) {
    // Returning here leaves the level untouched, which is why the callers below set level 3 again
    // for their own text.
    if (!subject) return;
    lev3();
    spout21(subject);
    // A subject of up to 29 characters shares its line with the message after a colon; from 30
    // characters on, the message starts on a new line.
    spout21(std::strlen(subject) > 29 ? "\n" : ":  ");
}

int rcpdtoobig(const char* subject) {
    strcolonbb(subject);
    lev3();
    spout21("operator invalid:  D20 is maximum allowed difference\n");
    return 198;
}

int rcpinvalid(const char* subject) {
    strcolonbb(subject);
    lev3();
    spout21("operator invalid\n");
    return 198;
}

// Returns 1000, where the other two operator messages return 198.
int rcptoolong(const char* subject) {
    strcolonbb(subject);
    lev3();
    spout21("operator too long\n");
    return 1000;
}

// Builds one paragraph of the form "'x' found where ')' expected" and returns 198. A null or empty
// string on either side prints as the word nothing, without quotes. The level is left at 3.
int experr(const char* found, int quotefound, const char* expected, int quoteexpected) {
    bool nofound = !found || !*found;
    bool noexp = !expected || !*expected;
    lev3();
    spout_setcoloroflev();
    spoutkdm("{p}\n");
    if (nofound) {
        spoutkdm("nothing");
    } else if (quotefound) {
        spout21("'");
        size_t n = std::strlen(found);
        if (n <= 20) {
            spoutkdm(found);
        } else {
            // A quoted text over 20 characters is shown as its first 19, three dots and its last
            // 3, so 30 characters shrink to 25. Since n is at least 21 here, found + n - 3 lies
            // inside the string. Unquoted text is printed in full.
            std::string head(found, 19);
            spout21(head.c_str());
            spout21("...");
            spout21(found + n - 3);
        }
        spout21("'");
    } else {
        spoutkdm(found);
    }
    spoutkdm("\n");
    spoutkdm("found where\n");
    if (noexp) {
        spoutkdm("nothing");
    } else if (quoteexpected) {
        spout21("'");
        spout21(expected);
        spout21("'");
    } else {
        spoutkdm(expected);
    }
    spoutkdm("\n");
    spoutkdm("expected\n");
    spoutkdm("{p_end}\n");
    return 198;
}

int errornumlist(int rc, int single) {
    // 0 means the code is not a numlist error and nothing was printed, so the caller can go on to
    // report it another way.
    if (rc < 121 || rc > 127) return 0;
    u8 save = c_outlev;
    c_outlev = 3;
    spoutsetkdmlweak();
    spout_setcoloroflev();
    if (!single) {
        // errmsg() is called directly because the level and mode are already set here and the
        // level is restored below. Its result can be ignored, as codes 121 to 127 come back
        // unchanged.
        errmsg(rc);
    } else {
        // Rewords the message for places that take one number: 122 prints "number required"
        // instead of "invalid numlist has too few elements". The range check above means no other
        // code gets here.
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
    c_outlev = save;
    return rc;
}

// ---- the error command --------------------------------------------------------------------

int extended_error(double value) {
    // Prints the text for a code given by the user. Results of errmsg() are discarded throughout,
    // so outside the special cases the user's own number is returned: 5101 stays 5101 here,
    // although error() would give 101.
    int rc = int4ofdouble(value);
    if (rc == 0) return 0;
    u8 save = c_outlev;
    // The test uses the original double, not the converted integer. A value such as 250000 is
    // capped at 100000, which has no message, so nothing is printed for it.
    if (value > 100000.0) {
        c_outlev = 3;
        errmsg(100000);
        c_outlev = save;
        return 100000;
    }
    c_outlev = 3;
    spoutsetkdmlweak();
    switch (rc) {
    case 100:
    case 101:
    case 110:
    case 111:
    case 132:
    // These codes borrow the text of 198 but keep their own value: 111 prints the 198 message and
    // still returns 111.
    case 133: errmsg(198); break;
    case 106: errmsg(109); break;
    // 7196 is the internal code that holds the message for 180.
    case 180: errmsg(7196); break;
    case 182: error2(6, nullptr); break;
    case 303: veqnonf(nullptr); break;
    case 601: case 602: case 603: case 608: case 609: case 610:
    case 688: case 692: case 693: case 699:
        fierr(rc, nullptr);
        break;
    case 950: w("insufficient memory\n"); break;
    case 2000:
    case 2001:
        errmsg(rc);
        // In by mode the condition sets exitflg and returns 0 instead of failing. This path leaves
        // early, so it restores the level itself. Outside by mode even 2000 is returned as 2000,
        // unlike from error().
        if (bysys_mode() != 0) {
            exitflg = 1;
            c_outlev = save;
            return 0;
        }
        break;
    case 170:
        if (dorir_console) {
            w("unable to chdir\n");
            break;
        }
        // 170 has no case in errmsg(), so away from the console no text appears and 170 is
        // returned.
        errmsg(rc);
        break;
    default: errmsg(rc); break;
    }
    c_outlev = save;
    return rc;
}

int errcmd() {
    double value;
    int rc = parse_error_exp(&value);
    // A failure to parse the expression is passed up with no message added here.
    if (rc) return rc;
    return extended_error(value);
}

// ---- counts and numbers -----------------------------------------------------------------

void plural(int n) { spout21(n != 1 ? "s " : " "); }

// Zero prints nothing and leaves the level alone; any other count leaves it at 1. plural()
// supplies the s and the blank: 1 gives "(1 missing value generated)" and 3 gives "(3 missing
// values generated)".
void missmsg(int n, int endline) {
    if (n == 0) return;
    c_outlev = 1;
    char b[64];
    std::snprintf(b, sizeof b, "(%d missing value", n);
    spout21(b);
    plural(n);
    spout21("generated)");
    if (endline) newline();
}

// Tries text as a number, then as an existing value label of var, then, if autolabel is set, as a
// new label. Returns 0 with the result in *value, or prints a note and returns -1 with *value at
// or above misval.
int mkfltno(const char* text, double* value, void** labelsets, int var, int autolabel, int obs) {
    char buf[600];
    // Trimming works on this copy, cut to 599 characters; the label lookup below uses the original
    // text, blanks included. strncpy adds no NUL when the text fills the space, hence the next
    // line.
    std::strncpy(buf, text, sizeof buf - 1);
    buf[sizeof buf - 1] = 0;
    const char* t = trimblnk(buf);
    if (cnvstoz(t, value, 1) == 0) return 0;
    const char* s = text;
    if (*s == '"') s++;
    void* set = labelsets ? labelsets[var] : nullptr;
    *value = set ? vlsearch(set, s) : misval;
    // A result at or above misval counts as not found, which also covers a variable without a
    // label set.
    if (*value < misval) return 0;
    if (autolabel) {
        int code = vladdcode_for_var(var, s);
        if (code > 0) *value = code;
        // The caller's array is refreshed after the attempt to add a label, so that later lookups
        // through labelsets work from current sets.
        refresh_labelsets(labelsets);
        if (*value < misval) return 0;
    }
    u8 save = c_outlev;
    // Written as a note at level 1; the -1 is what tells the caller that the text was not
    // converted.
    c_outlev = 1;
    spout_setcoloroflev();
    std::string m = "{bf:'";
    m += s;
    m += "' cannot be read as a number";
    spoutkdm(m.c_str());
    // A zero obs leaves out the position; otherwise something like " for price[12]" is added. The
    // {bf: opened above is closed after this, so the position falls inside it too.
    if (obs != 0) {
        std::snprintf(buf, sizeof buf, " for %s[%d]", var_name(var), obs);
        spout21(buf);
    }
    spoutkdm("}\n");
    c_outlev = save;
    return -1;
}

}  // namespace dorir
