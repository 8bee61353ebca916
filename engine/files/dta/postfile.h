// The buffer of a postfile handle and the writing of its rows (postfile.cpp): what the postfile
// commands (commands/files/dta/postfilecmd.cpp) fill and what closes every open handle when the
// program ends. A handle that replaces a file writes a new file beside it (engine/files/
// kvnewfile.h), which takes the file's name at postclose: until then the old file stays.
//
// Handle (payload of a kind-18 object named by the handle):
//   posthdrdf | offsets (n x int16) | types (n x u8) | names (n x 33) | rows (factor x width)
#pragma once
#include <cstddef>

#include "engine/base/base.h"

namespace dorir {
struct kvnewfiledf;
}

namespace dorir::postbuf {

struct posthdrdf {
    i32 n;           // variables
    i32 factor;      // rows buffered before a write (1..32000)
    i32 width;       // bytes of a row (at most 32766)
    i32 pending;     // rows waiting in the buffer
    char fname[500]; // the file, as named
    char path[4096]; // the file in the system's form, where a symbolic link at its name leads
    u64 dev;         // the device and inode of the file postfile created: rows go to that file
    u64 ino;         // only, never to another that has taken its name since
    u64 newfile;     // 0, or the number of the new file that replaces the file at postclose
};

// Views of one handle's payload.
struct postview {
    posthdrdf* h;
    i16* offs;
    u8* types;
    char (*names)[33];
    char* rows;
};

// The bytes of a handle's payload.
size_t payloadsize(int n, int factor, int width);
postview view(void* p);
// Stores x in a field of the storage type.
void store_z(char* p, int type, double x);
// Appends the pending rows and rewrites the header (see postfile.cpp); 0 or the file's code.
int flushbuf(void* payload);
// Writes the pending rows and drops the handle, the new file that replaces a file taking its
// name; flushbuf's code, or 693 when the new file cannot take the name.
int closehandle(void* payload);
// Drops the handle without a word: the new file that was to replace a file goes, and the old
// file stays (the rows a handle wrote into a file of its own stay there).
void drophandle(void* payload);
// A new file for the handle (whose header is filled): kv_create it, and then either keep it as
// the file that replaces the old one at postclose (the rows go there) or forgetnewfile it.
kvnewfiledf* newfile(void* payload);
// The handle writes into the file of its name after all: its new file is forgotten (discarded
// unless committed).
void forgetnewfile(void* payload);

}  // namespace dorir::postbuf
