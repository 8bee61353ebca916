// Scratch files for tests: a fresh directory per process, files written into it by name.
#pragma once
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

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

// The directory goes when the process that made it ends (not a child it forks), so that test
// runs leave nothing behind in /tmp.
inline const std::string& scratchdir() {
    static char made[] = "/tmp/dorirtestXXXXXX";
    static const pid_t maker = ::getpid();
    static const std::string dir = [] {
        if (!mkdtemp(made)) return std::string("/tmp");
        std::atexit([] {
            std::error_code ec;
            if (::getpid() == maker) std::filesystem::remove_all(made, ec);
        });
        return std::string(made);
    }();
    return dir;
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
