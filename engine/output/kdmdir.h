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

// Directive handlers: each reads its arguments from the cursor and returns 0, or 1 when the
// directive is malformed (the stream then shows its opening brace literally). The int is the
// handler's fixed argument from the directive table.
// paragraphs and two-column layouts
int cmd_p(kdmcursdf* cur, int);
int cmd_pgeneral(kdmcursdf* cur, int which);
int cmd_p_end(kdmcursdf* cur, int);
int cmd_p2colset(kdmcursdf* cur, int);
int cmd_p2colreset(kdmcursdf* cur, int);
int cmd_p2col(kdmcursdf* cur, int dent);
int cmd_syntab(kdmcursdf* cur, int);
int cmd_synoptset(kdmcursdf* cur, int);
int cmd_synopthdr(kdmcursdf* cur, int);
int cmd_p2line(kdmcursdf* cur, int);
int cmd_p2linedent(kdmcursdf* cur, int);
// old help format
int cmd_k6hlp(kdmcursdf* cur, int);
// alignment, decoration and syntax diagrams
int cmd_right(kdmcursdf* cur, int);
int cmd_center(kdmcursdf* cur, int right);
int cmd_align(kdmcursdf* cur, int right);
int cmd_dup(kdmcursdf* cur, int);
int cmd_title(kdmcursdf* cur, int);
int cmd_bind(kdmcursdf* cur, int);
int cmd_dlgtab(kdmcursdf* cur, int);
int cmd_cmd(kdmcursdf* cur, int);
int cmd_stdvar(kdmcursdf* cur, int which);
int cmd_stuffout(kdmcursdf* cur, int which);
int cmd_manhelp(kdmcursdf* cur, int italic);
int cmd_opt(kdmcursdf* cur, int help);

}  // namespace dorir
