// Shared start-up and exit: the engine's own initialisation (sinit), the batch log, profile
// do-files, the start-up writers and the exit command (the exit sequence sexit is in
// engine/base/platform.h).
#include "engine/kernel/startup.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/integrity.h"

#include "engine/files/dta/dta.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/base/tmpnames.h"
#include "engine/data/checks.h"
#include "engine/data/clock.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/base/guards.h"
#include "engine/expr/datefcn.h"
#include "engine/expr/expr.h"
#include "engine/expr/regexfcn.h"
#include "engine/expr/strfcn.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/kernel/adopath.h"
#include "engine/matrix/lapack.h"
#include "engine/dist/dist.h"
#include "engine/graphics/gdisvc.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/dofile.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/seams.h"
#include "engine/kernel/wxhooks.h"
#include "engine/kernel/creturn.h"
#include "engine/matrix/matexpr.h"
#include "engine/matrix/matstore.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/parse.h"
#include "engine/parse/options.h"
#include "engine/base/reset.h"
#include "vuro/compiler/vuro.h"

namespace dorir {

// Brings the engine up, sends a batch job's results to a log file, runs the profile do-files and
// carries out the exit command. sinit spends its guard words, checks the matrix assumptions and
// registers the function families before it reads PATH and HOME, which the file search uses later.
// For a batch job, inibatch names and opens the log and hands its descriptor to the results
// stream; batchfd stays at -1 while no log is open, and closing goes through closebatchfd. goexit
// ends nothing itself: it leaves its decision in exitflg, gexitflg and savewinpref.
int sinit_state = 0;
int batchmode = 0;
u8 batchmodeexit = 0;
u8 batchmodecanceled = 0;
u8 savewinpref = 0;
u16 usermask = 022;
char batchfn[512];
char batchlog[512];
int batchfd = -1;

// Non-zero words that sinit sets to 0 as it passes them, so a zero found there means that sinit
// has already run.
static int init_guards[4] = {0x5a17, 0x1c3e, 0x7b21, 0x0d44};

bool batchlog_failed() {
    // False also once the log is closed, so a late call cannot report a loss for a descriptor that
    // is gone.
    if (batchfd < 0 || !kdm_reswin) return false;
    // The flush comes before the question: text still held back may be the very text that fails to
    // be written.
    kdmflushlogs(kdm_reswin);
    return kdmlog_failed(kdm_reswin, batchfd) != 0;
}

// The batch log leaves the results stream and is closed; whether output meant for it was lost.
static bool closebatchfd() {
    // A second call finds -1 and returns false, so closing twice is harmless and reports a loss at
    // most once.
    if (batchfd < 0) return false;
    // Asked while the log is still attached, because the flush inside goes through the stream to
    // this descriptor.
    bool lost = batchlog_failed();
    if (kdm_reswin) {
        // Mode 2 undoes mode 1 of inibatch. Both calls are made because the log may have been
        // attached as output or as input. They come before close, so that the stream does not keep
        // a number which the system may give to another file.
        kdmset_log_output(kdm_reswin, batchfd, 2);
        kdmset_log_input(kdm_reswin, batchfd, 2);
    }
    // close stands on the left of || so that it runs even when a loss is already known. It can
    // also be the first to report a failed write.
    lost = ::close(batchfd) != 0 || lost;
    batchfd = -1;
    return lost;
}

// Drops the result: a reset closes the log without the message that batchlog_close prints.
static void closebatchlog() { closebatchfd(); }

// Putting batchfd back to -1 alone would leave the descriptor open, hence the closing function
// beside the list.
static const resetter reset_here({sinit_state, batchmode, batchmodeexit, batchmodecanceled, savewinpref, usermask, batchfn, batchlog, batchfd,
                                  init_guards},
                                 closebatchlog);

void init_tmp() {
    const char* t = std::getenv("KORVITMP");
    // A variable that is set but empty counts as unset: KORVITMP is tried first, then TMPDIR, then
    // /tmp.
    if (!t || !*t) t = std::getenv("TMPDIR");
    tmpdir = (t && *t) ? t : "/tmp";
    unix_pid = static_cast<int>(::getpid());
    // What killed sessions left in the temporary directory goes before this one adds its own.
    rmstaletmpdirs();
}

// ---- start-up writers ----------------------------------------------------------------------

void wrterm(const char* text) {
    // Without a current stream the text is dropped silently, so callers need not test for one.
    if (!kdm_cur) return;
    kdmgenasciidf state;
    kdmsend_genascii_begin(&state, kdm_cur);
    kdmsend_genascii(&state, kdm_cur, text, static_cast<int>(std::strlen(text)));
    kdmsend_genascii_end(&state, kdm_cur);
}

void lclwr(const char* text) { wrterm(text); }

// Writes one numbered start-up note and moves the caller's counter on: with *counter at 3 the line
// begins with six blanks and "3.", and the next note gets 4. Text that does not fit in buf is cut.
void note(int* counter, const char* text) {
    char buf[600];
    std::snprintf(buf, sizeof buf, "     %2d.  %s\n", *counter, text);
    (*counter)++;
    lclwr(buf);
}

// The braces hold output directives, not visible text, and each doubled backslash prints as one,
// so the rows line up on the screen though not here.
static const char banner[] =
    "{txt}\n"
    "  {res}___   ___   ___  ___  ___ {txt}\n"
    " {res}|   \\ / _ \\ | _ \\|_ _|| _ \\{txt}\n"
    " {res}| |) | (_) ||   / | | |   /{txt}   {bf}Dorir{sf} 10.1   Statistics/Data Analysis\n"
    " {res}|___/ \\___/ |_|_\\|___||_|_\\{txt}   Copyright the Dorir developers\n"
    "                                Dorir/WX edition\n"
    "\n";

int sinit(const startoptsdf* opts) {
    blas_release_threads();
    install_engine();  // the front end has installed the floors already; a test or benchmark may not have
    integrity_start();
    // opts may be null, which means no banner.
    if (opts && opts->logo) wrterm(banner);
    // On a second call the first word is already 0, so the function returns 1 before anything is
    // registered again.
    for (int& g : init_guards) {
        if (g == 0) return 1;
        g = 0;
    }
    init_numeric_limits();
    // The guard words are spent by now, so calling again after this failure returns 1 as well.
    if (check_matrix_assumptions()) return 1;
    matrix_register();
    cfcn_register();
    dist_register();
    strfcn_register();
    datefcn_register();
    regexfcn_register();
    // The search runs when the date functions ask for the file, not here, so it follows the ado
    // path as it stands at that moment.
    set_leapfinder([](std::string* path) { return srchado("leapseconds", "maint", 1, path); });
    graphics_register();
    rclear();
    // An unset variable becomes an empty string. srchfile then has no PATH directories to walk, or
    // leaves out its home directory step.
    const char* p = std::getenv("PATH");
    filepath = p ? p : "";
    const char* h = std::getenv("HOME");
    homedir = h ? h : "";
    vemoinit();
    return 0;
}

// ---- batch log ---------------------------------------------------------------------------

int getfn(std::span<char> dst, const char* command, int zazi) {
    const char* c = command;
    while (*c == ' ') c++;
    if (!*c) return 1;
    std::string name = zazi ? "dorir.zazi" : "dorir.log";
    // The whole command is the default for batchfn; only a usable do or run file name replaces it
    // below. "summarize x" thus stays as it is and logs to dorir.log.
    copyz(batchfn, c);
    std::string s = c;
    size_t sp = s.find(' ');
    std::string first = s.substr(0, sp);
    if ((first == "do" || first == "run") && sp != std::string::npos) {
        size_t a = s.find_first_not_of(' ', sp);
        if (a != std::string::npos) {
            // A name in double quotes runs to the closing quote, blanks and all ("mon essai.do").
            const bool quoted = s[a] == '"';
            // For do "mon essai.do" 5 the word starts at 3 and the closing quote is at 16, so b
            // becomes 17 and the argument 5 is left out. Searching for a blank would have cut the
            // name at 7.
            size_t b = quoted ? s.find('"', a + 1) : s.find(' ', a);
            if (quoted && b != std::string::npos) b++;
            std::string word = s.substr(a, b == std::string::npos ? std::string::npos : b - a);
            // The two quotes are removed independently, so a name whose closing quote is absent
            // still loses its opening one.
            if (!word.empty() && word.front() == '"') word.erase(0, 1);
            if (!word.empty() && word.back() == '"') word.pop_back();
            // A longer name leaves both defaults in place: the command in batchfn and the dorir
            // log name.
            if (!word.empty() && word.size() <= 497) {
                copyz(batchfn, word);
                size_t slash = word.rfind('/');
                std::string base = slash == std::string::npos ? word : word.substr(slash + 1);
                // The directory is dropped and the first dot ends the base name: work/a.b.do gives
                // a.log.
                size_t dot = base.find('.');
                if (dot != std::string::npos) base = base.substr(0, dot);
                name = base + (zazi ? ".zazi" : ".log");
            }
        }
    }
    copyz(dst, std::string_view(name).substr(0, 511));
    return 0;
}

int inibatch(const char* command, int zazi) {
    char name[512];
    if (getfn(name, command, zazi)) {
        std::fputs("-b specified with no command\n", stderr);
        return 1;
    }
    std::string full = dorir2fullpath(name);
    // The full path is kept because batchlog_close names it in its message after the descriptor is
    // gone.
    copyz(batchlog, full);
    // An earlier log is emptied. O_NOFOLLOW makes the open fail when the name itself is a symbolic
    // link, and O_CLOEXEC keeps the descriptor out of programs started by exec. With usermask 022
    // the mode asked for is 0644.
    int fd = ::open(batchlog, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666 & ~usermask);
    if (fd < 0) {
        std::fprintf(stderr, "unable to open `%s'\n", batchlog);
        return 1;
    }
    // Set only after a successful open, so after a failure there is nothing for closebatchfd to
    // close.
    batchfd = fd;
    if (zazi)
        kdmset_log_input(kdm_reswin, fd, 1);
    else
        kdmset_log_output(kdm_reswin, fd, 1);
    return 0;
}

int batchlog_close() {
    if (!closebatchfd()) return 0;
    std::fprintf(stderr, "unable to write `%s'\n", batchlog);
    return 1;
}

// ---- profiles ----------------------------------------------------------------------------

// Runs a start-up profile do-file when one is found; a pending first command survives the run.
static void runprofilefile(const char* fname, int pending) {
    std::string name = fname;
    // The general search, system folder first, comes before the ado path. A profile found by
    // neither is no error.
    if (!srchfile(&name, 1)) {
        name = fname;
        if (!srchadofile(&name)) return;
    }
    // The run command below overwrites console, so the waiting command is stored first, with its
    // terminating null because it is read back as a string.
    if (pending) dmsave("0", DM_SAVEDCONSOLE, 0, console, std::strlen(console) + 1);
    newline();
    {
        keep outlev(c_outlev, LEV_TEXT);
        spout21(("running " + name + " ...\n").c_str());
    }
    // The quotes keep a path with blanks together as one file name.
    std::snprintf(console, static_cast<size_t>(conslen), "run \"%s\"", name.c_str());
    doreq();
    settok(console);
    if (pending) {
        // The text is copied back before dmrm releases the block that p points into. The tokenizer
        // is then set to its start, so that the waiting command can be read as if no profile had
        // run.
        void* p = dmfind0("0", DM_SAVEDCONSOLE);
        std::snprintf(console, static_cast<size_t>(conslen), "%s", p ? static_cast<const char*>(p) : "");
        dmrm(p);
        settok(console);
        newline();
    }
}

void runsysprofile(int pending) { runprofilefile("sysprofile.do", pending); }
void runprofile(int pending) { runprofilefile("profile.do", pending); }

// ---- exit ------------------------------------------------------------------------------

int goexit() {
    // exit [[=] exp] [, clear DORIR (prefs|noprefs)]: the expression is any expression (exit _rc,
    // exit 100+`k'), read as an =exp clause at the first observation as the error command reads
    // its own.
    const char* rest = wheretok();
    while (*rest == ' ') rest++;
    // "exit 100+3" is read as "exit =100+3", while "exit, clear" and "exit =5" are left alone.
    if (*rest && *rest != ',' && *rest != '=') pushtok("=");
    cmdline line;
    if (const int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED,
                              .opable = ABLE_OPTIONAL, .wable = ABLE_OPTIONAL},
                             &line))
        return rc;
    const bool clear = findopt("clear", 5, 0) != 0;
    const bool whole = findopt("DORIR", 5, 0) != 0;
    int prefs = -1;
    if (dorir_console && findopt("prefs", 4, 0)) prefs = 1;
    // Tested second, so noprefs wins when both are given. Outside the console program neither word
    // is looked for.
    if (dorir_console && findopt("noprefs", 4, 0)) prefs = 0;
    if (const int rc = chkopt()) return rc;
    if (line.weighted) {
        const double v = xeq(wepgm, line.first);
        // Cuts toward zero: 3.7 gives 3 and -3.7 gives -3, where floor alone would give -4.
        int rc = int4ofdouble(v < 0 ? -std::floor(-v) : std::floor(v));
        // A by-group with no or too few observations is no failure of the program it ends.
        if ((rc == RC_NOOBS_NOTE || rc == RC_INSUFFOBS) && bysys_mode() != 0) rc = 0;
        // Returns before exitflg is set: a non-zero value travels as the return code, while exit 0
        // goes on like a plain exit.
        if (rc != 0) return rc;
    }
    bool atkeyboard = !dofilep && !runprog;
    // Inside a do-file or program, exit without DORIR sets only exitflg. Unsaved data do not
    // matter here, as the check for them comes later.
    if (!atkeyboard && !whole) {
        exitflg = 1;
        return 0;
    }
    if (updata && !clear) return error(RC_DATALOST);
    // The window-system program asks about its unsaved documents first: Cancel is a Break, and
    // the session goes on.
    if (wxhooks.confirm_exit && !wxhooks.confirm_exit()) return RC_BREAK;
    // Stored only after both refusals above, so an exit that is turned down leaves the preference
    // setting as it was.
    if (prefs >= 0) savewinpref = static_cast<u8>(prefs);
    exitflg = 1;
    if (whole) gexitflg = 1;
    return 0;
}

}  // namespace dorir
