// The fuzz driver: runs the engine in this process on do-files made by mutating the script
// tests' do-files, each from a fresh engine (engine_reset, then the start-up again), under a
// time limit after which Break is pressed every 50 ms, as a user would. An input fails when the
// engine crashes, a sanitizer reports, or it is still running a while after Break, unless Break
// was switched off by nobreak, which is allowed to hold it back; a failure ends the process
// with its report, and the input is left in OUT/current.do. With --fork every input runs in a
// child forked from an engine started once instead, so that a failure ends only the child:
// slower, but the run goes on and the failing input is saved with its report (--keep-going).
//
// With --files DIR some inputs also read a mutated copy of one of the files there (datasets,
// XML documents, transport files, zip archives) with the reader of its kind; the copy travels
// in the input itself, as a comment line "* seedfile NAME HEX" that the driver writes out as
// the file NAME before the input runs, so that a saved input replays alone.
//
//   dorir_fuzz --corpus DIR [--files DIR] [--seed S] [--inputs N] [--skip K] [--seconds T]
//              [--limit MS] [--grace MS] [--out DIR] [--fork [--keep-going]]
//                                                    generate, run and report failing inputs
//   dorir_fuzz --replay FILE [--grace MS]            run one input (forked), print its outcome
//   dorir_fuzz --minimize FILE                       shrink a failing input, keeping its outcome
//
// The exit status is 0 when no input failed. tests/fuzz/run.sh runs it for longer.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/seams.h"
#include "engine/dialog/seams.h"
#include "commands/seams.h"
#include "engine/kernel/seams.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/rc.h"
#include "engine/base/reset.h"
#include "engine/data/memory.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/startup.h"
#include "engine/output/kdm.h"
#include "engine/parse/tokenizer.h"
#include "../unit/files.h"

namespace fs = std::filesystem;
using namespace dorir;

extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

// Memory the system refuses is the engine's to report (909): a container's allocation throws
// std::bad_alloc and the command's guard turns it into the code. The address sanitizer's own
// operator new cannot throw; when its allocator refuses (here every single allocation beyond
// 1 GB, see run.sh) it ends the program with an out-of-memory report instead, which would
// make a failure of every input that asks for that much, however soundly the engine handles
// it. In the driver the operators go through malloc and free, which the sanitizer still
// watches (overflows, use after free, leaks), and a refusal throws as in the plain build.
void* operator new(std::size_t n) {
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
// Every allocation function above takes its memory from malloc, so free matches them all; GCC 12's
// optimiser, inlining these into the driver's vectors, can take them for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// ---- options -----------------------------------------------------------------------------

struct optionsdf {
    std::vector<std::string> corpora;  // directories of do-files
    std::string files;                 // directory of files for the readers ("" none)
    unsigned long seed = 1;
    long inputs = 1000;      // inputs to generate (0: no limit but the time)
    long skip = 0;           // inputs generated and not run first (to go on after a failure)
    bool fork = false;       // every input in a child of its own
    double seconds = 0;      // wall-clock limit of the generation (0: none)
    int limit_ms = 1000;     // time an input may run before Break is sent
    int grace_ms = 3000;     // time Break has to stop it
    std::string out = "fuzz-findings";
    bool keepgoing = false;  // go on after a failing input
    std::string replay, minimize;
    bool verbose = false;
};

[[noreturn]] void usage() {
    std::fputs("usage: dorir_fuzz --corpus DIR [--files DIR] [--seed S] [--inputs N] [--skip K] [--seconds T]\n"
               "                  [--limit MS] [--grace MS] [--out DIR] [--fork [--keep-going]] [--verbose]\n"
               "       dorir_fuzz --replay FILE | --minimize FILE\n",
               stderr);
    std::exit(2);
}

optionsdf parseargs(int argc, char** argv) {
    optionsdf o;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) usage();
            return argv[++i];
        };
        if (a == "--corpus") o.corpora.push_back(next());
        else if (a == "--files") o.files = next();
        else if (a == "--seed") o.seed = std::stoul(next());
        else if (a == "--inputs") o.inputs = std::stol(next());
        else if (a == "--skip") o.skip = std::stol(next());
        else if (a == "--fork") o.fork = true;
        else if (a == "--seconds") o.seconds = std::stod(next());
        else if (a == "--limit") o.limit_ms = std::stoi(next());
        else if (a == "--grace") o.grace_ms = std::stoi(next());
        else if (a == "--out") o.out = next();
        else if (a == "--keep-going") o.keepgoing = true;
        else if (a == "--replay") o.replay = next();
        else if (a == "--minimize") o.minimize = next();
        else if (a == "--verbose") o.verbose = true;
        else usage();
    }
    if (o.corpora.empty() && o.replay.empty() && o.minimize.empty()) usage();
    return o;
}

