// The integrity of a zazi stream (engine/output/kdm.h): its modes and counters in range and the
// record of the line being built (text, piece table, tag list and link area inside their
// buffers, pieces starting in order within the text, and the packaged record within TPL_MAX).
// Run after every command in the test and fuzz builds (engine/kernel/integrity.h).
#pragma once
#include <string>

namespace dorir {

struct kdmdf;

// Empty when the stream is sound, else what is wrong (the first fault found).
std::string kdm_check(const kdmdf* kdm);

}  // namespace dorir
