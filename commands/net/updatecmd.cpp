// The update command: its plain and query forms (what is installed, what a source offers),
// update from, update ado (installing newer ado-files from a source's contents list or its zip
// shortcut, under the target folder's lock, with Break held while files are replaced), update
// all, and the refusals and swap of the terminal program.
//
// Grammar:  update [, class]
//           update query [, from(source) class]
//           update from source
//           update ado [, from(source) into(folder) lettered force]
//           update executable [, from(source) into(folder) class(name) name(name) force justme]
//           update all [, from(source)]
//           update swap [, clear]
//
// The installing steps of update ado and executable are engine/net/updinstall.cpp; their runs,
// the source dates kept in the preference store and the start-up check engine/kernel/updsteps.cpp.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/textout.h"
#include "engine/base/tmpnames.h"
#include "engine/data/dataset.h"
#include "engine/data/results.h"
#include "engine/files/fileio.h"
#include "engine/files/sysdirs.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/settings.h"
#include "engine/net/netlist.h"
#include "engine/net/pkgfile.h"
#include "engine/net/stsio.h"
#include "commands/net/updatecmd.h"
#include "engine/kernel/updsteps.h"
#include "engine/net/update.h"
#include "commands/net/viewnetcmds.h"
#include "engine/net/viewnet.h"
#include "engine/kernel/kernel.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// The title block of a form in a viewer: a divider, the highlighted title, a divider.
void titleblock(const char* title) {
    spoutdiv(2);
    updhitext(title);
    updtext("\n");
    spoutdiv(2);
}

// The update commands that install tell the window they stream into to follow the output.
void follow_output() {
    if (kdm_cur) kdmuserrtn2(kdm_cur, 11);
}

// "    label" padded to column 27, then the value highlighted and a new line.
void field(const char* label, const std::string& value) {
    std::string l = std::string("    ") + label;
    if (l.size() < 26) l.append(26 - l.size(), ' ');
    updtext(l);
    updhitext(value);
    updtext("\n");
}

// The parse of a form that takes options only.
int parseoptsonly() {
    cmdline line;
    return parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line);
}

// The from() option (full word) through the source words and cpdirname, or the current
// source; *current is set when none was given.
int fromopt(std::string& source, bool* current) {
    char from[600] = "";
    findargasis("from", 4, from, sizeof from);
    *current = from[0] == 0;
    if (*current) {
        source = updstate().fromdir;
        return 0;
    }
    return mapupdsource(source, unquotearg(from));
}

