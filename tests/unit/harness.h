// Test harness: starts the engine once per process without a terminal, with a results stream
// whose renderer collects the delivered lines as plain text, and runs command lines through
// the command loop.
#pragma once
#include <string>
#include <vector>

#include "engine/base/reset.h"
#include "engine/data/memory.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/keyio.h"
#include "engine/base/platform.h"
#include "engine/kernel/startup.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "failalloc.h"

namespace testkit {

struct Capture {
    std::vector<std::string> lines;  // finished lines
    std::string partial;             // the unfinished line last shown
};

inline Capture& capture() {
    static Capture c;
    return c;
}

inline int collect(void* user, const dorir::tpldf* line, int code) {
    allocpause notcounted;
    Capture* c = static_cast<Capture*>(user);
    if (code == dorir::KDMRTN_LINE) {
        c->lines.emplace_back(dorir::tpl_text(line));
        c->partial.clear();
    } else if (code == dorir::KDMRTN_PARTIAL) {
        c->partial = dorir::tpl_text(line);
    }
    return 0;
}

// Set once the engine has been started. An engine reset stops the engine; the next boot starts
// it again, with nothing captured yet.
inline bool booted = false;
inline const dorir::resetter harness_reset({booted});

inline void boot() {
    if (booted) return;
    booted = true;
    capture() = Capture{};
    using namespace dorir;
    dorir_console = 1;
    init_tmp();
    kdm_reswin = kdmopen();
    kdm_cur = kdm_reswin;
    kdmset_user(kdm_reswin, collect, &capture());
    startoptsdf opts{};
    sinit(&opts);
    news_alloc();
}

// Runs one command line as typed and returns the lines it printed (the r() link included).
inline std::vector<std::string> run(const std::string& line) {
    using namespace dorir;
    boot();
    capture().lines.clear();
    std::snprintf(console, static_cast<size_t>(conslen), "%s", line.c_str());
    settok(console);
    doreq();
    kdmflush(kdm_reswin);
    std::vector<std::string> out = capture().lines;
    if (!capture().partial.empty()) out.push_back(capture().partial);
    capture().partial.clear();
    return out;
}

// The return code a command line ended with ("r(#);" as its last line), 0 when none.
inline int rcof(const std::vector<std::string>& out) {
    if (out.empty()) return 0;
    const std::string& l = out.back();
    if (l.size() > 3 && l.compare(0, 2, "r(") == 0) return std::atoi(l.c_str() + 2);
    return 0;
}

// The lines printed since the last call (the unfinished line included), and forgets them.
inline std::vector<std::string> printed() {
    using namespace dorir;
    kdmflush(kdm_reswin);
    std::vector<std::string> out = capture().lines;
    if (!capture().partial.empty()) out.push_back(capture().partial);
    capture().lines.clear();
    capture().partial.clear();
    return out;
}

// The keys waiting in the engine's key ring as text (13 for Return), taken out of it.
inline std::string drain_keys() {
    using namespace dorir;
    std::string out;
    while (kbhead != kbtail) {
        out += static_cast<char>(keybuf[kbtail] & 0xff);
        kbtail = (kbtail + 1) % lenkeybuf;
    }
    return out;
}

}  // namespace testkit
