// The matrix command's shared pieces: extended matrix names (a plain name, r(name), e(name)
// or return(name)), their messages, posting a user matrix as a result, and the handlers of
// the subcommands that live in their own files.
#pragma once
#include <span>

#include "engine/base/base.h"

namespace dorir {

// Reads one extended matrix name into out (kind letter 'm', 'r', 'e' or 'R' and the name).
// mode 0: plain names only; 1: any form; 2: a form that may be written to.
int parseexmatname(std::span<char> out, int mode);
// word and the name as the user writes it ("matrix r(V)") into buf (cut to fit; 80 bytes hold
// it); returns buf.
char* exmatpname(std::span<char> buf, const char* word, const char* kname);
// The name as the user writes it ("e(b)") into dst (cut to fit; 48 bytes hold it); returns dst.
char* sprexmatname(std::span<char> dst, const char* kname);
int exmatnotfound(const char* kname);
int exscanotfound(const char* kname);
int exmatexists(const char* kname);
// return matrix (letter 'R') and ereturn matrix ('e').
int postmatrixcmd(char letter);
// The "matrices:" section of return list (kind 22) and ereturn list (27).
int matdirforretval(int level, int kind);
bool hasmatforretval(int kind, char letter);
// The line of one matrix in a result listing.
void mdfrv_u(int family, const char* name, int rows, int cols);
void display_name(const char* name, int family, char sep);

// Reads the name a command creates into name (cut to fit; 40 bytes are used): a valid name
// that is no reserved word; 0 or its code.
int gettargetname(std::span<char> name);

// Subcommand handlers.
int matlist();
int matlist_u(const char* display_name, const char* stripe_name, const void* handle, int header, int names, int blank,
              int half, int dotz, const char* title, const char* format);
int matcat();
int umat_input();
int umat_extract();
int matceigen();
int matsvd();
int geigen_v();
int mtxaccum();
int glsaccum();
int opaccum();
int vecaccum();
int mlpost();
int mlrepost();
int matscore();
// matrix mlout and ereturn display: the coefficient table of posted results.
int matout();
int matrename();
int matdir();
int matdrop();
int copymatinternal(const char* src, const char* dst);

}  // namespace dorir
