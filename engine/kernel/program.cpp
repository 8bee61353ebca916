// Programs: the program command (define, dir, list, drop), the capture of a program body
// line by line, plug-in programs, and the replay of a running program's stored lines.
#include "engine/base/guards.h"
#include "engine/kernel/program.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/strutil.h"
#include "engine/base/version.h"
#include "engine/data/checks.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/results.h"
#include "engine/files/fileio.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/plugincalls.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/trace.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

// Set to 1 by pgmgen while the body of a C.N member is read, and 0 otherwise. While it is set,
// pgmdefine puts a version line ahead of the body, marks the program as a class program and lets a
// repeated definition pass without an error.
u8 reading_cls_pgm = 0;

// The length in the object's header is the line count pgmdefine gave to dmadd, so it includes the
// version line put ahead of a class program.
int pgm_nlines(pgmdf* p) { return dmheader(p)->length; }

// The kind in the header has to be tested before the cast, because the two object types are
// different structs, each with its own owner field. An empty owner marks a main program.
const char* pgm_owner(void* obj) {
    if (dmheader(obj)->kind == DM_PLUGIN) return static_cast<plugindf*>(obj)->owner;
    return static_cast<pgmdf*>(obj)->owner;
}

bool ismain(void* obj) { return pgm_owner(obj)[0] == 0; }

std::string fullname(void* obj) {
    const char* o = pgm_owner(obj);
    return *o ? std::string(o) + "." + dmheader(obj)->name : std::string(dmheader(obj)->name);
}

static void errtext(const std::string& text) {
    keep outlev(c_outlev, LEV_ERROR);
    spout21(text.c_str());
}

// ---- the body ------------------------------------------------------------------------------

int bracecount(const char* text) {
    // Gives opening minus closing braces outside quotes, so a line such as if x { di "}" counts 1.
    // Compound quotes nest by depth, while plain quotes just toggle. Both states start afresh on
    // each call, so a quote left open on one line has no effect on the next.
    int n = 0, cdepth = 0;
    bool inq = false;
    for (const char* p = text; *p; p++) {
        if (cdepth == 0 && !inq && p[0] == '`' && p[1] == '"') {
            cdepth++;
            // Steps over the double quote of the opening pair, which would otherwise be looked at
            // again as a plain quote.
            p++;
        } else if (cdepth > 0) {
            if (p[0] == '`' && p[1] == '"') {
                cdepth++;
                p++;
            } else if (p[0] == '"' && p[1] == '\'') {
                cdepth--;
                p++;
            }
        } else if (*p == '"') {
            inq = !inq;
        } else if (!inq && *p == '{') {
            n++;
        } else if (!inq && *p == '}') {
            n--;
        }
    }
    return n;
}

// It lives between calls of gline: the call with the first line sets it, and each later line read
// in brace mode adds its own count.
static int bracerun = 0;  // running brace count of a body read in brace mode

static const resetter reset_here({reading_cls_pgm, bracerun});

// Stores a line: its indentation as one byte (at most 255), then the text with each run of
// blanks outside double quotes reduced to one blank and a trailing blank removed, then a NUL.
static int storeline(char* out, int maxlen, const char* line) {
    // Returns the bytes written, or -1000 when the line does not fit. Four blanks followed by di,
    // two blanks, "a  b" and a trailing blank give the byte 4, then di "a  b" with one blank after
    // di, then the NUL: 11 bytes. An empty line still takes 2 bytes, so a stored line can't be
    // mistaken for the 0 with which gline ends a body.
    const char* p = line;
    int indent = 0;
    while (*p == ' ') {
        indent++;
        p++;
    }
    int n = 0;
    out[n++] = static_cast<char>(indent > 255 ? 255 : indent);
    bool inq = false;
    char last = 0;
    for (; *p; p++) {
        if (*p == '"') inq = !inq;
        if (*p == ' ' && last == ' ' && !inq) continue;
        // Keeps one byte free for the closing NUL.
        if (n >= maxlen - 1) return -1000;
        out[n++] = *p;
        last = *p;
    }
    // The test n > 1 protects the indentation byte: with an indentation of 32 that byte has the
    // value of a blank, and a line of 32 blanks would lose it.
    if (n > 1 && out[n - 1] == ' ') n--;
    out[n++] = 0;
    return n;
}