// ---- the engine, started once ------------------------------------------------------------

std::string scratch;  // the driver's own directory: run/ (working directory), home/, tmp/

struct childstatedf;
extern childstatedf* shared;
int discard(void*, const tpldf*, int code);

// The end of a session (the exit command, the end of the keys): back to the driver.
void endsession(int) { throwrc(RC_ENDINPUT); }

// Starts the engine as dorir-wx starts it (-q), with the results going nowhere.
void startengine() {
    dorir_console = 1;
    init_tmp();
    char arg0[] = "dorir_fuzz", arg1[] = "-q";
    char* argv[] = {arg0, arg1, nullptr};
    if (sinit0(2, argv) < 0) {
        std::fputs("dorir_fuzz: the engine did not start\n", stderr);
        std::exit(2);
    }
    kdmset_user(kdm_reswin, discard, nullptr);
    nokbrd = 1;
    exit_hook = endsession;
}

// The floors' hooks, as the programs' front ends install them.
void install_floors() {
    install_console();
    install_commands();
    install_engine();
    install_dialog();
}

void boot() {
    install_floors();
    scratch = (fs::temp_directory_path() / ("dorir-fuzz-" + std::to_string(::getpid()))).string();
    fs::remove_all(scratch);
    for (const char* d : {"run", "home", "tmp"}) fs::create_directories(fs::path(scratch) / d);
    testkit::gone_at_end(scratch);  // also when an input ends the driver with a report
    ::setenv("HOME", (scratch + "/home").c_str(), 1);
    ::setenv("TMPDIR", (scratch + "/tmp").c_str(), 1);
    ::setenv("KORVITMP", (scratch + "/tmp").c_str(), 1);
    ::setenv("PATH", "/nonexistent", 1);  // no shell escape finds a program
    ::setenv("SHELL", "/bin/false", 1);
    ::unsetenv("S_ADO");
    ::unsetenv("SYSDIR_DORIR");
    if (::chdir((scratch + "/run").c_str()) != 0) std::exit(2);
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::close(null);
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit fsize = {256L << 20, 256L << 20};  // no file beyond 256 MB
    ::setrlimit(RLIMIT_FSIZE, &fsize);
    startengine();
}

// ---- running one input in a child ----------------------------------------------------------

enum class outcome { ok, stopped, crash, sanitizer, hang };

const char* outcomename(outcome o) {
    switch (o) {
    case outcome::ok: return "ok";
    case outcome::stopped: return "stopped by Break";
    case outcome::crash: return "crash";
    case outcome::sanitizer: return "sanitizer report";
    case outcome::hang: return "Break did not stop it";
    }
    return "?";
}

bool failing(outcome o) { return o == outcome::crash || o == outcome::sanitizer || o == outcome::hang; }

// Shared with a forked child (or kept by this process): how far the input got.
struct childstatedf {
    volatile sig_atomic_t phase;   // 1 running, 2 Break pressed, 3 still running after the grace
    volatile long lines;           // lines of results the input wrote
};
childstatedf* shared = nullptr;

