// Member programs: the search through a class and its superclasses, the built-in member
// functions of the internal classes, running a member program with its object active, and the
// pending return value a class program leaves with "class exit".
#pragma once
#include <string>

#include "engine/classes/clsstore.h"

namespace dorir {

// An internal member function: works on the active object, reads its arguments from the
// tokenizer, returns a code.
using clsintfn = int (*)();

// Kinds of the pending return value.
enum : u8 { CLSRTN_NONE = 0, CLSRTN_NUM = 1, CLSRTN_STR = 2, CLSRTN_KEY = 3 };
extern u8 dorir_clsrtn;  // kind of the pending return value
extern u8 macro_expanding;  // a class expression is being evaluated for macro expansion

int cls_run_memberpgm(const char* name, clskey k);
int cls_run_memberpgm_safe(const char* name, clskey k);
bool cls_searchpgm(void** pgm, clsintfn* fn, const char* name, clskey t, int skip);
// The "Super" forms: 1 for Super.name, 2 for Super(C).name (C into cls), 0 otherwise; rest
// is the member name after them.
int parse_super(const char* name, const char** rest, std::string* cls);
clsintfn cls_intpgmfind(const char* member, const char* cls);
clsintfn cls_null(const char* member);
int kv_new();

void clsrtn_post_z(double x);
int clsrtn_post_s(const char* start, const char* end);
void clsrtn_post_ckey(clskey k);
double clsrtn_z();
const char* clsrtn_str();
clskey clsrtn_ckey();
void clsrtn_clear();

// The number in "%18.0g" with the period as decimal point and without surrounding blanks,
// into dst (at least 48 bytes).
void cls_numtext(char* dst, size_t size, double x);

}  // namespace dorir
