// Allocation failure on purpose: the unit-test program replaces operator new, and a test arms it
// to throw std::bad_alloc at the n-th allocation from now (once), to prove that a failed
// allocation anywhere in a command is reported and loses nothing.
#pragma once
#include <cstddef>

namespace testkit {

// The n-th allocation from now (1 the next) throws std::bad_alloc; later ones succeed again.
void fail_allocation(long n);
// Disarms; true when the armed failure happened.
bool allocation_failed();

// Allocations made while one of these lives are not counted: the test's own bookkeeping (the
// harness collecting printed lines) is not the code under test.
struct allocpause {
    allocpause();
    ~allocpause();
    long held;  // the countdown put aside
};

}  // namespace testkit
