// The dialog-file parser: reads a dialog file (".dlg" along the ado path) and the include files
// (".idlg") it names, line by line through the do-file reader, into the parse context of
// dlgparse.h. A state machine of ten states takes the lines: the VERSION line, the top level
// (POSITION, DEFINE, the standard buttons, block headers), and the BEGIN ... END bodies of
// SCRIPT, LIST, PROGRAM and DIALOG blocks; the control lines go to dlgctrl.cpp.
#include "engine/dialog/dlgparse.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/base/textout.h"
#include "engine/data/checks.h"
#include "engine/dialog/dlgseam.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/dofile.h"
#include "engine/kernel/kernel.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Reads a dialog file into a dlgctxdf. dialog_wrk clears the context and runs parseloop, which
// takes lines from the file on top of the ctx->files stack and passes them to handle, where
// ctx->state picks the statement routine. A block head sets an odd state that waits for BEGIN, the
// next even state collects the body in open_block or open_dialog, and END moves the result into
// its vector and returns to state 2. The statement routines share the tokenizer, set anew for each
// line handled, and lastpos, which carries positions from one statement to the next and on into
// later files. A failure frees the whole resource except its two names.
dlgposdf lastpos = {0, 0, 0, 0};

// lastpos is never reset while the program runs; engine_reset() brings it back to 0 0 0 0.
static const resetter reset_here({lastpos});

// Looks the field up without adding it. An absent field gives a reference to one static empty
// string, so the result can be used without a test but does not tell "absent" from "empty".
const std::string& dlgctrldf::t(const char* field) const {
    static const std::string none;
    auto it = text.find(field);
    return it == text.end() ? none : it->second;
}

// An absent field reads as 0, the same as a stored 0.
double dlgctrldf::n(const char* field) const {
    auto it = num.find(field);
    return it == num.end() ? 0 : it->second;
}

// A message at error level, shown only under the debug setting.
static void debugmsg(const std::string& text) {
    if (!dorir_debug) return;
    keep lev(c_outlev, u8{LEV_ERROR});
    spout21(text.c_str());
    newline();
}

// ---- the resource -----------------------------------------------------------------------------

static void closefiles(dlgctxdf* ctx) {
    // Closes from the top of the stack down, so an include file goes before the file that named
    // it.
    while (!ctx->files.empty()) {
        dofclos(ctx->files.back());
        ctx->files.pop_back();
    }
}

// Empties what a parse collects but leaves the buttons, the open blocks, the line buffer and both
// names. dialog_wrk depends on this: it calls here first and opens ctx->filename afterwards.
void rsrc_zap(dlgctxdf* ctx) {
    ctx->dialogs.clear();
    ctx->scripts.clear();
    ctx->lists.clear();
    ctx->pgms.clear();
    std::memset(ctx->given, 0, sizeof ctx->given);
    closefiles(ctx);
    ctx->defines.clear();
}

void free_resource(dlgctxdf* ctx) {
    rsrc_zap(ctx);
    for (dlgrsrcbtndf& b : ctx->btn) b = dlgrsrcbtndf{};
    ctx->open_dialog = dlgdialogdf{};
    ctx->open_block = dlgblockdf{};
    // clear() alone would keep the memory; shrink_to_fit() asks for the line buffer's capacity to
    // be given back.
    ctx->line.clear();
    ctx->line.shrink_to_fit();
    ctx->filename.clear();
    ctx->objname.clear();
    ctx->state = 1;
}

// ---- values -----------------------------------------------------------------------------------

int version_number(const char* t) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const size_t n = std::strlen(t);
    const char* dot = std::strchr(t, '.');
    const size_t before = dot ? static_cast<size_t>(dot - t) : n;
    const size_t after = dot ? n - before - 1 : 0;
    // One or two digits are needed before the point and, when there is a point, one or two after
    // it: "9" and "9.05" pass, while "9.", ".5" and "100" give -1.
    if (before < 1 || before > 2 || (dot && (after < 1 || after > 2))) return -1;
    // dot is the first point, so a second one, as in "1.2.", fails the digit test here.
    for (size_t i = 0; i < n; i++)
        if (t + i != dot && !digit(t[i])) return -1;
    int whole = std::atoi(std::string(t, before).c_str());
    int frac = 0;
    if (dot) {
        // The digits after the point fill the last two places: X.Y is 0XY0, XY.ZW is XYZW.
        frac = after == 1 ? (dot[1] - '0') * 10 : (dot[1] - '0') * 10 + (dot[2] - '0');
    }
    // "9" gives 900, "9.05" gives 905, and both "10.1" and "10.10" give 1010.
    return whole * 100 + frac;
}

