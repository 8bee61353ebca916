// Shared by the benchmarks: an engine started without a terminal whose output goes nowhere,
// command lines run through the command loop exactly as typed, files written for them, and a
// dataset of n observations of a double x drawn from the uniform generator.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/dialog/seams.h"
#include "engine/kernel/kernel.h"
#include "commands/seams.h"
#include "engine/kernel/seams.h"
#include "engine/kernel/startup.h"
#include "engine/output/kdm.h"
#include "engine/parse/tokenizer.h"

namespace benchkit {

// Milliseconds since t0; the p-quantile (0-1) of measurements.
inline double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
inline double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

inline int nullrtn(void*, const dorir::tpldf*, int) { return 0; }

// Starts the engine; false when the data area cannot be made.
inline bool boot() {
    using namespace dorir;
    install_commands();
    install_engine();
    install_dialog();
    dorir_console = 1;
    init_tmp();
    kdm_reswin = kdmopen();
    kdm_cur = kdm_reswin;
    kdmset_user(kdm_reswin, nullrtn, nullptr);
    startoptsdf opts{};
    sinit(&opts);
    return news_alloc() == 0;
}

// Starts the engine with a data area of bytes; false, after a message, when it cannot be had.
inline bool boot(unsigned long long bytes) {
    if (!boot()) return false;
    if (dorir::news_realloc(bytes) == 0) return true;
    std::fprintf(stderr, "could not set memory\n");
    return false;
}

// Writes text to the file at path; false when it cannot.
inline bool writefile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fputs(text.c_str(), f);
    return std::fclose(f) == 0;
}

// Runs one command line; returns its code.
inline int command(const std::string& line) {
    using namespace dorir;
    std::snprintf(console, static_cast<size_t>(conslen), "%s", line.c_str());
    settok(console);
    doreq();
    kdmflush(kdm_reswin);
    return globalrc;
}

// Runs one command line that must succeed: a failure ends the run.
inline void must(const std::string& line) {
    if (command(line) == 0) return;
    std::fprintf(stderr, "%s: r(%d)\n", line.c_str(), dorir::globalrc);
    std::exit(1);
}

// Runs one command line and returns its time in milliseconds; a failing line ends the run.
inline double timed(const std::string& line) {
    auto t0 = std::chrono::steady_clock::now();
    int rc = command(line);
    auto t1 = std::chrono::steady_clock::now();
    if (rc) {
        std::fprintf(stderr, "%s: r(%d)\n", line.c_str(), rc);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// Sets aside bytes_per_obs bytes an observation (and 16 MB more) and makes n observations of
// x = runiform(); 0, or 1 after a message.
inline int uniform_data(long n, long bytes_per_obs) {
    using namespace dorir;
    if (news_realloc(static_cast<u64>(n) * static_cast<u64>(bytes_per_obs) + (16u << 20))) {
        std::fprintf(stderr, "could not set memory\n");
        return 1;
    }
    if (command("generate double x = 0")) return 1;  // a variable, so rows have a width
    if (repartobs(static_cast<int>(n) + 1)) {
        std::fprintf(stderr, "could not make room for %ld observations\n", n);
        return 1;
    }
    nobs = static_cast<int>(n);
    return command("replace x = runiform()");
}

// Removes the last variable (the one a benchmark made) so the next run makes it again.
inline void droplast() {
    dorir::nvar--;
    dorir::i_nvar = dorir::nvar;
}

// A figure of the process's /proc/self/status in megabytes ("VmRSS" the resident memory,
// "VmHWM" its peak); 0 where there is none.
inline double statusmb(const std::string& key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double mb = 0;
    while (std::fgets(line, sizeof line, f))
        if (key.compare(0, key.size(), line, key.size()) == 0 && line[key.size()] == ':') mb = std::atof(line + key.size() + 1) / 1024;
    std::fclose(f);
    return mb;
}

// One line of times: name ms ms ...
inline void show(const char* name, const std::vector<double>& t) {
    std::printf("%s", name);
    for (double x : t) std::printf(" %.2f", x);
    std::printf("\n");
}

}  // namespace benchkit
