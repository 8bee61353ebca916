// The class commands: lines beginning with "." (class expressions, assignments, top-level
// declarations), "_cls" with its subcommands or a block of them, "class" (a definition with its
// body and superclasses, or a subcommand) and "class exit" in class programs; the changes they
// make are logged through cls_logline (engine/classes/clsapi.h). The class system's hooks into
// the kernel (clshooks.h) are engine/kernel/clskernel.cpp.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsdecl.h"
#include "engine/classes/clsexpr.h"
#include "engine/classes/clshooks.h"
#include "engine/classes/clsinspect.h"
#include "engine/classes/clspath.h"
#include "engine/classes/clspgm.h"
#include "engine/classes/clstype.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/expr/expr.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/program.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Three entries share one set of parsers: cls and stclass hand a single subcommand to
// parse_command, cls_clscmd hands a dotted line to cls_clscmd_line, and a block in braces goes
// through parse_compound, which runs its lines as commands or, for a class body, as declarations.
// They all work on the kernel's one tokenizer, so its position is saved, or the text copied,
// before a call that moves it. While procflg is 0 lines are read but not carried out, which is how
// an unwanted body is passed over. A value posted by exit is cleared by cls but survives stclass,
// so the caller of a class program can fetch it.
int cls_clscmd_line(const char* line);
static int parse_command();

// ---- class exit -----------------------------------------------------------------------------------------

static int wrongcontext() {
    return errret("command -class exit- can only be used in a class program\n", RC_SYNTAX);
}

// Posts the value of an exit clause that is not a class expression. The form is chosen by the
// first character: a quote, a brace for an array initializer, or else an expression whose result
// is posted as text or as a number.
static int cexitcmd_u(const char* p) {
    if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
        const char *start, *end, *rest;
        if (int rc = parse_quoted_string(p, &start, &end, &rest)) return rc;
        const char* r = rest;
        while (*r == ' ') r++;
        // Only a string that stands alone is posted as it is. With more after it, as in "a" + "b",
        // control falls through and the whole clause is evaluated from p again.
        if (!*r) return clsrtn_post_s(start, end) ? error(RC_STOREMEM) : 0;
    }
    if (*p == '{') {
        settok(p);
        clskey k;
        if (int rc = cls_array_initializer(&k)) return rc;
        clsrtn_post_ckey(k);
        return 0;
    }
    settok(p);
    bool istext = false;
    std::string text;
    double num = 0;
    if (int rc = cls_evalclause(&istext, &text, &num)) return rc;
    if (istext) {
        clsrtn_clear();
        return clsrtn_post_s(text.c_str(), text.c_str() + text.size()) ? error(RC_STOREMEM) : 0;
    }
    clsrtn_post_z(num);
    return 0;
}

static int cexitcmd() {
    if (!runprog || !sys_is_cls) return wrongcontext();
    // Cleared before the clause is read, so a bare exit returns nothing rather than a value left
    // by an earlier call.
    clsrtn_clear();
    const char* p = wheretok();
    while (*p == ' ') p++;
    if (*p) {
        // A dot starts a class expression unless a digit follows: .x.y goes to cls_runcmd, while
        // .5 is a number and goes to cexitcmd_u.
        if (p[0] == '.' && !std::isdigit(static_cast<unsigned char>(p[1]))) {
            const std::string expr = p;
            clsvaldf v;
            if (int rc = cls_runcmd(expr.c_str(), &v)) return rc;
            if (v.key) {
                clsrtn_post_ckey(v.key);
            } else if (v.istext) {
                if (clsrtn_post_s(v.text.c_str(), v.text.c_str() + v.text.size())) return error(RC_CLSFAILURE);
            } else {
                clsrtn_post_z(v.num);
            }
        } else {
            const std::string text = p;
            if (int rc = cexitcmd_u(text.c_str())) return rc;
        }
    }
    // Set only once the value is posted; an error above returns without ending the program this
    // way. parse_compound tests the flag after each line and leaves its block.
    exitflg = 1;
    return 0;
}

// ---- the subcommands ----------------------------------------------------------------------------------

static int cmd_free() {
    // Takes names until the line is used up. The first name that fails ends the loop, and those
    // before it stay unlinked.
    for (;;) {
        std::string w = gettok(prseclsvar);
        if (w.empty()) return 0;
        if (w == "context" || w == "_all") {
            cls_discard();
            continue;
        }
        size_t dots = 0;
        while (dots < w.size() && w[dots] == '.') dots++;
        if (int rc = cls_unlink_name(w.c_str() + dots, 1)) return rc;
    }
}

