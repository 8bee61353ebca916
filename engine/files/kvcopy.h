// Copying files (a local file or an http URL as the source), creating and removing
// directories, and the narrow interface to the HTTP client through which every download goes.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// The HTTP client (engine/net/webget.h): the network subsystem installs its functions here
// while the program is loaded.
struct webclientdf {
    // Downloads scheme://host:port/path (scheme "http" or "https") into the open file fd; 0 or
    // a web error number (connection traces only with loud).
    int (*get)(const char* scheme, const char* host, int port, const char* path, int fd, int loud);
    // Checks a downloaded file against the server's checksum file; 0 or a return code.
    int (*verify)(const char* url, const char* file, int loud);
    // A web error number as a return code, with its message unless quiet.
    int (*rcofwc)(int err, const char* url, int quiet);
};
extern webclientdf webclient;
extern int seriousweberror;  // the client's sticky connection error; reset before each attempt
extern u8 dorir_checksum;    // the checksum setting: downloads are verified
extern long long webmaxbytes;  // a download stops after this many bytes of body (0: no limit)

// Copies from (a local file or an http URL) to the local file to; flags are kv_open's (the
// write bit is always added; KV_REPLACE replaces an existing target; KV_APPEND appends to it;
// KV_NOMSG quiets the download's messages). The copy is written beside to and takes its name
// only when whole (engine/files/kvnewfile.h), so a failed copy leaves to as it was (none, the
// old file, or with KV_APPEND its old contents). 0 or a return code.
int kv_copyfile(const char* from, const char* to, int flags);
// kv_copyfile, where for a URL when checksums are on and KV_NOCKSUM is not given the copy is
// checked against the server's checksum file before it takes to's name.
int kv_usercopyfile(const char* from, const char* to, int flags);

// Directories: 0 for success, 1 for failure, no message. kv_mkdir with open set makes the
// directory with mode 0755 whatever the file-creation mask; kv_r_mkdir makes every missing
// parent too (a path that exists already is a failure).
int kv_mkdir(const char* path, int open);
int kv_r_mkdir(const char* path, int open);
int kv_rmdir(const char* path);

}  // namespace dorir
