// The command builder of dialog programs: the joining rule by which pieces enter the command
// (never two blanks between pieces, refused rather than cut at the capacity), quoting, the
// statements that turn control values into command text (option, optionarg, put, varlist, by,
// bysort, ifexp, inrange, weight, repfile), the final assembly ("xi:" prefix, options after a
// comma), the "dorir" statement that submits the command, and the error box of a run that
// stopped at an empty required field. A password field's value never reaches an echo, the
// history, a log or a debug line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/rc.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clstype.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/dialog/dlgpgm.h"
#include "engine/dialog/dlgseam.h"
#include "engine/files/fileio.h"
#include "engine/kernel/kernel.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Turns the values and states of a dialog's controls into command text kept in the run's context,
// then submits that text. The statement handlers read their operands from the tokenizer, resolve
// them through findobj or p_getobject, and pass each piece to addtocmd, which writes to cmd or opt
// as inopt selects. A piece that is refused ends the statement with its code, while pieces added
// earlier stay in the buffer. c_dorir joins the two buffers into one command before handing it
// over, and after a submission clears them together with the cached object slots.
static const resetter reset_here({});

// ---- joining ----------------------------------------------------------------------------------

int addtocmd(pgmctxdf* ctx, bool blank_before, const std::string& text, bool blank_after) {
    std::string& b = ctx->buf();
    // A piece that could not fit even an empty buffer gets 9004, with its leading blanks counted;
    // 9003 below is for a piece that is too long only together with what is there. Both tests come
    // before the first change to b, so a refused piece leaves the buffer as it was.
    if (text.size() >= static_cast<size_t>(ctx->cap))
        return pgmmsg(9004, "addtocmd: len=" + std::to_string(text.size()) + " >= pd->cmdlen=" + std::to_string(ctx->cap));
    bool sep = blank_before;
    // Blanks at the end of the buffer and at the start of the piece are not copied; they only ask
    // for one separator. With "regress " in the buffer and "  y x" added with blank_after, keep is
    // 7, from is 2 and len is 7 + 1 + 3 + 1 = 12, giving "regress y x ".
    size_t keep = b.size();
    while (keep > 0 && b[keep - 1] == ' ') keep--;
    if (keep < b.size()) sep = true;
    size_t from = text.find_first_not_of(' ');
    if (from == std::string::npos) from = text.size();
    if (from > 0) sep = true;
    // Nothing separates the first piece from the start of the buffer, so a command never begins
    // with a blank added here.
    const bool writesep = sep && keep > 0;
    const size_t len = keep + (writesep ? 1 : 0) + (text.size() - from) + (blank_after ? 1 : 0);
    // cap counts the terminator, so with a cap of 5000 the longest text accepted has 4999
    // characters.
    if (len >= static_cast<size_t>(ctx->cap)) return pgmmsg(9003, "resulting command too long");
    b.resize(keep);
    if (writesep) b += ' ';
    b.append(text, from, std::string::npos);
    if (blank_after) b += ' ';
    return 0;
}

// Text that contains a double quote gets compound quotes, since plain ones would end at the inner
// quote: say "hi" becomes `"say "hi""'.
std::string quotestr(const std::string& text) {
    if (text.find('"') != std::string::npos) return "`\"" + text + "\"'";
    return "\"" + text + "\"";
}

static std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

static bool blank(const std::string& s) { return trim(s).empty(); }

// A number in a display format (at most 80 characters), blanks at both ends removed.
static std::string fmtnum(const std::string& fmt, double x) {
    char b[81];
    safereforms(b, fmt.c_str(), x);
    return trim(b);
}

// Rebuilds the command behind the prefix, so "regress y i.g" becomes "xi: regress y i.g". inopt
// must be false on entry, because addtocmd writes to the buffer it selects. If the longer text
// does not fit, the old command is put back; the request in xi is cleared either way.
int prefix_xi(pgmctxdf* ctx) {
    const std::string old = ctx->cmd;
    ctx->cmd.clear();
    int rc = addtocmd(ctx, false, "xi:", false);
    if (!rc) rc = addtocmd(ctx, true, old, false);
    if (rc) ctx->cmd = old;
    ctx->xi = 0;
    return rc;
}

