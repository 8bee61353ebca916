// Event polling and the front-end hooks.
#include "engine/base/platform.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <unistd.h>

#include "engine/base/loopstate.h"
#include "engine/base/textout.h"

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
frontenddf frontend = {nullptr, nullptr, nullptr, nullptr};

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

int pollbreak() {
    if (!dorir_console && ++poll_counter >= poll_rate) search_event();
    return stopflag;
}

void makeabeep() {
    if (!dorir_console && frontend.beep) frontend.beep();
}

long dorir_write(int fd, const void* buf, size_t n) {
    const char* p = static_cast<const char*>(buf);
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(fd, p + done, n - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (w == 0) break;
        done += static_cast<size_t>(w);
    }
    return static_cast<long>(done);
}

long dorir_read(int fd, void* buf, size_t n) {
    char* p = static_cast<char*>(buf);
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::read(fd, p + done, n - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            return done ? static_cast<long>(done) : -1;
        }
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<long>(done);
}

void (*exit_hook)(int status) = nullptr;

void* safemalloc(size_t size) { return std::malloc(size ? size : 1); }

void sexit(int status) {
    if (exit_hook) exit_hook(status);
    textout.flush();
    std::exit(status);
}

}  // namespace dorir
