// What the machine itself asks for reading a dataset file into fresh memory, a side of the
// benchmarks run turn by turn (bench/interleave.sh, bench/run_dtascale.sh): the bytes of the file
// read a megabyte at a time straight into memory asked of the system for them (advised for huge
// pages, as the data area is), once as the only copy held, as use reads it after use, clear has
// given the data's pages back, and once more beside that copy, as append reads its rows while
// the observations in memory stay.
//   time first FILE    gives back both copies, then reads FILE into the first; answers its milliseconds
//   time second FILE   reads FILE into the second, the first held; answers its milliseconds
//   run LINE           answers "ok" (nothing is done)
// A failing line answers "error ..." and ends the program.
// Usage: dorir_bench_freshread
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

struct copydf {
    char* base = nullptr;
    size_t bytes = 0;
};

void giveback(copydf* c) {
    if (c->base) munmap(c->base, c->bytes);
    *c = {};
}

// Reads the file named into fresh memory held in *c; false when it cannot.
bool readinto(const std::string& name, copydf* c) {
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const off_t size = lseek(fd, 0, SEEK_END);
    bool ok = size > 0 && lseek(fd, 0, SEEK_SET) == 0;
    if (ok) {
        void* p = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ok = p != MAP_FAILED;
        if (ok) {
            *c = {static_cast<char*>(p), static_cast<size_t>(size)};
            madvise(p, c->bytes, MADV_HUGEPAGE);
        }
    }
    for (size_t at = 0; ok && at < c->bytes;) {
        const ssize_t got = read(fd, c->base + at, std::min(c->bytes - at, size_t{1} << 20));
        ok = got > 0;
        at += ok ? static_cast<size_t>(got) : 0;
    }
    close(fd);
    return ok;
}

}  // namespace

int main() {
    copydf first, second;
    std::string line;
    while (std::getline(std::cin, line)) {
        const size_t sp = line.find(' ');
        const std::string word = line.substr(0, sp);
        const std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
        const size_t sp2 = rest.find(' ');
        const std::string what = rest.substr(0, sp2);
        const std::string file = sp2 == std::string::npos ? "" : rest.substr(sp2 + 1);
        bool ok = true;
        if (word == "run") {
            std::printf("ok\n");
        } else if (word == "time" && (what == "first" || what == "second")) {
            const auto t0 = std::chrono::steady_clock::now();
            if (what == "first") {
                giveback(&first);
                giveback(&second);
                ok = readinto(file, &first);
            } else {
                giveback(&second);
                ok = readinto(file, &second);
            }
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (ok) std::printf("%.2f\n", ms);
        } else {
            ok = false;
        }
        if (!ok) {
            std::printf("error: %s\n", line.c_str());
            std::fflush(stdout);
            return 1;
        }
        std::fflush(stdout);
    }
    giveback(&first);
    giveback(&second);
    return 0;
}