// The trailing blanks go first because addtocmd would turn them into a blank before the comma.
// "regress y x " with the options "level(90) " becomes "regress y x, level(90) ". inopt is
// switched off before the appends, or the comma would land in the options buffer.
int suffix_options(pgmctxdf* ctx) {
    const std::string opts = ctx->opt;
    while (!ctx->cmd.empty() && ctx->cmd.back() == ' ') ctx->cmd.pop_back();
    ctx->inopt = false;
    int rc = addtocmd(ctx, false, ",", true);
    if (!rc) rc = addtocmd(ctx, true, opts, false);
    return rc;
}

// ---- references -------------------------------------------------------------------------------

// The reference whose first token t was read already.
static int getobject_from(pgmctxdf* ctx, pgmobjdf* o, const std::string& t) {
    // The token goes back to the tokenizer so that p_getobject sees the reference from its first
    // word, which may open an or() or radio() group.
    pushtok(t.c_str());
    return p_getobject(ctx, o, false);
}

static int altmissing(pgmctxdf* ctx, const pgmobjdf& o) {
    ctx->errobj = o.name;
    return pgmmsg(9018, o.name + ": alt text not defined");
}

// option reference ... (hoption: hidden objects that are not disabled count too)
int c_option(pgmctxdf* ctx, bool hidden) {
    for (;;) {
        pgmobjdf o;
        int rc = p_getobject(ctx, &o, false);
        // 9015 is taken as the normal end of the list and gives success; other codes stop the
        // statement.
        if (rc == 9015) return 0;
        if (rc) return rc;
        if (int r = verobjtype(o, OBJ_NUM)) return r;
        // The state is tested before the alternate text, so an inactive control without one is no
        // error. The type check above applies to inactive controls too.
        if (hidden ? o.disabled : o.inactive) continue;
        const std::string alt = objaltsval(o);
        if (alt.empty()) return altmissing(ctx, o);
        // Only a value of exactly 1 counts as chosen, and the word NONE marks a choice that adds
        // nothing.
        if (objzval(o) == 1 && alt != "NONE")
            if (int r = addtocmd(ctx, true, alt, true)) return r;
    }
}

// An empty argument adds nothing, and is tested first so that a missing alternate text is reported
// only when the option would be written. With the alternate text "level" and the argument "90" the
// pieces join to "level(90) ".
static int c_optionarg_add(pgmctxdf* ctx, const pgmobjdf& o, const std::string& arg) {
    if (arg.empty()) return 0;
    const std::string alt = objaltsval(o);
    if (alt.empty()) return altmissing(ctx, o);
    if (int rc = addtocmd(ctx, true, alt, false)) return rc;
    if (int rc = addtocmd(ctx, false, "(", false)) return rc;
    if (int rc = addtocmd(ctx, false, arg, false)) return rc;
    return addtocmd(ctx, false, ")", true);
}

