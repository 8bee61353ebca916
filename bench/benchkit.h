// Shared by the benchmarks: an engine started without a terminal whose output goes nowhere,
// and command lines run through the command loop exactly as typed.
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/platform.h"
#include "engine/data/memory.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/startup.h"
#include "engine/output/kdm.h"
#include "engine/parse/tokenizer.h"

namespace benchkit {

inline int nullrtn(void*, const dorir::tpldf*, int) { return 0; }

// Starts the engine; false when the data area cannot be made.
inline bool boot() {
    using namespace dorir;
    dorir_console = 1;
    init_tmp();
    kdm_reswin = kdmopen();
    kdm_cur = kdm_reswin;
    kdmset_user(kdm_reswin, nullrtn, nullptr);
    startoptsdf opts{};
    sinit(&opts);
    return news_alloc() == 0;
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

}  // namespace benchkit
