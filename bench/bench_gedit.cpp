// The graph editor's overlay over the headless backend: a live graph scattering N points (1e5
// by default) with its plot selected, the time of each frame of the graph window (the graph's
// picture and the overlay) while the selection is dragged and during a live resize of the editor
// window, against the 16.7 ms of a 60 Hz screen; then the PDF export of a graph of M points
// (1e6 by default) with the editor on and off. Prints medians and 95th percentiles.
//   dorir_bench_gedit [N [M]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "benchkit.h"
#include "engine/graphics/gedi.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/serset.h"
#include "shell/appglue.h"
#include "shell/gedit.h"
#include "shell/graphview.h"
#include "shell/seams.h"
#include "winsys/headless/hlapp.h"
#include "winsys/headless/seams.h"

using namespace dorir;
using namespace dorir::shell;
using clk = std::chrono::steady_clock;

static double ms_since(clk::time_point t0) { return std::chrono::duration<double, std::milli>(clk::now() - t0).count(); }

static double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

static void row(const char* what, const std::vector<double>& t) {
    double med = percentile(t, 0.5), p95 = percentile(t, 0.95);
    std::printf("%-40s %8.2f %8.2f %6zu %s\n", what, med, p95, t.size(), p95 <= 16.7 ? "within 16.7" : "over 16.7");
}

// A live graph named Graph scattering n points of a serset.
static ginfodf* scatter(long n) {
    benchkit::command("clear");
    benchkit::command("set obs " + std::to_string(n));
    benchkit::command("generate x = _n");
    benchkit::command("generate y = mod(_n * 7919, 1000)");
    benchkit::command("serset create y x");
    int id = serset_current();
    benchkit::command("gdi init 6 4 255 255 255, live");
    benchkit::command("gdi xalpha = 1000");
    benchkit::command("gdi xbeta = " + std::to_string(30000.0 / n));
    benchkit::command("gdi yalpha = 1000");
    benchkit::command("gdi ybeta = 19");
    benchkit::command("gdi linergb = 0 0 0");
    benchkit::command("gdi penchange");
    benchkit::command("gdi symbol = circle");
    benchkit::command("gdi scatter " + std::to_string(id) + " 2 1");
    benchkit::command("gdi end");
    ginfodf* gi = gifromname("Graph");
    if (gi) benchkit::command("_gedi plotextent 1 scatter " + std::to_string(id) + " 2 1 1000 " +
                              std::to_string(30000.0 / n) + " 1000 19 100");
    return gi;
}

int main(int argc, char** argv) {
    long n = argc > 1 ? std::atol(argv[1]) : 100000, m = argc > 2 ? std::atol(argv[2]) : 1000000;
    // The window-system floors fill their hooks first, as DorirWX does.
    dorir::install_shell_floor();
    dorir::install_winsys_headless();
    if (!benchkit::boot()) return 1;
    winsys::HeadlessApp app;
    winsys::set_app(&app);
    dorir_console = 0;
    graphics = 1;
    graph_windows_install();
    graph_editor_install();
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("benchgedit" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    benchkit::writefile("classes.do", "class gedglobal {\n    string current_graph = \"\"\n}\n"
                                      "class gedgraph {\n    double dirty = 0\n}\n");
    benchkit::command("do classes.do");
    benchkit::command("._Gr_Global = .gedglobal.new");
    benchkit::command("._Gr_Global.current_graph = \"Graph\"");
    benchkit::command(".Graph = .gedgraph.new");

    ginfodf* gi = scatter(n);
    GraphWindowController* c = controller_of(gi);
    if (!gi || !c) return 1;
    setup_graph_editor(c, true);
    benchkit::command("_gedi mode 1");
    benchkit::command("_gedi dragable 1");
    auto* canvas = static_cast<winsys::HlCanvas*>(c->view()->canvas());
    c->view()->ensureImage();
    int w = canvas->width(), h = canvas->height();
    std::printf("view %d x %d, %ld points selected\n", w, h, n);
    std::printf("%-40s %8s %8s %6s\n", "frames (ms)", "median", "p95", "n");

    // Dragging: the press inside the plot's box, then 300 moves, each followed by a frame.
    std::vector<double> drag;
    gi->gedi.ep1 = {1000, 1000};
    gi->gedi.ep2 = {31000, 20000};
    int px = w / 2, py = h / 2;
    gr_edit_button_press(gi, px, py, w, h, false, false);
    gi->gedi.pending = 0;
    for (int i = 1; i <= 300; i++) {
        auto t0 = clk::now();
        gr_edit_mouse_moved(gi, px + 8 + i % 40, py + i % 30, w, h, false, false, true, 7);
        gi->gedi.pending = 0;
        canvas->render();
        drag.push_back(ms_since(t0));
    }
    gr_edit_button_release(gi, px, py, w, h, false, false);
    row("overlay while dragging", drag);

    // A live resize of the editor window: the picture stretched, the overlay left out.
    std::vector<double> live;
    for (int i = 0; i < 100; i++) {
        auto t0 = clk::now();
        c->liveResize({double(w + i % 50), double(h + 22 + i % 33)});
        canvas->render();
        live.push_back(ms_since(t0));
    }
    c->endLiveResize();
    row("live resize of the editor window", live);

    // PDF export of a large graph with the editor on and off.
    setup_graph_editor(c, false);
    gi = scatter(m);
    c = controller_of(gi);
    std::vector<double> off, on;
    for (int i = 0; i < 3; i++) {
        auto t0 = clk::now();
        benchkit::command("translate @Graph off.pdf, replace");
        off.push_back(ms_since(t0));
    }
    setup_graph_editor(c, true);
    benchkit::command("_gedi mode 1");
    for (int i = 0; i < 3; i++) {
        auto t0 = clk::now();
        benchkit::command("translate @Graph on.pdf, replace");
        on.push_back(ms_since(t0));
    }
    double mo = percentile(off, 0.5), mn = percentile(on, 0.5);
    std::printf("PDF export of %ld points: editor off %.0f ms, on %.0f ms (ratio %.2f)\n", m, mo, mn, mn / mo);
    setup_graph_editor(c, false);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    winsys::set_app(nullptr);
    return 0;
}