// Reads four tokens as x, y, width and height. pos and lastpos are written after all four are
// good, so a syntax error changes neither. ctx may be null, in which case no DEFINE names are
// replaced.
int getpos(dlgposdf* pos, const dlgctxdf* ctx) {
    i32 v[4];
    const i32 last[4] = {lastpos.x, lastpos.y, lastpos.w, lastpos.h};
    for (int i = 0; i < 4; i++) {
        std::string t = gettok(prsenum);
        if (ctx) {
            // The replacement comes before the tests below, so a DEFINE can stand for ".", "@" or
            // a signed offset as well as for a plain number. It is done once, not repeatedly.
            auto d = ctx->defines.find(t);
            if (d != ctx->defines.end()) t = d->second;
        }
        if (t == ".") {
            v[i] = DLG_DEFAULTPOS;
        } else if (t == "@") {
            // "@" repeats the value in the same place of the previous position: as third token it
            // gives the last width.
            v[i] = last[i];
        } else {
            int n;
            if (t.empty() || chkifint(t.c_str()) || cnvstoi(t.c_str(), &n)) return RC_SYNTAX;
            // A sign makes the number an offset from the previous position: with a last x of 100,
            // "+20" gives 120 and "-5" gives 95, while "20" is 20. The sum is formed in 64 bits so
            // that leaving the 32-bit range is noticed and refused.
            if (t[0] == '+' || t[0] == '-') {
                long long s = static_cast<long long>(last[i]) + n;
                if (s > INT32_MAX || s < INT32_MIN) return RC_SYNTAX;
                n = static_cast<int>(s);
            }
            v[i] = n;
        }
    }
    *pos = {v[0], v[1], v[2], v[3]};
    lastpos = *pos;
    return 0;
}

// ---- reading lines --------------------------------------------------------------------------

// Opens name.ext found along the ado path and makes it the current file.
static int openfile(dlgctxdf* ctx, const std::string& name, const char* ext) {
    std::string path;
    if (!srchado(name.c_str(), ext, 1, &path)) return RC_FILENOTFOUND;
    int rc = 0;
    dofiledf* r = dofopen(path.c_str(), &rc);
    // A null reader must not be reported as success, so 601 stands in when dofopen set no code.
    if (!r) return rc ? rc : 601;
    // getline reads from the back of this vector, so an include file is read from the next line
    // on, and the including file continues when it ends.
    ctx->files.push_back(r);
    ctx->eof = 0;
    return 0;
}

// One logical line of the current file into the line buffer; false when that file ended (it is
// then closed and the file below it becomes current).
static bool getline(dlgctxdf* ctx) {
    char* buf = ctx->line.data();
    u8 eof = 0;
    int n = rddofile(buf, ctx->files.back(), static_cast<int>(ctx->line.size()), 0, &eof);
    // The parser state is left as it is, so a block goes on in the including file where the
    // include file stopped.
    if (eof || n < 0) {
        dofclos(ctx->files.back());
        ctx->files.pop_back();
        ctx->eof = 1;
        return false;
    }
    if (dorir_debug) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21("- ");
        spout21(buf);
        newline();
    }
    return true;
}