// Results are not looked at, only counted; they are rendered (the renderer is part of what
// runs) and dropped.
int discard(void*, const tpldf*, int code) {
    if (code == KDMRTN_LINE) shared->lines = shared->lines + 1;
    return 0;
}

constexpr int BREAK_EVERY_MS = 50;  // Break is pressed again and again, as a user would
int grace_ms = 3000;
bool forked = false;  // the input runs in a child of its own
int breaks_left = 0;

// The time limit: from then on Break is pressed every 50 ms. In the second half of the grace
// the driver's Break passes nobreak too (which may hold back the user's Break for good); when
// the grace has ended the input is taken to hang: its place is written out and the run ends.
void onalarm(int) {
    if (shared->phase == 1) {
        shared->phase = 2;
        breaks_left = grace_ms / BREAK_EVERY_MS;
        struct itimerval t = {{0, BREAK_EVERY_MS * 1000}, {0, BREAK_EVERY_MS * 1000}};
        ::setitimer(ITIMER_REAL, &t, nullptr);
    }
    if (breaks_left-- > 0) {
        pressbreak();
        if (breaks_left < grace_ms / BREAK_EVERY_MS / 2) stopflag = 1;
        return;
    }
    shared->phase = 3;
    static const char msg[] = "dorir_fuzz: still running after Break; it was here:\n";
    ssize_t w = ::write(2, msg, sizeof msg - 1);
    (void)w;
    if (__sanitizer_print_stack_trace) __sanitizer_print_stack_trace();
    if (forked) _exit(0);
    std::abort();
}

// Runs in.do of the working directory under the time limit.
void runone(int limit_ms) {
    struct sigaction sa {};
    sa.sa_handler = onalarm;
    ::sigaction(SIGALRM, &sa, nullptr);
    shared->phase = 1;
    struct itimerval t = {{0, 0}, {limit_ms / 1000, (limit_ms % 1000) * 1000}};
    ::setitimer(ITIMER_REAL, &t, nullptr);
    try {
        std::snprintf(console, static_cast<size_t>(conslen), "do in.do, nostop");
        settok(console);
        doreq();
        kdmflush(kdm_reswin);
    } catch (const rcerror&) {
        // The exit command, or a command that waits for keys: the session ends.
    }
    struct itimerval off {};
    ::setitimer(ITIMER_REAL, &off, nullptr);
}

struct resultdf {
    outcome what;
    std::string report;  // what the child wrote on standard error
    double ms;
    long lines;          // lines of results
};

std::string readfile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The files an input carries ("* seedfile NAME HEX" lines), written into the directory run.
void writereaderfiles(const std::string& input, const std::string& run) {
    static const std::string mark = "* seedfile ";
    for (size_t at = 0; (at = input.find(mark, at)) != std::string::npos; at += mark.size()) {
        if (at > 0 && input[at - 1] != '\n') continue;
        const size_t end = std::min(input.find('\n', at), input.size());
        const std::string line = input.substr(at + mark.size(), end - at - mark.size());
        const size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const std::string name = line.substr(0, blank), hex = line.substr(blank + 1);
        if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') continue;
        auto nibble = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
        std::string bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) {
            const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
            if (hi < 0 || lo < 0) break;  // a mutated line: what came before it is the file
            bytes += static_cast<char>(hi * 16 + lo);
        }
        std::ofstream(run + "/" + name, std::ios::binary) << bytes;
    }
}

