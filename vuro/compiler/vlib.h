// Object files (.vo, one function) and libraries (.vlib, up to 500 functions): one container
// format. Every member is stored twice, in the order of the machine that added it and with
// every number byte-reversed (reversepgm walks each instruction by its layout in vmopcodes.h),
// so that a machine of either order finds a copy in its own. Code read from a container is
// checked by m_checkpgm before it becomes a function (vmcheck.cpp).
//
// Header, at offset 0 (C the capacity: 2 for an object file, 500 for a library):
//   0   4       signature 0x81 0x92 0xA7 0xB9
//   4   1       byte-order code: 1 big-endian, 2 little-endian (the writer's)
//   5   1       0
//   6   2       int16 format version, 3
//   8   4       int32 member count
//   12  4       int32 capacity C
//   16  4C      int32 offsets of the byte-reversed copies, in member order
//   16+4C  4C   int32 offsets of the copies in the adding machine's order
//   16+8C  33C  member names, NUL-terminated
// Member, at each offset: int32 byte length (4 x words), int32 word count, int32 kind word
// (declared result type, -1 a structure definition), int16 organisation, int16 object kind
// (2 function), int16 code version (code word 0), then the code words.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/files/kvnewfile.h"
#include "vuro/compiler/vomat.h"

namespace dorir {

constexpr int VLIB_MAXMBR = 500;     // members of a library
constexpr int VLIB_OBJCAP = 2;       // capacity of an object file
constexpr int VLIB_MBRHDR = 18;      // bytes of a member header
constexpr int VLIB_OLDEST = 890;     // code versions this release runs
constexpr int VLIB_NEWEST = 1010;
constexpr u8 VLIB_SIG[4] = {0x81, 0x92, 0xA7, 0xB9};

// vlib_init flags.
constexpr int VLIB_RDWR = 1;       // open for reading and writing
constexpr int VLIB_QUIET = 8;      // no message when not found or unreadable
constexpr int VLIB_READ = 1024;    // open for reading

// The in-memory index of an open container; every number in this machine's order.
struct vlibidxdf {
    u8 order = 0;          // byte-order code of the file
    i16 version = 0;       // format version
    i32 count = 0;         // members
    i32 capacity = 0;      // offset slots (2 or 500)
    i32 off1[VLIB_MAXMBR] = {};  // offsets of the byte-reversed copies
    i32 off2[VLIB_MAXMBR] = {};  // offsets of the copies in the adding machine's order
    char names[VLIB_MAXMBR][33] = {};
};

// A member header, in this machine's order, with the member's name.
struct vlibmbrdf {
    i32 nbytes = 0;   // bytes of code
    i32 nwords = 0;   // code words
    i32 kind = 0;     // declared result element type; -1 a structure definition
    i16 org = 0;      // declared result organisation
    i16 objkind = 0;  // 2 function
    i16 codever = 0;  // code word 0
    char name[33] = {};
};

// This machine's byte-order code.
u8 vlib_myorder();

// Begins a new container at path (capacity 2 when isobject, else 500; flags as kv_create's:
// KV_REPLACE replaces an existing file), written beside it: its empty header is written into
// f, whose index idx becomes; the caller adds members through f->fd and commits f, so that a
// failure keeps an old file as it was (engine/files/kvnewfile.h). 0, or the failure's code.
int vlib_create(kvnewfiledf* f, const char* path, bool isobject, int flags, vlibidxdf* idx);
// Opens a container and reads its header into idx. With search, name is looked up as
// name.vlib along the ado path (-601 when absent); else name is the path. The descriptor, or
// minus a code; messages unless flags has VLIB_QUIET. The path opened goes to *path if given.
int vlib_init(vlibidxdf* idx, const char* name, int flags, bool search, std::string* path);
// Reads and checks a header; 0, 610 or 612 with the message prepared in *msg.
int readsigandinfo(vlibidxdf* idx, int fd, const char* path, std::string* msg);
// Writes the whole header from idx; 0, or 693 after its message.
int rewriteheader(int fd, const vlibidxdf* idx);
// The offset of member name from the first (which 1) or second array; 0 when absent.
i32 vlib_search2(const vlibidxdf* idx, const char* name, int which);
inline i32 vlib_search(const vlibidxdf* idx, const char* name) { return vlib_search2(idx, name, 2); }
// The header of member i: -1 past the count, 610 after its message, else 0.
int vlib_nmbr(int fd, const vlibidxdf* idx, int i, vlibmbrdf* out);
// The member headers of the library name (looked for along the library path) into out, in the
// library's order. 0, 1 after Break, or a code (RC_BADFORMAT for a member that cannot be read).
int vlib_members(const char* name, std::vector<vlibmbrdf>* out);
// Finds member name and reads the header of a copy in this machine's order: -1 not a member,
// -2 unreadable, 1 too old, 2 too new, 0 usable (the file then stands at its code).
int vlib_load1(int fd, const vlibidxdf* idx, const char* name, vlibmbrdf* out, int* version);
// Reads nbytes of code at the current position; 1 on a short read.
int vlib_load2(int fd, void* buffer, i32 nbytes);
// Appends function f; 0, 602, 610, 611, 693, 9710, 9711 or 9777. A failure leaves the file as
// it was.
int vlib_add(int fd, vlibidxdf* idx, mfcndf* f);
// Adds the functions of list, none of them in it already, to the library target (looked for
// along the library path when search); on any failure the library is put back as it was. 0 or
// a code after its message.
int vlib_addfcns(const char* target, bool search, const std::vector<mmatdf*>& list);
// Convert a program, resp. a structure definition, of nbytes / 4 words in place to the other
// byte order; 0, or 1 after their message.
int reversepgm(i32* code, i32 nbytes);
int reversestructdef(i32* code, i32 nbytes);

// The checks code read from a file must pass before it runs (vmcheck.cpp): 0 when the
// program, resp. the structure definition, of n words is sound.
int m_checkpgm(const i32* code, int n);
int m_checkstructdef(const i32* code, int n);

int itox_dttype(int kind);
int xtoi_dttype(int code);

}  // namespace dorir