// Returns the bytes stored for one line, 0 at the end of the body, or a negated return code.
// Outside brace mode the word end closes the body. In brace mode the balance of braces closes it,
// and an end met before that gives -1.
int gline(char* out, int maxlen, int lineno, const char* firstline, int bracemode) {
    if (maxlen < 2) return -1000;
    if (bracemode && firstline) {
        bracerun = bracecount(firstline);
        return storeline(out, maxlen, firstline);
    }
    // Tested before reading, so the line holding the last closing brace is still stored and the
    // following call ends the body. A first line that is balanced in itself is therefore the whole
    // body.
    if (bracemode && bracerun <= 0) return 0;
    if (s_outlev <= SHOW_NOTES) {
        keep outlev(c_outlev, LEV_TEXT);
        char b[16];
        std::snprintf(b, sizeof b, "%3d", lineno + 1);
        spout21(b);
    }
    if (getreq(0, 0)) {
        newline();
        // Input ran out or was stopped: a user stop gives code 1, anything else 612.
        return stopflag ? -1 : -612;
    }
    if (bracemode) bracerun += bracecount(console);
    // The first word is only looked at; the tokenizer is put back where it stood before the line
    // is stored.
    tokposdf pos;
    stattok(&pos);
    bool isend = std::strcmp(gettok(prsestd), "end") == 0;
    resettok(&pos);
    if (isend) return bracemode ? -1 : 0;
    return storeline(out, maxlen, console);
}

// Reads the whole body into a local buffer and creates the object only afterwards, so a body that
// is interrupted or too long leaves no half-made program behind. A null firstline means the body
// ends with end; otherwise it is read in brace mode.
int pgmdefine(const char* name, int retclass, int isbyable, int sortpreserve, const char* properties,
              const char* firstline) {
    bool discard = false;
    // A program or plug-in of the same name under another owner does not stand in the way. A
    // conflict needs the same owner or, for a program, a name equal to the current class.
    if (void* found = pgmfind(name, sys_pgmclass, 3)) {
        const char* o = pgm_owner(found);
        bool sameowner = std::strcmp(o, sys_pgmclass) == 0;
        if (dmheader(found)->kind == DM_PLUGIN) {
            if (sameowner) return error2(NAME_DEFINED, name);
        } else if (sameowner || std::strcmp(name, sys_pgmclass) == 0) {
            // A class program that is already loaded is kept. The new body is still read through
            // to its end, so that its lines are not left in the input, and is then dropped with
            // return code 0.
            if (reading_cls_pgm && static_cast<pgmdf*>(found)->clspgm)
                discard = true;
            else
                return error2(NAME_DEFINED, name);
        }
    }
    std::vector<char> text;
    std::vector<i32> offsets;
    try {
        text.resize(PGM_TEXTSIZE);
    } catch (const std::bad_alloc&) {
        return RC_POOL;
    }
    int used = 0;
    if (reading_cls_pgm) {
        char v[40];
        std::snprintf(v, sizeof v, "version %g", vernum / 100.0);
        offsets.push_back(used);
        text[used++] = 8;
        copyz(&text[used], text.size() - static_cast<size_t>(used), v);
        used += static_cast<int>(std::strlen(v)) + 1;
    }
    const int bracemode = firstline ? 1 : 0;
    for (int k = 0;; k++) {
        int room = PGM_TEXTSIZE - used;
        // No stored line may be longer than the console buffer, since pgm_nextline copies it back
        // there for replay.
        if (room > conslen) room = conslen;
        int n = gline(&text[used], room, k, k == 0 ? firstline : nullptr, bracemode);
        if (n == 0) break;
        if (n < 0) {
            // Only these two codes go through error(); others, such as 1 after a stop, are passed
            // back as they are.
            int rc = -n;
            if (rc == RC_UNEXPECTEDEOF || rc == RC_SYSLIMIT) return error(rc);
            return rc;
        }
        if (static_cast<int>(offsets.size()) >= PGM_MAXLINES) return error(RC_SYSLIMIT);
        offsets.push_back(used);
        used += n;
    }
    // An empty body counts as success but creates no program.
    if (discard || offsets.empty()) return 0;
    const int nlines = static_cast<int>(offsets.size());
    // The object is laid out as the struct, then nlines + 1 offsets, then the text. Two lines need
    // three offsets: the extra one marks the end of the text, so the length of line i is off[i +
    // 1] - off[i] for the last line too.
    const size_t head = sizeof(pgmdf) + sizeof(i32) * static_cast<size_t>(nlines + 1);
    void* obj = dmadd(name, DM_PROGRAM, nlines, head + static_cast<size_t>(used));
    if (!obj) return RC_STOREMEM;
    pgmdf* p = static_cast<pgmdf*>(obj);
    std::memset(p, 0, sizeof *p);
    // A nonzero stamp is what makes pgmdir show the program as "ado" or "class".
    p->loadstamp = sysldtime;
    p->lastuse = sysclock;
    p->sortpreserve = static_cast<u8>(sortpreserve);
    p->clspgm = reading_cls_pgm;
    p->retclass = static_cast<u8>(retclass);
    p->byable = static_cast<u8>(isbyable);
    p->version = static_cast<i16>(vernum);
    // A program named like the current class is that class's main program, so its owner stays
    // empty as the memset left it.
    if (std::strcmp(sys_pgmclass, name) != 0) std::snprintf(p->owner, sizeof p->owner, "%s", sys_pgmclass);
    std::snprintf(p->properties, sizeof p->properties, "%s", properties ? properties : "");
    i32* off = pgm_offsets(p);
    // The buffer offsets are shifted by head so that they count from the start of the object and
    // hold no addresses.
    for (int i = 0; i < nlines; i++) off[i] = static_cast<i32>(head) + offsets[static_cast<size_t>(i)];
    off[nlines] = static_cast<i32>(head) + used;
    std::memcpy(reinterpret_cast<char*>(p) + head, text.data(), static_cast<size_t>(used));
    return 0;
}

