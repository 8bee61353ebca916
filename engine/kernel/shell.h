// Running operating-system commands: the shell to use, starting a program from an argument
// vector (a program that cannot be started is reported), the shell escape without a terminal
// whose output is copied into the results, and the detached start of winexec.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace dorir {

// The shell for shell escapes: the global macro S_SHELL, else $SHELL, else "/bin/sh".
std::string getsh();
// Adds the non-blocking flag to a descriptor's status flags.
void set_nonblock(int fd);
// Blank-separated words of a line (runs of blanks separate; no quoting).
std::vector<std::string> splitwords(const char* line);

// What a child does between fork and exec (descriptors, signals); runs in the child.
struct childprepdf {
    int in = -1;          // becomes standard input when not -1
    int out = -1;         // becomes standard output and standard error when not -1
    bool devnull = false; // standard input from "/dev/null"
};
// Starts the program argv[0] (searched along PATH) with the argument vector argv. The child
// takes its standard input and output from prep, gets the default action of the interrupt
// signal and inherits no descriptor beyond the three standard ones. With detach the program
// runs in a grandchild nobody waits for and *pid is 0. Returns 0, or 702 (no message) when the
// process could not be made or the program could not be started; an exec failure is learned
// through a close-on-exec status pipe, so the started program's own exit status is never
// taken for it.
int startprog(const std::vector<std::string>& argv, const childprepdf& prep, bool detach, pid_t* pid);
// Waits for a child, through interrupted waits.
void waitchild(pid_t pid);
// Copies what a child writes into fd into the results (at the current output level) until its
// end; after a Break the rest is read and dropped.
void pipe_to_results(int fd);

// Runs argv with standard input from "/dev/null" and copies what it writes (standard output
// and error) into the results; returns the Break flag, or the code of a failure (printed).
int runtoresults(const std::vector<std::string>& argv);
// The shell escape without a terminal: runs command through the shell with standard input
// from "/dev/null" and copies what it writes (standard output and error) into the results at
// the current output level; returns the Break flag, or the code of a failure (printed).
int nishell(const char* command);
// Starts the program of a blank-separated line detached from the engine; returns the Break
// flag or the code of a failure (printed).
int newwinexec(const char* line);

// Commands of the terminal program that the kernel's handlers hand over to it (installed by
// dorir-wx at start-up; unset, the kernel's own behaviour stands).
struct consolecmddf {
    int (*printer)();                    // the printer command
    int (*view)();                       // the view command
    int (*shell)(const char* command);   // a shell on the terminal ("" for an interactive one)
    int (*xshell)(const char* command);  // a command in a new terminal window
    void (*flush)();                     // writes out the terminal's output buffer
    // The translator name as the printer definitions read it (the part after "2" replaced by a
    // defined printer's output kind, whose command becomes the current print command).
    std::string (*printer_get)(const std::string& translator);
    // The current print command with "@" replaced by the file ("" when there is none).
    std::string (*printer_get_cmd)(const char* file);
};
extern consolecmddf consolecmd;

}  // namespace dorir
