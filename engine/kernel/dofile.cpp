// Do-files and the line runner. A level (do, run, program, include) saves the interpreter's
// per-level state in a levstatedf on godo's stack, runs its lines through getreq and doreq,
// and puts the state back whatever way it ends. Do-file text is read in 512-byte blocks by
// the dofiledf reader; rddofile turns it into logical lines (comments dropped, continuation
// lines joined, tabs expanded) and echoes what it reads.
#include "engine/kernel/dofile.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/classes/clssvc.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/files/dta/preserve.h"
#include "engine/data/sort.h"
#include "engine/expr/more.h"
#include "engine/files/fileio.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/control.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/fhandles.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/program.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/startup.h"
#include "engine/base/tmpnames.h"
#include "engine/kernel/trace.h"
#include "engine/base/version.h"
#include "engine/output/spout.h"
#include "engine/matrix/estheld.h"
#include "engine/parse/hreturn.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/tempnames.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

dofiledf* dofilep = nullptr;
int dorir_level = 0;
u8 program_class = 0;
u8 hastmp_fhopened = 0;

static const resetter reset_here({dofilep, dorir_level, program_class, hastmp_fhopened});

// ---- the do-file reader --------------------------------------------------------------------

dofiledf* dofopen(const char* name, int* rc) {
    int fd = kv_open(name, KV_SEARCH);
    if (fd < 0) {
        *rc = -fd;
        return nullptr;
    }
    fdguard file(fd);
    dofiledf* r = new (std::nothrow) dofiledf;
    if (!r) {
        *rc = RC_NOMEM;
        return nullptr;
    }
    r->fd = file.release();
    r->pos = 0;
    r->pushback = 0;
    r->toolong = 0;
    long n = dorir_read(fd, r->buf, sizeof r->buf);
    r->len = n > 0 ? static_cast<int>(n) : 0;
    return r;
}

int getdofc(dofiledf* r) {
    if (r->pushback) {
        int c = r->pushback;
        r->pushback = 0;
        return c;
    }
    if (r->pos >= r->len) {
        if (r->len == 0) return -1;
        long n = dorir_read(r->fd, r->buf, sizeof r->buf);
        if (n <= 0) {
            r->len = 0;
            return -1;
        }
        r->len = static_cast<int>(n);
        r->pos = 0;
    }
    return r->buf[r->pos++];
}

int getdofcm(dofiledf* r) {
    int c = getdofc(r);
    if (c != '\r') return c;
    int next = getdofc(r);
    if (next != '\n' && next != -1) ungetdofc(r, next);
    return '\n';
}

void ungetdofc(dofiledf* r, int ch) { r->pushback = ch; }

void dofclos(dofiledf* r) {
    if (!r) return;
    kv_close(r->fd);
    delete r;
}

// ---- logical lines ---------------------------------------------------------------------------