// ---- options of program define -------------------------------------------------------------------

int byableinvalid() {
    // Shows the message and hands back 9, the mark for an invalid option that byableopt turns into
    // RC_SYNTAX.
    errtext("option byable() incorrectly specified\n");
    return 9;
}

// Gives 0 for an empty argument, 1 for onecall, 2 for recall with or without header, 3 for
// "recall, noheader" and 9 for anything else. The guard lets the argument be read as tokens
// without losing the place in the command line.
int byableopt_u(const char* arg) {
    tokguard ts;
    settok(arg);
    int mode = 0;
    std::string w = gettok(prsestd);
    if (w.empty()) {
        mode = 0;
    } else if (cmdcmp(w.c_str(), "recall", 1)) {
        std::string w2 = gettok(prsestd);
        mode = 2;
        if (w2 == ",") {
            std::string w3 = gettok(prsestd);
            if (cmdcmp(w3.c_str(), "header", 3))
                mode = 2;
            else if (cmdcmp(w3.c_str(), "noheader", 1))
                mode = 3;
            else
                mode = 9;
        } else if (!w2.empty()) {
            mode = 9;
        }
    } else if (cmdcmp(w.c_str(), "onecall", 1)) {
        mode = 1;
    } else {
        mode = 9;
    }
    // Words left over after a valid form make the whole option invalid.
    if (mode != 9 && !w.empty() && *gettok(prsestd)) mode = 9;
    ts.restore();
    return mode == 9 ? byableinvalid() : mode;
}

// The result stays 0 when the option is absent or invalid; only the return code tells these two
// apart.
int byableopt(int* out) {
    char arg[512];
    *out = 0;
    findargasis("byable", 2, arg, sizeof arg);
    if (!arg[0]) return 0;
    int mode = byableopt_u(arg);
    if (mode == 9) return RC_SYNTAX;
    *out = mode;
    return 0;
}