// optionarg [/hidedefault] [/asis|/quoted|/oquoted|%fmt] reference ...
int c_optionarg(pgmctxdf* ctx, bool hidden) {
    enum { NONE, ASIS, QUOTED, OQUOTED, FORMAT };
    int mode = NONE;
    bool hidedefault = false;
    std::string fmt;
    for (;;) {
        const std::string t = p_gettok();
        if (t.empty()) return 0;
        if (t[0] == '/') {
            if (t == "/hidedefault") {
                hidedefault = true;
                continue;
            }
            // /hidedefault may be combined with one other prefix or format, but two of the others
            // may not meet before the same reference: "/asis /quoted f" gives 9019 and "/quoted
            // %9.2f f" gives 9021.
            if (mode != NONE) return pgmmsg(9019, "multiple /prefixes on -optionarg- not allowed");
            if (t == "/asis")
                mode = ASIS;
            else if (t == "/quoted")
                mode = QUOTED;
            else if (t == "/oquoted")
                mode = OQUOTED;
            else
                return pgmmsg(9020, "invalid /prefix " + t);
            continue;
        }
        if (t[0] == '%') {
            if (mode != NONE) return pgmmsg(9021, "%fmt following /prefix or %fmt not allowed");
            if (chkfmt(t.c_str(), 10, nullptr)) return pgmmsg(9014, "bad %fmt");
            mode = FORMAT;
            fmt = t;
            continue;
        }
        pgmobjdf o;
        if (int rc = getobject_from(ctx, &o, t)) return rc;
        if (mode == ASIS || mode == QUOTED || mode == OQUOTED)
            if (int rc = verobjtype(o, OBJ_STR)) return rc;
        if (mode == FORMAT)
            if (int rc = verobjtype(o, OBJ_NUM)) return rc;
        // A skipped reference has already passed its type check, and it still reaches the resets
        // at the end of the loop, so its prefixes do not carry over to the next one.
        const bool skip = (hidden ? o.disabled : o.inactive) || (hidedefault && isdefault(o));
        std::string arg;
        if (!skip) {
            if (o.kind == OBJ_NUM) {
                arg = fmtnum(mode == FORMAT ? fmt : "%9.0g", objzval(o));
            } else if (o.kind == OBJ_STR) {
                const std::string v = objsval(o);
                // Under /quoted an empty string becomes a pair of quotes, which is not empty, so
                // the option is still written. Under /oquoted, /asis or no prefix an empty string
                // stays empty and the option is left out. /oquoted quotes only a value with a
                // blank or a double quote in it: my file is quoted, auto is not.
                if (mode == QUOTED || (mode == OQUOTED && v.find_first_of("\" ") != std::string::npos))
                    arg = quotestr(v);
                else
                    arg = trim(v);
            }
            // Tested here so that an argument that can never fit is refused before the option's
            // name and opening parenthesis enter the buffer.
            if (arg.size() >= static_cast<size_t>(ctx->cap))
                return pgmmsg(9004, "addtocmd: len=" + std::to_string(arg.size()) + " >= pd->cmdlen=" + std::to_string(ctx->cap));
            if (int rc = c_optionarg_add(ctx, o, arg)) return rc;
        }
        // Prefixes and formats hold for one reference only.
        mode = NONE;
        hidedefault = false;
        fmt.clear();
    }
}

// put items: literal texts, formats, /on, /hidden, /program and references, in order.
int c_put(pgmctxdf* ctx) {
    // The line is read twice. The first pass only checks, and ends the statement with nothing
    // added when it meets an inactive reference that /hidden does not excuse; the second appends.
    // Without the first pass, literals ahead of a hidden control would already be in the command.
    tokposdf start;
    stattok(&start);
    bool hiddenok = false;
    for (std::string t = p_gettok(); !t.empty(); t = p_gettok()) {
        if (t[0] == '"') continue;
        if (t[0] == '%') {
            if (chkfmt(t.c_str(), 10, nullptr)) return pgmmsg(9014, "bad %fmt");
            continue;
        }
        if (t[0] == '/') {
            if (t == "/hidden") {
                hiddenok = true;
            } else if (t == "/program") {
                // The name is consumed here so that the loop does not look it up as an object; the
                // program itself runs in the second pass.
                const std::string n = p_gettok();
                if (n.empty() || chkname(n.c_str(), 0)) return pgmmsg(9010, "/program " + n + " invalid name");
            } else if (t != "/on") {
                return pgmmsg(9017, t + ": invalid /cmd", true);
            }
            continue;
        }
        pgmobjdf o;
        if (int rc = findobj(ctx, &o, t, true, false)) return rc;
        // /hidden excuses the next reference only, whether that one is hidden or disabled.
        // Literals and formats in between do not use it up.
        if (o.inactive && !hiddenok) return 0;
        hiddenok = false;
    }
    resettok(&start);
    std::string fmt;
    for (std::string t = p_gettok(); !t.empty(); t = p_gettok()) {
        if (t[0] == '"') {
            // The leading quote, which tells a literal from a name, is dropped.
            if (int rc = addtocmd(ctx, false, t.substr(1), false)) return rc;
            continue;
        }
        if (t[0] == '%') {
            fmt = t;
            continue;
        }
        if (t == "/hidden") continue;
        if (t == "/program") {
            std::string built, err;
            // What the program built is appended even when it ended with a code, and that code is
            // returned afterwards with the object it blames. The cached slots are dropped because
            // the program may have changed the dialog.
            int rc = run_program(ctx->dialog, p_gettok().c_str(), &built, &err);
            ctx->found.clear();
            if (int r = addtocmd(ctx, false, built, false)) return r;
            if (rc) {
                ctx->errobj = err;
                return rc;
            }
            continue;
        }
        const bool on = t == "/on";
        pgmobjdf o;
        if (int rc = findobj(ctx, &o, on ? p_gettok() : t, true, false)) return rc;
        if (on) {
            if (int rc = verobjtype(o, OBJ_NUM)) return rc;
            const std::string alt = objaltsval(o);
            if (alt.empty()) return altmissing(ctx, o);
            if (objzval(o) == 1)
                if (int rc = addtocmd(ctx, false, alt, false)) return rc;
            continue;
        }
        int rc = 0;
        // A valueless object matches neither branch and adds nothing, though it still counts in
        // the first pass when it is inactive.
        if (o.kind == OBJ_STR)
            rc = addtocmd(ctx, false, objsval(o), false);
        else if (o.kind == OBJ_NUM)
            rc = addtocmd(ctx, false, fmtnum(fmt.empty() ? "%10.0g" : fmt, objzval(o)), false);
        // A format serves the next plain reference only: in "%5.2f a b" with numeric objects, a is
        // written with %5.2f and b with %10.0g.
        fmt.clear();
        if (rc) return rc;
    }
    return 0;
}