static int cmd_set() {
    std::string w = gettok(prsestd);
    if (w.empty()) return 0;
    auto notsub = [](const std::string& word) {
        return errret((word + " is not a class subcommand of \"set\"\n").c_str(), RC_SYNTAX);
    };
    if (!cmdcmp(w.c_str(), "logging", 3)) return notsub(w);
    std::string v = gettok(prsestd);
    if (v == "on")
        stlog_level = 1;
    else if (cmdcmp(v.c_str(), "off", 3))
        stlog_level = 0;
    else if (cmdcmp(v.c_str(), "allon", 3))
        stlog_level = 2;
    else
        return notsub(v);
    return 0;
}

// r(name) := the name of member i of the active object from "classmv[i]", "instancemv[i]" or
// "dynamicmv[i]" at the tokenizer.
static int cls_namefrom_clsarr() {
    // Parses by hand a word, an index in brackets and nothing more, with spaces allowed between
    // the parts. For "instancemv[ 3 ]", which becomes 1, n is 10 and i is 3, so r(name) is set
    // from cls_membername(1, 3).
    const char* p = wheretok();
    while (*p == ' ') p++;
    if (!*p) return error(RC_CLSNAMENOTFOUND);
    if (!active_class_key) return error(RC_CLSKEYNOTFOUND);
    const char* words[] = {"classmv", "instancemv", "dynamicmv"};
    int which = -1;
    size_t n = 0;
    for (int i = 0; i < 3; i++) {
        n = std::strlen(words[i]);
        if (std::strncmp(p, words[i], n) == 0) {
            which = i;
            break;
        }
    }
    if (which < 0) return error(RC_CLSNAMENOTFOUND);
    p += n;
    while (*p == ' ') p++;
    if (*p != '[') return error(RC_CLSARRAYREF);
    char* e = nullptr;
    long i = std::strtol(p + 1, &e, 10);
    // No digits leaves e at p + 1. Indexes count from 1, so 0 and negative numbers are refused
    // here too.
    if (e == p + 1 || i <= 0) return error(RC_CLSARRAYREF);
    while (*e == ' ') e++;
    if (*e != ']') return error(RC_CLSARRAYREF);
    e++;
    while (*e == ' ') e++;
    if (*e) return error(RC_SYNTAX);
    settok(e);
    return rmacsave("name", cls_membername(which, i).c_str());
}

static int cmd_nameoflocal() {
    rclear();
    return cls_namefrom_clsarr();
}

static int cmd_nameof() {
    // Clears r() first, so a failed lookup leaves no r(name) from an earlier command.
    rclear();
    const char* p = wheretok();
    while (*p == ' ') p++;
    // A line that starts with one of the array words names no class, so the class already active
    // is used, as in nameoflocal.
    for (const char* w : {"classmv", "instancemv", "dynamicmv"})
        if (std::strncmp(p, w, std::strlen(w)) == 0) return cls_namefrom_clsarr();
    std::string path = gettok(prseclsvar);
    while (!path.empty() && path[0] == '.') path.erase(0, 1);
    if (path.empty()) return error(RC_CLSNAMENOTFOUND);
    int t;
    clskey k;
    if (!cls_find(path.c_str(), &t, &k) || !k) return error(RC_CLSKEYNOTFOUND);
    if (t != CLS_CLASS && t != CLS_CLASSTYPE) return error(RC_CLSNOTCLASS);
    // Must be made before cls_set_active, since it holds the class that was active until then; the
    // change is meant for this lookup alone.
    clsactivekept was;
    cls_set_active(k);
    return cls_namefrom_clsarr();
}

static int cmd_dorir() {
    std::string w = gettok(prsestd);
    if (w.empty()) return 0;
    // Runs the rest of the line as an ordinary command: its first word becomes cmd, and selreq
    // dispatches with the tokenizer standing just after that word.
    copyz(cmd, w);
    return selreq();
}

static int cmd_try() {
    // Reads nothing from the line: the names are fixed, and each step runs only if the one before
    // it succeeded.
    clskey x;
    if (int rc = cls_new_instance(&x, "x", "t", 0)) return rc;
    clskey m;
    if (int rc = cls_declare_class(x, "myt2", "t2", &m)) return rc;
    return cls_nullout_attrib(x, "myt2");
}

