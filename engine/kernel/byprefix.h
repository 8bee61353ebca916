// The by prefix: state read by the rest of the engine.
#pragma once
#include "engine/base.h"

namespace dorir {

extern u8 dorir_adobycontext;
extern i16* sysbylist;  // the by variables, ended by 0 (a fixed table of maxmaxvar + 1)  // an ado-program runs under by
// The mode of the by-prefix state: 2 or 3 while a byable program is called once per group.
int bysys_mode();

// By state read by expressions and generate.
int by_fcn();              // 1 while a command runs under by, else 0
int by_lastcall();         // 1 at the last by-group (and outside by)
int by_call();             // the number of the current by-group call (1 outside by)
int by_fromto(int which);  // first (which 1) or last (which 0) observation of the group
extern int bynvaronexit;   // variable count recorded by generate at the first and last group

}  // namespace dorir
