// The data editor on a large dataset over the headless backend: 1,000,000 observations of 20
// variables (numeric and strings). Times the opening of the editor (columns, widths, layout and
// the preserve it makes), the frames of a full redraw of a 600 x 400 grid, of each page step
// and of each wheel step (median and 99th percentile; a frame draws only the visible cells),
// a copy of 10,000 x 10 cells and a paste of 10,000 x 10 cells (each echoed).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "benchkit.h"
#include "shell/dataed.h"
#include "shell/dataedgrid.h"
#include "shell/dataedwin.h"
#include "shell/seams.h"
#include "winsys/headless/hlapp.h"
#include "winsys/headless/seams.h"
#include "winsys/painter.h"

using namespace dorir;
using namespace dorir::shell;
using clk = std::chrono::steady_clock;

static double ms_since(clk::time_point t0) { return std::chrono::duration<double, std::milli>(clk::now() - t0).count(); }

static double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

static void report(const char* what, const std::vector<double>& f) {
    std::printf("%-22s frames %6zu  median %7.3f ms  p99 %7.3f ms\n", what, f.size(), percentile(f, 0.5), percentile(f, 0.99));
}

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    // The window-system floors fill their hooks first, as DorirWX does.
    dorir::install_shell_floor();
    dorir::install_winsys_headless();
    if (!benchkit::boot()) return 1;
    winsys::HeadlessApp app;
    winsys::set_app(&app);
    // x, 13 float variables and 6 strings of 12 characters: 140 bytes an observation.
    if (benchkit::uniform_data(n, 160)) return 1;
    for (int i = 1; i <= 13; i++) benchkit::timed("gen x" + std::to_string(i) + " = x * " + std::to_string(i * 100));
    for (int i = 1; i <= 6; i++) benchkit::timed("gen str12 s" + std::to_string(i) + " = string(_n) + \"abc\"");

    // Opening: the columns, the grid's widths and layout, and the preserve.
    clk::time_point t0 = clk::now();
    std::vector<int> cols;
    for (int v = 1; v <= nvar; v++) cols.push_back(v);
    edit_init(ESW_EDITING, cols);
    editprojdf g;
    g.editable = true;
    edsetfont(g, "Monaco", 12);
    g.width = 585, g.height = 323;
    edrecount(g);
    edupwidths(g);
    edupproj(g, 0);
    edit_preserve();
    std::printf("open                   %8.1f ms (%d obs x %d variables)\n", ms_since(t0), nobs, nvar);

    std::unique_ptr<winsys::Painter> p = winsys::Painter::forImage(g.width, g.height);
    const unsigned red[3] = {255, 0, 0}, blue[3] = {0, 0, 255};
    std::vector<double> full, page, wheel;
    for (int i = 0; i < 200; i++) {
        t0 = clk::now();
        eddraw(g, *p, red, blue);
        full.push_back(ms_since(t0));
    }
    for (int i = 0; i < 2000; i++) {
        t0 = clk::now();
        edvscroll(g, scrollpart::pagedown, 0);
        eddraw(g, *p, red, blue);
        page.push_back(ms_since(t0));
    }
    for (int i = 0; i < 2000; i++) {
        t0 = clk::now();
        edwheel(g, 0, i % 2 ? 3 : -2);
        eddraw(g, *p, red, blue);
        wheel.push_back(ms_since(t0));
    }
    report("full redraw", full);
    report("page down", page);
    report("wheel", wheel);

    // Copy of 10,000 x 10 cells.
    g.selected = SEL_CELLS;
    g.sel1obs = 1, g.sel2obs = 10000, g.sel1var = 5, g.sel2var = 14;
    t0 = clk::now();
    std::string text = edcopytext(g, true, true, "\n");
    app.setClipboardText(text);
    std::printf("copy 10000 x 10        %8.1f ms (%zu bytes)\n", ms_since(t0), text.size());

    // Paste of 10,000 x 10 cells (the names line taken off), from the first cell of column 1.
    text = text.substr(text.find('\n') + 1);
    app.setClipboardText(text);
    edclearsel(g);
    t0 = clk::now();
    dataed_paste_table(g, 1, 1, nullptr);   // each cell echoed as typing echoes it
    std::printf("paste 10000 x 10       %8.1f ms\n", ms_since(t0));
    edit_close();
    return 0;
}
