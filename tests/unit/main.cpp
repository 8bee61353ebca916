// The unit tests' main: every test starts from the engine as a new process finds it, so a test
// passes or fails alike whether it runs alone, first, or after any other in the same process.
#include <gtest/gtest.h>

#include "console/seams.h"
#include "dialogs/seams.h"
#include "engine/base/reset.h"
#include "engine/dialog/seams.h"
#include "commands/seams.h"
#include "engine/kernel/seams.h"
#include "shell/seams.h"
#include "winsys/headless/seams.h"

namespace {

class FreshEngine : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { dorir::engine_reset(); }
};

}  // namespace

int main(int argc, char** argv) {
    // The window-system floors first, as DorirWX installs them: the dialogs' group of settings
    // comes before the engine's.
    dorir::install_dialogs();
    dorir::install_shell_floor();
    dorir::install_winsys_headless();
    dorir::install_console();
    dorir::install_commands();
    dorir::install_engine();
    dorir::install_dialog();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshEngine);
    return RUN_ALL_TESTS();
}
