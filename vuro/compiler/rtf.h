// The run-time file table of Vuro programs: 50 slots, the handle being the slot number. Each
// open file has a 512-byte read-ahead buffer, its mode, a status (the result of its last
// operation: a count, a position or a negative code), and the vuro depth that opened it; files
// flagged auto-close go when the statement at that depth ends, and vuro clear closes the files
// of the vuro command that typed it and of the commands it runs. Every failure is a negative code (the run-time code negated), never an error:
//   -1 end of file, -2 buffer state, -3601 invalid handle, -3603 invalid mode, -3611 too many
//   open files, -3612 too large, -3621 not open for writing, -3622 not open for reading, -3623
//   seek in an append-only file, -3698 seek or truncation failed, -3250 type mismatch, -3900
//   out of memory, -3999 other, -600..-699 open failures and -610 a malformed matrix record,
//   -691 input/output error (after one, every operation on the file gives it).
// Positions and counts are 64-bit.
#pragma once
#include <span>

#include "engine/base/base.h"
#include "vuro/compiler/vomat.h"

namespace dorir {

constexpr int RTF_SLOTS = 50;
constexpr int RTF_BUFSIZE = 512;
constexpr int RTF_LINEMAX = 32768;  // bytes a line read delivers at most (the caller's buffer)
using rtfline = std::span<char, RTF_LINEMAX>;  // the caller's buffer of a line read

// Mode bits of a mode string ("r" 1024, "w" 1, "a" 129, "rw" 1025); 0 for any other.
int m_rtf_mode(const char* mode);

void m_rtfidx_init();
// Opens name; the handle, or a negative code. public creates files readable by everyone
// (0644); quiet prints no message.
i64 m_rtf_open(const char* name, const char* mode, bool pub, bool quiet);
// 0, or 1 for an invalid handle.
int m_rtf_close(int h);
// The slot of a handle value (a real 1 x 1): the value truncated when 0 <= value < 50 and that
// slot is open, else -1.
int m_rtf_fh(const mmatdf* v);
i64 m_rtf_read(int h, char* buffer, i64 length);
i64 m_rtf_write(int h, const char* data, i64 length);
// The next line with (fgetnl), resp. without (fget), its line end, into buffer.
i64 m_rtf_fgetnl(int h, rtfline buffer);
i64 m_rtf_fget(int h, rtfline buffer);
// whence < 0 from the start, 0 from the current position, > 0 from the end.
i64 m_rtf_seek(int h, i64 offset, int whence);
i64 m_rtf_truncate(int h);
i64 m_rtf_read_matrix(int h, mmatdf** result);
i64 m_rtf_write_matrix(int h, const mmatdf* m);
i64 m_rtf_status(int h);
int m_rtf_autoclose(int h);
void m_rtfidx_autoclosexeq();
void m_rtfidx_reset();

}  // namespace dorir