// varlist [ [ ] reference [ ] ] ...: required or, in brackets, optional variable lists.
int c_varlist(pgmctxdf* ctx) {
    // A reference of the wrong type, or a required one that is inactive, does not stop the loop:
    // later lists are still added, and the last such code is returned at the end. An empty
    // required field stops at once.
    int remembered = 0;
    for (std::string t = p_gettok(); !t.empty(); t = p_gettok()) {
        const bool optional = t == "[";
        pgmobjdf o;
        int rc = optional ? p_getobject(ctx, &o, false) : getobject_from(ctx, &o, t);
        if (rc) return rc;
        if (optional && p_gettok() != "]") return pgmmsg(9005, "missing ] in varlist");
        if (o.kind != OBJ_STR) {
            remembered = pgmmsg(9006, "Non T_STR object in varlist");
            ctx->errobj = o.name;
            continue;
        }
        if (o.inactive) {
            if (!optional) {
                remembered = pgmmsg(RC_REQUIRED, "hidden object not optional in varlist");
                ctx->errobj = o.name;
            }
            continue;
        }
        const std::string v = objsval(o);
        if (blank(v)) {
            if (optional) continue;
            ctx->errobj = o.name;
            return pgmmsg(RC_NOTALLOWED, "object not optional in varlist");
        }
        if (ctx->allowxi) {
            // The list is split with the same tokenizer that is reading the statement, so the
            // guard has to keep the statement's position for the next p_gettok. A word such as
            // "i.group" only sets the flag; the prefix is added when the command is assembled.
            tokguard ts;
            settok(v.c_str());
            for (std::string w = gettok(prsestd2); !w.empty(); w = gettok(prsestd2))
                if (w.compare(0, 2, "i.") == 0) ctx->xi = 1;
        }
        if (int r = addtocmd(ctx, true, v, true)) return r;
    }
    return remembered;
}

// by object / bysort object
int c_by(pgmctxdf* ctx, bool sort) {
    pgmobjdf o;
    if (int rc = p_getobject(ctx, &o, false)) return rc;
    if (int rc = verobjtype(o, OBJ_STR)) return rc;
    const std::string v = trim(objsval(o));
    // Without a usable value not even the word "by" is written.
    if (o.inactive || v.empty()) return 0;
    if (int rc = addtocmd(ctx, true, "by", true)) return rc;
    if (int rc = addtocmd(ctx, true, v, false)) return rc;
    if (sort)
        if (int rc = addtocmd(ctx, false, ", sort", true)) return rc;
    // For the value "g" the plain form gives "by g: " and the sorted form "by g, sort : ".
    return addtocmd(ctx, sort, ":", true);
}