static int not_a_subcommand() { return errret("not a class definition or subcommand\n", RC_SYNTAX); }

static int parse_command() {
    const char* p = wheretok();
    while (*p == ' ') p++;
    // The tokenizer is emptied so that a skipped line leaves no text for whoever reads next.
    if (!*p || !procflg) {
        settok("");
        return 0;
    }
    settok(p);
    // Copied before gettok takes the first word, because a dotted line is passed on whole to
    // cls_clscmd_line.
    const std::string line = p;
    std::string w = gettok(prsestd);
    if (w.empty()) return 0;
    if (w[0] == '.') return cls_clscmd_line(line.c_str());
    if (w[0] == '*') return 0;
    if (w == "exit") return cexitcmd();
    if (w == "free") return cmd_free();
    if (w == "inspect") return cmd_inspect(1);
    if (w == "modify") {
        cls_logline(wheretok());
        // Kept because cls_modify moves the tokenizer, and the name is needed if it returns -1.
        // From ".a.b = 3" the message gets "a.b": leading dots and spaces go, then all from the
        // first space, "=" or ":".
        const std::string target = wheretok();
        int rc = cls_modify();
        if (rc == -1) {
            std::string name = target.substr(target.find_first_not_of(" ."));
            name = name.substr(0, name.find_first_of(" =:"));
            return error2part(name.c_str(), 4012, 0);
        }
        return rc;
    }
    if (w == "nameof") return cmd_nameof();
    if (w == "nameoflocal") return cmd_nameoflocal();
    if (w == "new") {
        cls_logline(wheretok());
        return cmd_new();
    }
    if (w == "set") return cmd_set();
    if (w == "dorir") return cmd_dorir();
    if (w == "toplevel") return cls_toplist();
    if (w == "try") return cmd_try();
    if (w == "undo") return 0;  // no operation binds an undo log
    if (w == "_dmm") return cmd_dmm();
    if (w == "pgmdir") return clspgmdir();
    return not_a_subcommand();
}

// ---- blocks and class bodies ---------------------------------------------------------------------------

static int parse_declaration(clskey t, int* mode) {
    if (!procflg) return 0;
    const char* p = wheretok();
    while (*p == ' ' || *p == '.') p++;
    if (!*p || *p == '*') return 0;
    settok(p);
    std::string w = gettok(prseclsvar);
    tokposdf after;
    // Remembers the place just after the first word. When no section label follows, the colon test
    // is undone from here, so that _cls receives the whole rest of its line.
    stattok(&after);
    std::string colon = gettok(prseclsvar);
    if (colon == ":") {
        if (cmdcmp(w.c_str(), "classwide", 5)) {
            *mode = 1;
            return 0;
        }
        if (cmdcmp(w.c_str(), "instancespecific", 8)) {
            *mode = 0;
            return 0;
        }
    }
    resettok(&after);
    if (w == "_cls") return cls_clscmd_line(wheretok());
    settok(p);
    clskey v, ct;
    std::string name;
    int rc;
    {
        keep d(depth, depth + 1);
        rc = parse_new_or_decl(&v, &name, &ct, 1);
    }
    // A negative code means the line declared nothing and is passed over; only a positive one is
    // an error.
    if (rc < 0) return 0;
    if (rc) return rc;
    if (!procflg || name.empty()) return 0;
    clskey ref;
    return cls_addattrib(&ref, t, v, name.c_str(), *mode);
}

