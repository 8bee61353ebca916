// Looking into the class object store: one node described in r() (inspect), the report of a
// class or instance with its members, the list of top-level names, one node dumped into r(),
// the listing of every node with totals, and the name of a member by its position.
#pragma once
#include <span>
#include <string>

#include "engine/classes/clsstore.h"

namespace dorir {

int cmd_inspect(int clear);
int cls_inspect(const char* path);
int cls_inspect_wrk(const char* path);
int cls_inspect_class(const char* path);
int cls_toplist();
int cmd_dmm();
int cls_debug(int top, int summary, int type);
// A node's value as text, at most width - 1 characters.
std::string data_to_str(int width, int type, clskey k);
void spout_attrib(clskey value, const char* name, clskey key1, clskey key2);
// The name of member i (from 1) of the active object's class-wide (which 0), instance-specific
// (1) or dynamic (2) members; "" when there is none.
std::string cls_membername(int which, long i);

}  // namespace dorir