int c_ifexp(pgmctxdf* ctx) {
    pgmobjdf o;
    if (int rc = p_getobject(ctx, &o, false)) return rc;
    if (int rc = verobjtype(o, OBJ_STR)) return rc;
    const std::string v = trim(objsval(o));
    if (o.inactive || v.empty()) return 0;
    if (int rc = addtocmd(ctx, true, "if", true)) return rc;
    return addtocmd(ctx, true, v, true);
}

int c_inrange(pgmctxdf* ctx) {
    double v[2];
    for (double& x : v) {
        pgmobjdf o;
        if (int rc = p_getobject(ctx, &o, false)) return rc;
        if (o.kind != OBJ_NUM) {
            ctx->errobj = o.name;
            return pgmmsg(9007, "inrange control not T_NUM");
        }
        x = objzval(o);
        // The limits are those of int, which keeps the casts below defined. An inactive control is
        // exempt and becomes missing, so from here on a missing value can only mean an inactive
        // control.
        if (!o.inactive && (ismissing(x) || x < -2147483648.0 || x > 2147483647.0))
            return pgmmsg(200, "invalid value in inrange control");
        if (o.inactive) x = misval;
    }
    double first = v[0], last = v[1];
    if (ismissing(first) && ismissing(last)) return 0;
    // A range over all observations adds nothing. Otherwise 5 and 20 give "in 5/20", 5 and 5 give
    // "in 5", and an inactive first control with 20 in the second gives "in 20". The move of last
    // into first must come before the formatting, which relies on first being present.
    if (first == 1 && last == nobs) return 0;
    if (ismissing(first)) {
        first = last;
        last = misval;
    }
    if (first == last) last = misval;
    char b[64];
    if (ismissing(last))
        std::snprintf(b, sizeof b, "in %d", static_cast<int>(first));
    else
        std::snprintf(b, sizeof b, "in %d/%d", static_cast<int>(first), static_cast<int>(last));
    return addtocmd(ctx, true, b, true);
}

// weight reference object: the reference's altvalue is the weight word.
int c_weight(pgmctxdf* ctx) {
    pgmobjdf kind, expr;
    int rc;
    {
        // The block ends the leniency before the second reference is read, so it covers the weight
        // choice only.
        keep lenient(ctx->lenientradio, u8{1});
        rc = p_getobject(ctx, &kind, false);
    }
    if (rc) return rc;
    if ((rc = p_getobject(ctx, &expr, false))) return rc;
    if ((rc = verobjtype(expr, OBJ_STR))) return rc;
    if (kind.inactive || expr.inactive) return 0;
    // The word NONE or a blank one means no weight. With the word "fweight" and the value "pop"
    // the result is "[fweight=pop] ".
    const std::string word = objaltsval(kind);
    if (word == "NONE" || blank(word)) return 0;
    if ((rc = addtocmd(ctx, true, "[", false))) return rc;
    if ((rc = addtocmd(ctx, false, word, false))) return rc;
    if ((rc = addtocmd(ctx, false, "=", false))) return rc;
    if ((rc = addtocmd(ctx, false, objsval(expr), false))) return rc;
    return addtocmd(ctx, false, "]", true);
}

// repfile object ...: asks before a file named by a control is replaced.
int c_repfile(pgmctxdf* ctx) {
    return p_each_active(ctx, [&](pgmobjdf& o) {
        if (o.kind != OBJ_STR) {
            ctx->errobj = o.name;
            return pgmmsg(9006, "Non T_STR object in repfile");
        }
        std::string name = objsval(o);
        if (name.empty()) return 0;
        if (name.size() > 498) name.resize(498);
        // A name that has a dot is looked for as it stands. Otherwise the control's defext is
        // added, so "auto" with ".dta" is looked for as "auto.dta". If that would pass 498
        // characters the bare name is used, and a missing defext is only reported, without
        // stopping the statement.
        if (name.find('.') == std::string::npos) {
            const char* ext = cls_get_str(cls_keyofnm_inclass(o.key, "defext"));
            // A browse control's extension comes with its dot (".xml"): the file looked for is
            // the one the command will write, not one with two dots.
            if (ext && *ext == '.') ext++;
            if (ext && name.size() + 1 + std::strlen(ext) <= 498)
                name += std::string(".") + ext;
            else if (!ext)
                pgmmsg(0, "object " + o.name + ".defext not found");
        }
        // A file on this machine, looked for quietly: a name not there is no question.
        const int fd = kv_open2(name.c_str(), KV_NOMSG);
        if (fd < 0) return 0;
        kv_close(fd);
        // For a question 0 is the Yes answer; any other stops the statement with 9022.
        if (bigalert(ALERT_ASK, (name + " already exists.").c_str(), "Do you want to replace it?") != 0)
            return pgmmsg(9022, "file already exists");
        return 0;
    });
}

