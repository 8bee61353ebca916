// The integrity of the virtual machine's stack and frames (vuro/compiler/vm.cpp), run after
// every command in the test and fuzz builds (engine/kernel/integrity.h).
#pragma once
#include <string>

namespace dorir {

// The stack within its slots, every slot up to the top holding a counted object, nothing on it
// and no caller while no statement runs, and the frames of the callers and of the running
// function in call order on the stack, one call level apart. Empty when sound, else what is
// wrong (the first fault found).
std::string vm_check();

}  // namespace dorir