// Copies the property list without leading blanks and checks each word as a name, stopping at the
// first bad one. Lists over 80 characters are refused, which keeps the text within the 83-byte
// buffer of pgmgen_wrk.
int findprop(std::span<char> out) {
    char arg[512];
    copyz(out, "");
    findargasis("properties", 4, arg, sizeof arg);
    const char* p = arg;
    while (*p == ' ') p++;
    if (std::strlen(p) > 80) return error(RC_SYNTAX);
    copyz(out, p);
    tokguard ts;
    settok(out.data());
    int rc = 0;
    for (char* t = gettok(prsestd); *t && !rc; t = gettok(prsestd)) rc = chkname(t, 1);
    return rc;
}

// Returns the byable mode 0 to 3 stored by pgmdefine, or 9 when no such program is found. Search
// mode 1 finds programs only, which makes the cast valid.
int byability(const char* name) {
    void* p = pgmfind(name, sys_pgmclass, 1);
    return p ? static_cast<pgmdf*>(p)->byable : 9;
}

// ---- define ----------------------------------------------------------------------------------

int pgmgen_wrk(const char* name) {
    // These two settings must be in place before parse() runs. Options are then looked up one by
    // one, and chkopt comes last, once each accepted option has been asked for.
    opable = ABLE_OPTIONAL;
    vable = ABLE_NOTALLOWED;
    if (int rc = parse()) return rc;
    if (findopt("plugin", 4, 0)) {
        char file[512];
        file[0] = 0;
        findusg(5, file, 0);
        // Accepted but without effect, since a plug-in is rclass in any case.
        findopt("rclass", 1, 0);
        if (int rc = chkopt()) return rc;
        return plugingen(name, 1, file);
    }
    // The numbers index the class names in listprogram: 0 none, 1 rclass, 2 sclass, 3 eclass. The
    // first option found decides, and return means the same as rclass.
    int retclass = 0;
    if (findopt("rclass", 1, 0))
        retclass = 1;
    else if (findopt("eclass", 1, 0))
        retclass = 3;
    else if (findopt("sclass", 1, 0))
        retclass = 2;
    else if (findopt("return", 1, 0))
        retclass = 1;
    else
        findopt("nclass", 1, 0);
    int by = 0;
    if (int rc = byableopt(&by)) return rc;
    int sortpreserve = findopt("sortpreserve", 4, 0);
    char props[83];
    if (int rc = findprop(props)) return rc;
    if (int rc = chkopt()) return rc;
    return pgmdefine(name, retclass, by, sortpreserve, props, nullptr);
}

// Takes a plain name, a name after dots (".show" or ". show"), or C.N when no class is current.
int pgmgen() {
    std::string t = gettok(prsestd);
    size_t dots = 0;
    while (dots < t.size() && t[dots] == '.') dots++;
    if (dots == t.size()) {
        // The dots stood alone: the name is the next token.
        std::string next = dots ? gettok(prsestd) : "";
        t += next;
    }
    if (t.size() == dots) return error(RC_SYNTAX);
    std::string name = t.substr(dots);
    if (dots) {
        // The dots only mark a member program: it is stored under its name.
        if (int rc = cls_chkname(0, name.c_str(), 1)) return rc;
        return pgmgen_wrk(name.c_str());
    }
    size_t dot = name.find('.');
    // With a class already current, a dotted name falls through to the plain name check below.
    if (dot != std::string::npos && !sys_pgmclass[0]) {
        // program define C.N: member program N of class C.
        std::string cls = name.substr(0, dot), member = name.substr(dot + 1);
        if (member.empty()) return error(RC_SYNTAX);
        if (int rc = chkname(cls.c_str(), 1)) return rc;
        if (int rc = chkname(member.c_str(), 1)) return rc;
        if (int rc = cls_chkreserved(0, cls.c_str(), 1)) return rc;
        // pgmdefine takes the owner from sys_pgmclass. It was empty on entry to this branch, so
        // clearing it afterwards restores the earlier state; a return added in between would leave
        // the class current.
        std::snprintf(sys_pgmclass, sizeof sys_pgmclass, "%s", cls.c_str());
        int rc;
        {
            // The inner block bounds the guard, so the flag is back to its former value before the
            // class name is cleared.
            keep reading(reading_cls_pgm, u8{1});
            rc = pgmgen_wrk(member.c_str());
        }
        sys_pgmclass[0] = 0;
        return rc;
    }
    if (int rc = chkname(name.c_str(), 1)) return rc;
    return pgmgen_wrk(name.c_str());
}

