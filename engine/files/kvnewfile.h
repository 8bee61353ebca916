// Files written whole: the new contents go to a temporary file beside the target, which takes
// the target's name only once everything was written, so that a failed write or a crash leaves
// the old file (or none) in place, never half of the new one.
#pragma once
#include <string>

namespace dorir {

// A file being written; one that is neither committed nor discarded is discarded when the
// record goes (an exception on the way leaves no temporary file behind).
struct kvnewfiledf {
    int fd = -1;         // the open temporary file (the target itself for a device)
    std::string target;  // the name given (engine path)
    std::string path;    // the target in the system's form
    std::string tmp;     // the temporary file in the system's form; empty when writing in place
    kvnewfiledf() = default;
    kvnewfiledf(const kvnewfiledf&) = delete;
    kvnewfiledf& operator=(const kvnewfiledf&) = delete;
    ~kvnewfiledf();
};

// Opens name for writing as kv_open does with the same flags (0x10 replace an existing file,
// 0x8 quiet): a URL fails with 633, an existing file without replace with 602, an existing file
// that may not be changed with 608, and with replace a missing file prints the not-found note.
// 0, or the return code (after its message unless quiet).
int kv_create(kvnewfiledf* f, const char* name, int flags);
// Closes the file and gives it the target's name; 0, or 693 after its message.
int kv_commit(kvnewfiledf* f);
// Closes the file and erases it; the old file stays as it was.
void kv_discard(kvnewfiledf* f);

}  // namespace dorir