int rddofile(char* out, dofiledf* reader, int maxlen, int semicolon, u8* eof) {
    const bool echoing = reader == dofilep;
    std::string echo;  // the physical line as read, shown at input level
    bool firstpiece = true;  // echo holds the first physical line of the logical line
    int pwmin = 0;           // the logical line's password() option is masked (its shortest form)
    auto flush_echo = [&](bool nl) {
        if (echoing) {
            // A line with a secret is shown masked, its continuation lines too.
            std::string masked;
            if (firstpiece) {
                if (secret_mask(echo.c_str(), &masked)) echo = masked;
                pwmin = secret_pwcommand(echo.c_str());
            } else if (pwmin) {
                echo = secret_mask_options(echo.c_str(), pwmin);
            }
            firstpiece = false;
            if (nl) echo += '\n';
            spoutfordo(echo.c_str());
        }
        echo.clear();
    };
    auto newecholine = [&]() {
        flush_echo(true);
        echo = "> ";
    };

    int outlen = 0;
    int col = 0;             // column on the physical line (tab stops)
    int prev = ' ';          // the previous character and the one before it; a blank stands
    int prev2 = ' ';         // for "none"
    int cdepth = 0;          // block-comment depth
    int qdepth = 0;          // compound-quote depth
    bool inq = false;        // inside plain double quotes
    bool incomm = false;     // inside a line comment
    bool expect3 = false;    // the character after "//" may make it "///"
    bool cont = false;       // the line comment is a continuation ("///")
    bool nonblank = false;   // something non-blank has been stored
    int tabpend = 0;         // blanks still owed for a tab
    long physical = 0;       // characters read since the last line end, dropped ones included
    long steps = 0;          // characters read, for the Break polls

    for (;;) {
        // A physical line longer than the limit is as long a line as a logical one, also when
        // its characters are dropped (a device that gives NULs and never a line end).
        if (outlen >= maxlen - 1 || physical >= maxlen) {
            flush_echo(true);
            errret("input too long\n", 0);
            out[0] = 0;
            reader->toolong = 1;
            *eof = 1;
            return 0;
        }
        // A long physical line is shown in pieces, but not one whose password() could be cut.
        if (echo.size() > 500 && !(firstpiece ? secret_pwcommand(echo.c_str()) : pwmin)) flush_echo(false);

        int ch;
        if (tabpend) {
            tabpend--;
            ch = ' ';
        } else {
            ch = getdofcm(reader);
            // End of the file, or Break while a long line (or comment) is read: the caller
            // ends the level and sees the Break.
            if (ch < 0 || ((++steps & 0xFFFF) == 0 && pollbreak())) {
                out[0] = 0;
                *eof = 1;
                return 0;
            }
            physical = ch == '\n' || ch == '\r' ? 0 : physical + 1;
            if (ch == '\r') ch = '\n';
            if (ch == '\t') {
                tabpend = 8 - col % 8 - 1;
                ch = ' ';
            } else if (ch != '\n' && (ch < 0x20 || ch > 0xFE)) {
                continue;
            }
        }
        col = ch == '\n' ? 0 : col + 1;

        // Line comments.
        if (incomm) {
            if (expect3) {
                expect3 = false;
                if (ch == '/' && !semicolon) {
                    cont = true;
                    echo += static_cast<char>(ch);
                    continue;
                }
            }
            if (ch != '\n') {
                echo += static_cast<char>(ch);
                continue;
            }
            incomm = false;
            if (cont) {
                cont = false;
                newecholine();
                prev = prev2 = ' ';
                continue;
            }
            if (!semicolon) break;
            newecholine();
            prev = prev2 = ' ';
            continue;
        }

        // Block comments and the start of line comments.
        if (!inq && qdepth == 0) {
            if (cdepth > 0) {
                echo += static_cast<char>(ch);
                if (prev == '*' && ch == '/') {
                    cdepth--;
                    prev = prev2 = ' ';
                } else if (prev == '/' && ch == '*') {
                    cdepth++;
                    prev = prev2 = ' ';
                } else {
                    prev2 = prev;
                    prev = ch;
                    if (ch == '\n') {
                        echo.pop_back();
                        newecholine();
                        prev = prev2 = ' ';
                    }
                }
                continue;
            }
            if (prev == '/' && ch == '*') {
                cdepth = 1;
                outlen--;
                echo += static_cast<char>(ch);
                prev = prev2 = ' ';
                continue;
            }
            if (prev == '/' && ch == '/' && prev2 == ' ') {
                outlen--;
                incomm = true;
                expect3 = true;
                echo += static_cast<char>(ch);
                continue;
            }
        }

        // End of the logical line.
        if (ch == '\n') {
            if (!semicolon) break;
            const char* p = out;
            while (p < out + outlen && *p == ' ') p++;
            if (p < out + outlen && *p == '#') break;
            if (!nonblank) {
                outlen = 0;
                echo.clear();
                continue;
            }
            out[outlen++] = ' ';
            newecholine();
            prev2 = prev;
            prev = ' ';
            continue;
        }
        if (semicolon && ch == ';' && !inq) {
            echo += ';';
            break;
        }

        // Quotes.
        if (ch == '"') {
            if (prev == '`' && !inq)
                qdepth++;
            else if (qdepth == 0)
                inq = !inq;
        } else if (ch == '\'' && prev == '"' && !inq && qdepth > 0) {
            qdepth--;
        }

        out[outlen++] = static_cast<char>(ch);
        echo += static_cast<char>(ch);
        if (ch != ' ') nonblank = true;
        prev2 = prev;
        prev = ch;
    }
    flush_echo(true);
    out[outlen] = 0;
    return outlen;
}

// ---- arguments -------------------------------------------------------------------------------

static int storearg(int k, const std::string& value) {
    char name[16];
    std::snprintf(name, sizeof name, "_%d", k);
    return value.empty() ? macsave0(name) : macsave(name, value.c_str());
}

