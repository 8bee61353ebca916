// Event polling and the front-end hooks.
#include "engine/base/platform.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/loopstate.h"
#include "engine/base/textout.h"
#include "engine/base/reset.h"

namespace dorir {

int poll_counter = 0;
int poll_rate = 100;
int poll_rate_rarely = 100;
int poll_time = 10;
u8 disable_poll = 0;
u8 dorir_console = 1;
int unix_pid = 0;
u8 nokbrd = 0;
int kv_fpeerror = 0;
frontenddf frontend = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

static long long last_pump_ms = 0;

void search_event() {
    poll_counter = 0;
    if (dorir_console || !frontend.pump_events) return;
    using namespace std::chrono;
    long long now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Pump at most once per poll interval within a second, always when the second changed.
    if (now / 1000 == last_pump_ms / 1000 && now - last_pump_ms < poll_time) return;
    last_pump_ms = now;
    frontend.pump_events();
}

void search_event_now() {
    if (disable_poll || !frontend.pump_events) return;
    frontend.pump_events();
}

int pollsteps(int steps) {
    if (!dorir_console) {
        poll_counter += steps;
        if (poll_counter >= poll_rate) search_event();
    }
    return stopflag;
}

int pollbreak() { return pollsteps(1); }

void pass_events_wx() {
    search_event_now();
    if (++poll_counter >= poll_rate) search_event();
}

void makeabeep() {
    if (!dorir_console && frontend.beep) frontend.beep();
}

// Chunked input and output: a request below 32,768 bytes is one read or write call, whose
// result is returned; a larger one is moved in calls of at most 16,384 bytes (to or from a
// regular file: 1 MB) until all is moved (n returned), a call returns 0 (the bytes moved so
// far) or a call fails (its negative result). Interrupted calls are repeated unless Break was
// pressed (then they fail with EINTR). A read first waits until the descriptor has something to
// give, looking at Break every tenth of a second, so that a pipe or device that never delivers
// (a FIFO without a writer) cannot hold the engine beyond Break; a regular file is always ready.
namespace {

constexpr i64 CHUNK_LIMIT = 32768;  // requests from this size on are split
constexpr i64 CHUNK = 16384;        // bytes of one call of a split request
constexpr i64 FILE_CHUNK = 1 << 20; // the same to or from a regular file
constexpr int WAIT_MS = 100;        // how long a read waits between looks at Break

// Whether fd is a regular file (false for a bad descriptor).
bool regular(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// false (errno EINTR) when Break was pressed before fd (not a regular file) became readable.
bool readable(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISREG(st.st_mode)) return true;  // a bad descriptor: the read reports it
    struct pollfd p = {fd, POLLIN, 0};
    for (;;) {
        if (stopflag) {
            errno = EINTR;
            return false;
        }
        int r = ::poll(&p, 1, WAIT_MS);
        if (r > 0 || (r < 0 && errno != EINTR)) return true;  // ready, or let the read report
    }
}

template <typename IO>
i64 chunked(IO io, i64 n, i64 chunk = CHUNK) {
    if (n < CHUNK_LIMIT) {
        for (;;) {
            i64 r = io(0, n);
            if (r >= 0 || errno != EINTR || stopflag) return r;
        }
    }
    i64 done = 0;
    while (done < n) {
        i64 want = n - done < chunk ? n - done : chunk;
        i64 r = io(done, want);
        if (r < 0 && errno == EINTR && !stopflag) continue;
        if (r < 0) return r;
        if (r == 0) break;
        done += r;
    }
    return done;
}

}  // namespace

i64 lkorvi_write(int fd, const void* buf, i64 n) {
    const char* p = static_cast<const char*>(buf);
    return chunked([&](i64 at, i64 k) { return static_cast<i64>(::write(fd, p + at, static_cast<size_t>(k))); }, n,
                   n >= CHUNK_LIMIT && regular(fd) ? FILE_CHUNK : CHUNK);
}

void (*exit_hook)(int status) = nullptr;

static const resetter reset_here({poll_counter, poll_rate, poll_rate_rarely, poll_time, disable_poll, dorir_console,
                                  unix_pid, nokbrd, kv_fpeerror, frontend, last_pump_ms, exit_hook});

void* safemalloc(size_t size) { return std::malloc(size ? size : 1); }

static constexpr uintptr_t PAGE = 4096, HUGEPAGE = uintptr_t{2} << 20;

void hugepages(void* p, size_t bytes) {
    if (!p || bytes < HUGEPAGE) return;
    const uintptr_t lo = (reinterpret_cast<uintptr_t>(p) + PAGE - 1) & ~(PAGE - 1);
    const uintptr_t hi = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(PAGE - 1);
    if (hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);  // a hint: its failure changes nothing
}

void zeropages(void* p, size_t bytes) {
    char* const b = static_cast<char*>(p);
    const uintptr_t at = reinterpret_cast<uintptr_t>(b);
    const uintptr_t lo = (at + PAGE - 1) & ~(PAGE - 1), hi = (at + bytes) & ~(PAGE - 1);
    // A few pages are written: a call to the system costs more than that.
    if (hi <= lo || hi - lo < 16 * PAGE || madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_DONTNEED) != 0) {
        std::memset(b, 0, bytes);
        return;
    }
    std::memset(b, 0, lo - at);
    std::memset(reinterpret_cast<char*>(hi), 0, at + bytes - hi);
}

void populatepages(void* p, size_t bytes) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    const uintptr_t lo = (at + PAGE - 1) & ~(PAGE - 1), hi = (at + bytes) & ~(PAGE - 1);
    if (p && hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_POPULATE_WRITE);  // its failure changes nothing
}

void* hugealloc(size_t bytes) {
    if (bytes < HUGEPAGE) return std::malloc(bytes ? bytes : 1);
    const size_t whole = (bytes + HUGEPAGE - 1) & ~(HUGEPAGE - 1);
    if (whole < bytes) return nullptr;
    void* p = std::aligned_alloc(HUGEPAGE, whole);
    hugepages(p, whole);
    return p;
}

void sexit(int status) {
    if (exit_hook) exit_hook(status);
    textout.flush();
    std::exit(status);
}

void termexit() {
    if (termsignal) sexit(128 + termsignal);
}

i64 lkorvi_read(int fd, void* buf, i64 n) {
    char* p = static_cast<char*>(buf);
    const bool file = regular(fd);
    return chunked(
        [&](i64 at, i64 k) {
            if (!file && !readable(fd)) return i64{-1};
            return static_cast<i64>(::read(fd, p + at, static_cast<size_t>(k)));
        },
        n, file ? FILE_CHUNK : CHUNK);
}

long dorir_write(int fd, const void* buf, size_t n) { return static_cast<long>(lkorvi_write(fd, buf, static_cast<i64>(n))); }

long dorir_read(int fd, void* buf, size_t n) { return static_cast<long>(lkorvi_read(fd, buf, static_cast<i64>(n))); }

}  // namespace dorir
