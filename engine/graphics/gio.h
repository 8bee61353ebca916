// The display-list byte buffer (giodf): a 16 KB window in memory over a private temporary file,
// appended to while a graph is drawn and read back for redraw, saving and translation; the same
// record reads an already open graph file to its end. It knows nothing of opcodes.
#pragma once
#include "engine/base/base.h"

namespace dorir {

constexpr int GIO_WINDOW = 16384;  // bytes of the window

// Error codes left in giodf::err.
enum : int {
    GIO_ATTACHED = 2,  // a file is already attached (init_gio, open_gio)
    GIO_NOFILE = 3,    // the file cannot be created or opened
    GIO_NOTREAD = 4,   // a read while not in read mode
    GIO_EOF = 5,       // end of the stream or a failed read
};

// Modes of giodf::mode.
enum : int { GIO_READING = 1, GIO_WRITING = 2, GIO_IDLE = 3 };

struct giodf {
    int giopos;              // read position inside the window
    int gioend;              // valid bytes in the window (reading); fill count (writing)
    u8 giobuf[GIO_WINDOW];   // the window
    int filepos;             // not used by these operations
    u8 gio_is_on;            // 1 while a file is attached
    u8 gio_had_error;        // not used by these operations
    int fd;                  // descriptor of the attached file
    char filename[499];      // path of the temporary file; empty for an external file
    int byteswritten;        // bytes of the stream already in the file
    int bytesread;           // bytes of the own file consumed by refills
    int lastbuflen;          // stream bytes still in the window when writing ended
    u8 readonly;             // 1: an external stream read to its end; 0: the own temporary file
    int err;                 // last error code (GIO_...), 0 none
    int mode;                // GIO_READING, GIO_WRITING or GIO_IDLE
    u8 border;               // byte order of the stream: 2 least significant byte first;
                             // any other value reverses every multi-byte read
};

// Attaches a new private temporary file named after the graph's instance number.
void init_gio(giodf* gio, int instance);
// Attaches the external descriptor the caller stored in gio->fd (with readonly set) and
// starts reading; 0, or 1 with err set.
int open_gio(giodf* gio);
// Starts a new stream when a file is attached.
void clear_gio(giodf* gio);
void init_write(giodf* gio);
// Ends writing and starts reading from the start; 0, or 1 when the stream cannot be read (the
// buffer is idle: not attached, or a write failed).
int rewind_gio(giodf* gio);
void init_read(giodf* gio);
// Detaches the file (closing it and erasing the own temporary file); null allowed.
void close_gio(giodf* gio);

// Appenders: no-ops unless writing.
void putgiob(giodf* gio, int byte);
void putgiosi(giodf* gio, int v);
void putgioli(giodf* gio, i32 v);
void putgiodb(giodf* gio, double v);
void putgiobytes(giodf* gio, const void* bytes, int n);

// Readers: an error value (-1, -1.0, null) when err is set or the stream ends.
int getgiob(giodf* gio);
int getgiosi(giodf* gio);
i32 getgioli(giodf* gio);
double getgiodb(giodf* gio);
u64 getgioptr(giodf* gio);
// Reads n bytes into out and terminates them (out holds n + 1 bytes); after a failure the
// further bytes read as 0xFF. Leaves out untouched when err is already set.
void getgiostr(giodf* gio, char* out, int n);

}  // namespace dorir