// The display of the plain and query forms; the source is validated already for query. r() is
// set only for the Results window.
int showquery(bool query, bool showclass) {
    const bool viewer = updinviewer();
    if (!viewer) rclear();
    auto rtext = [viewer](const char* name, const std::string& v) {
        if (!viewer) retval_set_local(name, v.c_str());
    };
    auto rnum = [viewer](const char* name, double v) {
        if (!viewer) retval_set_scalar(name, v);
    };
    updstatedf& st = updstate();
    updtext("Dorir executable\n");
    field("folder:", sysdir_dorir);
    rtext("dir_exe", sysdir_dorir);
    if (showclass) {
        field("class:", exec_class());
        rtext("class_exe", exec_class());
        field("generic class:", exec_genclass());
        rtext("genclass_exe", exec_genclass());
    }
    field("name of file:", exec_filename());
    rtext("name_exe", exec_filename());
    const int instexe = mapdate(BORNDATE);
    field("currently installed:", BORNDATE);
    rnum("inst_exe", instexe);
    bool newexe = false, newado = false;
    if (query) {
        const std::string avbl = source_execdate(exec_class());
        field("latest available:", avbl);
        rnum("avbl_exe", mapdate(avbl));
        newexe = instexe < mapdate(avbl);
    }
    updtext("\nAdo-file updates\n");
    field("folder:", sysdir_updates);
    rtext("dir_ado", sysdir_updates);
    field("names of files:", "(various)");
    const std::string instado = get_local_adodate();
    field("currently installed:", instado);
    rnum("inst_ado", mapdate(instado));
    const bool newer = [&] {
        if (!query) return false;
        const std::string avbl = source_adodate();
        field("latest available:", avbl);
        rnum("avbl_ado", mapdate(avbl));
        newado = mapdate(instado) < mapdate(avbl);
        return newexe || newado;
    }();
    if (query) {
        // The source's comment, written so that a link in it never runs a command.
        char tmp[TMPFN_LEN];
        mktmpfn(tmp);
        tmpguard erase(tmp);
        int rc;
        {
            keep<long long> lim(webmaxbytes, NET_INDEXMAX);
            rc = kv_usercopyfile(pathjoin(st.directed_fromdir.c_str(), newer ? "update.msg" : "noupdate.msg").c_str(), tmp,
                                 KV_NOMSG);
        }
        stsiodf s;
        if (rc == 0 && stsio_open(s, tmp, 1, 0) == 0) {
            updtext("\nComment\n");
            char line[81];
            while (stsio_get(s, line) > 0 && !stopflag) spoutsite(std::string("    ") + line + "\n");
            stsio_close(s);
        }
    }
    updtext("\nRecommendation\n");
    if (viewer) {
        if (!query) {
            updtext("    compare these dates with what is available from\n");
            if (st.fromdir != homesite()) spoutkdm(("        {update query:" + st.fromdir + "}\n").c_str());
            // The home site's link only where the build names one.
            if (!homesite().empty()) spoutkdm(("        {update from DORIR:" + homesite() + "}\n").c_str());
            spoutkdm("        {ufdialog:other location of your choosing}\n");
            spoutkdm("        {update from CD:cdrom drive}\n");
        } else if (newexe && newado) {
            spoutkdm("    {update all:update ado-files and executable}\n");
        } else if (newado) {
            spoutkdm("    {update all:update ado-files}\n");
        } else if (newexe) {
            spoutkdm("    {update all:update executable}\n");
        } else {
            updtext("    Do nothing; all files up to date.\n");
        }
    } else if (!query && st.fromdir.empty()) {
        updtext("    None: no download site is configured to compare these dates with.\n");
    } else if (!query) {
        updtext("    Type -");
        updhitext("update query");
        updtext("- to compare these dates with what is available from\n");
        updtext("    " + st.fromdir + ".\n");
    } else if (newer) {
        updtext("    Type -");
        updhitext("update");
        updtext(" ");
        updhitext("all");
        updtext("-\n");
    } else {
        updtext("    Do nothing; all files up to date.\n");
    }
    if (!dorir_console) {
        spoutkdm("\nClick to {netpref_d:edit automatic update checking} preferences\n");
        if (!stopflag) spoutdiv(2);
    }
    return stopflag;
}

// update [, class] and update query [, from() class]
int stupdate_query(bool query, bool given) {
    bool showclass = false;
    if (!given && updinviewer()) titleblock(query ? "update query" : "update");
    if (!given) {
        if (int rc = parseoptsonly()) return rc;
        showclass = findopt("class", 1, 0) != 0;
        std::string source;
        bool current = true;
        if (query)
            if (int rc = fromopt(source, &current)) return rc;
        if (int rc = chkopt()) return rc;
        if (query)
            if (int rc = updvalidate(source, current)) return rc;
    }
    return showquery(query, showclass);
}

// update from source
int stupdate_from() {
    if (updinviewer())
        titleblock("update query");
    else
        rclear();
    char word[600];
    if (gettokfn(word) || !word[0]) return error(RC_SYNTAX);
    std::string source;
    if (int rc = mapupdsource(source, word)) return rc;
    if (*peektok_chr()) return error(RC_SYNTAX);
    if (int rc = updvalidate(source, false)) return rc;
    return stupdate_query(true, true);
}

// ---- update ado ----------------------------------------------------------------------------------

int stupdate_ado() {
    if (!dorir_console) {
        follow_output();
        if (updinviewer()) titleblock("update ado");
    }
    if (int rc = parseoptsonly()) return rc;
    std::string source;
    bool current = true;
    if (int rc = fromopt(source, &current)) return rc;
    char into[600] = "";
    findargasis("into", 4, into, sizeof into);
    bool lettered = findopt("lettered", 1, 0) != 0;
    const bool force = findopt("force", 5, 0) != 0;
    if (int rc = chkopt()) return rc;
    std::string directory;
    updstatedf& st = updstate();
    if (into[0]) {
        if (int rc = cpdirname(directory, into, false)) return rc;
        st.swap_dir = directory;
    } else {
        directory = sysdir_updates;
        lettered = true;
        st.swap_dir = sysdir_dorir;
    }
    return stupdate_ado_u(source, current, directory, force, lettered, false, nullptr);
}

// ---- the executable ------------------------------------------------------------------------------

int refuseexec() {
    upderrline("Executable may only be updated from GUI\n");
    return RC_FILENOTFOUND;
}

