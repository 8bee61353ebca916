// dorir-wx start-up and exit: options, the first command, the system directory and the ado
// directories, the start-up system macros, the results stream and its terminal renderer, the
// start-up notes, and the exit sequence that undoes only the stages reached.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/console.h"
#include "console/termcap.h"
#include "engine/classes/clssvc.h"
#include "engine/files/dta/dta.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/expr/exprsvc.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/kernel/fhandles.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/kernel.h"
#include "engine/files/paths.h"
#include "engine/base/platform.h"
#include "engine/kernel/memsettings.h"
#include "engine/base/strutil.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/startup.h"
#include "engine/net/update.h"
#include "engine/files/sysdirs.h"
#include "engine/graphics/gdisvc.h"
#include "engine/base/version.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"
#include "vuro/compiler/vuro.h"

namespace dorir {

u8 updatekorvi = 0;
char swap_dir[499];
const char* exec_name = "dorir-wx";
u8 needs_execl = 0;
u8 cmdline_editing = 0;

static const resetter reset_here({updatekorvi, swap_dir, exec_name, needs_execl, cmdline_editing});

// ---- options ----------------------------------------------------------------------------

int procopt(const char* text, startoptsdf* opts) {
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    const char* value = text[0] ? text + 1 : text;
    int n = 0;
    auto number = [&](int* out) { return chkifint(value) == 0 && cnvstoi(value, out) == 0; };
    switch (letter) {
    case 'b': opts->batch = 1; return 0;
    case 'c': dorir_dpc = 1; return 0;
    case 'k':
        if (!number(&n) || n < 10) return 1;
        totalmemory = static_cast<u64>(n) * 1024;
        return 0;
    case 'l': return 0;
    case 'm':
        if (!number(&n) || n < 1) return 1;
        totalmemory = static_cast<u64>(n) * 1048576;
        return 0;
    case 'o': return number(&n) ? 0 : 1;
    case 'q':
        opts->logo = 0;
        updstate().suppress_query = 1;
        return 0;
    case 's':
        opts->batch = 1;
        opts->kdmllog = 1;
        return 0;
    case 'u': opts->update = 1; return 0;
    case 'v':
        if (!number(&n) || n < 2048 || n > 32767) return 1;
        maxmaxvar = n;
        return 0;
    default: return 5;
    }
}

std::string usage_rows(int indent, int width, bool with_e) {
    static const char* const rows[][2] = {
        {"-h", "show this display"},
        {"-k#", "set data memory to #k, default is 1024"},
        {"-m#", "set data memory to #m, -m1 same as -k1024"},
        {"-q", "suppress logo, initialization messages"},
        {"-s", "\"batch\" mode creating .zazi log"},
        {"-b", "\"batch\" mode creating .log file"},
        {"-e", "\"batch\" mode creating .log file, exit without prompting"},
    };
    std::string out;
    for (const auto& r : rows) {
        if (!with_e && std::strcmp(r[0], "-e") == 0) continue;
        std::string opt = r[0];
        opt.resize(static_cast<size_t>(std::max(width, static_cast<int>(opt.size()))), ' ');
        out += std::string(static_cast<size_t>(indent), ' ') + opt + r[1] + "\n";
    }
    return out;
}

// The notes name the window-system program of this tree, DorirWX.
int syndiag() {
    const std::string text = "\ndorir-wx:  usage:  dorir-wx [-h -k# -m# -q -s -b] [\"dorir command\"]\n"
                             "        where:\n" +
                             usage_rows(13, 8, false) +
                             "\n"
                             "        Notes:\n"
                             "             DorirWX   is the command to launch the GUI version of Dorir/WX\n"
                             "             dorir-wx  is the command to launch the console version of Dorir/WX\n"
                             "\n"
                             "             -b is better than \"dorir-wx < filename > filename\".\n";
    std::fputs(text.c_str(), stderr);
    return -1;
}

int sys0err(int n) {
    char buf[88];
    loadstr(buf, n + 5);
    std::fputs(buf, stderr);
    return -1;
}

// ---- system directory -------------------------------------------------------------------

int getunixpathel(std::span<char> dst, const char** rest) {
    const char* p = *rest;
    if (!p) return 1;
    while (*p == ' ' || *p == ':') p++;
    if (!*p) {
        *rest = nullptr;
        return 1;
    }
    const char* q = p;
    while (*q && *q != ':') q++;
    if (q - p > 498) {
        *rest = nullptr;
        return 1;
    }
    std::string e(p, q);
    while (!e.empty() && e.back() == ' ') e.pop_back();
    if (!copyz(dst, e) || suffixdn(dst)) {
        *rest = nullptr;
        return 1;
    }
    *rest = q;
    return 0;
}

std::string removeadir(const char* path) {
    std::string s = path;
    long i = static_cast<long>(s.size()) - 2;
    for (; i >= 1; i--)
        if (s[static_cast<size_t>(i)] == '/') break;
    if (i >= 1) s = s.substr(0, static_cast<size_t>(i) + 1);
    return s;
}

static bool trydir(const std::string& dir) {
    if (dir.empty() || dir.size() > 497) return false;
    char buf[512];
    copyz(buf, dir.c_str());
    if (suffixdn(buf)) return false;
    if (!is_dorir_dir(buf)) return false;
    copyz(sysdir_dorir, buf);
    return true;
}

std::vector<std::string> sysdir_candidates() {
    std::vector<std::string> c;
    if (const char* env = std::getenv("SYSDIR_DORIR")) c.push_back(env);
    // The system directory this program was built with.
    c.push_back(DORIR_SYSDIR_DEFAULT);
    char b[64];
    std::snprintf(b, sizeof b, "/usr/local/dorir%d.%d/", vernum / 100, (vernum / 10) % 10);
    c.push_back(b);
    std::snprintf(b, sizeof b, "/usr/local/dorir%d.0/", vernum / 100);
    c.push_back(b);
    std::snprintf(b, sizeof b, "/usr/local/dorir%d/", vernum / 100);
    c.push_back(b);
    c.push_back("/Applications/Dorir/");
    c.push_back("/usr/local/dorir/");
    return c;
}

int get_dorir_dir() {
    for (const std::string& dir : sysdir_candidates())
        if (trydir(dir)) return 0;
    // Directories of PATH; relative elements are skipped so that nothing found in the working
    // directory is taken for system files.
    const char* rest = std::getenv("PATH");
    char el[512];
    while (rest && getunixpathel(el, &rest) == 0) {
        std::string e = prochome(el);
        if (e.empty() || e[0] != '/') continue;
        if (trydir(e)) return 0;
    }
    return 1;
}

// The user's base directory for personal and downloaded ado-files, created when missing.
static std::string user_basedir() {
    std::string b = "~/.dorir10";
    std::string expanded = prochome(b);
    if (expanded != b) ::mkdir(expanded.c_str(), 0700);
    return b;
}

static bool isdir(const std::string& p) {
    struct stat st;
    return ::stat(prochome(p).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int setsysdirs() {
    std::string top = sysdir_dorir;
    if (top.size() > 486) return 1;
    copyz(sysdir_updates, top + "ado/updates/");
    copyz(sysdir_base, top + "ado/base/");
    // The terminal program's site folder stands beside its system directory; the window-system
    // program keeps it inside, beside BASE.
    copyz(sysdir_site, dorir_console ? removeadir(sysdir_dorir) + "ado/" : top + "ado/site/");
    std::string b = user_basedir();
    copyz(sysdir_plus, isdir(b + "/ado/qbnplus/") ? b + "/ado/qbnplus/" : b + "/ado/plus/");
    copyz(sysdir_personal, b + "/ado/personal/");
    copyz(sysdir_oldplace, "~/ado/");
    return 0;
}

int initkeys() {
    if (setsysdirs()) return 1;
    if (nokbrd) macsave("S_MODE", "batch");
    macsave("S_level", "95");
    macsave("S_MACH", "Macintosh (Intel 64-bit)");
    macsave("S_OS", "Unix");
    macsave("S_FLAVOR", "Dorvane");
    if (dorir_console) macsave("S_CONSOLE", "console");
    macsave("S_DorirWX", "WX");
    const char* ado = std::getenv("S_ADO");
    macsave("S_ADO", ado && *ado ? ado : defaultado());
    macsave("F8", "use ");
    macsave("F7", "save ");
    macsave("F3", "describe;");
    macsave("F2", "#review;");
    macsave("F1", "help ");
    if (session_hooks.keys) session_hooks.keys();
    return 0;
}

// ---- the terminal ----------------------------------------------------------------------

int termsize(int fd) {
    struct winsize ws;
    if (qfd(fd) != 1 || ::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return 0;
    stterm.lines = ws.ws_row;
    stterm.columns = ws.ws_col;
    if (ws.ws_row > 4) dorir_pagesize = ws.ws_row - 2;
    dorir_linewidth = ws.ws_col - 1;
    if (kdm_reswin) {
        kdm_reswin->plen = dorir_pagesize;
        kdmset_maxwidth(kdm_reswin, dorir_linewidth);
    }
    return 1;
}

// ---- start-up ----------------------------------------------------------------------------

// One argument as a word of the first command. The shell gave an argument that holds a blank as
// one word, so it goes in double quotes ("mon essai.do"), a comma that ends it staying outside them
// ("mon essai.do", nostop), unless it holds a double quote itself or begins with a comma (the
// options). The first argument is a whole command ("do job.do, nostop") unless its suffix named
// the command, `named`: then it is a file's name as the later ones are.
static std::string argword(const char* arg, bool named) {
    std::string w = arg;
    const bool oneword = w.find_first_of(" \t") == std::string::npos;
    if (!named || oneword || w.find('"') != std::string::npos || w.front() == ',') return w;
    const bool comma = w.back() == ',';
    if (comma) w.pop_back();
    return "\"" + w + "\"" + (comma ? "," : "");
}

static std::string first_command(int argc, char** argv, int from) {
    std::string cmdline;
    if (from < argc && std::strlen(argv[from]) >= 3) {
        std::string low = argv[from];
        for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto ends = [&](const std::string& suf) {
            if (low.size() > suf.size() && low.compare(low.size() - suf.size(), suf.size(), suf) == 0) return true;
            std::string q = suf + "\"";
            return low.size() > q.size() && low.compare(low.size() - q.size(), q.size(), q) == 0;
        };
        if (ends(".dta"))
            cmdline = "use ";
        else if (ends(".do"))
            cmdline = "do ";
        else if (ends(".zazi"))
            cmdline = "view ";
        else if (ends(".gph"))
            cmdline = "graph7 using ";  // as DorirWX opens a graph file: no graph command at this version
    }
    for (int i = from; i < argc; i++) {
        const std::string w = argword(argv[i], i > from || !cmdline.empty());
        if (cmdline.size() + w.size() + 1 > 1007) break;  // the 1,008-byte buffer
        cmdline += w;
        cmdline += ' ';
    }
    return cmdline;
}

// The arguments from `from` on when each names a file (a regular file that can be read),
// made absolute: the start-up may change the working directory before they are opened.
static bool named_files(int argc, char** argv, int from, std::vector<std::string>* out) {
    if (from >= argc) return false;
    std::error_code ec;
    for (int k = from; k < argc; k++) {
        const std::filesystem::path p = argv[k];
        if (!std::filesystem::is_regular_file(p, ec) || ::access(argv[k], R_OK) != 0) return false;
        out->push_back(std::filesystem::absolute(p, ec).lexically_normal().string());
    }
    return true;
}

int sinit0(int argc, char** argv) {
    sinit_state = 1;
    startoptsdf opts{};
    opts.logo = 1;
    batchmode = 0;
    batchmodeexit = 0;
    batchmodecanceled = 0;
    updatekorvi = 0;
    inithttpproxy();
    get_user_mem_pref();
    int (*const option)(const char*, startoptsdf*) = session_hooks.procopt ? session_hooks.procopt : procopt;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; i++)
        if (option(argv[i] + 1, &opts)) return session_hooks.syndiag ? session_hooks.syndiag() : syndiag();
    sinit_state = 2;
    updatekorvi = static_cast<u8>(opts.update);
    if (updatekorvi) {
        if (i < argc) {
            copyz(swap_dir, argv[i]);
        }
        nokbrd = 1;
        return 1;
    }
    sinit_state = 3;
    load_set_prefs();
    load_console_prefs();
    kdm_reswin = kdmopen();
    if (!kdm_reswin) return -1;
    kdm_cur = kdm_reswin;
    kdm_reswin->plen = dorir_pagesize;
    kdmset_maxwidth(kdm_reswin, dorir_linewidth);
    sysinitmore(moretime);
    sinit_state = 4;
    std::string first;
    if (std::vector<std::string> files; !opts.batch && session_hooks.open_files && named_files(argc, argv, i, &files))
        session_hooks.open_files(files);
    else
        first = first_command(argc, argv, i);
    mode_t m = ::umask(022);
    ::umask(m);
    usermask = static_cast<u16>(m);
    nokbrd = session_hooks.own_keyboard || qfd(0) == 1 ? 0 : 1;
    batchmode = opts.batch;
    if (batchmode) {
        batchmodeexit = opts.exitflag;
        if (inibatch(first.c_str(), opts.kdmllog)) return -1;
        nokbrd = 1;
        if (!opts.logo) batchmode = 2;
    }
    qterm0();
    if (get_dorir_dir()) {
        std::fputs("cannot find Dorir directory\n", stderr);
        return -1;
    }
    sinit_state = 5;
    if (!batchmode) kdmset_user(kdm_reswin, session_hooks.renderer ? session_hooks.renderer : unixlblrenderer, nullptr);
    sinit_state = 7;
    if (sinit(&opts)) return sys0err(1);
    sinit_state = 8;
    tinit();
    cmdline_editing = session_hooks.own_keyboard ? 1 : static_cast<u8>(qterm());
    // The size the terminal tells now wins over its entry's.
    if (!nokbrd && !session_hooks.own_keyboard) termsize(1);
    sinit_state = 10;
    sinit_state = 12;
    if (news_alloc()) return sys0err(2);
    sinit_state = 13;
    if (opts.logo && session_hooks.notes) {
        int counter = 1;
        lclwr("\nNotes:\n");
        session_hooks.notes(&counter);
    } else if (opts.logo) {
        int counter = 1;
        char b[200];
        lclwr("\nNotes:\n");
        std::snprintf(b, sizeof b, "(-m# option or -set memory-) %.2f MB allocated to data",
                      static_cast<double>(totalmemory) / 1048576.0);
        note(&counter, b);
        std::snprintf(b, sizeof b, "(-v# option or -set maxvar-) %d maximum variables", maxmaxvar);
        note(&counter, b);
        if (need_update_swap()) note(&counter, "New executable previously downloaded; type -{dorir update swap}- to install");
        if (stupdate_startup_hook) stupdate_startup_hook(&counter);
        std::snprintf(b, sizeof b, "Command line editing %sabled", cmdline_editing ? "en" : "dis");
        note(&counter, b);
        if (nokbrd) note(&counter, "Dorir running in batch mode");
        std::string msgfile = std::string(sysdir_dorir) + "dorir.msg";
        if (fdguard msg(::open(msgfile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)); msg.open()) {
            newline();
            kdmgenasciidf state;
            kdmsend_genascii_begin(&state, kdm_cur);
            char buf[512];
            ssize_t r;
            while ((r = ::read(msg.get(), buf, 511)) > 0)
                kdmsend_genascii_raw(&state, kdm_cur, buf, static_cast<int>(r));
            kdmsend_genascii_end(&state, kdm_cur);
        }
    }
    graphics = 1;
    sinit_state = 14;
    initkeys();
    sinit_state = 15;
    sinit_state = 16;
    c_outlev = LEV_RESULT;
    sinit_state = 17;
    sinit_state = 18;
    trouble_at_startup_msg();
    pref_startup_note();
    copyz(console, static_cast<size_t>(conslen), first);
    settok(console);
    savewinpref = 1;
    // The late settings (the confidence level) are loaded in every start, also when a first
    // command or a batch job follows.
    sinit_state = 19;
    load_set_prefs_late();
    if (first.empty()) return 0;
    if (opts.logo) newline();
    return 1;
}

// ---- exit ---------------------------------------------------------------------------------

void console_sexit(int status) {
    exit_hook = nullptr;
    // Rows still buffered for open postfiles are written first, and so is what waits in the
    // buffers of the file command's open handles, which are closed.
    if (sinit_state >= 18) {
        post_shutdown();
        closeallhandles();
    }
    // Objects of the class system go with their destructors while their programs can still run.
    if (sinit_state > 7) cls_discard();
    if (sinit_state > 3 && kdm_reswin) kdmflush(kdm_reswin);
    // An open drawing ends; the graph's display list and the sersets' files go.
    if (sinit_state >= 8) graphics_shutdown();
    if (sinit_state > 8) tstop();
    if (sinit_state > 7) vemoshutdown();
    consflushreal();
    if (sinit_state > 0) {
        sprefs_save();
        if (savewinpref) write_prefs();
        close_prefs();
        prefshutdown();
    }
    // A batch job whose log lost output is a failure for its caller.
    if (batchlog_close() && !status) status = 1;
    if (session_hooks.before_exit) session_hooks.before_exit();
    if (needs_execl) perform_execl();
    std::exit(status);
}

}  // namespace dorir