// ---- plug-ins --------------------------------------------------------------------------------

int plugingen(const char* name, int retclass, const char* file) {
    // Resolves the file, loads it, asks pginit for its interface version and only then creates the
    // object. Every failure after loading frees the library again. Without a file name, the
    // plug-in foo is looked for as foo.plugin.
    std::string fname = (file && *file) ? file : std::string(name) + ".plugin";
    if (void* found = pgmfind(name, sys_pgmclass, 3))
        if (std::strcmp(pgm_owner(found), sys_pgmclass) == 0) return error2(NAME_DEFINED, name);
    std::string path;
    if (pathisurl(fname.c_str())) {
        // A plug-in is never downloaded to be run.
        return fierr(RC_FILENOTFOUND, fname.c_str());
    }
    // Absolute and home-relative names are used directly; any other name is searched for by
    // srchplugin.
    if (fname[0] == '/' || fname[0] == '~') {
        path = dorir2applefn(fname);
        if (!realfileexists(path)) return fierr(RC_FILENOTFOUND, fname.c_str());
    } else if (!srchplugin(fname.c_str(), nullptr, &path)) {
        return fierr(RC_FILENOTFOUND, fname.c_str());
    }
    void* h = LoadLibrary(path.c_str());
    if (!h) {
        errtext("Could not load plugin: " + path + "\n");
        return RC_BADCALL;
    }
    using initdf = int (*)(void**);
    auto init = reinterpret_cast<initdf>(GetProcAddress(h, "pginit"));
    if (!init) {
        FreeLibrary(h);
        return 9998;
    }
    int v = init(stp);
    // The low 16 bits are the major and the next 16 the minor version: 0x00020003 means 3.2. Only
    // the major number decides whether the plug-in is refused.
    int major = v & 0xffff, minor = (v >> 16) & 0xffff;
    if (major > korvipgmaj) {
        char b[160];
        std::snprintf(b, sizeof b, "plugin interface version is %d.%d.\n", major, minor);
        errtext(b);
        std::snprintf(b, sizeof b, "This Dorir only understands plugin interfaces up to %d.%d.\n", korvipgmaj, korvipgmin);
        errtext(b);
        FreeLibrary(h);
        return 9997;
    }
    void* obj = dmadd(name, DM_PLUGIN, 0, sizeof(plugindf));
    if (!obj) {
        FreeLibrary(h);
        return RC_STOREMEM;
    }
    plugindf* r = static_cast<plugindf*>(obj);
    std::memset(r, 0, sizeof *r);
    r->loadstamp = sysldtime;
    r->lastuse = sysclock;
    // From here on the object holds the library handle.
    r->handle = h;
    r->major = static_cast<i16>(major);
    r->minor = static_cast<i16>(minor);
    r->retclass = 1;  // plug-ins are always rclass
    (void)retclass;
    // Keeps the name as it was given, not the path found for it; pgmdir shows this text.
    std::snprintf(r->file, sizeof r->file, "%s", fname.c_str());
    if (std::strcmp(sys_pgmclass, name) != 0) std::snprintf(r->owner, 33, "%s", sys_pgmclass);
    return 0;
}

