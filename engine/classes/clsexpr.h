// Class expressions: a path with an optional member name and arguments, evaluated to a number,
// a text or a key; the creators (new, copy, clone, reference), the built-in members, the
// expansion of `.path' macros and the expression evaluator's class functions.
#pragma once
#include <string>

#include "engine/classes/clsstore.h"

namespace dorir {

// The result of a class expression: exactly one of the number, the text and the key counts.
struct clsvaldf {
    double num;        // the number (missing when there is none)
    bool istext;       // the text is the result
    bool fromnode;     // the number or text is the value of a node itself
    std::string text;  // the text
    clskey key;        // the key (nullkey when none)
};

// Creator codes (make_create).
enum : int { CR_NONE = 0, CR_CLONE1 = 1, CR_CLONE = 2, CR_COPY = 3, CR_REF = 4, CR_NEW = 5 };

extern clskey runcmd_container;  // the container the evaluated path passed last
extern int runcmd_dex;           // its position (-1 for a reference node)

void clsval_init(clsvaldf* v);
int cls_runcmd(const char* text, clsvaldf* out);
int cls_runpgm(const char* member, clskey* key, int* type, clsvaldf* out);
int builtin_pgm(const std::string& name, clskey key, int type, clsvaldf* out);
int make_create(const std::string& word);
int create_object(clskey* out, int creator, clskey key, int type);
int find_class_for_creator(const char* path, clskey* key, std::string* remaining);
const char* cls_xpand(const char* text);
double cls_runcmd_as_double_fcn(const char* text);
// The text into dst (at most size - 1 characters).
void cls_runcmd_as_str_fcn(const char* text, char* dst, size_t size);
int cls_pgm_newactive(const char* text, clskey k);
// The type a class reference has inside an expression: 2 for a string member, else 1.
int cls_exprtype(const char* text);

}  // namespace dorir
