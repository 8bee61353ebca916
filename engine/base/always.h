// Checks of what cannot happen but is recovered from all the same. ALWAYS(x) and NEVER(x) stand
// where the engine relies on a truth of its own structures (the object store's chains, the
// dataset's row map, the renderer's line record, the VM's frames):
//
//     if (NEVER(e->kind < 0 || e->kind >= DM_KINDS)) return RC_INTERNAL;
//
// In a debug build (NDEBUG not defined) a broken truth writes "internal error: FILE:LINE:
// the condition" to standard error and aborts, so that tests and the fuzz driver stop right
// there. In a release build the same line goes to the Results window as an error, ALWAYS
// gives false and NEVER true, and the caller leaves with RC_INTERNAL, so the session and the
// data in memory go on.
#pragma once

namespace dorir {

// Reports a broken truth (see above) and returns false; aborts in a debug build.
bool invariant_broken(const char* condition, const char* file, int line);

}  // namespace dorir

#define ALWAYS(x) (static_cast<bool>(x) ? true : ::dorir::invariant_broken(#x, __FILE__, __LINE__))
#define NEVER(x) (static_cast<bool>(x) ? !::dorir::invariant_broken(#x, __FILE__, __LINE__) : false)