// ---- passwords ----------------------------------------------------------------------------------

// The values of the dialog's password fields that are not empty.
static std::vector<std::string> passwords(clskey dialog) {
    // Only edit controls directly inside the dialog's pages are looked at. Empty values must stay
    // out: an empty text is found at every position, so the loop in mask_passwords would never
    // end.
    std::vector<std::string> out;
    each_object_member(dialog, [&](const std::string&, clskey page) {
        if (classnameof(page) != "d_dialog") return true;
        each_object_member(page, [&](const std::string&, clskey ctl) {
            const std::string v = get_text(ctl, "value");
            if (classnameof(ctl) == "d_edit" && get_num(ctl, "password") == 1 && !v.empty()) out.push_back(v);
            return true;
        });
        return true;
    });
    return out;
}

std::string mask_passwords(clskey dialog, const std::string& command) {
    std::string s = command;
    // The mask has a fixed length, so it does not show how long the value is. The search resumes 8
    // characters on, behind the mask just written, so a value made of asterisks is not found again
    // inside it.
    for (const std::string& p : passwords(dialog))
        for (size_t at = s.find(p); at != std::string::npos; at = s.find(p, at + 8)) s.replace(at, p.size(), "********");
    return s;
}

// A value counts wherever it occurs in the text, even inside an ordinary word: with the password
// "a", the command "tab x" is treated as holding it.
static bool holds_password(clskey dialog, const std::string& command) { return mask_passwords(dialog, command) != command; }

// ---- submitting ---------------------------------------------------------------------------------

static void assemble(pgmctxdf* ctx) {
    // Both helpers append through addtocmd, so the command buffer has to be selected first.
    ctx->inopt = false;
    if (ctx->xi) prefix_xi(ctx);
    if (!ctx->opt.empty()) suffix_options(ctx);
    while (!ctx->cmd.empty() && ctx->cmd.back() == ' ') ctx->cmd.pop_back();
}

static void submitted(pgmctxdf* ctx) {
    // The command may have changed the dialog, so the cached slots must be looked up afresh. The
    // rest is cleared so that a further command in the same program starts from empty buffers.
    ctx->found.clear();
    ctx->cmd.clear();
    ctx->opt.clear();
    ctx->xi = ctx->allowxi = 0;
    ctx->inopt = false;
}

static int busy() {
    bigalert(ALERT_STOP, "Dorir is busy and cannot perform the action you requested.",
             "Wait until Dorir has completed the current command",
             "and make sure all \"more\" conditions have been cleared.");
    return 9023;
}

// The command as typed in the Command window; one that holds a password runs unseen instead
// (no echo, no history, no log).
static void submit_typed(pgmctxdf* ctx) {
    if (holds_password(ctx->dialog, ctx->cmd)) {
        kv_exec_cmd_secret(ctx->cmd.c_str());
        return;
    }
    // The text has to be placed first, because execute_dorir_command submits whatever the Command
    // window holds.
    write_to_cwindow(ctx->cmd.c_str());
    execute_dorir_command();
}

// Runs the command at once; 9023 when the engine is busy.
static int submit_now(pgmctxdf* ctx) {
    kv_setBusyCursor(1);
    int rc = 0;
    const bool ran = kv_exec_cmd_blocking(ctx->cmd.c_str(), &rc, 0) != 0;
    kv_setBusyCursor(0);
    if (!ran) return busy();
    // The command's own code is only stored for _rc and is not returned, so a command that fails
    // does not stop the program here.
    ctx->lastrc = static_cast<u32>(rc);
    return 0;
}

