// The command loop: fetching a command line (getreq), executing it (doreq), reporting its
// return code (present), and the prefixes that run the rest of a line as a nested command. The
// loop state these functions share is in engine/base/loopstate.h.
#pragma once
#include "engine/base/base.h"
#include "engine/base/loopstate.h"
#include "engine/base/timer.h"

namespace dorir {

// ---- interfaces --------------------------------------------------------------------------
int getreq(int fromprogram, int promptnewline);
int doreq();
void present(const timerecdf& start);
// The return code of a failed command as the command loop shows it: --Break-- for 1, then the
// r(#) link (no line end).
void show_rc(int rc);
u8 is_while();
void cmdinit();
void cmdinit_plus_byvar();
void save_cmd_state(cmdstatedf* s);
void restore_cmd_state(const cmdstatedf* s);
// Saves the parse state of the running command for a scope and puts it back when the guard goes
// out of scope, on a return and on an exception alike; restore() puts it back early.
class cmdstateguard {
public:
    cmdstateguard() { save_cmd_state(&s_); }
    ~cmdstateguard() { restore(); }
    cmdstateguard(const cmdstateguard&) = delete;
    cmdstateguard& operator=(const cmdstateguard&) = delete;
    void restore() {
        if (held_) restore_cmd_state(&s_);
        held_ = false;
    }

private:
    cmdstatedf s_;      // the state as it was
    bool held_ = true;  // s_ has yet to be put back
};
u32 cmdhash(const char* text);
void kv_exec_cmd(const char* text, int echo);
// Queues a command that holds a secret (a password typed into a dialog): it runs as a silent
// command does, and is neither kept in the review buffer nor written to the command log.
void kv_exec_cmd_secret(const char* text);
int kv_exec_cmd_blocking(const char* text, int* rcout, int echo);

// The line reader of the current front end: reads one command line into console and
// returns its length (see readcons).
int readcons(int length, int fromdofile, int keephash, int newline);

// Reads the first token of the command line in console into cmd (its first 32 characters).
void take_cmd_word();

// Runs the rest of the command line as a command of its own, as the prefixes do (a leading
// ":" is skipped when colonok is set); returns its return code.
int nested(bool colonok);

}  // namespace dorir
