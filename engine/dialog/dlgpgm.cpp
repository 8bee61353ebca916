// The interpreter of dialog programs: runs a PROGRAM block line by line, one statement a line,
// keeping the command being built, the options collected apart and the error state; resolves
// the objects statements name (plain names, or() and radio() groups); and runs conditional
// blocks. The statements that add text are in dlgput.cpp, the conditions in dlgifexp.cpp.
#include "engine/dialog/dlgpgm.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/rc.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clstype.h"
#include "engine/data/checks.h"
#include "engine/data/vartype.h"
#include "engine/dialog/dlgclass.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/dialog/dlgseam.h"
#include "engine/dialog/dlgtable.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

static const resetter reset_here({});

// Statement tokens: quoted strings whole, and these characters stand alone.
static const char prsepgm[] = " \\\"'`|&()[]{}";

std::string p_gettok() {
    // Scratch for one token; its text is copied out at once.
    static char b[PGM_CAPACITY + 1];
    gettoklong(b, prsepgm, 0);
    return b;
}

int p_geteol() { return p_gettok().empty() ? 0 : 9002; }

int pgmmsg(int rc, const std::string& text, bool always) {
    if (always || dorir_debug) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21(text.c_str());
        newline();
    }
    return rc;
}

// ---- objects ---------------------------------------------------------------------------------

// True when the member slot holds the number 1.
static bool isone(clskey slot) {
    cls_ptr_drill(&slot, nullptr, nullptr, nullptr);
    return slot && nodetype(slot) == CLS_DOUBLE && cls_get_num(slot) == 1;
}

