// What the text readers (infile, infix, insheet) share: the count message, room for one more
// observation, and the end of a run that read nothing.
#pragma once

namespace dorir {

// Writes "(%d observations read)" with n at the text level.
void obsreadmsg(int n);
// Makes room for observation obs; 0, or the code after its message.
int roomforobs(int obs);
// Closes a reader's run over the data it made: with observations the data-changed counter goes
// up; without, the variables are dropped again (an empty dataset, unchanged). The sort order is
// cleared either way and the count of variables the user sees becomes nvar.
void endread(bool keepvars = false);

}  // namespace dorir
