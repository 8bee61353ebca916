// The replaced operator new of the unit-test program (failalloc.h): every allocation goes to
// malloc, and the one a test arms throws std::bad_alloc instead.
#include "failalloc.h"

#include <cstdlib>
#include <new>

namespace {
long countdown = 0;  // allocations left before the failure; 0 when disarmed
bool fired = false;  // the armed failure happened
}  // namespace

namespace testkit {

void fail_allocation(long n) {
    countdown = n;
    fired = false;
}

bool allocation_failed() {
    countdown = 0;
    return fired;
}

allocpause::allocpause() : held(countdown) { countdown = 0; }
allocpause::~allocpause() { countdown = held; }

}  // namespace testkit

static void* allocate(std::size_t n) {
    if (countdown > 0 && --countdown == 0) {
        fired = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
