// What the machine itself asks for the two steps the sort's tie order takes, a side of the
// benchmarks run turn by turn (bench/interleave.sh, bench/run_sortscale.sh), on records of one
// word as the sort of a long key alone makes them (the key in the upper half, the observation in
// the lower), in memory advised for huge pages as the sort's is:
//   run make N      n records, keys up to 2.1e9 drawn from a fixed seed; answers "ok"
//   run scramble    the records of make again, in their first order; answers "ok"
//   time swaps      n exchanges of two positions drawn at random, the draws made 32 exchanges
//                   ahead and their memory asked for then, as the sort's shuffle does
//   time sort       std::sort of the records, a comparison sort of n log n steps
// Each answers its milliseconds. A failing line answers "error ..." and ends the program.
// Usage: dorir_bench_sortfloor
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

using u64 = std::uint64_t;

struct recordsdf {
    u64* w = nullptr;
    size_t n = 0;
};

// A small generator of its own (xorshift64*), so that both steps draw the same on every run.
struct draws {
    u64 s;
    u64 next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 0x2545F4914F6CDD1DULL;
    }
    size_t below(size_t n) { return static_cast<size_t>((next() >> 11) % n); }
};

bool make(recordsdf* r, size_t n) {
    if (r->w) munmap(r->w, r->n * sizeof(u64));
    *r = {};
    void* p = mmap(nullptr, n * sizeof(u64), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    madvise(p, n * sizeof(u64), MADV_HUGEPAGE);
    *r = {static_cast<u64*>(p), n};
    return true;
}

void scramble(const recordsdf& r) {
    draws d{88172645463325252ULL};
    for (size_t i = 0; i < r.n; i++) r.w[i] = (d.next() % 2147483000ULL) << 32 | i;
}

void swaps(const recordsdf& r) {
    draws d{0x9E3779B97F4A7C15ULL};
    constexpr size_t AHEAD = 32;
    size_t ring[2 * AHEAD];
    const size_t first = std::min(r.n, AHEAD);
    for (size_t k = 0; k < first; k++) {
        ring[2 * k] = d.below(r.n);
        ring[2 * k + 1] = d.below(r.n);
        __builtin_prefetch(r.w + ring[2 * k], 1);
        __builtin_prefetch(r.w + ring[2 * k + 1], 1);
    }
    for (size_t k = 0; k < r.n; k++) {
        const size_t at = 2 * (k % AHEAD);
        std::swap(r.w[ring[at]], r.w[ring[at + 1]]);
        if (k + AHEAD < r.n) {
            ring[at] = d.below(r.n);
            ring[at + 1] = d.below(r.n);
            __builtin_prefetch(r.w + ring[at], 1);
            __builtin_prefetch(r.w + ring[at + 1], 1);
        }
    }
}

}  // namespace

int main() {
    recordsdf r;
    std::string line;
    while (std::getline(std::cin, line)) {
        const size_t sp = line.find(' ');
        const std::string word = line.substr(0, sp), rest = sp == std::string::npos ? "" : line.substr(sp + 1);
        if (word == "run" && rest.rfind("make ", 0) == 0) {
            if (!make(&r, static_cast<size_t>(std::stod(rest.substr(5))))) {
                std::printf("error: no memory for %s\n", rest.c_str());
                return 1;
            }
            scramble(r);
            std::printf("ok\n");
        } else if (word == "run" && rest == "scramble" && r.w) {
            scramble(r);
            std::printf("ok\n");
        } else if (word == "time" && (rest == "swaps" || rest == "sort") && r.w) {
            const auto t0 = std::chrono::steady_clock::now();
            if (rest == "swaps") swaps(r);
            else std::sort(r.w, r.w + r.n, [](u64 a, u64 b) { return a >> 32 < b >> 32; });
            std::printf("%.2f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        } else {
            std::printf("error: %s\n", line.c_str());
            return 1;
        }
        std::fflush(stdout);
    }
    if (r.w) munmap(r.w, r.n * sizeof(u64));
    return 0;
}
