// The shell's share of a command's round trip with a full Review window (32,000 rows) and a
// dataset of 5,000 variables shown in the Variables window: for each command, the time of what
// the shell does around it (the before-line check that records the previous code, reloads the
// Variables window when the dataset changed and keeps the title and menus, then the Review
// row) and of the whole round trip with the command itself. Three kinds of command: one that
// changes nothing, one that relabels a variable and one that adds or drops a variable (both
// reload the Variables window). Prints the median and 99th percentile of each, in ms.
// Over the headless backend by default; built with BENCH_QT over the Qt backend (run it with
// QT_QPA_PLATFORM=offscreen), whose tables then reload real views.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "benchkit.h"
#include "engine/kernel/settings.h"
#include "shell/mainwindows.h"
#include "shell/seams.h"
#include "shell/menuactions.h"
#include "shell/review.h"
#include "shell/shellwins.h"
#include "shell/toolbar.h"
#include "shell/usermenu.h"
#include "shell/variables.h"
#include "shell/windowcmds.h"
#include "winsys/headless/hlapp.h"
#include "winsys/headless/seams.h"
#ifdef BENCH_QT
#include "shell/appglue.h"
#include "winsys/qt/qtapp.h"
#endif

using namespace dorir;
using namespace dorir::shell;
using clk = std::chrono::steady_clock;

static double ms_since(clk::time_point t0) { return std::chrono::duration<double, std::milli>(clk::now() - t0).count(); }

static double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 32000;
    const int vars = argc > 2 ? std::atoi(argv[2]) : 5000;
    const int n = argc > 3 ? std::atoi(argv[3]) : 300;
    // The window-system floors fill their hooks first, as DorirWX does.
    dorir::install_shell_floor();
    dorir::install_winsys_headless();
    if (!benchkit::boot()) return 1;
    dorir_console = 0;   // the window program's engine: its window settings take effect
#ifdef BENCH_QT
    winsys::App* a = winsys::start_qt_backend();
    if (!a) return 1;
    winsys::set_app(a);
    run_application();
#else
    winsys::HeadlessApp app;
    winsys::set_app(&app);
#endif
    // The windows go before the application does, on every way out.
    auto done = [](int rc) {
        close_review_window();
        close_variables_window();
        close_toolbar();
        close_main_windows();
        winsys::set_app(nullptr);
        return rc;
    };
    install_shell();
    install_windowcmds();
    setup_main_windows();
    // The shell's windows and menus as DorirWX makes them, without the menu file (the
    // benchmark has no system directory to find it in).
    setup_menus();
    setupMainToolbar();
    setup_menu_actions();
    setup_review_window();
    setup_variables_window();
    publish_menubar();
    review_controller()->showWindow(true);
    variables_controller()->showWindow(true);

    std::vector<std::string> setup = {"set maxvar " + std::to_string(std::max(vars + 1000, 2048)), "set reventries " + std::to_string(rows), "set obs 10"};
    for (int v = 1; v <= vars; v++) setup.push_back("generate byte v" + std::to_string(v) + " = 1");
    for (const std::string& line : setup)
        if (int rc = benchkit::command(line)) {
            std::fprintf(stderr, "%s: r(%d)\n", line.c_str(), rc);
            return done(1);
        }
    before_keyboard_line();
    for (int i = 0; i < rows; i++) {
        rollin_review(("display " + std::to_string(i)).c_str(), 1);
        record_rc_value();
    }
    winsys::app()->pump(0);
    std::printf("Review rows %d, variables %d, %d commands of each kind\n", review_view()->list()->rowCount(),
                variables_view()->list()->rowCount(), n);

    struct kinddf {
        const char* name;
        std::vector<double> shell, whole;
    };
    kinddf kinds[3] = {{"display (no change)", {}, {}}, {"_label variable (relabel)", {}, {}}, {"generate/drop (layout)", {}, {}}};
    for (int i = 0; i < 3 * n; i++) {
        kinddf& k = kinds[i % 3];
        std::string line = i % 3 == 0   ? "display " + std::to_string(i)
                           : i % 3 == 1 ? "_label variable v" + std::to_string(1 + i % vars) + " \"label " + std::to_string(i) + "\""
                           : (i / 3) % 2 ? "drop w"
                                         : "generate byte w = 2";
        auto t0 = clk::now();
        // The typed line: the before-line check, the Review row, the command, and the window
        // system's pass that shows it.
        before_keyboard_line();
        rollin_review(line.c_str(), 1);
        double shell_part = ms_since(t0);
        if (int rc = benchkit::command(line)) {
            std::fprintf(stderr, "%s: r(%d)\n", line.c_str(), rc);
            return done(1);
        }
        auto t1 = clk::now();
        winsys::app()->pump(0);
        shell_part += ms_since(t1);
        k.whole.push_back(ms_since(t0));
        k.shell.push_back(shell_part);
    }
    // The last command's change reaches the windows at the next line.
    before_keyboard_line();
    std::printf("%-28s %10s %10s %10s %10s\n", "round trip (ms)", "shell med", "shell p99", "whole med", "whole p99");
    for (const kinddf& k : kinds)
        std::printf("%-28s %10.3f %10.3f %10.3f %10.3f\n", k.name, percentile(k.shell, 0.5), percentile(k.shell, 0.99),
                    percentile(k.whole, 0.5), percentile(k.whole, 0.99));
    return done(0);
}