int findobj(pgmctxdf* ctx, pgmobjdf* ref, const std::string& name, bool allow_valueless, bool quiet) {
    ref->name = name;
    // The objects a run names are looked up once; statements that run commands or messages may
    // change the dialog's objects, and forget what was found.
    auto hit = ctx->found.find(name);
    if (hit == ctx->found.end()) {
        clskey k = cls_keyofnm_findbelow(ctx->dialog, name.c_str());
        cls_ptr_drill(&k, nullptr, nullptr, nullptr);
        pgmctxdf::foundobjdf f{k, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
        if (k) {
            f.ctrltype = getctrltypefromkey(k);
            f.value = cls_keyofnm_inclass(k, "value");
            f.altvalue = cls_keyofnm_inclass(k, "altvalue");
            f.defaultval = cls_keyofnm_inclass(k, "defaultval");
            f.hidden = cls_keyofnm_inclass(k, "hidden");
            f.disabled = cls_keyofnm_inclass(k, "disabled");
        }
        hit = ctx->found.emplace(name, f).first;
    }
    const pgmctxdf::foundobjdf& f = hit->second;
    clskey k = f.key;
    if (!k) return quiet ? 9016 : pgmmsg(9016, "object " + name + " not found");
    ref->key = k;
    ref->ctrltype = f.ctrltype;
    ref->value = f.value;
    ref->altvalue = f.altvalue;
    ref->defaultval = f.defaultval;
    switch (ref->ctrltype) {
    case 1: case 4: case 11: case 15: case 17: ref->kind = OBJ_NUM; break;
    case 3: case 6: case 7: case 8: case 9: case 10: case 12: case 13: case 16: ref->kind = OBJ_STR; break;
    case 2: case 5: case 14: case 18: ref->kind = OBJ_VALUELESS; break;
    default: return pgmmsg(9013, "object " + name + " not of known type");
    }
    if (!allow_valueless && (ref->ctrltype == 2 || ref->ctrltype == 5 || ref->ctrltype == 14))
        return pgmmsg(9013, "object " + name + " unable to be used in this context");
    ref->disabled = isone(f.disabled);
    ref->inactive = ref->disabled || isone(f.hidden);
    return 0;
}

int verobjtype(const pgmobjdf& ref, int kind) {
    if (ref.kind == kind) return 0;
    return pgmmsg(9003, ref.name + " not type " + (kind == OBJ_STR ? "T_STR" : "T_NUM"));
}

std::string objsval(const pgmobjdf& ref) {
    const char* s = cls_get_str(ref.value);
    return s ? s : "";
}

double objzval(const pgmobjdf& ref) { return cls_get_num(ref.value); }

std::string objaltsval(const pgmobjdf& ref) {
    const char* s = cls_get_str(ref.altvalue);
    return s ? s : "";
}

bool isdefault(const pgmobjdf& ref) {
    clskey d = ref.defaultval;
    cls_ptr_drill(&d, nullptr, nullptr, nullptr);
    if (!d) return false;
    if (ref.kind == OBJ_STR) {
        const char* a = cls_get_str(d);
        return a && objsval(ref) == a;
    }
    if (ref.kind == OBJ_NUM) return nodetype(d) == CLS_DOUBLE && cls_get_num(d) == objzval(ref);
    return false;
}

// A name as statements write it: leading blanks and one leading "." dropped, trailing blanks
// removed, 1 to 169 characters.
static int cleanname(std::string* n) {
    size_t a = n->find_first_not_of(' ');
    *n = a == std::string::npos ? "" : n->substr(a);
    if (!n->empty() && (*n)[0] == '.') n->erase(0, 1);
    while (!n->empty() && n->back() == ' ') n->pop_back();
    if (n->empty()) return pgmmsg(9011, "name invalid (0 length)");
    if (n->size() > static_cast<size_t>(PGM_NAMELEN)) return pgmmsg(9010, "name |" + *n + "| too long");
    return 0;
}

static bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// or(a b ...): the first active object with a text that is not blank, else the last.
static int p_get_or(pgmctxdf* ctx, pgmobjdf* ref, bool quiet) {
    if (p_gettok() != "(") return RC_DLGPGMSYNTAX;
    pgmobjdf last;
    bool any = false;
    for (std::string t = p_gettok(); t != ")"; t = p_gettok()) {
        if (t.empty()) return RC_DLGPGMSYNTAX;
        if (int rc = cleanname(&t)) return rc;
        pgmobjdf o;
        if (int rc = findobj(ctx, &o, t, false, quiet)) return rc;
        if (!o.inactive && o.kind != OBJ_STR) return verobjtype(o, OBJ_STR);
        if (!any || !(!last.inactive && !blank(objsval(last)))) last = o;
        any = true;
    }
    if (!any) return RC_DLGPGMSYNTAX;
    *ref = last;
    return 0;
}

// radio(prefix a b ...): the first active member whose value is 1, else the last.
static int p_get_radio(pgmctxdf* ctx, pgmobjdf* ref, bool quiet) {
    if (p_gettok() != "(") return RC_DLGPGMSYNTAX;
    std::string prefix = p_gettok();
    if (prefix.empty() || prefix == ")") return RC_DLGPGMSYNTAX;
    pgmobjdf pick;
    bool any = false, chosen = false;
    for (std::string t = p_gettok(); t != ")"; t = p_gettok()) {
        if (t.empty()) return RC_DLGPGMSYNTAX;  // the line ended before ")"
        const std::string full = prefix + "." + t;
        if (full.size() > static_cast<size_t>(PGM_NAMELEN)) return RC_DLGPGMSYNTAX;
        pgmobjdf o;
        if (int rc = findobj(ctx, &o, full, false, quiet || ctx->lenientradio)) {
            if (ctx->lenientradio && rc == 9016) continue;
            return rc;
        }
        if (!o.inactive && o.kind != OBJ_NUM) return verobjtype(o, OBJ_NUM);
        if (!chosen) pick = o;
        if (!o.inactive && objzval(o) == 1) chosen = true;
        any = true;
    }
    if (!any) return 9016;
    *ref = pick;
    return 0;
}

int p_getobject(pgmctxdf* ctx, pgmobjdf* ref, bool quiet) {
    std::string t = p_gettok();
    if (t.empty()) return pgmmsg(9015, "nothing found where <ename> expected");
    if (t == "or") return p_get_or(ctx, ref, quiet);
    if (t == "radio") return p_get_radio(ctx, ref, quiet);
    if (int rc = cleanname(&t)) return rc;
    return findobj(ctx, ref, t, false, quiet);
}

// ---- running ---------------------------------------------------------------------------------

bool update_error(pgmctxdf* ctx, int c) {
    if (c == 0) {
        ctx->errobj.clear();
        return false;
    }
    if (ctx->rc == 0 || c > 8999) {
        ctx->rc = c == -1 ? 0 : c;
        ctx->recobj = ctx->errobj.substr(0, 171);
    } else if (c == -1) {
        ctx->rc = 0;
        ctx->recobj = ctx->errobj.substr(0, 171);
    }
    ctx->errobj.clear();
    return c > 8999 || c == -1 || (c > 0 && ctx->stoponerr);
}

// Line i of the program (empty when it is no string), at most 4,999 characters.
static std::string lineof(pgmctxdf* ctx, int i) {
    const char* s = cls_get_str(cls_arr_key(ctx->program, i));
    std::string l = s ? s : "";
    if (l.size() > 4999) l.resize(4999);
    return l;
}

// The first token of line i.
static std::string firsttok(pgmctxdf* ctx, int i, std::string* line) {
    *line = lineof(ctx, i);
    settok(line->c_str());
    return p_gettok();
}

// The lines of one branch up to its "}" line, each executed with executing.
static int branch(pgmctxdf* ctx, bool executing) {
    std::string line;
    for (;;) {
        if (++ctx->curline >= ctx->nlines) return pgmmsg(9009, "unexpected end-of-lines");
        if (firsttok(ctx, ctx->curline, &line) == "}") return 0;
        settok(line.c_str());
        int c = execute_line(ctx, executing);
        if (c == 0) continue;
        if (c == -1) return -1;
        if (ctx->blockrecorded) {
            // A nested block recorded its code already.
            return c;
        }
        if (update_error(ctx, c)) {
            ctx->blockrecorded = 1;
            return c;
        }
    }
}

// if condition { ... } [else { ... }]
static int c_if(pgmctxdf* ctx, bool executing) {
    bool result = false;
    int rc = c_if_ifexp_top(ctx, &result);
    if (rc) {
        if (!executing && rc == 9016)
            result = false;
        else
            return pgmmsg(RC_DLGPGMSYNTAX, "expression error");
    }
    if (p_gettok() != "{") return pgmmsg(RC_DLGPGMSYNTAX, "expression error");
    if (p_geteol()) return pgmmsg(9002, "program syntax error");
    const bool cond = executing && result;
    if (int c = branch(ctx, cond)) return c;
    if (ctx->curline + 1 < ctx->nlines) {
        std::string line;
        if (firsttok(ctx, ctx->curline + 1, &line) == "else") {
            ctx->curline++;
            if (p_gettok() != "{") return pgmmsg(RC_DLGPGMSYNTAX, "expression error");
            if (p_geteol()) return pgmmsg(9002, "program syntax error");
            return branch(ctx, executing && !result);
        }
    }
    return 0;
}

// clear [cmdstring|optstring|curstring]
static int c_clear(pgmctxdf* ctx) {
    const std::string w = p_gettok();
    if (p_geteol()) return pgmmsg(9002, "program syntax error");
    auto clearcmd = [&] {
        ctx->cmd.clear();
        ctx->xi = ctx->allowxi = 0;
    };
    if (w.empty()) {
        clearcmd();
        ctx->opt.clear();
    } else if (w == "cmdstring") {
        clearcmd();
    } else if (w == "optstring") {
        ctx->opt.clear();
    } else if (w == "curstring") {
        ctx->buf().clear();
        ctx->xi = ctx->allowxi = 0;
    } else {
        return pgmmsg(9002, "program syntax error");
    }
    return 0;
}

static int c_exit(pgmctxdf* ctx) {
    const std::string t = p_gettok();
    if (t.empty()) return -1;
    int n;
    if (chkifint(t.c_str()) || cnvstoi(t.c_str(), &n)) return pgmmsg(9002, "program syntax error");
    if (p_geteol()) return pgmmsg(9002, "program syntax error");
    return n == 0 ? -1 : n;
}

int p_each_active(pgmctxdf* ctx, const std::function<int(pgmobjdf&)>& f) {
    for (;;) {
        pgmobjdf o;
        int rc = p_getobject(ctx, &o, false);
        if (rc == 9015) return 0;
        if (rc) return rc;
        if (o.inactive) continue;
        if ((rc = f(o))) return rc;
    }
}

// require object ...: active string objects must not be empty.
static int c_require(pgmctxdf* ctx) {
    return p_each_active(ctx, [&](pgmobjdf& o) {
        if (o.kind == OBJ_VALUELESS) return pgmmsg(9013, "object " + o.name + " not of known type");
        if (o.kind == OBJ_STR && objsval(o).empty()) {
            ctx->errobj = o.name;
            return pgmmsg(RC_NOTALLOWED, "object is required");
        }
        return 0;
    });
}

static int c_stopbox(pgmctxdf* ctx) {
    if (!ctx->stoponerr) {
        settok("");
        return 0;
    }
    // The rest of the line is read by the stop box with the engine's standard tokens.
    int a = kv_dialog_stopbox(dialog_window(ctx->dialog), 0);
    if (a == 0) return 0;
    if (a == 1) return 9998;
    return 9002;
}

static int c_call(pgmctxdf* ctx) {
    std::string rest = wheretok();
    settok("");
    ctrlinfodf ci;
    ci_init(&ci);
    ci.rck = ctx->dialog;
    ci_resolve_wrk(&ci, 0);
    ctx->found.clear();
    return handle_message(&ci, rest.c_str()) ? 0 : 9997;
}

// close: the dialog's window goes as with its Cancel button; the object stays.
static int c_close(pgmctxdf* ctx) {
    rsrc_onwm_destroy(ctx->dialog);
    return 0;
}

// A statement that takes nothing more on its line.
static int alone(int rc) {
    if (p_geteol()) return pgmmsg(9002, "program syntax error");
    return rc;
}

int execute_line(pgmctxdf* ctx, bool executing) {
    ctx->blockrecorded = 0;
    if (dorir_debug) {
        keep lev(c_outlev, u8{LEV_TEXT});
        const char* l = c_ptr;
        spout21((">> " + std::string(l ? l : "")).c_str());
        newline();
    }
    const std::string t = p_gettok();
    if (!executing) return t == "if" ? c_if(ctx, false) : 0;
    if (t.empty() || t[0] == '*') return 0;
    if (t == "if") return c_if(ctx, true);
    if (t == "put") return c_put(ctx);
    if (t == "option") return c_option(ctx, false);
    if (t == "hoption") return c_option(ctx, true);
    if (t == "optionarg") return c_optionarg(ctx, false);
    if (t == "hoptionarg") return c_optionarg(ctx, true);
    if (t == "varlist") return c_varlist(ctx);
    if (t == "require") return c_require(ctx);
    if (t == "by") return c_by(ctx, false);
    if (t == "bysort") return c_by(ctx, true);
    if (t == "ifexp") return c_ifexp(ctx);
    if (t == "inrange") return c_inrange(ctx);
    if (t == "weight") return c_weight(ctx);
    if (t == "repfile") return c_repfile(ctx);
    if (t == "dorir") return c_dorir(ctx);
    if (t == "exit") return c_exit(ctx);
    if (t == "clear") return c_clear(ctx);
    if (t == "stopbox") return c_stopbox(ctx);
    if (t == "call") return c_call(ctx);
    if (t == "close") return c_close(ctx);
    if (t == "allowxi") {
        ctx->allowxi = 1;
        return alone(0);
    }
    if (t == "xi") {
        ctx->xi = 1;
        return alone(0);
    }
    if (t == "beginoptions") {
        if (ctx->inopt) return pgmmsg(9011, "beginoptions cannot be nested");
        ctx->inopt = true;
        return alone(0);
    }
    if (t == "endoptions") {
        if (!ctx->inopt) return pgmmsg(9012, "too many endoptions");
        ctx->inopt = false;
        return alone(0);
    }
    return pgmmsg(9001, "invalid cmd");
}

static int runguipgm_u(pgmctxdf* ctx) {
    clsarraydf* a = arrayof(ctx->program);
    ctx->nlines = a ? a->highest + 1 : 0;
    for (ctx->curline = 0; ctx->curline < ctx->nlines; ctx->curline++) {
        std::string line = lineof(ctx, ctx->curline);
        settok(line.c_str());
        int c = execute_line(ctx, true);
        const bool recorded = ctx->blockrecorded;
        ctx->blockrecorded = 0;
        if (recorded || update_error(ctx, c)) return ctx->rc;
    }
    ctx->inopt = false;
    if (ctx->xi) update_error(ctx, prefix_xi(ctx));
    if (!ctx->opt.empty()) update_error(ctx, suffix_options(ctx));
    while (!ctx->cmd.empty() && ctx->cmd.back() == ' ') ctx->cmd.pop_back();
    return ctx->rc;
}

int runguipgm(std::string* command, int size, clskey program, clskey dialog, int stoponerr, std::string* errobj,
              int alert) {
    pgmctxdf ctx;
    ctx.cap = size < PGM_CAPACITY ? size : PGM_CAPACITY;
    ctx.program = program;
    cls_ptr_drill(&ctx.program, nullptr, nullptr, nullptr);
    ctx.dialog = dialog;
    cls_ptr_drill(&ctx.dialog, nullptr, nullptr, nullptr);
    ctx.stoponerr = stoponerr ? 1 : 0;
    int rc;
    {
        tokguard ts;
        rc = runguipgm_u(&ctx);
    }
    *command = ctx.cmd;
    *errobj = ctx.recobj;
    if (rc && dorir_debug) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21(("error " + std::to_string(rc)).c_str());
        newline();
        spout21(("cmd was |" + mask_passwords(ctx.dialog, ctx.cmd) + "|").c_str());
        newline();
    }
    if (rc == RC_NOTALLOWED && alert) runguipgm_errorbox(ctx.dialog, ctx.recobj);
    return rc;
}

}  // namespace dorir