resultdf runinput(const std::string& input, const optionsdf& o) {
    const std::string run = scratch + "/run";
    // A fresh working directory and temporary directory for every input.
    for (const char* d : {"/run", "/tmp"}) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(scratch + d, ec)) fs::remove_all(e.path(), ec);
    }
    {
        std::ofstream f(run + "/in.do", std::ios::binary);
        f << input;
    }
    writereaderfiles(input, run);
    shared->phase = 0;
    shared->lines = 0;
    grace_ms = o.grace_ms;
    auto start = std::chrono::steady_clock::now();
    resultdf res;
    if (!o.fork) {
        // In this process, from the engine as a new process finds it. A crash or a hang ends
        // the process; the input is in OUT/current.do.
        fs::create_directories(o.out);
        std::ofstream(fs::path(o.out) / "current.do", std::ios::binary) << input;
        engine_reset();
        if (::chdir(run.c_str()) != 0) std::exit(2);
        startengine();
        runone(o.limit_ms);
        res.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        res.lines = shared->lines;
        res.what = shared->phase >= 2 ? outcome::stopped : outcome::ok;
        return res;
    }
    const std::string errfile = scratch + "/stderr.txt";
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("dorir_fuzz: fork");
        std::exit(2);
    }
    if (pid == 0) {
        int err = ::open(errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(err, 2);
        ::dup2(null, 1);
        forked = true;
        runone(o.limit_ms);
        _exit(0);
    }
    int status = 0;
    const int deadline = o.limit_ms + o.grace_ms + 2000;
    bool killed = false;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!killed && ms > deadline) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
        ::usleep(500);
    }
    res.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    res.report = readfile(errfile);
    res.lines = shared->lines;
    const bool sanitizer = res.report.find("ERROR: AddressSanitizer") != std::string::npos ||
                           res.report.find("runtime error:") != std::string::npos ||
                           res.report.find("ERROR: LeakSanitizer") != std::string::npos;
    if (sanitizer)
        res.what = outcome::sanitizer;
    else if (killed || shared->phase == 3)
        res.what = outcome::hang;
    else if (WIFSIGNALED(status))
        res.what = outcome::crash;
    else if (shared->phase >= 2)
        res.what = outcome::stopped;
    else
        res.what = outcome::ok;
    if (WIFSIGNALED(status) && !sanitizer && !killed)
        res.report += "\n(killed by signal " + std::to_string(WTERMSIG(status)) + ")\n";
    return res;
}

// ---- the corpus and the mutations ----------------------------------------------------------

std::vector<std::string> corpus;  // texts of the do-files

void loadcorpus(const std::vector<std::string>& dirs) {
    std::vector<fs::path> files;
    for (const std::string& d : dirs)
        for (const auto& e : fs::recursive_directory_iterator(d))
            if (e.is_regular_file() && e.path().extension() == ".do" &&
                e.path().string().find(".files/") == std::string::npos)
                files.push_back(e.path());
    std::sort(files.begin(), files.end());  // the same order on every machine: seeds repeat
    for (const fs::path& f : files) corpus.push_back(readfile(f.string()));
    if (corpus.empty()) {
        std::fputs("dorir_fuzz: no do-files in the corpus\n", stderr);
        std::exit(2);
    }
}

// The files of --files: (extension, bytes).
std::vector<std::pair<std::string, std::string>> readerfiles;

void loadreaderfiles(const std::string& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) readerfiles.emplace_back(f.extension().string(), readfile(f.string()));
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> v;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            v.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) v.push_back(cur);
    return v;
}

std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v) s += l + "\n";
    return s;
}

struct mutatordf {
    std::mt19937_64 rng;
    explicit mutatordf(unsigned long seed) : rng(seed) {}

