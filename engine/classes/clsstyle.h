// The member programs that the graph classes "style" and "grid" have built in: a style object
// takes its attribute values from the current graph scheme, and a grid shifts the index range
// kept in its min and max members. The lists of style names found in style files (stypop).
#pragma once
#include <string>

#include "engine/classes/clspgm.h"

namespace dorir {

clsintfn cls_style(const char* name);
clsintfn cls_grid(const char* name);

int snm();
int setstyle();
int us_restyle();
int us_reset_attrib();
int us_unabbrev();
int us_shift_at();
int us_shift_at_ic(const char* path, const char* suffix, double value);
int us_restyle_ic(int n);
int us_reset_attrib_ic(clskey obj, const char* attrib);

// The style-name lists: the names of the files type-NAME.ext along the ado path, ordered by
// their "sequence" lines, into the arrays objname.type (names) and objname_LABEL.type (labels);
// 0, or 1 when the lists cannot be made.
int stypop(const char* objname, const char* type);
int stypopext(const char* objname, const char* type, const char* ext);
void stypopclear(const char* objname);
// The next element of a path list after pos (null: the start) into dst, mapped to its
// directory; the position after it, or null at the end.
const char* extrpath(std::string* dst, const char* list, const char* pos);
// The label object of objname: its first 26 characters followed by "_LABEL".
std::string derivelblname(const char* objname);

}  // namespace dorir