// The rest of the line from the current token on, blanks at both ends removed.
static std::string restofline() {
    const char* p = lwheretok();
    if (!p) p = wheretok();
    std::string s = p;
    size_t a = s.find_first_not_of(' ');
    // A blank text has no first character to cut from, so it is answered before substr is reached.
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// Takes a token to find out, so it serves as the last check of a statement; a token it finds is
// gone.
static bool atend() { return gettok(prsestd)[0] == 0; }

// Options of the rest of the line through the command parser; only options are allowed.
static int optparse() {
    // Must run before optarg, which reads the options this parse has stored. The parser globals
    // are set up first, as parse() takes its settings from them.
    cmdinit_plus_byvar();
    opable = ABLE_REQUIRED;
    return parse();
}

static std::string optarg(const char* name, int min, int maxlen, int maxwords = 10000) {
    // The buffer starts zeroed, with one place more than maxlen for the closing null, so an option
    // that leaves it untouched yields an empty string.
    std::vector<char> buf(static_cast<size_t>(maxlen) + 1);
    findargn(name, min, buf.data(), maxlen + 1, maxwords);
    return buf.data();
}

// ---- statements ---------------------------------------------------------------------------

static int st_version(dlgctxdf* ctx, const std::string& w) {
    if (w != "VERSION") {
        debugmsg("VERSION must be set at top of dialog file");
        return RC_SYNTAX;
    }
    std::string t = gettok(prsenum);
    if (t.empty()) {
        debugmsg("VERSION statement missing version number");
        return RC_SYNTAX;
    }
    int v = version_number(t.c_str());
    // Accepts 1.00 to 10.10. The -1 of a malformed number also ends up here and gets the same
    // code.
    if (v < 100 || v > 1010) {
        debugmsg("VERSION " + t + " not supported");
        return 9;
    }
    bool any = false, mac = false;
    // UNIX and WINDOWS are valid names but do not set mac. "VERSION 10" and "VERSION 10 UNIX
    // MACINTOSH" are accepted, while "VERSION 10 UNIX" is refused below.
    for (std::string os = gettok(prsestd); !os.empty(); os = gettok(prsestd)) {
        if (os == "MACINTOSH")
            mac = true;
        else if (os != "UNIX" && os != "WINDOWS") {
            bigalert(ALERT_STOP, ("VERSION: " + os + " invalid operating system").c_str());
            return RC_SYNTAX;
        }
        any = true;
    }
    if (any && !mac) {
        bigalert(ALERT_STOP, "dialog not appropriate for current operating system");
        return RC_SYNTAX;
    }
    ctx->version = v;
    ctx->state = 2;
    return 0;
}

static int st_define(dlgctxdf* ctx) {
    std::string name = gettok(prsestd);
    if (name.empty() || name.size() > DLG_NAMELEN || chkname(name.c_str(), 0)) return RC_SYNTAX;
    std::string v = gettok(prsedlgnum);
    // At least three characters are needed, so "@xs" and "@xsi" mean "@xsize", while "@x" is the
    // horizontal position tested first.
    auto abbrev = [&](const char* full) { return v.size() >= 3 && std::strncmp(full, v.c_str(), v.size()) == 0; };
    if (v == "@x")
        v = std::to_string(lastpos.x);
    else if (v == "@y")
        v = std::to_string(lastpos.y);
    else if (v == "@cx" || abbrev("@xsize"))
        v = std::to_string(lastpos.w);
    else if (v == "@cy" || abbrev("@ysize"))
        v = std::to_string(lastpos.h);
    else if (auto d = ctx->defines.find(v); d != ctx->defines.end())
        v = d->second;
    // Tested before the store, so a line with extra words leaves the definitions alone.
    if (!atend()) return RC_NOTALLOWED;
    // The value is stored already replaced, so a later change of lastpos or of the name it came
    // from does not reach it. Defining a name again overwrites it. Whether the value is a usable
    // number shows when getpos meets it.
    ctx->defines[name] = v;
    return 0;
}

static int st_include(dlgctxdf* ctx) {
    // The count includes the dialog file itself, so DLG_MAXDEPTH limits all files open at once,
    // not just the include files. It also stops a file that includes itself.
    if (ctx->files.size() >= static_cast<size_t>(DLG_MAXDEPTH)) return error(RC_SYSLIMIT);
    std::string name = gettok(prsestd);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (name.size() > DLG_NAMELEN) return RC_SYNTAX;
    if (!atend()) return RC_NOTALLOWED;
    return openfile(ctx, name, "idlg");
}

// OK, SUBMIT, CANCEL, RESET, HELP, COPY name [, options].
static int st_button(dlgctxdf* ctx, int which) {
    struct btndflt {
        const char* label;
        const char* uaction;
        const char* target;
    };
    // The rows are picked by the index of the matching word in st_top's buttons array, so the two
    // must keep the same order.
    static const btndflt dflt[BTN_COUNT] = {
        {"OK", "command", "dorir"}, {"Cancel", "", ""},       {"Submit", "command", "dorir"},
        {"RESET", "_dlg_reset", ""}, {"HELP", "help contents", ""}, {"COPY", "command", "clipboard"},
    };
    // given[0] belongs to POSITION, which is why the buttons start at 1. A second statement for
    // the same button is refused.
    if (ctx->given[1 + which]) return RC_DEFINED;
    std::string name = gettok(prsestd);
    if (name.empty() || name.size() > DLG_NAMELEN || chkname(name.c_str(), 0)) return RC_SYNTAX;
    if (int rc = optparse()) return rc;
    dlgrsrcbtndf b;
    b.name = name;
    b.label = optarg("label", 1, 128);
    if (which == BTN_HELP) {
        std::string view = optarg("view", 4, DLG_ACTIONLEN);
        if (view.empty()) view = dflt[which].uaction;
        while (!view.empty() && view.back() == ' ') view.pop_back();
        // "help x" becomes "help x##|_new", while "help x##opts" already has its marker and
        // becomes "help x##opts|_new".
        const std::string suffix = view.find("##") != std::string::npos ? "|_new" : "##|_new";
        // A view text too long for its suffix is cut so that the suffix fits.
        if (view.size() + suffix.size() > static_cast<size_t>(DLG_ACTIONLEN))
            view.resize(DLG_ACTIONLEN - suffix.size());
        b.uaction = view + suffix;
    } else {
        b.uaction = optarg("uaction", 7, DLG_ACTIONLEN);
        b.target = optarg("target", 6, DLG_ACTIONLEN);
        if (b.uaction.empty()) b.uaction = dflt[which].uaction;
        if (b.target.empty()) b.target = dflt[which].target;
    }
    if (int rc = chkopt()) return rc;
    if (b.label.empty()) b.label = dflt[which].label;
    // Stored after the last check, so a rejected statement leaves the button and its flag unset.
    ctx->btn[which] = b;
    ctx->given[1 + which] = 1;
    return 0;
}

static int st_dialoghead(dlgctxdf* ctx) {
    if (ctx->dialogs.size() >= static_cast<size_t>(DLG_MAXDIALOGS)) return RC_SYSLIMIT_VALUES;
    std::string name = gettok(prsestd);
    if (name.empty() || name.size() > DLG_NAMELEN || chkname(name.c_str(), 0)) return RC_SYNTAX;
    if (int rc = optparse()) return rc;
    dlgdialogdf d;
    d.name = name;
    d.title = optarg("title", 2, 128);
    // "label" is an older-style second choice here: it is looked for when "title" gave nothing.
    if (d.title.empty()) d.title = optarg("label", 1, 128);
    d.tabtitle = optarg("tabtitle", 3, 128);
    if (int rc = chkopt()) return rc;
    // The dialog is kept aside in open_dialog and joins ctx->dialogs at its END, which is why the
    // limit above counts finished dialogs.
    ctx->open_dialog = std::move(d);
    ctx->state = 9;
    return 0;
}

// state is the odd "wait for BEGIN" state of the block kind; the body state is one higher. done is
// the vector the block will join, looked at here for its size.
static int st_blockhead(dlgctxdf* ctx, const std::vector<dlgblockdf>& done, int limit, u32 state) {
    if (done.size() >= static_cast<size_t>(limit)) return RC_SYSLIMIT_VALUES;
    std::string name = gettok(prsestd);
    if (name.empty() || name.size() > DLG_NAMELEN || chkname(name.c_str(), 0)) return RC_SYNTAX;
    if (!atend()) return RC_NOTALLOWED;
    ctx->open_block = dlgblockdf{name, {}};
    ctx->state = state;
    return 0;
}

static int st_top(dlgctxdf* ctx, const std::string& w) {
    static const char* const buttons[BTN_COUNT] = {"OK", "CANCEL", "SUBMIT", "RESET", "HELP", "COPY"};
    for (int i = 0; i < BTN_COUNT; i++)
        if (w == buttons[i]) return st_button(ctx, i);
    if (w == "POSITION") {
        if (ctx->given[0]) {
            debugmsg("POSITION already defined");
            return RC_DEFINED;
        }
        if (int rc = getpos(&ctx->position, ctx)) return rc;
        ctx->given[0] = 1;
        return 0;
    }
    if (w == "DEFINE") return st_define(ctx);
    if (w == "SYNCHRONOUS_ONLY") {
        ctx->synchronous_only = 1;
        return 0;
    }
    if (w == "MODAL") {
        ctx->modal = 1;
        return 0;
    }
    if (w == "INCLUDE") return st_include(ctx);
    if (w == "DIALOG") return st_dialoghead(ctx);
    if (w == "SCRIPT") return st_blockhead(ctx, ctx->scripts, DLG_MAXSCRIPTS, 3);
    if (w == "LIST") return st_blockhead(ctx, ctx->lists, DLG_MAXLISTS, 5);
    if (w == "PROGRAM") return st_blockhead(ctx, ctx->pgms, DLG_MAXPGMS, 7);
    return RC_SYNTAX;
}

// A LIST item without one pair of enclosing double quotes or compound quotes.
static std::string unquote_item(std::string s) {
    // The length test keeps a lone quote character, which is both front and back, from counting as
    // a pair.
    if (s.size() > 1 && s.front() == '"' && s.back() == '"')
        return s.substr(1, s.size() - 2);
    // Four characters are the least that hold both marks; with three, the same double quote would
    // serve for opening and closing.
    if (s.size() > 3 && s[0] == '`' && s[1] == '"' && s[s.size() - 2] == '"' && s.back() == '\'')
        return s.substr(2, s.size() - 4);
    return s;
}

// A line of a SCRIPT, LIST or PROGRAM body (states 4, 6, 8).
static int st_body(dlgctxdf* ctx, const std::string& w) {
    dlgblockdf& b = ctx->open_block;
    if (w == "END") {
        // The state tells which vector receives the block, so it has to be read before it goes
        // back to 2.
        std::vector<dlgblockdf>& to = ctx->state == 4 ? ctx->scripts : ctx->state == 6 ? ctx->lists : ctx->pgms;
        to.push_back(std::move(b));
        b = dlgblockdf{};
        ctx->state = 2;
        return 0;
    }
    // Include files work inside a PROGRAM body; in a SCRIPT or LIST body a line that starts with
    // INCLUDE is stored as text.
    if (ctx->state == 8 && w == "INCLUDE") return st_include(ctx);
    // w has been read already, but restofline starts at the current token, so the stored line
    // includes its first word.
    std::string text = restofline();
    size_t limit, most;
    if (ctx->state == 4) {
        limit = DLG_MAXACTIONS;
        most = DLG_ACTIONLEN;
    } else if (ctx->state == 6) {
        limit = DLG_MAXITEMS;
        most = DLG_ITEMLEN;
        text = unquote_item(text);
    } else {
        limit = DLG_MAXPLINES;
        most = DLG_PLINELEN;
    }
    // A block may hold exactly limit lines; the next one fails. The length is measured after
    // trimming and, for a LIST item, after the quotes are gone.
    if (b.lines.size() >= limit) return RC_SYSLIMIT_VALUES;
    if (text.size() > most) return RC_CMDTOOLONG;
    b.lines.push_back(std::move(text));
    return 0;
}

// A line of a DIALOG body (state 10).
static int st_dialogbody(dlgctxdf* ctx, const std::string& w) {
    dlgdialogdf& d = ctx->open_dialog;
    if (w == "END") {
        ctx->dialogs.push_back(std::move(d));
        d = dlgdialogdf{};
        ctx->state = 2;
        return 0;
    }
    if (w == "INCLUDE") return st_include(ctx);
    if (w == "DEFINE") return st_define(ctx);
    if (d.controls.size() >= static_cast<size_t>(DLG_MAXCONTROLS)) return RC_SYSLIMIT_VALUES;
    dlgctrldf c;
    // The control is built in a local and joins the dialog when its parse succeeded. w is not
    // handed over; the control parser gets its text through the tokenizer and ctx.
    if (int rc = parse_control_wrk(&c, ctx)) return rc;
    d.controls.push_back(std::move(c));
    return 0;
}

static int handle(dlgctxdf* ctx) {
    settok(ctx->line.data());
    const std::string w = gettok(prsestd);
    switch (ctx->state) {
    case 1: return st_version(ctx, w);
    case 2: return st_top(ctx, w);
    case 3:
    case 5:
    case 7:
    case 9:
        if (w != "BEGIN") return RC_SYNTAX;
        if (!atend()) return RC_NOTALLOWED;
        // Relies on each waiting state being followed by its body state: 3 to 4, 5 to 6, 7 to 8
        // and 9 to 10.
        ctx->state++;
        return 0;
    case 4:
    case 6:
    case 8: return st_body(ctx, w);
    default: return st_dialogbody(ctx, w);
    }
}

static int parseloop(dlgctxdf* ctx) {
    if (int rc = openfile(ctx, ctx->filename, "dlg")) return rc;
    for (;;) {
        // The stack is empty once the dialog file itself has ended. POSITION may stand anywhere at
        // the top level, so its absence can be established just here.
        if (ctx->files.empty()) {
            if (!ctx->given[0]) return required("position information");
            return 0;
        }
        // false means a file was closed, not that the parse is over; going round again tests the
        // stack and resumes the file below.
        if (!getline(ctx)) continue;
        const char* p = ctx->line.data();
        while (*p == ' ') p++;
        // Blank lines and lines starting with "*" are dropped before the state is looked at, so
        // they never become part of a SCRIPT, LIST or PROGRAM body either.
        if (*p == 0 || *p == '*') continue;
        if (int rc = handle(ctx)) return rc;
    }
}

// The caller sets filename and objname beforehand; the rest of what an earlier parse left is
// cleared, so a context can be used again.
int dialog_wrk(dlgctxdf* ctx) {
    rsrc_zap(ctx);
    ctx->open_dialog = dlgdialogdf{};
    ctx->open_block = dlgblockdf{};
    ctx->version = 0;
    ctx->position = {};
    for (dlgrsrcbtndf& b : ctx->btn) b = dlgrsrcbtndf{};
    try {
        ctx->line.assign(static_cast<size_t>(conslen) + 1, 0);
    } catch (const std::bad_alloc&) {
        return RC_NOMEM;
    }
    tokguard ts;
    ctx->state = 1;
    int rc;
    try {
        rc = parseloop(ctx);
    } catch (const std::bad_alloc&) {
        rc = RC_NOMEM;
    }
    // Reached on success, on an error code and after a failed allocation alike, so files still
    // open in the middle of an include are closed in each case.
    closefiles(ctx);
    ctx->defines.clear();
    // The tokenizer was set on ctx->line, so it goes back to the caller's text before
    // free_resource gives that buffer up.
    ts.restore();
    if (rc) {
        // free_resource clears the names too, so they are put back for the caller to know which
        // file failed.
        std::string f = ctx->filename, o = ctx->objname;
        free_resource(ctx);
        ctx->filename = f;
        ctx->objname = o;
    }
    return rc;
}

// ---- the debug listing ----------------------------------------------------------------------

static void line(const std::string& s) {
    spout21(s.c_str());
    newline();
}

// what is the block kind and count the caption for its number of lines, so one routine prints
// scripts, lists and programs.
static void dumpblocks(const char* what, const char* count, const std::vector<dlgblockdf>& blocks) {
    line(std::string("num") + what + "s: " + std::to_string(blocks.size()));
    for (size_t i = 0; i < blocks.size(); i++) {
        line(std::string(what) + " " + std::to_string(i) + ": " + blocks[i].name);
        line(std::string("    ") + count + std::to_string(blocks[i].lines.size()));
        line("    BEGIN");
        for (const std::string& l : blocks[i].lines) line("    " + l);
        line("    END");
        line("");
    }
}

// Prints a parsed resource through line() without changing it: position and version first, then
// the dialogs with their controls, then the three kinds of block in the order script, list, pgm.
void dump_resource(const dlgctxdf* ctx) {
    const dlgposdf& p = ctx->position;
    line("resource " + ctx->objname + ", from " + ctx->filename);
    char b[80];
    std::snprintf(b, sizeof b, "    position: %d %d %d %d", p.x, p.y, p.w, p.h);
    line(b);
    line("    defck: 0");
    line("    version: " + std::to_string(ctx->version));
    line("numdialogs: " + std::to_string(ctx->dialogs.size()));
    for (size_t i = 0; i < ctx->dialogs.size(); i++) {
        const dlgdialogdf& d = ctx->dialogs[i];
        line("dialog " + std::to_string(i) + ": " + d.name);
        line("    label:       " + d.title);
        line("    tabtitle: " + d.tabtitle);
        line("    numcontrols: " + std::to_string(d.controls.size()));
        for (const dlgctrldf& c : d.controls) dump_control(c);
        line("");
    }
    dumpblocks("script", "numactions: ", ctx->scripts);
    dumpblocks("list", "numitems: ", ctx->lists);
    dumpblocks("pgm", "numplines: ", ctx->pgms);
}

}  // namespace dorir
