// The hook lists of the floors (seams.h): which hooks a program needs and finds unfilled, the
// stop of a debug build at start-up when one is, and the install functions filling every hook
// that the engine's own floors serve.
#include <gtest/gtest.h>

#include <string>

#include "console/seams.h"
#include "dialogs/seams.h"
#include "engine/base/reset.h"
#include "engine/base/seams.h"
#include "engine/classes/seams.h"
#include "engine/dialog/dlgseam.h"
#include "engine/data/seams.h"
#include "engine/dialog/seams.h"
#include "engine/files/seams.h"
#include "engine/graphics/seams.h"
#include "commands/seams.h"
#include "engine/kernel/seams.h"
#include "engine/kernel/settings_standin.h"
#include "engine/kernel/stedit.h"
#include "engine/matrix/seams.h"
#include "engine/net/seams.h"
#include "engine/oldgraph/seams.h"
#include "engine/parse/seams.h"
#include "vuro/builtins-engine/seams.h"
#include "vuro/builtins-numeric/seams.h"
#include "vuro/compiler/seams.h"
#include "shell/hlwords.h"
#include "shell/seams.h"
#include "shell/windowcmds.h"
#include "winsys/headless/headless.h"
#include "winsys/headless/seams.h"
#include "winsys/shellui.h"

using namespace dorir;

namespace {

bool yes() { return true; }
bool no() { return false; }

// One hook of each kind, filled or not.
const seamdf sample[] = {
    {"both_filled", SEAM_BOTH, yes},     {"optional_empty", SEAM_OPTIONAL, no},
    {"wx_empty", SEAM_WX, no},           {"console_empty", SEAM_CONSOLE, no},
    {"both_filled_too", SEAM_BOTH, yes},
};

}  // namespace

TEST(Seams, AProgramMissesOnlyTheHooksItNeeds) {
    struct {
        std::span<const seamdf> list;
        bool console;
        const char* missing;  // null: none
    } cases[] = {
        {sample, true, "console_empty"},
        {sample, false, "wx_empty"},
        {std::span<const seamdf>(sample).first(2), true, nullptr},   // an optional hook is never missed
        {std::span<const seamdf>(sample).first(3), true, nullptr},   // dorir-wx does without a DorirWX hook
        {std::span<const seamdf>(sample).first(3), false, "wx_empty"},
        {{}, false, nullptr},
    };
    for (const auto& c : cases) {
        const char* got = seam_missing(c.list, c.console);
        EXPECT_STREQ(got ? got : "(none)", c.missing ? c.missing : "(none)") << c.list.size() << " hooks, console " << c.console;
        if (!c.missing) {
            EXPECT_EQ(seams_require(c.list, c.console), 0);
        }
    }
}

#ifndef NDEBUG
TEST(SeamsDeathTest, AnUnfilledRequiredHookStopsADebugBuildNamingIt) {
    EXPECT_DEATH((void)seams_require(sample, false), "required hook wx_empty is not filled");
}
#endif

// The hooks that the engine's, the dialog language's and the terminal front end's own install
// functions fill (those filled when a session starts, by the window system or by a program are
// left to the start-up check of the programs): a file whose install function is not called by
// its floor or by the commands layer leaves its hook empty here.
TEST(Seams, TheInstallFunctionsFillEveryHookTheEngineServes) {
    install_console();
    install_commands();
    install_engine();
    install_dialog();
    install_commands();  // again: nothing changes
    install_engine();
    for (std::span<const seamdf> list :
         {seams_files(), seams_data(), seams_parse(), seams_matrix(), seams_graphics(), seams_oldgraph(), seams_classes(),
          seams_net(), seams_vuro_compiler(), seams_builtins_numeric(), seams_builtins_engine()}) {
        const char* missing = seam_missing(list, true);
        EXPECT_EQ(missing, nullptr) << (missing ? missing : "");
    }
    // In the lists that sessions fill too, the hooks the install functions fill.
    auto filled = [](std::span<const seamdf> list, const std::string& name) {
        for (const seamdf& s : list)
            if (name == s.name) return s.filled();
        ADD_FAILURE() << name << " is not listed";
        return false;
    };
    EXPECT_TRUE(filled(seams_base(), "textout"));
    EXPECT_TRUE(filled(seams_base(), "cvalue"));
    EXPECT_TRUE(filled(seams_kernel(), "ndialogs_exist_hook"));
    EXPECT_TRUE(filled(seams_kernel(), "commandtable"));
}

// The window-system floors install their hooks once (the unit tests' main has already): a
// second call changes nothing, and what they filled is the loaded state, which engine_reset()
// keeps, while the members the windows fill as they come reset.
TEST(Seams, TheWindowSystemFloorsFillTheirHooksAndAResetKeepsThem) {
    install_dialogs();
    install_shell_floor();
    install_winsys_headless();
    auto headless_words_before = winsys::headless_words;
    install_shell_floor();
    EXPECT_EQ(winsys::headless_words, headless_words_before);
    dlgseam.view = [](const char*) { return 0; };
    shell::windowactions.notes = [] { return 0; };
    engine_reset();
    EXPECT_TRUE(dlgseam.create_window && dlgseam.alert && dlgseam.member);
    EXPECT_EQ(dlgseam.view, nullptr);
    EXPECT_TRUE(shell::windowactions.labeldefine);
    EXPECT_EQ(shell::windowactions.notes, nullptr);
    EXPECT_TRUE(shell::headless_dialog_words);
    EXPECT_TRUE(stedit_hook);
    EXPECT_TRUE(linegap_hooks.set && linegap_hooks.get);
    EXPECT_TRUE(winsys::shellui().run_panel && winsys::shellui().popup_menu && winsys::shellui().run_drag);
    const char* missing = seam_missing(seams_winsys_headless(), false);
    EXPECT_EQ(missing, nullptr) << (missing ? missing : "");
}
