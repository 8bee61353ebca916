// Settings read by the parser and variable lists: the storage type of new variables, whether
// variable names may be abbreviated, and the default confidence level.
#pragma once
#include "engine/base.h"

namespace dorir {

extern double dflt_cilevel;  // default confidence level (95)
extern u8 deftype;           // storage type of new variables (254 float)
extern u8 dorir_varabbrev;   // variable names may be abbreviated

}  // namespace dorir
