// The class system as the other parts of the engine reach it: the expansion of `.path' macro
// references, the pending return value of class programs, the store's life cycle, the
// temporary objects of a program level, and the objects other commands keep in the store.
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

struct clsnodedf;
using clskey = clsnodedf*;

extern u8 dorir_clsrtn;  // a class return value is pending (its kind)
extern u8 hastmp_class;  // a top-level name beginning "__" was stored

// The value of a class-object reference (the text after the period) as text.
const char* cls_xpand(const char* ref);
// Drops a pending class return value.
void clsrtn_clear();
// Empties the store (the discard command and the exit).
void cls_discard();
// Removes the top-level objects named by temporary names made since counter.
void rmtmpclass(int counter);
// The top-level object named by path, or null; a new top-level instance of a class.
clskey cls_keyofnm(const char* path);
int cls_new_instance(clskey* out, const char* name, const char* classname, int flag);
// The next token as an object path: its key (nullkey when it names nothing) and node type;
// a node's value as text of at most width - 1 characters; a string node's text (null when the
// node is no string).
clskey cls_parsename(int* type);
std::string data_to_str(int width, int type, clskey k);
const char* cls_get_str(clskey k);
// The listing of every node of the store (the diagnostics command).
int cls_debug(int top, int summary, int type);

}  // namespace dorir
