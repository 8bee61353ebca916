// The scratch string pool (a stack of buffers as long as a macro value or a command line) and
// the small string functions every parser uses.
#pragma once
#include "engine/base/base.h"
#include "engine/base/strutil.h"

namespace dorir {

extern char* allocchar_pool;  // base of the pool
extern char* allocchar_s;     // next free byte
extern char* allocchar_t;     // end of the pool

char* allocchar(long n);
char* allocmacro();
void freechar(char* mark);
char* allocchar_error();
int alloc_allocchar(long* sizeout);
void qfree_allocchar();

int getquotedstr(char* dst);
void qedsave(const char* name, char c);

char* padout(char* dst, const char* text, int negative, int width);
char* inscomma(char* text, int width);
char* sprcomma(char* dst, unsigned long count, int width);
char* pluralstr(char* dst, double count, const char* singular, const char* rule);
char* pluralstrz(char* dst, const char* singular, const char* rule, double count);
int cnvstoint4(const char* text, int* out);
int cnvstol(const char* text, long* out);

}  // namespace dorir
