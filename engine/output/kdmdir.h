// The zazi directive reader: the cursor over one directive's text and the token readers that
// every directive handler uses.
#pragma once
#include "engine/output/kdm.h"

namespace dorir {

struct kdmcursdf {
    kdmdf* kdm;       // the stream
    const char* p;    // next character of the directive
    const char* end;  // the closing brace
};

const char* kdmgettok(kdmcursdf* cur, char delim);
const char* kdmgetstr(kdmcursdf* cur);
int kdmgeteol(kdmcursdf* cur);
int chk_std_syntax(kdmcursdf* cur, int* hastext);
int mkdecimalnumber(const char* s);
int mksigneddecimalnumber(const char* s, int* bad);
int hexdigit(int c);
int cmd_genlink(kdmcursdf* cur, int kind, int argrule);
int p_wrk(kdmdf* kdm, int first, int later, int right, int width);

}  // namespace dorir