// update executable [, from() into() class() name() force] (justme: the terminal program's)
int stupdate_exec() {
    if (!dorir_console && updinviewer()) titleblock("update executable");
    if (int rc = parseoptsonly()) return rc;
    std::string source;
    bool current = true;
    if (int rc = fromopt(source, &current)) return rc;
    char into[600] = "", cls[600] = "", name[600] = "";
    findargasis("into", 4, into, sizeof into);
    findargasis("class", 5, cls, sizeof cls);
    findargasis("name", 4, name, sizeof name);
    const bool force = findopt("force", 5, 0) != 0;
    if (dorir_console) findopt("justme", 4, 0);
    if (int rc = chkopt()) return rc;
    if (dorir_console) return refuseexec();
    if (std::strlen(cls) > 11 || std::strlen(name) > 11 || std::strchr(cls, '/') || std::strchr(name, '/') ||
        std::strcmp(name, "..") == 0 || std::strcmp(cls, "..") == 0)
        return error(RC_SYNTAX);
    std::string target = sysdir_dorir;
    if (into[0])
        if (int rc = cpdirname(target, into, false)) return rc;
    if (target.back() != '/') target += '/';
    updstate().swap_dir = target;
    return stupdate_exec_u(cls[0] ? cls : exec_class(), name[0] ? name : exec_filename(), source, current, target, force,
                           !cls[0] && !name[0]);
}

int stupdate_all() {
    if (!dorir_console) {
        follow_output();
        if (updinviewer()) titleblock("update all");
    }
    if (int rc = parseoptsonly()) return rc;
    std::string source;
    bool current = true;
    if (int rc = fromopt(source, &current)) return rc;
    if (int rc = chkopt()) return rc;
    newline();
    if (!updinviewer()) spoutdiv(2);
    updhitext("> update ado");
    updtext("\n");
    updstatedf& st = updstate();
    st.swap_dir = sysdir_dorir;
    if (int rc = stupdate_ado_u(source, current, sysdir_updates, false, true, false, nullptr)) return rc;
    newline();
    if (!updinviewer()) spoutdiv(2);
    updhitext("> update executable");
    updtext("\n");
    if (dorir_console) return refuseexec();
    // From the source just validated.
    return stupdate_exec_u(exec_class(), exec_filename(), st.fromdir, true, sysdir_dorir, false, true);
}

int update_swap() {
    if (!consoleset.update_swap) return error(RC_UNRECOGNIZED);
    if (int rc = parseoptsonly()) return rc;
    const bool clear = findopt("clear", 5, 0) != 0;
    if (int rc = chkopt()) return rc;
    if (updata && !clear) return error(RC_DATALOST);
    updstatedf& st = updstate();
    if (st.swap_dir.empty()) st.swap_dir = sysdir_dorir;
    std::string dir = st.swap_dir;
    if (dir.back() != '/') dir += '/';
    return consoleset.update_swap(dir.c_str());
}

int stupdate_u() {
    c_outlev = LEV_TEXT;
    std::string w = gettok(prsestd);
    if (w.empty() || w == ",") {
        if (w == ",") ungettok();
        return stupdate_query(false, false);
    }
    if (w == "from") return stupdate_from();
    if (cmdcmp(w.c_str(), "query", 1)) return stupdate_query(true, false);
    if (w == "ado") return stupdate_ado();
    if (w == "executable") return stupdate_exec();
    if (w == "all") return stupdate_all();
    if (w == "swap") return update_swap();
    return error(RC_SYNTAX);
}

}  // namespace

int stupdate() {
    const int mark = tmpfctr;
    u8 more = 0;
    kdmdf* stream = kdm_cur;
    if (stream) {
        more = stream->moreon;
        stream->moreon = 0;
    }
    int rc;
    {
        keep<u8> lev(c_outlev, LEV_TEXT);
        rc = stupdate_u();
    }
    if (stream == kdm_cur && stream) stream->moreon = more;
    rmtmpfn(mark);
    spoutsetkdmlweak();
    spoutflush();
    return rc;
}

int stwupdate(const char* request) {
    keep<u8> lev(c_outlev, LEV_TEXT);
    const int mark = tmpfctr;
    const std::string line = request ? request : "";
    settok(line.c_str());
    cmdinit();
    const int rc = stupdate_u();
    cmdinit();
    rmtmpfn(mark);
    if (rc) {
        spoutkdm("\n");
        spout21(("r(" + std::to_string(rc) + ");\n").c_str());
        spoutdiv(2);
    }
    spoutkdm("({back:click here to return to the previous screen})\n");
    spoutsetkdmlweak();
    return rc;
}

// The Viewer's update form and the start-up check, reached through hooks of the net floor (the
// commands layer's install fills them).
void install_updatecmd() {
    viewforms.update = stwupdate;
    stupdate_startup_hook = stupdate_startup_query;
}

}  // namespace dorir