// Reads the lines of a block up to its closing brace, from the rest of the line that opened
// it. The text after the brace goes to closing (declaration mode).
static int parse_compound(int declmode, clskey t, std::string* closing) {
    // The first error code. Once it is set, later lines are still read up to the closing brace but
    // no longer run, so the rest of the body is not taken for commands outside the block.
    int first = 0;
    // Lives across the lines of the block: a classwide: or instancespecific: label sets it for the
    // declarations that follow, and until one appears members are instance specific.
    int mode = 0;
    std::string line = wheretok();
    for (;;) {
        bool closes = false;
        std::string after;
        // A line with an opening brace never closes the block, so an initializer such as {1,2} can
        // be written inside it. On other lines the first closing brace ends the block, and the
        // text before it is still run.
        if (line.find('{') == std::string::npos) {
            size_t c = line.find('}');
            if (c != std::string::npos) {
                closes = true;
                after = line.substr(c + 1);
                line.resize(c);
            }
        }
        if (!first) {
            settok(line.c_str());
            int rc = declmode ? parse_declaration(t, &mode) : parse_command();
            if (rc) first = rc;
        }
        if (closes) {
            // In a block of commands nothing may follow the brace, so a further word is an error.
            // A class body passes that text on, since it may hold inherit().
            if (declmode || first) {
                if (closing) *closing = after;
            } else {
                settok(after.c_str());
                std::string w = gettok(prsestd);
                if (!w.empty()) first = notalow(w.c_str());
            }
            break;
        }
        if (exitflg) break;
        // The input ended before the closing brace. An earlier error takes precedence; otherwise
        // this is accepted inside a program and is an error elsewhere.
        if (clshooks.nextline()) {
            clsrtn_clear();
            if (first) return first;
            return runprog ? 0 : error(RC_UNEXPECTEDEOF);
        }
        if (stopflag) {
            clsrtn_clear();
            globalrc = 1;
            return 1;
        }
        // Macros are expanded only in lines that will be carried out; in a skipped body they could
        // fail or have effects.
        if (!first && procflg) {
            if (int rc = macexp()) first = rc;
            cmdinit();
        }
        line = console;
    }
    settok("");
    clsrtn_clear();
    return first;
}

// The classes whose definitions are being read (a definition loads the class files of its
// superclasses, which may name it in turn).
static std::vector<clskey> defining;

static const resetter reset_here({defining});

static bool indefinition(clskey t) {
    for (clskey k : defining)
        if (k == t) return true;
    return false;
}

// Looks for a class type at the top level only; a null key means there is none.
static clskey toptype(const std::string& name) {
    int type = CLS_CLASSTYPE;
    clskey k;
    cls_find_type_at_top(name.c_str(), &type, nullptr, &k);
    return k;
}

// The options after the closing brace of a definition: inherit(names).
static int add_supers(const std::string& rest, clskey t) {
    const char* p = rest.c_str();
    while (*p == ' ') p++;
    if (*p == ',') p++;
    while (*p == ' ') p++;
    if (!*p) return 0;
    const char* e = p;
    while (*e && *e != '(' && *e != ' ') e++;
    std::string word(p, e);
    if (word != "inherit") return errret(("option " + word + " not allowed\n").c_str(), RC_SYNTAX);
    while (*e == ' ') e++;
    if (*e != '(') return errret("option inherit() incorrectly specified\n", RC_SYNTAX);
    const char* close = std::strchr(e, ')');
    // close - e - 1 is the length of the text between the parentheses, here limited to 660
    // characters.
    if (!close || close - e - 1 > 660) return errret("option inherit() incorrectly specified\n", RC_SYNTAX);
    for (const char* q = close + 1; *q; q++)
        if (*q != ' ') return error(RC_SYNTAX);
    const std::string names(e + 1, close);
    settok(names.c_str());
    for (std::string n = gettok(prsestd); !n.empty(); n = gettok(prsestd)) {
        if (n == ",") continue;
        // Looking up a superclass may load its class file, which moves the tokenizer. The position
        // is put back before the next name is read and before any error return.
        tokguard ts;
        int rc = cls_chkname(0, n.c_str(), 1);
        clskey s = nullkey;
        if (!rc) cls_findclasstype(&s, n.c_str());
        ts.restore();
        if (rc) return rc;
        if (!s) return error2part(n.c_str(), 4018, 0);
        if (cls_type_is_of_type(s, t) || indefinition(s)) {
            // A class that would become its own ancestor, directly or through classes loaded
            // while its definition is read.
            return errret(("class " + nodenm(t) + " may not inherit from " + n + ", which would inherit from it\n").c_str(), RC_SYNTAX);
        }
        if (int r = cls_addsuper(t, s)) return error(r);
    }
    return 0;
}