int saveargs() {
    const char* p = wheretok();
    while (*p == ' ') p++;
    std::string rest = p;
    if (rest.empty()) return 0;
    if (static_cast<int>(rest.size()) >= macrolen) return error(RC_CMDTOOLONG);
    if (int rc = macsave("_0", rest.c_str())) return rc;
    size_t i = 0;
    int k = 0;
    const size_t n = rest.size();
    auto opens_compound = [&](size_t at) { return at + 1 < n && rest[at] == '`' && rest[at + 1] == '"'; };
    while (true) {
        while (i < n && rest[i] == ' ') i++;
        if (i >= n) break;
        std::string arg;
        if (opens_compound(i)) {
            int open = 0;
            size_t j = static_cast<size_t>(pcompoundquotes(rest.c_str() + i, &open) - rest.c_str());
            arg = rest.substr(i + 2, (open ? j : j - 2) - i - 2);
            i = j;
        } else if (rest[i] == '"') {
            size_t j = i + 1;
            while (j < n && rest[j] != '"' && !opens_compound(j)) j++;
            arg = rest.substr(i + 1, j - i - 1);
            i = (j < n && rest[j] == '"') ? j + 1 : j;
        } else {
            size_t j = i;
            while (j < n && rest[j] != ' ' && rest[j] != '"' && !opens_compound(j)) j++;
            arg = rest.substr(i, j - i);
            i = j;
        }
        if (int rc = storearg(++k, arg)) return rc;
    }
    return 0;
}

// ---- opening and closing a level ---------------------------------------------------------------

// Appends ".do" when the last element of the name has no extension.
static std::string dflttype(const std::string& name, const char* ext) {
    size_t slash = name.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (name.find('.', start) != std::string::npos) return name;
    return name + "." + ext;
}

// The options of do and run after the last comma of the line: [no]stop and delay.
static int dooptions(u8* stop) {
    char* rest = const_cast<char*>(wheretok());
    char* comma = std::strrchr(rest, ',');
    *stop = 1;
    if (!comma) return 0;
    settok(comma + 1);
    opable = ABLE_OPTIONAL;
    noptn = 0;
    if (int rc = proption()) return rc;
    *stop = static_cast<u8>(findopt("stop", 1, 1));
    findopt("delay", 5, 0);
    if (int rc = chkopt()) return rc;
    if (*peektok_chr()) return notalow(gettok(prsestd));
    *comma = 0;
    settok(rest);
    return 0;
}

