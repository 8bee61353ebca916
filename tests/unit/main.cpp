// The unit tests' main: every test starts from the engine as a new process finds it, so a test
// passes or fails alike whether it runs alone, first, or after any other in the same process.
#include <gtest/gtest.h>

#include "console/seams.h"
#include "engine/base/reset.h"
#include "engine/dialog/seams.h"
#include "engine/kernel/seams.h"

namespace {

class FreshEngine : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { dorir::engine_reset(); }
};

}  // namespace

int main(int argc, char** argv) {
    dorir::install_console();
    dorir::install_commands();
    dorir::install_engine();
    dorir::install_dialog();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshEngine);
    return RUN_ALL_TESTS();
}