int stclass() {
    tokposdf start;
    stattok(&start);
    const char* p = wheretok();
    while (*p == ' ' || *p == '.') p++;
    settok(p);
    std::string name = gettok(prsestd);
    static const char* const subcommands[] = {"exit", "free", "inspect", "modify", "nameof", "nameoflocal", "new",
                                              "set", "dorir", "toplevel", "try", "undo", "_dmm", "pgmdir"};
    bool sub = false;
    for (const char* w : subcommands) sub = sub || name == w;
    if (name != "{") {
        std::string brace = gettok(prsestd);
        // Both tests are needed: "class exit {1,2}" has a brace in second place, yet exit is a
        // subcommand, so the line is read again from the start by parse_command.
        if (brace != "{" || sub) {
            resettok(&start);
            return parse_command();
        }
    } else {
        name.clear();
    }
    std::string closing;
    // In code that is being skipped the body must still be consumed, but no type is made and the
    // name is not checked.
    if (!procflg) return parse_compound(1, nullkey, &closing);
    if (name.empty()) {
        // A definition without a name takes that of the class file being run.
        name = sys_pgmclass;
        if (name.empty()) {
            errret("class command must be followed by a name or command must appear in an class-file.\n", RC_SYNTAX);
            // With procflg at 0 the body is read to its closing brace without declaring anything.
            // The error paths below do the same, so that the lines of a refused class are not run
            // as commands.
            keep skip(procflg, u8{0});
            parse_compound(1, nullkey, &closing);
            return RC_SYNTAX;
        }
    } else {
        int rc = cls_chkname(0, name.c_str(), 1);
        if (!rc) rc = chkreserved(name.c_str());
        if (rc) {
            keep skip(procflg, u8{0});
            parse_compound(1, nullkey, &closing);
            return rc;
        }
    }
    if (toptype(name)) {
        // An existing class: its body is read and passed over.
        int rc;
        {
            keep skip(procflg, u8{0});
            rc = parse_compound(1, nullkey, &closing);
        }
        // Meeting an existing class again is an error, except while a class file is being loaded,
        // when the existing type is kept and the new body ignored.
        if (!clshooks.loading()) return error2(NAME_DEFINED, name.c_str());
        return rc;
    }
    clskey t;
    if (int rc = cls_newclasstype(&t, name.c_str())) {
        keep skip(procflg, u8{0});
        parse_compound(1, nullkey, &closing);
        return rc;
    }
    clsactivekept was;
    cls_set_active(t);
    // Stays listed until add_supers is done. If a inherits from b and the file of b says
    // inherit(a), that file is read while a is still here, so indefinition(a) is true and the
    // cycle is refused.
    defining.push_back(t);
    int rc = parse_compound(1, t, &closing);
    was.restore();
    if (!rc) rc = add_supers(closing, t);
    defining.pop_back();
    if (!rc) clshooks.dummypgm(name.c_str());
    if (rc) {
        // No half-made class type stays behind.
        cls_incref(t);
        cls_unlink(t);
    }
    return rc;
}

// ---- the commands -----------------------------------------------------------------------------------------

int cls_clscmd_line(const char* line) {
    // Logged before anything is parsed, so a line that then fails is in the log as well.
    cls_logline(line);
    const char* p = line;
    while (*p == ' ' || *p == '.') p++;
    if (!*p) return 0;
    const std::string text = p;
    settok(text.c_str());
    std::string w = gettok(prseclsvar);
    int type;
    // A line that opens with a type name is a declaration and is read again from its start.
    if (cls_parsetype(&type, w.c_str(), 0) == 0) {
        settok(text.c_str());
        return cmd_new_value();
    }
    const char* after = wheretok();
    while (*after == ' ') after++;
    // Without "=" or ":" after the first word the line is an expression: it is run for its
    // effects, and its result, if temporary, is removed.
    if (*after != '=' && *after != ':') {
        clsvaldf v;
        if (int rc = cls_runcmd(text.c_str(), &v)) return rc;
        cls_rem_temp(v.key);
        return 0;
    }
    settok(text.c_str());
    int rc = cls_modify();
    // Here -1 is no error, unlike in the modify subcommand: a line such as "x = 3" whose target
    // cls_modify does not find is read again as a new declaration.
    if (rc == -1) {
        settok(text.c_str());
        rc = cmd_new_value();
    }
    return rc;
}

int cls_clscmd() {
    // A null position counts as an empty line, for which cls_clscmd_line returns 0.
    const std::string line = lwheretok() ? lwheretok() : "";
    int rc = cls_clscmd_line(line.c_str());
    clsrtn_clear();
    return rc;
}

int cls() {
    tokposdf start;
    stattok(&start);
    std::string w = gettok(prsestd);
    int rc;
    if (w == "{") {
        // The null closing suits command mode, where text after the brace is reported as an error
        // instead of being handed back.
        rc = parse_compound(0, nullkey, nullptr);
    } else {
        resettok(&start);
        rc = parse_command();
    }
    clsrtn_clear();
    return rc;
}

}  // namespace dorir