// plugin xeq NAME ... | plugin call NAME ...: the name is looked up among plug-ins only, and the
// call works on a copy of its program object.
int plugin() {
    std::string w = gettok(prsestd);
    const bool xeq = cmdcmp(w.c_str(), "xeq", 3), call = cmdcmp(w.c_str(), "call", 4);
    if (!xeq && !call) return error(RC_SYNTAX);
    std::string name = gettok(prsestd);
    void* obj = name.empty() ? nullptr : pgmfind(name.c_str(), sys_pgmclass, 2);
    if (!obj) {
        errtext("unrecognized command:  " + name + "\n");
        return RC_UNRECOGNIZED;
    }
    // The copy stays readable even if the object itself is dropped or replaced during the call.
    plugindf copy = *static_cast<plugindf*>(obj);
    return xeq ? pluginxeq(&copy) : plugincall(&copy);
}

// ---- names and lists ---------------------------------------------------------------------------

int pgmfullname(std::string* name, std::string* owner) {
    // Splits at the first dot: C.N gives owner C and name N, a plain name an empty owner. The name
    // is set only on success.
    owner->clear();
    std::string t = gettok(prsestd);
    size_t dot = t.find('.');
    if (dot != std::string::npos) {
        *owner = t.substr(0, dot);
        t = t.substr(dot + 1);
        if (t.empty()) return error(RC_SYNTAX);
        if (int rc = chkname(owner->c_str(), 1)) return rc;
    }
    if (int rc = chkname(t.c_str(), 1)) return rc;
    *name = t;
    return 0;
}

// Checks a whole list of names before the caller acts on any, then puts the tokenizer back so that
// the caller can read the list again. One unknown name thus stops program drop before anything is
// dropped.
int chklist(int emptyok, int ownerok, int mode) {
    tokposdf start;
    stattok(&start);
    int rc = 0;
    const char* first = peektok_chr();
    // The blank or end after the fourth character makes _all a whole word, so _allado does not
    // match. Nothing may follow _all.
    if (std::strncmp(first, "_all", 4) == 0 && (first[4] == 0 || first[4] == ' ')) {
        gettok(prsestd);
        if (*gettok(prsestd)) rc = notalow(token);
        resettok(&start);
        return rc;
    }
    if (!*first) {
        resettok(&start);
        return emptyok ? 0 : required("name or _all");
    }
    while (*peektok_chr()) {
        std::string name, owner;
        if ((rc = pgmfullname(&name, &owner))) break;
        if (!owner.empty() && !ownerok) {
            errtext("subprograms not allowed:  " + owner + "." + name + "\n");
            rc = RC_SYNTAX;
            break;
        }
        if (!pgmfind(name.c_str(), owner.c_str(), mode)) {
            rc = error2(NAME_NOTFOUND, name.c_str());
            break;
        }
    }
    resettok(&start);
    return rc;
}

// Returns nonzero when output was stopped, which the callers use to end their own loops.
int listprogram(pgmdf* p) {
    newline();
    c_outlev = LEV_TEXT;
    std::string head = fullname(p);
    static const char* const classes[] = {"", ", rclass", ", sclass", ", eclass"};
    if (p->retclass <= 3) head += classes[p->retclass];
    head += ":\n";
    if (spout21(head.c_str())) return 1;
    c_outlev = LEV_RESULT;
    int n = pgm_nlines(p);
    for (int i = 0; i < n; i++) {
        const char* line = pgm_line(p, i);
        char num[16];
        std::snprintf(num, sizeof num, "%3d. ", i + 1);
        spout21(num);
        // The first byte of a stored line is its indentation. Read as unsigned, widths of 128 to
        // 255 do not turn negative.
        dupblnk(static_cast<unsigned char>(line[0]));
        spout21(line + 1);
        if (newline()) return 1;
    }
    return stopflag;
}

// Lists the main program of that name first, then, in a second walk, the programs it owns.
int listallof(const char* name) {
    char oname[40];
    int len;
    for (void* p = dmnext(nullptr, oname, DM_PROGRAM, &len); p; p = dmnext(p, oname, DM_PROGRAM, &len))
        if (std::strcmp(oname, name) == 0 && !static_cast<pgmdf*>(p)->owner[0])
            if (int r = listprogram(static_cast<pgmdf*>(p))) return r;
    for (void* p = dmnext(nullptr, oname, DM_PROGRAM, &len); p; p = dmnext(p, oname, DM_PROGRAM, &len))
        if (std::strcmp(static_cast<pgmdf*>(p)->owner, name) == 0)
            if (int r = listprogram(static_cast<pgmdf*>(p))) return r;
    return 0;
}

