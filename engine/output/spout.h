// The output layer: every line of engine output is written through this family at an output
// level (0 result, 1 and 2 text, 3 error, 4 echoed command) and dropped when the level is
// below the threshold s_outlev (raised by quietly to SHOW_ERRORS and by capture to SHOW_NONE).
#pragma once
#include "engine/base/base.h"
#include "engine/base/textout.h"

namespace dorir {

// The thresholds s_outlev takes: the lowest output level that is shown (text at a level below
// the threshold is dropped), so that each is named after the first outlevel it lets through.
enum outthreshold : u8 {
    SHOW_ALL = LEV_RESULT,    // everything is shown (set output proc)
    SHOW_TEXT = LEV_TEXT,     // results are dropped (the trace's own lines)
    SHOW_NOTES = LEV_NOTE,    // results and text are dropped (set output inform)
    SHOW_ERRORS = LEV_ERROR,  // only errors and echoed commands (quietly, run, set output error)
    SHOW_INPUT = LEV_INPUT,   // only echoed commands (class programs, the graph editor's echo)
    SHOW_NONE = 5,            // nothing is shown (capture)
};

extern u8 s_outlev;     // output threshold (an outthreshold)
extern u8 ls_outlev;    // threshold in force when the current do-file or program level began
extern u8 entertainflg;   // netdebug: progress messages also go to the output
extern u8 dorir_debug;    // debug setting

int spoututil(const char* text, int how);
int spouts(const char* text, int how);
void spout_setcoloroflev();
void spoutsetkdmlweak();
void spoutflush();
int spout21(const char* text);
int spoutkdm(const char* text);
int spoutnokdm(const char* text);
int spouterr(const char* text);
void spoutstr(int n);
int blnk();
int dupblnk(int n);
int spoutblnk(const char* text, int n);
int dupch(char c, int n);
int dupstr(const char* text, int n);
int spoutch(char c);
int newline();
int spouthi(int mode, const char* text);
int spoutdiv(int mode);
int spout20(const char* text);
int spoutfordo(const char* text);
int spoutvbar();
void entertain(const char* text);
void entertainbegin(const char* text);
void entertaincont(const char* text);
void entertainend();

// The line reader's prompt while it stands: from the moment the reader of the window system's
// key ring has shown it on the current stream until the reader takes a line that the user
// typed (a line run silently leaves it standing). Text that reaches that stream meanwhile (a
// window's own report, the output of a command a menu runs silently) begins on a line of its
// own, and the prompt is broken: the reader shows it again before it takes the next line.
void prompt_shown();
void prompt_taken();
bool prompt_standing();   // a prompt stands on the current stream
bool prompt_broken();     // and text came after it

// printf-style helpers over the same path (formatted into a private buffer).
int spoutf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int spoutkdmf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace dorir