    size_t pick(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; }
    bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }

    // A repeat count: mostly small, sometimes huge.
    size_t count() {
        static const size_t big[] = {100, 255, 256, 1000, 1001, 5000, 20000, 50000, 100000};
        return chance(60) ? 2 + pick(9) : big[pick(std::size(big))];
    }

    std::string& randline(std::vector<std::string>& v) {
        if (v.empty()) v.push_back("");
        return v[pick(v.size())];
    }

    // The tokens of a line: maximal runs of non-blanks, as (start, length).
    std::vector<std::pair<size_t, size_t>> tokens(const std::string& l) {
        std::vector<std::pair<size_t, size_t>> t;
        for (size_t i = 0; i < l.size();) {
            while (i < l.size() && l[i] == ' ') i++;
            size_t b = i;
            while (i < l.size() && l[i] != ' ') i++;
            if (i > b) t.push_back({b, i - b});
        }
        return t;
    }

    void splice(std::vector<std::string>& v) {
        std::vector<std::string> other = lines(corpus[pick(corpus.size())]);
        if (other.empty()) return;
        size_t a = pick(other.size()), n = 1 + pick(std::min<size_t>(8, other.size() - a));
        v.insert(v.begin() + static_cast<long>(pick(v.size() + 1)), other.begin() + static_cast<long>(a),
                 other.begin() + static_cast<long>(a + n));
    }

    void lineop(std::vector<std::string>& v) {
        if (v.empty()) return;
        size_t i = pick(v.size());
        switch (pick(3)) {
        case 0: v.erase(v.begin() + static_cast<long>(i)); break;
        case 1: v.insert(v.begin() + static_cast<long>(i), v[i]); break;
        default: std::swap(v[i], v[pick(v.size())]); break;
        }
    }

    void repeattoken(std::string& l) {
        auto t = tokens(l);
        if (t.empty()) return;
        auto [b, n] = t[pick(t.size())];
        std::string tok = l.substr(b, n), rep;
        const char* sep = chance(50) ? "" : " ";
        for (size_t k = count(); k > 0 && rep.size() < 300000; k--) rep += tok + sep;
        l.replace(b, n, rep);
    }

    void deletetoken(std::string& l) {
        auto t = tokens(l);
        if (t.empty()) return;
        auto [b, n] = t[pick(t.size())];
        l.erase(b, n);
    }

    void longrun(std::string& l) {
        static const char chars[] = "a1$`'\"{}()[]-!^,.\\:=#/*+~&|<> _";
        l.insert(pick(l.size() + 1), std::string(count(), chars[pick(sizeof chars - 1)]));
    }

    void nest(std::string& l) {
        static const std::pair<const char*, const char*> pairs[] = {
            {"(", ")"}, {"[", "]"}, {"{", "}"}, {"`", "'"}, {"`\"", "\"'"}, {"\"", "\""},
            {"$", ""},  {"${", "}"}, {"{bf:", "}"}, {"-", ""}, {"!", ""}, {"2^", ""},
        };
        auto t = tokens(l);
        size_t b = 0, n = 0;
        if (!t.empty()) std::tie(b, n) = t[pick(t.size())];
        auto [open, close] = pairs[pick(std::size(pairs))];
        size_t k = count();
        std::string o, c;
        for (size_t i = 0; i < k && o.size() < 300000; i++) {
            o += open;
            c += close;
        }
        l = l.substr(0, b) + o + l.substr(b, n) + c + l.substr(b + n);
    }

    void number(std::string& l) {
        static const char* const nums[] = {"0", "-1", "1", "2147483647", "2147483648", "-2147483648",
                                           "-2147483649", "4294967296", "9999999999", "1e308", "-1e308",
                                           "1e-308", "32767", "32768", "65535", "65536", "255", "256",
                                           "244", "245", "2048", "32740", ".", ".a", ".z",
                                           "99999999999999999999999", "-0", "0x1p+1023", "1e999"};
        auto t = tokens(l);
        std::vector<std::pair<size_t, size_t>> digits;
        for (auto [b, n] : t)
            for (size_t i = b; i < b + n; i++)
                if (l[i] >= '0' && l[i] <= '9') {
                    size_t e = i;
                    while (e < b + n && ((l[e] >= '0' && l[e] <= '9') || l[e] == '.')) e++;
                    digits.push_back({i, e - i});
                    i = e;
                }
        const char* r = nums[pick(std::size(nums))];
        if (digits.empty()) {
            l.insert(pick(l.size() + 1), std::string(" ") + r + " ");
            return;
        }
        auto [b, n] = digits[pick(digits.size())];
        l.replace(b, n, r);
    }

    void bytes(std::string& l) {
        static const char* const bad[] = {"\xc0\x80", "\xed\xa0\x80", "\xf5\x80\x80\x80", "\xff", "\xfe",
                                          "\x80", "\xe2\x82", "\xc3"};
        std::string ins;
        if (chance(50))
            ins = std::string(1, static_cast<char>(chance(90) ? pick(32) : 127));
        else
            ins = bad[pick(std::size(bad))];
        if (chance(20)) {
            std::string rep;
            for (size_t k = count(); k > 0 && rep.size() < 100000; k--) rep += ins;
            ins = rep;
        }
        l.insert(pick(l.size() + 1), ins);
    }

    void prefixes(std::string& l) {
        static const char* const words[] = {"capture ", "quietly ", "noisily ", "capture noisily ", "nobreak ",
                                            "break "};
        const char* w = words[pick(std::size(words))];
        std::string p;
        for (size_t k = count(); k > 0 && p.size() < 300000; k--) p += w;
        l = p + l;
    }

    // A copy of a seed file with a few of its bytes changed: bits flipped, bytes and 4-byte
    // integers set to edge values, pieces cut, repeated or dropped, the end cut off.
    std::string mutatefile(std::string f) {
        static const unsigned edges[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 255, 256,
                                         32767, 32768, 65535, 115, 117, 118, 119, 244, 245};
        for (size_t n = 1 + pick(4); n > 0 && !f.empty(); n--) {
            const size_t at = pick(f.size());
            switch (pick(7)) {
            case 0: f[at] = static_cast<char>(f[at] ^ (1 << pick(8))); break;
            case 1: f[at] = static_cast<char>(edges[pick(std::size(edges))] & 0xFF); break;
            case 2: {
                const unsigned v = edges[pick(std::size(edges))];
                for (size_t k = 0; k < 4 && at + k < f.size(); k++) f[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
                break;
            }
            case 3: f.resize(at); break;
            case 4: f.insert(at, f.substr(pick(f.size()), 1 + pick(64))); break;
            case 5: f.erase(at, 1 + pick(64)); break;
            default: f.insert(at, std::string(1 + pick(8), static_cast<char>(pick(256)))); break;
            }
        }
        return f;
    }

    // An input that reads a mutated seed file with a reader of its kind, the lines put into v.
    void readerinput(std::vector<std::string>& v) {
        const auto& [ext, bytes] = readerfiles[pick(readerfiles.size())];
        static const std::vector<std::pair<std::string, std::vector<const char*>>> readers = {
            {".dta", {"use seed, clear", "describe using seed", "append using seed", "merge using seed",
                      "use in 2/3 using seed, clear", "use b s using seed, clear"}},
            {".xml", {"xmluse seed, clear", "xmluse seed, clear doctype(excel)", "xmluse seed, clear doctype(dta)"}},
            {".xpt", {"fdause seed, clear", "fdadescribe seed"}},
            {".zip", {"unzipfile seed, overwrite", "unzipfile seed x.txt, overwrite",
                      "unzipfile seed, password(p) overwrite"}},
        };
        for (const auto& [kind, cmds] : readers) {
            if (kind != ext) continue;
            std::string file = mutatefile(bytes), hex;
            static const char digits[] = "0123456789abcdef";
            for (unsigned char c : file) {
                hex += digits[c >> 4];
                hex += digits[c & 15];
            }
            const size_t at = pick(v.size() + 1);
            std::vector<std::string> add = {std::string("capture noisily ") + cmds[pick(cmds.size())],
                                            "capture noisily describe", "capture noisily list in 1/3",
                                            "capture noisily label list"};
            v.insert(v.begin() + static_cast<long>(at), add.begin(), add.end());
            v.insert(v.begin(), "* seedfile seed" + ext + " " + hex);
        }
    }

    std::string make() {
        std::vector<std::string> v = lines(corpus[pick(corpus.size())]);
        size_t n = 1 + pick(4);
        for (size_t i = 0; i < n; i++) {
            switch (pick(10)) {
            case 0: splice(v); break;
            case 1: lineop(v); break;
            case 2: repeattoken(randline(v)); break;
            case 3: deletetoken(randline(v)); break;
            case 4: longrun(randline(v)); break;
            case 5: nest(randline(v)); break;
            case 6: number(randline(v)); break;
            case 7: bytes(randline(v)); break;
            case 8: prefixes(randline(v)); break;
            default: splice(v); break;
            }
        }
        return join(v);
    }
};

