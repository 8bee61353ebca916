// The matrix command's services that other commands share: extended matrix names (a plain
// name, r(name), e(name) or return(name)) as the user writes them and their messages, the name
// a command creates, the matrices of the result listings (exmatname.cpp) and the copy of a user
// matrix into the estimation results (estsvc.cpp). Reading an extended name from the command
// line stands in the kernel (engine/kernel/exmatparse.h); the subcommands' handlers stand in
// commands/matrix (commands/matrix/matrixsubs.h).
#pragma once
#include <span>

#include "engine/base/base.h"

namespace dorir {

// word and the name as the user writes it ("matrix r(V)") into buf (cut to fit; 80 bytes hold
// it); returns buf.
char* exmatpname(std::span<char> buf, const char* word, const char* kname);
// The name as the user writes it ("e(b)") into dst (cut to fit; 48 bytes hold it); returns dst.
char* sprexmatname(std::span<char> dst, const char* kname);
int exmatnotfound(const char* kname);
int exscanotfound(const char* kname);
int exmatexists(const char* kname);
// The "matrices:" section of return list (kind 22) and ereturn list (27).
int matdirforretval(int level, int kind);
bool hasmatforretval(int kind, char letter);
// The line of one matrix in a result listing.
void mdfrv_u(int family, const char* name, int rows, int cols);
void display_name(const char* name, int family, char sep);

// Reads the name a command creates into name (cut to fit; 40 bytes are used): a valid name
// that is no reserved word; 0 or its code.
int gettargetname(std::span<char> name);

// The user's matrix src, one column more than there are coefficients, into the estimation
// results as dst (the constraint matrix of mat_put_rr and of the constraint service).
int copymatinternal(const char* src, const char* dst);

}  // namespace dorir
