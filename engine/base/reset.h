// State that resets. Every file that keeps state in variables of static storage (engine-wide
// globals and file statics; a function static holds only scratch or a cache of constants)
// registers one resetter, defined after the variables it names, as engine/data/dm.cpp does:
//
//     static const resetter reset_here({typelmac, wrerr}, dmshutdown);
//
// engine_reset() brings the engine back to how the program was loaded, as a new process finds
// it: first each file's release gives back what its state holds (memory, descriptors, loaded
// libraries), then each named variable gets back the value it had when its resetter was
// constructed. A program (or the tests' harness) starts the engine again afterwards, as at
// launch. Releases run from the top floor down (command handlers just above the kernel), so a
// release may still use the services of the floors below it. Hooks that a higher floor fills
// while the program is loaded (textout, the expression routines) are not named: their loaded
// value is the filled one. scripts/check-resets.sh fails the test command when a file of the
// engine or the console has writable variables of static storage and no resetter.
#pragma once
#include <cstring>
#include <functional>
#include <initializer_list>
#include <source_location>
#include <type_traits>
#include <vector>

namespace dorir {

// One variable and the value it gets back.
class resetslot {
public:
    template <typename T>
    resetslot(T& var) {  // NOLINT: converts from any variable in a resetter's list
        if constexpr (std::is_array_v<T>) {
            static_assert(std::is_trivially_copyable_v<T>, "an array that resets is copied byte for byte");
            std::vector<unsigned char> saved(sizeof(T));
            std::memcpy(saved.data(), &var, sizeof(T));
            restore_ = [&var, saved] { std::memcpy(&var, saved.data(), sizeof(T)); };
        } else {
            restore_ = [&var, saved = var] { var = saved; };
        }
    }
    void restore() const { restore_(); }

private:
    std::function<void()> restore_;
};

// Registers one file's reset: its release (or null) and its variables.
class resetter {
public:
    resetter(std::initializer_list<resetslot> vars, void (*release)() = nullptr,
             std::source_location here = std::source_location::current());
    resetter(const resetter&) = delete;
    resetter& operator=(const resetter&) = delete;
};

// Runs every release, then restores every registered variable.
void engine_reset();

}  // namespace dorir
