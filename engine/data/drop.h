// Dropping variables and clearing the dataset.
#pragma once

namespace dorir {

// Drops the variables of the parsed variable list (keep 0); 0 or a return code.
int drop2(int keep);
// Clears the dataset; with labels also every value-label set.
void drop_all(int labels);

}  // namespace dorir
