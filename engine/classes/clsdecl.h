// Declarations, values and assignment: type keywords, declarations of members and top-level
// objects, right-hand values (class expressions, quoted texts, array initializers and
// expressions), default values, the type check, and assignment by value and by reference.
#pragma once
#include <string>

#include "engine/classes/clsstore.h"

namespace dorir {

extern u8 allow_rekey;  // the value being assigned may be given to the target in place

int cls_parsetype(int* type, const char* word, int report);
// Reads a declaration at the tokenizer: the value's key and the name (membervar: the name is
// a member's); -1 when there is nothing to declare, 0 when lines are being skipped.
int parse_new_or_decl(clskey* value, std::string* name, clskey* clstype, int membervar);
int cmd_new_value();
int cmd_new();
int cls_prse_dynamic_declare(clskey inst, clskey* value);
int parse_create_rvalue(clskey* out, int type, clskey clstype, int decl, char op);
int cls_array_initializer(clskey* out);
// The value of the expression at the tokenizer: a text (istext) or a number; 111 when there is
// no expression.
int cls_evalclause(bool* istext, std::string* text, double* num);
int make_default(clskey* out, int type, clskey clstype);
int chk_type(int type, clskey* k);
const char* fndclose(const char* text);
int cls_modify();

}  // namespace dorir
