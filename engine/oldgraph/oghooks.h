// What the old graph commands ask of the kernel, filled by the graph command's handler when the
// program is loaded: the split of a range into by-groups and the text-size setting.
#pragma once

namespace dorir {

struct oghooksdf {
    // Groups of equal by values in first..*last (starts and ends filled; *last cut back before
    // the first missing by value): the count, or a negated code after its message (5 not
    // sorted, 134 more than max groups).
    int (*byoptc)(int var, int first, int* last, int* starts, int* ends, int max);
    const int* textsize;  // the text-size setting in percent
};
extern oghooksdf oghooks;

}  // namespace dorir
