// Speed of the simulation and dynamic-panel built-ins, called as Vuro code calls them:
//   ghk      CALLS (default 10,000) calls of _ghk(x, V, (1, 2, 1000)) with d = 5: 1,000
//            Hammersley draws, level 1 (probability and derivatives)
//   sandwich _xtdpd_inmult4i with Z and X one object: the sum over N panels (default 10,000)
//            of 8 periods of Z_i'u_i u_i'Z_i, 30 instruments
//   mka3j    _xtdpd_mka3ji: the sum of Z_i'(u_i v_i' + v_i u_i')Z_i over the same panels
// The panel data are the formulas of bench/run_dynpanel.sh, so that R works on the same
// numbers. Each run times the whole batch; prints one line per benchmark: name ms ms ...
// Usage: dorir_bench_dynpanel [runs]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/benchkit.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"

using namespace benchkit;
using namespace dorir;

namespace {

// A real array held by the benchmark.
mmatdf* array(int rows, int cols) {
    mmatdf* m = m_mkmat(m_tname, MT_REAL, rows, cols);
    m->refcnt++;
    return m;
}

// Calls built-in name with args and pops its result; false after a run-time code.
bool call(int slot, const std::vector<mmatdf*>& args, const char* name) {
    for (mmatdf* m : args) m_push(m);
    m_bihandler(slot)(static_cast<int>(args.size()), slot);
    if (m_xrc) {
        std::fprintf(stderr, "%s: %d\n", name, m_xrc);
        return false;
    }
    m_pop();
    return true;
}

int slotof(const char* name) { return bi_record(m_findbuiltin(name)).slot; }

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const char* ec = std::getenv("CALLS");
    const char* en = std::getenv("PANELS");
    const int calls = ec ? std::atoi(ec) : 10000, np = en ? std::atoi(en) : 10000;
    const int T = 8, q = 30, n = np * T;
    if (!boot()) return 1;

    // _ghk: x and an equicorrelated V (rho .5) with one stronger pair.
    mmatdf *x = array(1, 5), *V = array(5, 5), *opts = array(1, 3);
    const double xs[5] = {.5, 1, -.3, .8, 1.2};
    for (int i = 0; i < 5; i++) {
        m_dbl(x)[i] = xs[i];
        for (int j = 0; j < 5; j++) m_dbl(V)[i * 5 + j] = i == j ? 1 : .5;
    }
    m_dbl(V)[1] = m_dbl(V)[5] = .8;
    m_dbl(opts)[0] = 1;
    m_dbl(opts)[1] = 2;
    m_dbl(opts)[2] = 1000;
    const int ghk = slotof("_ghk");
    std::vector<double> t;
    for (int r = 0; r < runs; r++) {
        auto t0 = std::chrono::steady_clock::now();
        for (int c = 0; c < calls; c++)
            if (!call(ghk, {x, V, opts}, "_ghk()")) return 1;
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    show("ghk", t);

    // The stacked panels: Z (n x q, about a third zeros), u and v.
    mmatdf *Z = array(n, q), *u = array(n, 1), *v = array(n, 1), *Tt = array(np, 5);
    for (int r = 0; r < n; r++) {
        for (int c = 0; c < q; c++) {
            const int k = (r * 31 + c * 17) % 97;
            m_dbl(Z)[static_cast<long>(r) * q + c] = k % 3 == 0 ? 0 : k / 97.0 - .5;
        }
        m_dbl(u)[r] = (r * 13 % 29) / 29.0 - .5;
        m_dbl(v)[r] = (r * 7 % 31) / 31.0 - .5;
    }
    for (int i = 0; i < np; i++)
        for (int c = 0; c < 5; c++) m_dbl(Tt)[i * 5 + c] = T;
    mmatdf *one = array(1, 1), *five = array(1, 1), *npm = array(1, 1), *tm = array(1, 1);
    m_dbl(one)[0] = 1;
    m_dbl(five)[0] = 5;
    m_dbl(npm)[0] = np;
    m_dbl(tm)[0] = T;
    mmatdf *g = array(0, 0), *h = array(0, 0), *R = array(0, 0), *W1 = array(0, 0), *W2 = array(0, 0);
    mmatdf* V2 = array(n, 2);
    for (int r = 0; r < n; r++) {
        m_dbl(V2)[2 * r] = m_dbl(u)[r];
        m_dbl(V2)[2 * r + 1] = m_dbl(v)[r];
    }
    mmatdf* two = array(1, 1);
    m_dbl(two)[0] = 2;
    const int s4 = slotof("_xtdpd_inmult4i"), s3 = slotof("_xtdpd_mka3ji");
    t.clear();
    for (int r = 0; r < runs; r++) {
        auto t0 = std::chrono::steady_clock::now();
        if (!call(s4, {Tt, one, npm, u, u, Z, Z, g, h, R}, "_xtdpd_inmult4i()")) return 1;
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    double sum = 0;
    for (long k = 0; k < m_nel(R); k++) sum += m_dbl(R)[k];
    std::fprintf(stderr, "sandwich sum %.15g\n", sum);
    show("sandwich", t);
    t.clear();
    for (int r = 0; r < runs; r++) {
        auto t0 = std::chrono::steady_clock::now();
        if (!call(s3, {Z, u, Tt, npm, V2, two, tm, R, W1, W2}, "_xtdpd_mka3ji()")) return 1;
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    sum = 0;
    for (long k = 0; k < m_nel(R); k++) sum += m_dbl(R)[k];
    std::fprintf(stderr, "mka3j sum %.15g\n", sum);
    show("mka3j", t);
    return 0;
}
