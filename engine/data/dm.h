// The named-object store: every named object that is not a variable (macros, scalars,
// matrices, programs, labels, characteristics, stored results, handles...) lives here as a
// payload filed under a name and a kind, hashed by name and threaded on a list per kind.
#pragma once

#include <span>

#include "engine/base/base.h"

namespace dorir {

using dmkind = i32;

constexpr int DM_BUCKETS = 20009;
constexpr int DM_KINDS = 4495;
constexpr int DM_ENDKIND = 4496;

// Named-object kinds used across the engine.
enum : dmkind {
    DM_VLABEL = 1,
    DM_GLOBAL = 2,
    DM_VARLIST = 3,
    DM_LASTCMD = 4,
    DM_ESTRESULT = 5,
    DM_VARLABEL = 6,
    DM_PROGRAM = 7,
    DM_MATRIX = 9,
    DM_MATROWS = 10,
    DM_MATCOLS = 11,
    DM_CMDBUF = 12,
    DM_CONSTRAINT = 13,
    DM_SAVEDGRAPH = 14,
    DM_SCALAR = 15,
    DM_PRESERVE = 16,
    DM_CHAR = 17,
    DM_POSTFILE = 18,
    DM_TMPMATRIX = 19,
    DM_RSCALAR = 20,
    DM_RMACRO = 21,
    DM_RMATRIX = 22,
    DM_RMATROWS = 23,
    DM_RMATCOLS = 24,
    DM_ESCALAR = 25,
    DM_EMACRO = 26,
    DM_EMATRIX = 27,
    DM_EMATROWS = 28,
    DM_EMATCOLS = 29,
    DM_SMACRO = 30,
    DM_PLUGIN = 31,
    DM_SAVEDCONSOLE = 32,
    DM_BYOBS = 33,
    DM_BYSORT = 34,
    DM_CLUSTERMAT = 35,
    DM_FILEHANDLE = 36,
    DM_PGMINDEX = 37,
    DM_HRETURN = 38,
    DM_CLSRET = 39,
    DM_CLSKEYS = 40,
    DM_NOTESTAGE = 41,
    DM_CHARSTAGE = 42,
    DM_VUROMAT = 43,
    DM_VUROFCN = 44,
    DM_VUROCODE = 45,
    DM_VUROLINE = 46,
    DM_VUROLIBKEY = 47,
    DM_LOGHANDLE = 48,
    DM_ECOLNAMES = 49,
    DM_LOCAL0 = 3361,  // local macros of level L: DM_LOCAL0 + L
};

extern int typelmac;  // local-macro kind of the current program level (3361 interactively)

// Header of one object, allocated in one block with its payload directly behind it. Its 104
// bytes are also the record layout of the dump file.
struct dmentrydf {
    dmentrydf* cprev;  // previous object in the same hash chain
    dmentrydf* cnext;  // next object in the same hash chain
    dmentrydf* kprev;  // previous object in the same kind list
    dmentrydf* knext;  // next object in the same kind list
    u64 capacity;      // payload bytes allocated
    u64 size;          // payload bytes in use
    i32 bucket;        // the name's hash bucket
    i32 length;        // the caller's value (string length, element count, slot...)
    i32 level;         // a second caller's value; -1 unless stamped
    i32 kind;          // the dmkind
    char name[33];     // the name, at most 32 bytes and a NUL
    u8 hits;           // dmfind hits since the last move to the chain's head
    u8 checkmark;      // dm_check's mark while it runs; 0 otherwise
    u8 pad[5];
};
static_assert(sizeof(dmentrydf) == 104, "dump record layout");

// Tests: when set to n > 0, the n-th object stored from now finds no memory (once).
extern long dm_failat;

void dminit();
int dmhash(const char* name);
void* dmadd(const char* name, dmkind kind, int length, u64 size);
void* dmadd2(const char* name, dmkind kind, int length, int level, u64 size);
void* dmsave(const char* name, dmkind kind, int length, const void* src, u64 size);
void* dmsave2(const char* name, dmkind kind, int length, int level, const void* src, u64 size);
void* dmfind(const char* name, dmkind kind, int* length);
void* dmfind0(const char* name, dmkind kind);
void* dmfindany(const char* name);
void* dmuse(const char* name, dmkind kind, int* length, void* dst, long n);
void* dmnamenext(void* payload, dmkind kind);
// The object after payload (the first when payload is null) of kind, or of any kind in kind
// order when kind is negative; its name goes into name unless name is empty (33 bytes hold
// every name), its length (or with a negative kind its kind) into *out when out is not null.
void* dmnext(void* payload, std::span<char> name, dmkind kind, int* out);
// The first object of kind first or a later kind, as dmnext.
void* dmnext_u(dmkind first, std::span<char> name, int* out);
void dmrename(void* payload, const char* newname);
void dmretype(void* payload, dmkind newkind);
void dmretypeall(dmkind oldkind, dmkind newkind);
void dmrm(void* payload);
void dmzap(dmkind kind);
void* dmreadd(const char* name, dmkind kind, int length, int level, u64 size);
void* dmcp(const char* newname, dmkind newkind, const char* srcname, dmkind srckind, int drop);
void dmmemory(u64* capacity, u64* size);
void dmshutdown();
int dmwrite(int fd);
int dmread(int fd);
void memerr(const char* name, dmkind kind);
void wrinit();
int wr(int fd, const void* buf, int n);
int wrhaderror();
int dmdebug();
int dmdebugpos(const dmentrydf* e);

// The header of a payload, and its recorded values.
dmentrydf* dmheader(void* payload);
inline void* dmpayload(dmentrydf* e) { return e + 1; }

}  // namespace dorir
