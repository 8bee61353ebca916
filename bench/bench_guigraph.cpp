// Frame times of a graph window: a scatter of N points drawn by the gdi command into a window of
// DorirWX's shell (headless backend, the painter the screen shows), then STEPS live-resize steps
// (each frame the picture stretched to the new size) and the redraw at the final size (the
// display list replayed). Prints every frame's milliseconds; then, for a scatter of M points
// drawn into the window, RUNS exports to a 6 x 4 inch PDF file (the export alone, and the
// drawing from the data in memory plus the export) and the file's size:
//   frames ms ms ...
//   pdf ms ms ...
//   pdf_total ms ms ...
//   pdf_bytes n
// Usage: dorir_bench_guigraph directory [N] [steps] [M] [runs]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "bench/benchkit.h"
#include "engine/base/platform.h"
#include "engine/graphics/gi.h"
#include "shell/graphview.h"
#include "shell/seams.h"
#include "winsys/headless/hlapp.h"
#include "winsys/headless/seams.h"

using namespace benchkit;
using namespace dorir;

static double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// x uniform, y = x + noise, n observations (the data in memory replaced).
static bool data(long n) {
    command("drop _all");
    if (uniform_data(n, 32)) return false;
    return command("generate double y = x + 0.1*rnormal()") == 0;
}

// The scatter of y on x drawn by gdi: its milliseconds, or -1 when a line failed.
static double scatter() {
    double t = 0;
    for (const char* l : {"serset clear", "serset create y x", "gdi init 6 4 255 255 255", "gdi xalpha = 2000",
                          "gdi xbeta = 28000", "gdi yalpha = 2000", "gdi ybeta = 14000", "gdi linergb = 0 0 0",
                          "gdi penchange", "gdi symbol = circle", "gdi scatter `r(id)' 2 1", "gdi end"}) {
        double t0 = now_ms();
        if (command(l)) return -1;
        t += now_ms() - t0;
    }
    return t;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dorir_bench_guigraph directory [N] [steps] [M] [runs]\n");
        return 2;
    }
    std::string dir = argv[1];
    long n = argc > 2 ? std::atol(argv[2]) : 100000;
    int steps = argc > 3 ? std::atoi(argv[3]) : 20;
    long m = argc > 4 ? std::atol(argv[4]) : 1000000;
    int runs = argc > 5 ? std::atoi(argv[5]) : 5;
    // The window-system floors fill their hooks first, as DorirWX does.
    dorir::install_shell_floor();
    dorir::install_winsys_headless();
    if (!boot()) return 1;
    winsys::HeadlessApp app;
    winsys::set_app(&app);
    shell::graph_windows_install();
    dorir_console = 0;
    graphics = 1;

    // The first frame: the graph drawn into the window's image and shown.
    if (!data(n)) return 1;
    std::vector<double> frames;
    double t0 = now_ms();
    if (scatter() < 0) return 1;
    auto* c = shell::controller_of(topgi());
    if (!c) return 1;
    auto* canvas = static_cast<winsys::HlCanvas*>(c->view()->canvas());
    c->view()->ensureImage();
    canvas->render();
    frames.push_back(now_ms() - t0);
    // Live-resize frames (the image stretched), then the redraw at the final size.
    winsys::Rect f = c->window()->frame();
    for (int i = 1; i <= steps; i++) {
        t0 = now_ms();
        c->liveResize({f.w + 10.0 * i, f.h + 10.0 * i});
        canvas->render();
        frames.push_back(now_ms() - t0);
    }
    t0 = now_ms();
    c->endLiveResize();
    c->view()->ensureImage();
    canvas->render();
    frames.push_back(now_ms() - t0);
    std::printf("frames");
    for (double t : frames) std::printf(" %.2f", t);
    std::printf("\n");

    if (!data(m)) return 1;
    std::string file = dir + "/d.pdf";
    std::vector<double> ms, total;
    for (int r = 0; r < runs; r++) {
        double d = scatter();
        if (d < 0) return 1;
        double e = timed("translate @Graph " + file + ", replace");
        ms.push_back(e);
        total.push_back(d + e);
    }
    std::printf("pdf");
    for (double t : ms) std::printf(" %.1f", t);
    std::printf("\npdf_total");
    for (double t : total) std::printf(" %.1f", t);
    struct stat st {};
    stat(file.c_str(), &st);
    std::printf("\npdf_bytes %lld\n", static_cast<long long>(st.st_size));
    gi_closegraph("_all");
    winsys::set_app(nullptr);
    return 0;
}