// program list [names | _all]
int pgmlist() {
    if (int rc = chklist(1, 1, 1)) return rc;
    std::string first = peektok_chr();
    if (first.empty() || first.rfind("_all", 0) == 0) {
        char oname[40];
        int len;
        for (void* p = dmnext(nullptr, oname, DM_PROGRAM, &len); p; p = dmnext(p, oname, DM_PROGRAM, &len)) {
            pgmdf* g = static_cast<pgmdf*>(p);
            int r = 0;
            // Class programs are printed as they come up. Other owned programs are passed over
            // here, because listallof prints them after their main program.
            if (g->clspgm)
                r = listprogram(g);
            else if (!g->owner[0])
                r = listallof(oname);
            if (r) return r;
        }
        return 0;
    }
    while (*peektok_chr()) {
        std::string name, owner;
        pgmfullname(&name, &owner);
        if (owner.empty()) {
            if (int r = listallof(name.c_str())) return r;
            continue;
        }
        char oname[40];
        int len;
        for (void* p = dmnext(nullptr, oname, DM_PROGRAM, &len); p; p = dmnext(p, oname, DM_PROGRAM, &len))
            if (name == oname && owner == static_cast<pgmdf*>(p)->owner)
                if (int r = listprogram(static_cast<pgmdf*>(p))) return r;
    }
    return 0;
}

static int vemolist(const char*) { return 0; }

// program dir
int pgmdir() {
    char oname[40];
    int len;
    long total = 0;
    c_outlev = LEV_RESULT;
    for (void* p = dmnext(nullptr, oname, DM_PROGRAM, &len); p; p = dmnext(p, oname, DM_PROGRAM, &len)) {
        pgmdf* g = static_cast<pgmdf*>(p);
        const char* mark = g->loadstamp ? (g->clspgm ? "class" : "ado") : "";
        long size = static_cast<long>(dmheader(p)->size);
        total += size;
        char b[120];
        std::snprintf(b, sizeof b, "%5s %8ld  %s\n", mark, size, fullname(p).c_str());
        if (spout21(b)) return 1;
        if (!g->owner[0]) total += vemolist(oname);
    }
    // With no programs in memory the rule and the total are left out.
    if (total > 0) {
        spoutkdm("      {hline 8}\n");
        char b[40];
        std::snprintf(b, sizeof b, "      %8ld\n", total);
        spout21(b);
    }
    newline();
    for (void* p = dmnext(nullptr, oname, DM_PLUGIN, &len); p; p = dmnext(p, oname, DM_PLUGIN, &len)) {
        plugindf* r = static_cast<plugindf*>(p);
        char b[700];
        if (dorir_debug)
            std::snprintf(b, sizeof b, "%-17s     %lx %s\n", fullname(p).c_str(), reinterpret_cast<unsigned long>(r->handle),
                          r->file);
        else
            std::snprintf(b, sizeof b, "%-17s     |%s|\n", fullname(p).c_str(), r->file);
        if (spout21(b)) return 1;
    }
    return stopflag;
}