// Lines that would reach outside the driver's directory are dropped: shell escapes, changing
// the working directory, erasing and copying files, loading plug-ins, the network, and absolute
// paths. What a mutation builds out of macros is not caught; it would take a long chance.
bool outside(const std::string& l) {
    static const char* const words[] = {"!",    "sh",   "she",   "shel",  "shell",  "xsh",    "xshe",   "xshel",
                                        "xshell", "winexec", "cd", "chd", "chdi", "chdir", "erase", "rm", "rmdir",
                                        "mkdir", "copy", "cp", "net", "update", "plugin", "translate", "zipfile",
                                        "unzipfile", "sysdir", "pref"};
    size_t i = 0;
    auto word = [&]() {
        while (i < l.size() && (l[i] == ' ' || l[i] == '\t' || l[i] == ':')) i++;
        size_t b = i;
        if (i < l.size() && l[i] == '!') return std::string("!");
        while (i < l.size() && l[i] != ' ' && l[i] != '\t' && l[i] != ':' && l[i] != ',') i++;
        return l.substr(b, i - b);
    };
    for (int k = 0; k < 100000; k++) {
        std::string w = word();
        if (w.empty()) break;
        bool prefix = false;
        for (const char* p : {"capture", "cap", "capt", "captu", "captur", "quietly", "qui", "quie", "quiet",
                              "quietl", "q", "noisily", "n", "noi", "nois", "noisi", "noisil", "nobreak", "break",
                              "by", "bys", "byso", "bysor", "bysort", "version", "vers", "versi", "versio"})
            if (w == p) prefix = true;
        if (prefix) continue;
        for (const char* d : words)
            if (w == d) return true;
        break;
    }
    for (size_t p = 0; p < l.size(); p++)
        if (l[p] == '/' && (p == 0 || l[p - 1] == ' ' || l[p - 1] == '"' || l[p - 1] == '`' || l[p - 1] == '(') &&
            p + 1 < l.size() && std::isalpha(static_cast<unsigned char>(l[p + 1])))
            return true;
    return false;
}

