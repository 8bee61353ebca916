// The Viewer and the do-file editor under load, over the headless backend: a help page of
// 100,000 lines opened in a new viewer, its frames while paging through it (median and 99th
// percentile), a find that walks the whole page, and a do-file of 100,000 lines opened in the
// editor. Prints milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "benchkit.h"
#include "dialogs/seams.h"
#include "engine/base/tmpnames.h"
#include "shell/doedit.h"
#include "shell/mainwindows.h"
#include "shell/seams.h"
#include "shell/viewer.h"
#include "shell/wininfo.h"
#include "shell/wiview.h"
#include "winsys/headless/hlapp.h"
#include "winsys/headless/seams.h"
#include "winsys/painter.h"

using namespace dorir;
using namespace dorir::shell;
using clk = std::chrono::steady_clock;

using benchkit::ms_since;
using benchkit::percentile;

// Writes two large files to the temporary directory, then times four jobs in turn over the
// headless application: opening the help page, paging with repaint, finding a word and opening the
// do-file. The viewer left by the last opening round stays alive, and paging and finding both work
// on it through wi. Closing windows and pumping events stay outside the timed stretches.
int main() {
    // The window-system floors fill their hooks first, as DorirWX does.
    dorir::install_dialogs();
    dorir::install_shell_floor();
    dorir::install_winsys_headless();
    if (!benchkit::boot()) return 1;
    winsys::HeadlessApp app;
    winsys::set_app(&app);
    wi_zap_wins();
    setup_main_windows();
    viewer_install_hooks();
    const int n = 100000;
    const std::string dir = tmpfdir();
    const std::string page = dir + "/bench.kvhlp", dofile = dir + "/bench.do";
    {
        // The enclosing braces end the stream's life, which flushes and closes the file before the
        // viewer opens it.
        std::ofstream f(page);
        f << "{zazi}\n{title:A long page}\n";
        // i runs from 1 to 99,999, so with two header lines and the closing line the file holds
        // 100,002 source lines.
        for (int i = 1; i < n; i++) f << "    line {res}" << i << "{txt} of {help regress:a link} and some words\n";
        f << "    the last line holds the needle\n";
    }
    {
        std::ofstream f(dofile);
        for (int i = 1; i <= n; i++) f << "display \"line " << i << "\"  // a comment\n";
    }
    std::vector<double> opens;
    wininfodf* wi = nullptr;
    for (int r = 0; r < 5; r++) {
        wi_closeviewer("_all");
        app.pump(0);
        auto t0 = clk::now();
        wi = newwi();
        donewtopic(wi, ("\"" + page + "\"").c_str(), 19);
        opens.push_back(ms_since(t0));
    }
    std::printf("help page of %d lines: %d lines in the viewer\n", n, wi->lastline);
    std::printf("open the page in a new viewer: %.1f ms (median of 5)\n", percentile(opens, 0.5));
    // The cast relies on the headless backend having made this canvas.
    auto* canvas = static_cast<winsys::HlCanvas*>(wi->view->canvas());
    std::vector<double> frames;
    wi->view->scrollHome();
    // The step count is fixed: 2,000 steps cover 100,000 lines only if each moves about 50.
    for (int i = 0; i < 2000; i++) {
        auto t0 = clk::now();
        wi->view->scrollPageDown();
        canvas->render();
        frames.push_back(ms_since(t0));
    }
    std::printf("page step and repaint: median %.2f ms, p99 %.2f ms (%zu frames)\n", percentile(frames, 0.5),
                percentile(frames, 0.99), frames.size());
    std::vector<double> finds;
    for (int r = 0; r < 5; r++) {
        wi_zapselected(wi);
        wi->anchorline = -1;
        auto t0 = clk::now();
        processfindtext("needle", 0, 0, wi);
        finds.push_back(ms_since(t0));
    }
    std::printf("find through the page: %.1f ms (median of 5), match on line %d\n", percentile(finds, 0.5), wi->anchorline + 1);
    std::vector<double> edits;
    for (int r = 0; r < 5; r++) {
        auto t0 = clk::now();
        doeditdocdf* d = doedit_open(dofile);
        edits.push_back(ms_since(t0));
        doedit_window(d)->close();
        app.pump(0);
    }
    std::printf("open a do-file of %d lines: %.1f ms (median of 5)\n", n, percentile(edits, 0.5));
    wi_closeviewer("_all");
    close_main_windows();
    // app is a local object, so the global pointer is cleared before it goes out of scope.
    winsys::set_app(nullptr);
    return 0;
}
