// Scope guards: the out-of-line parts of fdguard and tmpguard (engine/base/guards.h).
#include "engine/base/guards.h"

#include <unistd.h>

#include <utility>

namespace dorir {

fdguard& fdguard::operator=(fdguard&& o) noexcept {
    // The right-hand guard gives up its descriptor before reset() closes the one held here, so no
    // two guards own the same number.
    if (this != &o) reset(o.release());
    return *this;
}

int fdguard::close() {
    if (fd_ < 0) return 0;
    int r = ::close(fd_);
    // Forgotten even when ::close fails, so a later close() or the destructor cannot close a
    // number reused since.
    fd_ = -1;
    return r == 0 ? 0 : -1;
}

void fdguard::reset(int fd) {
    close();
    fd_ = fd;
}

tmpguard::~tmpguard() {
    if (!committed_ && !path_.empty()) ::unlink(path_.c_str());
}

void tmpguard::reset(std::string path) {
    // Runs before path_ is overwritten, while the old name is still known.
    if (!committed_ && !path_.empty()) ::unlink(path_.c_str());
    path_ = std::move(path);
    committed_ = false;
}

}  // namespace dorir
