// Logs and command logs: the main log and named logs attached to the results stream as text or
// zazi logs, and the command log that records the command lines typed.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// One open log; kept whole, also as the payload of a named object of kind 48.
struct loghdldf {
    i32 fd = -1;        // open file descriptor; -1 when the log is closed (0 is a descriptor)
    u8 kind;            // 0 text log, 1 zazi log
    u8 on;              // 1 while the log is attached to the results stream
    char finame[499];   // the file's full name as opened
    char name[33];      // the log's name; empty for the main log
    u8 made;            // opening the log made its file: no file of that name was there

    bool open() const { return fd >= 0; }
};

extern loghdldf log_m;          // the main (unnamed) log
extern int cmdlog_fd;           // the command log's descriptor; -1 when none is open
extern char cmdlog_finame[499]; // its full name
extern u8 cmdlognoerr;          // 1 until a write to the command log fails
extern int dorir_log_default;   // the log type: 1 text, 2 zazi

// Shows a text in the log field (1) or the command-log field (2) of the results window's
// status line; installed by the window-system program, null in dorir-wx.
extern void (*log_statushook)(const char* text, int field);

// The log field (1) or command-log field (2) of the status line gets text (DorirWX only).
void log_statustext(const char* text, int field);
const char* log_kindword(int kind);         // "zazi" or "text"
bool log_writesfailed(const loghdldf* h);   // a write to the open log h failed

int log_logusing(const char* name, int mode, loghdldf* h, int kind, int fixed, int quiet);
// Closes a log: 0, 606 when none is open, or 693 (after the file error unless quiet) when a
// write to it or its closing failed.
int log_logclose(loghdldf* h, int quiet);
int log_logonoff(loghdldf* h, int on, int quiet);
int cmdlog_logusing(const char* name, int mode, int quiet);
// Closes the command log: 0, 607 when none is open, or 693 as log_logclose.
int cmdlog_logclose(int quiet);
// Closes every log and the command log whose writes have failed (a full disk, a device that
// takes nothing) and reports the file error 693 for each; 0 when none failed, else 693. The
// log command calls it for the log it opens or resumes.
int log_checkwrites();
// After log_checkwrites closed the log h as it opened: the file that opening made is removed,
// so that a log that could not take its opening block leaves no file behind (a file that was
// there before, appended to or replaced, stays).
void log_unmake(const loghdldf* h);
// Closes every log and the command log whose writes have failed, each with the note "(log FILE
// closed: I/O error on write)" ("cmdlog" for the command log); nothing else changes. The command
// loop calls it after every command.
void log_droplost();
int cmdlog_logonoff(int on, int quiet);
int turnlogonoff(loghdldf* h, int on);
int checkopen(const loghdldf* h, int cmdlog);
int findlog(const char* name, loghdldf* h);
int updatelog(const loghdldf* h, int quiet);
void log_logquery(const loghdldf* h, char* out, int size);
void logmsg(const loghdldf* h, const char* word, int frame);
void cmdlogmsg(const char* word);
void setretvals(const loghdldf* h, int cmdlog);
void cmdlog_write_init();
void cmdlog_write_u(const char* data, int n);

}  // namespace dorir