std::string sandboxed(const std::string& text) {
    std::vector<std::string> keep;
    for (const std::string& l : lines(text))
        if (!outside(l)) keep.push_back(l);
    return join(keep);
}

// ---- minimizing --------------------------------------------------------------------------

// Removes pieces of the input (lines first, then runs of characters) as long as it fails the
// same way.
std::string minimize(std::string input, outcome kind, const optionsdf& o) {
    auto still = [&](const std::string& candidate) { return runinput(candidate, o).what == kind; };
    for (int pass = 0; pass < 2; pass++) {
        // Lines, in halving chunks.
        std::vector<std::string> v = lines(input);
        for (size_t chunk = std::max<size_t>(v.size() / 2, 1); chunk >= 1; chunk /= 2) {
            for (size_t i = 0; i < v.size();) {
                std::vector<std::string> c = v;
                c.erase(c.begin() + static_cast<long>(i), c.begin() + static_cast<long>(std::min(v.size(), i + chunk)));
                if (!c.empty() && still(join(c)))
                    v = c;
                else
                    i += chunk;
            }
            if (chunk == 1) break;
        }
        input = join(v);
        // Characters, in halving chunks.
        for (size_t chunk = std::max<size_t>(input.size() / 2, 1); chunk >= 1; chunk /= 2) {
            for (size_t i = 0; i < input.size();) {
                std::string c = input;
                c.erase(i, chunk);
                if (!c.empty() && still(c))
                    input = c;
                else
                    i += chunk;
            }
            if (chunk == 1 || input.size() > 20000) break;  // characters one by one only in small inputs
        }
    }
    return input;
}

