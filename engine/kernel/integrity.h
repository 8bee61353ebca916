// The integrity checks after every command: the named-object store (dm_check), the dataset
// (dataset_check), the matrices' name stripes (mstripe_check), the results stream and its line
// record (kdm_check) and the virtual machine's stack and frames (vm_check). The test and fuzz
// builds run them (the build option DORIR_CHECKS, which the test command switches on); a
// normal build does not.
#pragma once
#include <string>

namespace dorir {

// Whether this build checks after every command.
bool integrity_checked();

// At start-up in a build that checks: the moves of the rows and columns check that they keep
// every value (movechecks, engine/data/integrity.h) unless the environment variable
// DORIR_NOMOVECHECKS is set (the check reads every cell twice for each move, which a measure of
// how soon the windows answer must not count), and the environment variable DORIR_PLAIN
// turns off the fast paths it names (engine/base/plainpaths.h); an unknown name stops the
// program with a message. Nothing in another build.
void integrity_start();

// Every check in turn: empty when all are sound, else the first fault found.
std::string integrity_check();

// After the command of the word word in a build that checks: a fault is written to standard
// error with the command and the program stops at once (abort), so that a test or the fuzz
// driver shows where the structure broke.
void integrity_after_command(const char* word);

// While it lives, the commands dispatched are the groups of one command of the by prefix: the
// checks after them wait for the end of that command, after which they run once. Each check
// reads the whole dataset, the object store and the results stream, so that checking after
// every group would cost the groups times the observations.
class groupchecks {
public:
    groupchecks();
    ~groupchecks();
    groupchecks(const groupchecks&) = delete;
    groupchecks& operator=(const groupchecks&) = delete;
};

}  // namespace dorir