int c_dorir(pgmctxdf* ctx) {
    clskey ver = cls_keyofnm_inclass(ctx->dialog, "_dlg_version");
    cls_ptr_drill(&ver, nullptr, nullptr, nullptr);
    if (!ver) return pgmmsg(RC_NOTFOUND, "c_dorir did not get version key");
    const std::string w1 = p_gettok();
    // The version decides which syntax the rest of the line is read with. In the older one
    // "hidden" runs the command at once, and any other word, or none, submits it as typed.
    if (cls_get_num(ver) < 1000) {
        // The older form: one optional word, "hidden" or anything else.
        if (p_geteol()) return 9002;
        assemble(ctx);
        if (w1 == "hidden") {
            if (dorir_busy) return busy();
            if (int rc = submit_now(ctx)) return rc;
        } else {
            submit_typed(ctx);
        }
        submitted(ctx);
        return 0;
    }
    // No word means TYPED, "hidden" alone or with "immediate" means NOW, and "hidden queue" means
    // QUEUE. All words are checked before the command is assembled, so a bad modifier leaves both
    // buffers untouched.
    enum { TYPED, QUEUE, NOW } how = TYPED;
    if (!w1.empty()) {
        if (w1 != "hidden") return pgmmsg(9002, "dorir; " + w1 + " invalid modifier", true);
        const std::string w2 = p_gettok();
        if (w2.empty() || w2 == "immediate")
            how = NOW;
        else if (w2 == "queue")
            how = QUEUE;
        else
            return pgmmsg(9002, "dorir hidden; " + w2 + " invalid modifier", true);
        if (const std::string w3 = p_gettok(); !w3.empty())
            return pgmmsg(9002, "dorir hidden; " + w3 + " invalid modifier", true);
    }
    assemble(ctx);
    if (how == TYPED) {
        submit_typed(ctx);
    } else if (how == QUEUE) {
        // A queued command leaves lastrc alone, so _rc keeps the code of the last command run at
        // once.
        if (holds_password(ctx->dialog, ctx->cmd))
            kv_exec_cmd_secret(ctx->cmd.c_str());
        else
            kv_exec_cmd(ctx->cmd.c_str(), 0);
    } else if (int rc = submit_now(ctx)) {
        return rc;
    }
    submitted(ctx);
    return 0;
}

// ---- the error box --------------------------------------------------------------------------------

void runguipgm_errorbox(clskey dialog, const std::string& errobj) {
    constexpr size_t BOXMAX = 1183;  // characters of the box's text
    std::string msg;
    const char* sep = "\n";
    void* w = dialog_window(dialog);
    // A dialog without a window, or a backend without the hook, counts as not being in front, and
    // the text then opens by naming the dialog to return to.
    const bool key = w && dlgseam.is_key_window && dlgseam.is_key_window(w);
    if (!key) {
        const std::string title = kv_dlg_getTitle(dialog).substr(0, 129);
        msg = std::string("An error exists on") + (title.empty() ? " another" : " the \"" + title + "\"") +
              " dialog. Return to that dialog and resolve the issue before proceeding.\n\nDetails:  ";
        sep = " ";
    }
    std::string tab;
    const std::string text = get_errtxt(dialog, errobj.c_str(), &tab);
    clsarraydf* tabs = arrayof(cls_keyofnm_inclass(dialog, "_dlg_tablist"));
    // highest is an index from 0, so 0 means a single tab, which need not be named.
    const bool onetab = tabs && tabs->highest == 0;
    const std::string tabphrase = "On the \"" + tab.substr(0, 129) + "\" tab,";
    if (!text.empty()) {
        if (!tab.empty() && !onetab) msg += tabphrase;
        // The introduction ends in a blank and needs no separator, but the tab phrase does. In a
        // key window with several tabs, the tab "Main" and the text "Variable" give: On the "Main"
        // tab, then a new line, then "Variable" must be filled in.
        if (!msg.empty() && msg.back() != ' ') msg += sep;
        msg += "\"" + text + "\" must be filled in.";
    } else if (!tab.empty()) {
        msg = tabphrase + sep + "a required field is not filled in";
    } else {
        msg = "A required field is not filled in";
    }
    if (msg.size() > BOXMAX) msg.resize(BOXMAX);
    bigalert(ALERT_STOP, msg.c_str());
}

}  // namespace dorir
