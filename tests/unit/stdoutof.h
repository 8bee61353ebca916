// Runs a piece of the terminal program with standard output going to a file and returns what
// was written (the terminal's output buffer flushed).
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "files.h"

namespace testkit {

template <class F>
std::string stdout_of(F f) {
    std::string name;
    int fd = testkit::scratchfile("conout", &name);
    ::unlink(name.c_str());  // the descriptor keeps it until it is read
    std::fflush(stdout);
    int saved = ::dup(1);
    ::dup2(fd, 1);
    f();
    dorir::consflushreal();
    ::dup2(saved, 1);
    ::close(saved);
    std::string out;
    ::lseek(fd, 0, SEEK_SET);
    char buf[4096];
    long n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return out;
}

}  // namespace testkit