// program drop names | _all | _allado
int pgmdrop() {
    const char* first = peektok_chr();
    if (std::strncmp(first, "_allado", 7) == 0 && (first[7] == 0 || first[7] == ' ')) {
        gettok(prsestd);
        if (*gettok(prsestd)) return notalow(token);
        discardal();
        return 0;
    }
    if (std::strncmp(first, "_all", 4) == 0 && (first[4] == 0 || first[4] == ' ')) {
        gettok(prsestd);
        if (*gettok(prsestd)) return notalow(token);
        // After each successful kill the walk starts again from the beginning, because dmnext
        // can't continue from an object that is gone. The loop ends after a full pass over both
        // kinds in which nothing was killed.
        bool again = true;
        while (again) {
            again = false;
            for (dmkind k : {DM_PROGRAM, DM_PLUGIN}) {
                char oname[40];
                int len;
                for (void* p = dmnext(nullptr, oname, k, &len); p; p = dmnext(p, oname, k, &len))
                    if (ismain(p) && pgmkill(oname)) {
                        again = true;
                        break;
                    }
                if (again) break;
            }
        }
        return 0;
    }
    // At least one name is needed and subprograms are refused; mode 3 accepts plug-ins as well as
    // programs.
    if (int rc = chklist(0, 0, 3)) return rc;
    while (*peektok_chr()) {
        std::string name, owner;
        pgmfullname(&name, &owner);
        pgmkill(name.c_str());
    }
    return 0;
}

// program [define] name [, options] | program dir | program list ... | program drop ...
int pgm() {
    tokposdf pos;
    // The first word may be a subcommand or already the program's name. For "program foo" the
    // position is restored so that pgmgen reads foo itself. A program named like a subcommand has
    // to be defined with the word define.
    stattok(&pos);
    std::string w = gettok(prsestd);
    if (cmdcmp(w.c_str(), "define", 2)) return pgmgen();
    if (cmdcmp(w.c_str(), "dir", 2)) {
        if (*gettok(prsestd)) return notalow(token);
        return pgmdir();
    }
    if (cmdcmp(w.c_str(), "list", 1)) return pgmlist();
    if (cmdcmp(w.c_str(), "drop", 4)) return pgmdrop();
    resettok(&pos);
    return pgmgen();
}

// class pgmdir name: r(names) receives the class programs owned by the class.
int clspgmdir() {
    std::string name = gettok(prsestd);
    while (!name.empty() && name[0] == '.') name.erase(0, 1);
    if (name.empty()) return error(RC_SYNTAX);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    // Cleared only after the arguments have passed, so a faulty call leaves the earlier results in
    // place.
    rclear();
    std::string names;
    char oname[40];
    int len;
    for (void* p = dmnext(nullptr, oname, DM_PROGRAM, &len); p; p = dmnext(p, oname, DM_PROGRAM, &len)) {
        pgmdf* g = static_cast<pgmdf*>(p);
        if (!g->clspgm || name != g->owner) continue;
        std::string word = std::string(names.empty() ? "" : " ") + "." + oname;
        // A word that would not fit is left out, but the walk goes on and a shorter one may still
        // be added.
        if (static_cast<int>(names.size() + word.size()) >= macrolen) continue;
        names += word;
    }
    return rmacsave("names", names.c_str());
}

// ---- replay -------------------------------------------------------------------------------------

int pgm_nextline() {
    // Puts the next stored line into console and returns 0, or returns 1 when the program is not
    // found or has no lines left. The lookup is done only while sys_pgmloc is null; later calls
    // reuse the object and its line count.
    if (!sys_pgmloc) {
        void* p = nullptr;
        if (sys_is_cls) {
            int found = 0;
            p = cls_pgmfind(sys_pgmname, sys_pgmclass, &found);
        } else {
            p = pgmfind(sys_pgmname, sys_pgmclass, 1);
        }
        if (!p) return 1;
        sys_pgmloc = p;
        my_nlines = pgm_nlines(static_cast<pgmdf*>(p));
    }
    if (sys_upline >= my_nlines) return 1;
    pgmdf* p = static_cast<pgmdf*>(sys_pgmloc);
    i32* off = pgm_offsets(p);
    int len = off[sys_upline + 1] - off[sys_upline];
    if (len > conslen) len = conslen;
    std::memcpy(console, pgm_line(p, sys_upline), static_cast<size_t>(len));
    // Ends the text even where the length was cut to conslen.
    console[conslen - 1] = 0;
    // Overwrites the indentation byte, which is a count and not text, with a blank.
    console[0] = ' ';
    // Tracing comes before the increment, so sys_upline still numbers the line now in console.
    if (dorir_trace_flg) tracepgm(0);
    sys_upline++;
    return 0;
}


}  // namespace dorir
