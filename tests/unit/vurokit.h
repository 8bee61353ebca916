// Test helpers for Vuro: statements run through the vuro command, programs assembled from code
// words and run as the statement at the prompt, and a census of the objects Vuro holds.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "harness.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vomem.h"

namespace vurokit {

using Lines = std::vector<std::string>;
using dorir::i32;

// Runs one statement with "vuro:" and returns what it printed (its r() link included).
inline Lines vuro(const std::string& statement) { return testkit::run("vuro: " + statement); }

// The return code of the last command line.
inline int rc() { return dorir::globalrc; }

// The code of a program whose body starts at word 2 (words 0 and 1 are the header).
inline std::vector<i32> program(std::vector<i32> body) {
    std::vector<i32> code = {1010, 1010};
    code.insert(code.end(), body.begin(), body.end());
    return code;
}

// A function object holding code, filed under name.
inline dorir::mfcndf* assemble(const char* name, const std::vector<i32>& code, int org = 0, int eltype = 0) {
    using namespace dorir;
    mfcndf* f = vo_allocfcn(name, code.size() * 4);
    EXPECT_NE(f, nullptr);
    f->rows = static_cast<i32>(code.size());
    f->cols = eltype;
    f->eltype = static_cast<i16>(org);
    std::copy(code.begin(), code.end(), static_cast<i32*>(f->data));
    return f;
}

// Runs the body as the statement at the prompt (as the vuro command would, at depth 1) and
// returns its return code; the printed lines go to out when given.
inline int runbody(const std::vector<i32>& body, Lines* out = nullptr) {
    using namespace dorir;
    testkit::boot();
    testkit::printed();
    vuro_xeq_depth = 1;
    assemble("<istmt1>", program(body));
    const int r = ixeq();
    vuro_xeq_depth = 0;
    Lines lines = testkit::printed();
    if (out) *out = lines;
    return r;
}

// A fixture of tests that work the Vuro stack directly, as at the prompt: the engine booted, the
// codes clear, and the stack left as it was found.
struct StackTest : testing::Test {
    dorir::mmatdf** base = nullptr;
    void SetUp() override {
        using namespace dorir;
        testkit::boot();
        testkit::printed();
        m_xrc = m_xrc_first = 0;
        m_xeqerrid = nullptr;
        m_rt.level = 0;
        base = m_stak;
    }
    void TearDown() override {
        using namespace dorir;
        clearstack(base);
        m_xrc = m_xrc_first = 0;
        m_xeqerrid = nullptr;
        vo_failat = 0;
    }
};

// The live matrices and the matrices of count 0 or less among them.
struct census {
    int live = 0;
    int unlinked = 0;
};
inline census count() {
    census c;
    for (dorir::mmatdf* m = dorir::vo_nextmat(nullptr); m; m = dorir::vo_nextmat(m)) {
        c.live++;
        if (m->refcnt <= 0) c.unlinked++;
    }
    return c;
}

}  // namespace vurokit
