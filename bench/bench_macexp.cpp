// Speed of macro expansion on the lines a loop runs: a line without references, a line with
// local and global references, and a counter. Prints nanoseconds per line.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/memory.h"
#include "engine/kernel/kernel.h"
#include "commands/seams.h"
#include "engine/kernel/seams.h"
#include "engine/base/platform.h"
#include "engine/kernel/startup.h"
#include "engine/output/kdm.h"
#include "engine/parse/macro.h"

using namespace dorir;

// Times macro expansion alone: main sets up the engine and a few macros, and this helper
// repeatedly copies a line into the shared console buffer and calls macexp on it. The copy is
// redone each pass because macexp takes its input from that buffer, so its cost is part of the
// figure. A failed expansion ends the run with -1.
static double nsperline(const std::string& line, int reps) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; i++) {
        std::memcpy(console, line.c_str(), line.size() + 1);
        if (macexp()) {
            std::fprintf(stderr, "expansion failed: %s\n", line.c_str());
            return -1;
        }
    }
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / reps;
}

int main() {
    install_commands();
    install_engine();
    dorir_console = 1;
    init_tmp();
    kdm_reswin = kdmopen();
    kdm_cur = kdm_reswin;
    startoptsdf opts{};
    sinit(&opts);
    if (news_alloc()) return 1;
    // The underscore names answer the quoted references, so `x' finds _x, while dir without one
    // answers $dir.
    macsave("_i", "1");
    macsave("_x", "price");
    macsave("_y", "weight");
    macsave("_opts", "detail nolabel");
    macsave("dir", "/home/user/data");
    std::string plain = "generate double newvariable = price * weight / length if foreign == 1 & rep78 < 4 in 1/50";
    // The text has 89 characters, so 111 blanks are added; text over 200 would make the unsigned
    // subtraction wrap.
    plain += std::string(200 - plain.size(), ' ');
    struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"200 characters, no reference", plain},
        {"5 references", "summarize `x' `y' if `x' > 0 using $dir/auto, `opts'"},
        {"counter", "local i = `i++'"},
    };
    for (auto& c : cases) {
        nsperline(c.line, 10000);  // warm up
        std::printf("%-32s %8.0f ns/line\n", c.what, nsperline(c.line, 1000000));
    }
    return 0;
}