int doprolog(levstatedf* rec, int kind) {
    if (dorir_level > 63) return error(RC_SYSLIMIT);
    rec->reader = nullptr;
    rec->stop = 1;
    pgmdf* prog = nullptr;
    if (kind == LEV_PROGRAM) {
        if (profiling_flg) profiler_charge(sys_pgmclass, sys_pgmname, 0);
        prog = static_cast<pgmdf*>(pgmfind(cmd, sys_pgmclass, 1));
    } else {
        char fname[512];
        if (int rc = gettokfn(fname)) return error(rc);
        if (kind == LEV_INCLUDE) {
            if (*gettok(prsestd)) return error(RC_SYNTAX);
        } else if (int rc = dooptions(&rec->stop)) {
            return rc;
        }
        std::string path = dflttype(fname, "do");
        int rc = 0;
        rec->reader = dofopen(path.c_str(), &rc);
        if (!rec->reader) return rc;
    }
    if (kind != LEV_INCLUDE) {
        typelmac++;
        if (int rc = saveargs()) {
            rmtmpdyn(tmpvctr, 0);
            typelmac--;
            dofclos(rec->reader);
            return rc;
        }
    }
    if (dorir_trace_flg) {
        if (kind == LEV_PROGRAM)
            tracepgmdiv(0, prog ? prog->owner : nullptr, cmd);
        else
            tracepgmdiv(0, nullptr, nullptr);
    }

    rec->outer = dofilep;
    rec->tmpvctr = tmpvctr;
    rec->delimit = delimit;
    rec->sys_upline = sys_upline;
    rec->tmpfctr = tmpfctr;
    rec->trace_l0 = dorir_trace_l0;
    rec->trace_l1 = dorir_trace_l1;
    rec->vernum = vernum;
    rec->caller_vernum = caller_vernum;
    rec->s_outlev = s_outlev;
    rec->ls_outlev = ls_outlev;
    std::memcpy(rec->pgmname, sys_pgmname, sizeof rec->pgmname);
    std::memcpy(rec->pgmclass, sys_pgmclass, sizeof rec->pgmclass);
    rec->trace_flg = dorir_trace_flg;
    rec->mvmodern = mvmodern;
    rec->runprog = runprog;
    rec->rmsg = dorir_rmsg;
    rec->inuse = 0;
    rec->sys_is_cls = sys_is_cls;
    rec->breakallowed = breakallowed;
    rec->hastmp_fhopened = hastmp_fhopened;
    rec->hastmp_class = hastmp_class;
    rec->hastmp_vars = hastmp_vars;
    rec->hastmp_hreturn = hastmp_hreturn;
    rec->syselseflg = syselseflg;
    rec->breakdetail = breakdetail;
    rec->program_class = program_class;
    rec->moretime = moretime;
    rec->pbs_sys = pbs_sys;
    rec->resort_on_exit = resort_on_exit;
    rec->psvfctr = psvfctr;
    rec->estrestore = estrestore;
    sys_pgmloc = nullptr;
    sys_upline = 0;

    if (rec->reader) doeof = 0;
    if (kind == LEV_INCLUDE) {
        dofilep = rec->reader;
        delimit = 0;
        runprog = 0;
        pbs_sys.mode = 0;
        resort_on_exit = 0;
        sys_is_cls = 0;
    } else {
        if (kind == LEV_PROGRAM) {
            dorir_rmsg = 0;
            runprog = 1;
            std::memcpy(sys_pgmname, cmd, sizeof sys_pgmname);
            if (prog) {
                std::snprintf(sys_pgmclass, sizeof sys_pgmclass, "%s", prog->owner[0] ? prog->owner : cmd);
                rec->inuse = prog->inuse;
                prog->inuse = 1;
                prog->lastuse = sysclock;
                program_class = prog->retclass;
                sys_is_cls = prog->clspgm;
                resort_on_exit = prog->sortpreserve;
            } else {
                std::memcpy(sys_pgmclass, cmd, sizeof sys_pgmclass);
                program_class = 0;
                sys_is_cls = 0;
                resort_on_exit = 0;
            }
            pbs_sys.mode = pbs_msg.mode;
            if (pbs_sys.mode) set_by_env();
        } else {
            dofilep = rec->reader;
            delimit = 0;
            if (not_autoload) sys_pgmclass[0] = 0;
            program_class = 0;
            runprog = 0;
            pbs_sys.mode = 0;
            resort_on_exit = 0;
            sys_is_cls = 0;
        }
        hastmp_fhopened = hastmp_class = hastmp_vars = hastmp_hreturn = 0;
        psvfctr = -1;
        ls_outlev = s_outlev;
        if (kind == LEV_RUN && s_outlev < SHOW_ERRORS) s_outlev = SHOW_ERRORS;
    }
    dorir_level++;
    if (kind != LEV_INCLUDE) {
        caller_vernum = vernum;
        estrestore = 0;
        breakallowed = 0;
        breakdetail = 0;
    }
    if (resort_on_exit) {
        if (int rc = sort_preserve()) {
            // The level cannot start: close it again.
            resort_on_exit = 0;
            doepilog(rec, kind, 0);
            return rc;
        }
    }
    return 0;
}

