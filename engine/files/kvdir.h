// Directory listings: an iterator over the entries of one directory, by kind.
#pragma once
#include <string>

namespace dorir {

// An open directory listing.
struct kvdirdf {
    void* dir = nullptr;  // the system's directory stream; null when closed
    std::string path;     // the directory, with a trailing "/"
};

// Opens the directory path ("" the working directory, "~" expanded); 0, or 1 when it cannot
// be opened or the path is longer than 498 characters.
int kv_dir_open(kvdirdf* it, const char* path, int flag);
// The next entry of kind (1 regular file, 2 directory, 3 anything else, -1 any) into entry:
// 0, or 1 at the end. "." and ".." and entries whose full path would exceed 498 characters
// are never returned.
int kv_dir_next(kvdirdf* it, int kind, std::string* entry);
// Closes the listing; harmless on a closed one.
void kv_dir_close(kvdirdf* it);

}  // namespace dorir
