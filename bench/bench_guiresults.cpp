// The Results window's drawing and copying: a 500,000-byte scroll-back store filled with
// coloured output and box-drawn tables, a 60-row by 200-column view over the headless backend,
// then the time of a full repaint of the view, of each page step through the whole store, and
// of Copy Table of the whole store. Prints the median and 99th percentile of the frames.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "benchkit.h"
#include "engine/kernel/settings.h"
#include "shell/mainwindows.h"
#include "shell/resultswin.h"
#include "shell/seams.h"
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

int main() {
    // The window-system floors fill their hooks first, as DorirWX does.
    dorir::install_shell_floor();
    dorir::install_winsys_headless();
    if (!benchkit::boot()) return 1;
    winsys::HeadlessApp app;
    winsys::set_app(&app);
    scrollbufsize = 500000;
    wi_zap_wins();
    setup_main_windows();
    setupResultsWindow();
    ResultsWindowController* rc = results_controller();
    // 200 columns by 60 rows.
    rc->resizeUsingRows(60, 200);
    wininfodf* wi = rc->wininfo();
    std::printf("view: %d rows x %d columns\n", wi->rows, wi->cols);

    // Output until the store has wrapped: a coloured table with box lines, then result lines.
    kdmset_user(kdm_reswin, wi_renderer, wi);
    kdmset_maxwidth(kdm_reswin, 200);
    std::string block =
        "{txt}{hline 13}{c TT}{hline 60}\n"
        "{txt}    Variable {c |}{res}       Obs        Mean    Std. Dev.       Min        Max\n"
        "{txt}{hline 13}{c +}{hline 60}\n";
    for (int i = 0; i < 8; i++)
        block += "{txt}       price {c |}{res}        74    6165.257    2949.496       3291      15906 {err}x{txt} " +
                 std::string(60, 'a' + i) + "\n";
    block += "{txt}{hline 13}{c BT}{hline 60}\n{com}. summarize price weight length, detail\n";
    for (int k = 0; k < 4000; k++) kdmsend(kdm_reswin, block.data(), static_cast<int>(block.size()));
    kdmflush(kdm_reswin);
    WinInfoView* v = rc->view();
    v->scrollCheck();
    std::printf("store: lines %d to %d held\n", wi_base(wi) + 1, wi->lastline);

    auto* canvas = static_cast<winsys::HlCanvas*>(v->canvas());
    // Full repaints of the view at the end.
    std::vector<double> full;
    for (int i = 0; i < 200; i++) {
        auto t0 = clk::now();
        canvas->render();
        full.push_back(ms_since(t0));
    }
    // Paging through the whole store from the top: one step, one repaint.
    std::vector<double> paging;
    v->scrollHome();
    for (double last = -1; v->scrollValue() != last;) {
        last = v->scrollValue();
        auto t0 = clk::now();
        v->scrollPageDown();
        canvas->render();
        paging.push_back(ms_since(t0));
    }
    std::printf("%-34s %8s %8s %6s\n", "frames", "median", "p99", "n");
    std::printf("%-34s %8.2f %8.2f %6zu\n", "full repaint 60 x 200", percentile(full, 0.5), percentile(full, 0.99), full.size());
    std::printf("%-34s %8.2f %8.2f %6zu\n", "page step through the store", percentile(paging, 0.5), percentile(paging, 0.99),
                paging.size());

    // Copy Table of the whole store.
    std::vector<double> copies;
    size_t bytes = 0;
    for (int i = 0; i < 5; i++) {
        v->selectAll();
        auto t0 = clk::now();
        wi_to_clipboard(wi, COPY_TABLE);
        copies.push_back(ms_since(t0));
        bytes = app.clipboardText().size();
    }
    std::printf("copy table of the whole store: %.1f ms (median of 5, %zu bytes)\n", percentile(copies, 0.5), bytes);

    // 100,000 lines streaming while the window system is pumped every 100 lines, its clock
    // following real time: how often the view scrolls.
    std::string one = "{txt}line {res}12345 {err}of {txt}the output\n";
    long checks0 = v->scrollChecks();
    auto t0 = clk::now();
    const long long clock0 = app.nowMs();
    for (int i = 0; i < 100000; i++) {
        kdmsend(kdm_reswin, one.data(), static_cast<int>(one.size()));
        if (i % 100 == 99) {
            app.advance(clock0 + static_cast<long long>(ms_since(t0)) - app.nowMs());
            while (app.pumpOnce(0)) {
            }
        }
    }
    double secs = ms_since(t0) / 1000;
    long checks = v->scrollChecks() - checks0;
    std::printf("100,000 lines in %.2f s: %ld scroll checks, %.1f a second\n", secs, checks, checks / secs);
    close_main_windows();
    winsys::set_app(nullptr);
    return 0;
}
