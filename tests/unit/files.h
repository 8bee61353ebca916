// Scratch files for tests (a fresh directory per process, files written into it by name, removed
// however the process ends) and outside programs run with their arguments in a list.
#pragma once
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace testkit {

// A file-size limit that makes writes beyond limit bytes fail (the signal it raises ignored),
// for the scope: a disk that fills up, on purpose.
struct sizelimit {
    rlimit old{};
    explicit sizelimit(rlim_t limit) {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit l = old;
        l.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &l);
    }
    ~sizelimit() { ::setrlimit(RLIMIT_FSIZE, &old); }
};

namespace scratch_detail {

// What goes at the end: made once, never freed, so that it outlives every static destructor.
inline std::vector<std::string>* const gone = new std::vector<std::string>;
inline pid_t maker = 0;

// Only the process that made the paths removes them, not a child it forked.
inline void remove_gone() {
    std::error_code ec;
    if (::getpid() == maker)
        for (const std::string& p : *gone) std::filesystem::remove_all(p, ec);
}

inline void removed_at_abort(int sig) {
    remove_gone();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace scratch_detail

// Removes path (a file or a folder with everything in it) when the process ends, however it
// ends: at exit, at an abort (a failed assertion; a sanitizer's report ends so with
// abort_on_error) and at a sanitizer's report that exits. Only a kill leaves it. For what a
// test makes outside its build folder; the process's children remove nothing.
inline void gone_at_end(const std::string& path) {
    if (scratch_detail::gone->empty()) {
        scratch_detail::maker = ::getpid();
        std::atexit(scratch_detail::remove_gone);
        ::signal(SIGABRT, scratch_detail::removed_at_abort);
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback(scratch_detail::remove_gone);
#endif
    }
    scratch_detail::gone->push_back(path);
}

// The process's scratch directory in /tmp, where the unit tests make their files: it goes at the
// end of the process, however it ends (gone_at_end).
inline const std::string& scratchdir() {
    static const std::string dir = [] {
        std::string t = "/tmp/dorirtestXXXXXX";
        if (!::mkdtemp(t.data())) return std::string("/tmp");
        gone_at_end(t);
        return t;
    }();
    return dir;
}

// A fresh folder in the scratch directory, its name the tag and six characters.
inline std::string scratchfolder(const std::string& tag) {
    std::string t = scratchdir() + "/" + tag + "XXXXXX";
    if (!::mkdtemp(t.data())) return scratchdir();
    return t;
}

// A fresh file in the scratch directory, open for reading and writing: its descriptor, its path
// in *path.
inline int scratchfile(const std::string& tag, std::string* path) {
    std::string t = scratchdir() + "/" + tag + "XXXXXX";
    const int fd = ::mkstemp(t.data());
    *path = t;
    return fd;
}

// What a program run with these arguments printed on its standard output (and its standard
// error too, with both) and its exit status (128 and the signal's number when a signal ended it,
// -1 when it did not start). No shell stands between: a path is one argument, whatever it holds.
struct ran {
    int status = -1;
    std::string out;
};
inline ran run_program(const std::vector<std::string>& args, bool both = false) {
    ran r;
    int p[2];
    if (args.empty() || ::pipe2(p, O_CLOEXEC) != 0) return r;
    posix_spawn_file_actions_t fa;
    ::posix_spawn_file_actions_init(&fa);
    ::posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&fa, p[1], 1);
    if (both) ::posix_spawn_file_actions_adddup2(&fa, p[1], 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&fa);
    ::close(p[1]);
    if (failed == 0) {
        char buf[4096];
        for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) != 0;) {
            if (n > 0) r.out.append(buf, static_cast<size_t>(n));
            else if (errno != EINTR) break;
        }
        int st = 0;
        while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    ::close(p[0]);
    return r;
}

// True when a file stands at path and holds something.
inline bool filled(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return !ec && n > 0;
}

// How many entries of the folder have names that begin with the prefix.
inline int named_like(const std::string& folder, const std::string& prefix) {
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().filename().string().starts_with(prefix)) n++;
    return n;
}

// Writes text to the file name inside the scratch directory (directories in name are made)
// and returns its full path.
inline std::string writefile(const std::string& name, const std::string& text) {
    std::string path = scratchdir() + "/" + name;
    for (size_t i = scratchdir().size() + 1; i < path.size(); i++)
        if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0700);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return path;
}

// The whole content of a file ("" when it cannot be read).
inline std::string readfile(const std::string& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

// True when something (a link included) stands at path.
inline bool pathexists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

inline bool contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// The lines as printed before the output broke them at the line width: each "> " line joined
// to the one before. A text that holds a path (whose length depends on where the tree is) is
// looked for in these.
inline std::vector<std::string> unwrapped(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind("> ", 0) == 0 && !out.empty())
            out.back() += l.substr(2);
        else
            out.push_back(l);
    return out;
}

}  // namespace testkit
