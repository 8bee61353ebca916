// Scope guards for what code would otherwise put back by hand on every exit path: keep<T>
// restores a global, fdguard closes a file descriptor, tmpguard removes a file, onexit runs a
// clean-up of its own. Each runs on a return and on an exception alike (a failed allocation
// passes on to the dispatcher with everything put back).
#pragma once
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/base/base.h"

namespace dorir {

// Restores var to the value it had when the guard was made; with a second argument var takes
// that value for the scope:  keep lev(c_outlev, u8{LEV_ERROR});
// restore() puts the value back early, where later steps of the same scope must see it; the
// guard then leaves var alone, as it does after release().
template <class T>
class keep {
public:
    explicit keep(T& var) : var_(var), old_(var) {}
    keep(T& var, std::type_identity_t<T> now) : var_(var), old_(var) { var = now; }
    ~keep() { restore(); }
    keep(const keep&) = delete;
    keep& operator=(const keep&) = delete;

    const T& old() const { return old_; }  // the value to be restored
    void restore() {
        if (held_) var_ = old_;
        held_ = false;
    }
    // The variable went (with the object that held it): the guard leaves it alone.
    void release() { held_ = false; }

private:
    T& var_;            // the variable guarded
    T old_;             // its value at the start of the scope
    bool held_ = true;  // old_ has yet to be put back
};

// Owns a file descriptor and closes it unless released; -1 means none (0 is a valid
// descriptor).
class fdguard {
public:
    fdguard() = default;
    explicit fdguard(int fd) : fd_(fd) {}
    ~fdguard() { close(); }
    fdguard(fdguard&& o) noexcept : fd_(o.release()) {}
    fdguard& operator=(fdguard&& o) noexcept;
    fdguard(const fdguard&) = delete;
    fdguard& operator=(const fdguard&) = delete;

    int get() const { return fd_; }
    bool open() const { return fd_ >= 0; }
    // Gives the descriptor up to the caller, who closes it; the guard holds none.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes the descriptor held, if any; 0, or -1 when close failed (a write may have been
    // lost).
    int close();
    // Closes the descriptor held and holds fd.
    void reset(int fd = -1);

private:
    int fd_ = -1;  // the descriptor, -1 when none
};

// Removes the named file on leaving the scope unless committed: the file a command writes
// before it knows whether the command succeeds.
class tmpguard {
public:
    tmpguard() = default;
    explicit tmpguard(std::string path) : path_(std::move(path)) {}
    ~tmpguard();
    tmpguard(const tmpguard&) = delete;
    tmpguard& operator=(const tmpguard&) = delete;

    const std::string& path() const { return path_; }
    // The file is kept.
    void commit() { committed_ = true; }
    // Guards another file (the one guarded so far is removed unless committed).
    void reset(std::string path);

private:
    std::string path_;        // the file; empty for none
    bool committed_ = false;  // keep the file
};

// Runs fn on leaving the scope: the clean-up that no record owns (dropping half-built
// temporaries or a half-read dataset, putting back a list), written once for a return and an
// exception alike. A clean-up that fails on a plain return passes its exception on, as the same
// code written after the call would.
//   onexit drop([&] { if (!ok) killusermat(mattemp); });
template <class F>
class onexit {
public:
    explicit onexit(F fn) : fn_(std::move(fn)), unwinding_(std::uncaught_exceptions()) {}
    // On a plain return a failing clean-up passes its error on; while another error unwinds the
    // scope the clean-up's own failure is dropped, so the first error reaches the dispatcher
    // rather than ending the session.
    ~onexit() noexcept(false) {
        if (std::uncaught_exceptions() <= unwinding_) {
            fn_();
            return;
        }
        try {
            fn_();
        } catch (...) {
        }
    }
    onexit(const onexit&) = delete;
    onexit& operator=(const onexit&) = delete;

private:
    F fn_;           // the clean-up
    int unwinding_;  // errors in flight when the guard was made
};

}  // namespace dorir