void save(const optionsdf& o, const std::string& name, const std::string& input, const resultdf& r) {
    fs::create_directories(o.out);
    std::ofstream(fs::path(o.out) / (name + ".do"), std::ios::binary) << input;
    std::ofstream(fs::path(o.out) / (name + ".txt"), std::ios::binary)
        << outcomename(r.what) << " after " << static_cast<long>(r.ms) << " ms\n"
        << r.report;
}

}  // namespace

int main(int argc, char** argv) {
    optionsdf o = parseargs(argc, argv);
    for (std::string* p : {&o.replay, &o.minimize})
        if (!p->empty()) *p = fs::absolute(*p).string();
    for (std::string& c : o.corpora) c = fs::absolute(c).string();
    o.out = fs::absolute(o.out).string();
    shared = static_cast<childstatedf*>(
        ::mmap(nullptr, sizeof(childstatedf), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED) return 2;
    if (!o.corpora.empty()) loadcorpus(o.corpora);
    if (!o.files.empty()) loadreaderfiles(fs::absolute(o.files).string());
    boot();
    int status = 0;
    if (!o.replay.empty() || !o.minimize.empty()) {
        o.fork = true;  // a failure must not end the replay or the minimising
        const std::string file = o.replay.empty() ? o.minimize : o.replay;
        const std::string input = readfile(file);
        resultdf r = runinput(input, o);
        std::printf("%s: %s after %ld ms, %ld lines of results\n%s", file.c_str(), outcomename(r.what),
                    static_cast<long>(r.ms), r.lines, r.report.c_str());
        if (!o.minimize.empty() && failing(r.what)) {
            std::string small = minimize(input, r.what, o);
            std::ofstream(file + ".min", std::ios::binary) << small;
            std::printf("minimized to %zu bytes: %s.min\n", small.size(), file.c_str());
        }
        status = failing(r.what) ? 1 : 0;
    } else {
        mutatordf m(o.seed);
        if (!o.fork) fs::create_directories(o.out);
        auto start = std::chrono::steady_clock::now();
        long n = 0, stopped = 0, failed = 0;
        for (; o.inputs == 0 || n < o.inputs; n++) {
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (o.seconds > 0 && s >= o.seconds) break;
            std::string input = sandboxed(m.make());
            // The seed's lines come after the sandbox: unzipping is confined to the working
            // directory.
            if (!readerfiles.empty() && m.chance(30)) {
                std::vector<std::string> v = lines(input);
                m.readerinput(v);
                input = join(v);
            }
            if (n < o.skip) continue;
            if (!o.fork) {
                // What run.sh reads when this process ends on a failure: the input's number.
                std::ofstream(fs::path(o.out) / "current.n") << n << "\n";
            }
            resultdf r = runinput(input, o);
            if (r.what == outcome::stopped) stopped++;
            if (o.verbose)
                std::printf("%ld: %s, %zu bytes, %ld lines, %ld ms\n", n, outcomename(r.what), input.size(), r.lines,
                            static_cast<long>(r.ms));
            if (!failing(r.what)) continue;
            failed++;
            std::string name = "seed" + std::to_string(o.seed) + "-input" + std::to_string(n);
            save(o, name, input, r);
            std::printf("input %ld (seed %lu): %s; saved as %s/%s.do\n%s\n", n, o.seed, outcomename(r.what),
                        o.out.c_str(), name.c_str(), r.report.substr(0, 4000).c_str());
            std::fflush(stdout);
            if (!o.keepgoing) {
                n++;
                break;
            }
        }
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("dorir_fuzz: seed %lu, %ld inputs (%ld run) in %.0f s, %ld stopped by Break, %ld failed\n", o.seed,
                    n, n - std::min(n, o.skip), s, stopped, failed);
        status = failed ? 1 : 0;
        std::error_code ec;
        fs::remove(fs::path(o.out) / "current.do", ec);
        fs::remove(fs::path(o.out) / "current.n", ec);
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return status;
}
