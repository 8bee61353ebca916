// Where the class system meets the floors below it: macro expansion reaches `.path' references
// through its hooks, the expression evaluator's class functions (cls(), scls() and class
// references written directly in an expression) and the graph encoder's labels through the
// routines installed here. The
// record of the class system's own hooks into the kernel is defined here as well.
#include "engine/classes/clssvc.h"

#include <string>

#include "engine/base/reset.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsexpr.h"
#include "engine/classes/clshooks.h"
#include "engine/classes/clspgm.h"
#include "engine/expr/expr.h"
#include "engine/graphics/gdl.h"
#include "engine/parse/macro.h"

namespace dorir {

clshooksdf clshooks;

// Nothing here resets: the hooks installed while the program is loaded stay.
static const resetter reset_here({});

static double clsfcn(const double*, const char* const* s, std::span<char>) { return cls_runcmd_as_double_fcn(s[0]); }

static double sclsfcn(const double*, const char* const* s, std::span<char> sout) {
    cls_runcmd_as_str_fcn(s[0], sout.data(), sout.size() - 1);
    return 0;
}

// A class reference written in an expression (.a.b[2].c) compiles to the class function of its
// kind: a string member to scls(), anything else to cls().
static bool classref(const char* begin, const char* end) {
    const std::string text(begin, end);
    const int kind = cls_exprtype(text.c_str());
    eqsavop(OP_SLIT, eqaddsl(text.c_str()), CT_STR);
    pop(CT_STR, 1);
    eqsavop(kind == 2 ? OP_SCLS : OP_CLS, -1, kind == 2 ? CT_STR : CT_NUM);
    return true;
}

// The label drawn for a serset value: the text of the label object's member.
static const char* labeltext(const void* obj, const char* member) {
    return get_str(static_cast<clskey>(const_cast<void*>(obj)), member);
}

static const bool hooks_installed = [] {
    gdl_labeltext = labeltext;
    macrohooks.clsexpand = cls_xpand;
    macrohooks.clsclear = clsrtn_clear;
    expr_register(OP_CLS, clsfcn);
    expr_register(OP_SCLS, sclsfcn);
    expr_register_classref(classref);
    return true;
}();

}  // namespace dorir