void doepilog(levstatedf* rec, int kind, int) {
    if (kind == LEV_PROGRAM) {
        if (profiling_flg) profiler_charge(sys_pgmclass, sys_pgmname, 1);
    } else {
        dofclos(rec->reader);
        dofilep = rec->outer;
        doeof = 0;
        delimit = rec->delimit;
    }
    const u8 endingclass = program_class;
    if (kind != LEV_INCLUDE) {
        if (kind == LEV_PROGRAM) {
            dorir_rmsg = rec->rmsg;
            if (!rec->inuse)
                if (pgmdf* p = static_cast<pgmdf*>(pgmfind(sys_pgmname, sys_pgmclass, 1))) p->inuse = 0;
        }
        s_outlev = rec->s_outlev;
        ls_outlev = rec->ls_outlev;
        if (hastmp_fhopened) stfile_autoclose(rec->tmpvctr);
        hastmp_fhopened = rec->hastmp_fhopened;
        if (vernum >= 310) rmtmpfn(rec->tmpfctr);
        dorir_trace_flg = rec->trace_flg;
        dorir_trace_l0 = rec->trace_l0;
        dorir_trace_l1 = rec->trace_l1;
        vernum = rec->vernum;
        syssetmore(rec->moretime);
        mvmodern = rec->mvmodern;
        caller_vernum = rec->caller_vernum;
        program_class = rec->program_class;
        breakallowed = rec->breakallowed;
        breakdetail = rec->breakdetail;
    }
    runprog = rec->runprog;
    sys_upline = rec->sys_upline;
    sys_is_cls = rec->sys_is_cls;
    syselseflg = rec->syselseflg;
    pbs_sys = rec->pbs_sys;
    if (kind == LEV_INCLUDE) resort_on_exit = rec->resort_on_exit;

    if (kind != LEV_INCLUDE) {
        // Temporaries of the ending level: held estimates marked for restoring come back and
        // those held under the level's temporary names go.
        if (estrestore) estirestore(estrestore - 1);
        estrestore = rec->estrestore;
        if (hastmp_estheld) cleanesti(rec->tmpvctr);
        if (resort_on_exit) {
            int rc = sort_restore(1);
            if (rc && !globalrc) globalrc = rc;
        }
        resort_on_exit = rec->resort_on_exit;
        if (hastmp_hreturn) cleanhret(rec->tmpvctr);
        hastmp_hreturn = rec->hastmp_hreturn;
        psvfctr = rec->psvfctr;
        if (hastmp_vars) rmtmpvn(rec->tmpvctr);
        if (hastmp_class) rmtmpclass(rec->tmpvctr);
        rmtmpdyn(rec->tmpvctr, endingclass);
        tmpvctr = rec->tmpvctr;
        // A temporary variable of an outer level may have been made at this one (a program
        // given its name): the outer level still has temporaries to drop.
        if (rec->hastmp_vars) hastmp_vars = 1;
        hastmp_class = rec->hastmp_class;

        if (dorir_trace_flg) {
            // The end divider stands at the depth of the enclosing level.
            dorir_level--;
            if (kind == LEV_PROGRAM)
                tracepgmdiv(1, std::strcmp(sys_pgmclass, sys_pgmname) != 0 ? sys_pgmclass : nullptr, sys_pgmname);
            else
                tracepgmdiv(1, nullptr, nullptr);
            dorir_level++;
        }
    }
    std::memcpy(sys_pgmname, rec->pgmname, sizeof sys_pgmname);
    std::memcpy(sys_pgmclass, rec->pgmclass, sizeof sys_pgmclass);
    sys_pgmloc = nullptr;
    dorir_level--;
    if (kind == LEV_INCLUDE) return;
    typelmac--;
    if (kind == LEV_DO) {
        keep outlev(c_outlev, LEV_TEXT);
        newline();
        spout21("end of do-file\n");
        if (dorir_level == 0 && !batchmode) newline();
    }
}

// ---- the runner ------------------------------------------------------------------------------

int godo(int kind, int keepclsret) {
    if (byvar) return error(RC_NOTWITHBY);
    levstatedf rec;
    if (int rc = doprolog(&rec, kind)) return rc;
    for (;;) {
        if (kind != LEV_PROGRAM) {
            keep outlev(c_outlev, LEV_TEXT);
            newline();
        }
        if (getreq(1, 0)) {
            // An over-long line ended the file early: the level failed; Break while a line
            // was read, or pending when the next line of a file was due, ends it as Break
            // does. A program has no line left to read at its end: every line ran, so its
            // work is whole, and a Break pressed during its last line is left to stop what
            // runs the program.
            if (rec.reader && rec.reader->toolong)
                globalrc = 1004;
            else
                globalrc = stopflag && kind != LEV_PROGRAM ? 1 : 0;
            break;
        }
        if (stopflag) {
            globalrc = 1;
            break;
        }
        if (!doreq()) break;
        if (rec.stop && globalrc) break;
    }
    // The dataset this level preserved comes back as the level ends.
    if (kind != LEV_INCLUDE && psvfctr != -1) {
        int rc = restore(1);
        if (rc && !globalrc) globalrc = rc;
    }
    doepilog(&rec, kind, keepclsret);
    return globalrc;
}

}  // namespace dorir
