// Line stores of the text windows: the circular scroll-back store of the results window
// (circbufdf, one fixed block used as a ring) and the file-backed page store of a viewer window
// (infbufdf). Both keep rendered-line records by number, counted from 1 in the order they were
// delivered, and remember the line found last so that neighbouring lines are found quickly.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// The circular store: this header, then the data area, in one block. Records in the data area:
// a 4-byte back length (data length of the record before it; -1 none; -2 the record before it
// is the last one ahead of the wrap marker), a 4-byte length (-1 end marker, -2 wrap marker:
// the next record is at the data start), then the data.
struct circbufdf {
    u8* datastart;  // first byte of the data area
    u8* dataend;    // one past the last byte of the data area
    u8* oldest;     // record of the oldest line; null while nothing was added; the write
                    // position when every line has been dropped
    u8* write;      // the end marker: where the next record goes
    u8* wrap;       // the last wrap marker written
    u8* found;      // the record found last; null when none is remembered
    int firstline;  // number of the oldest line kept
    int nextline;   // number the next appended line gets
    int foundline;  // number of the record in found
    int allocated;  // bytes allocated by circbufopen; 0 when the caller supplied the block
};

circbufdf* circbufopen(int size, void* block);
void circbufclear(circbufdf* store);
int circbufadd(circbufdf* store, const void* record, int length);
int circbufrepl(circbufdf* store, const void* record, int length);
const u8* circbuffind(circbufdf* store, int n, int* length_out);
// There is no close: the owner of a store that circbufopen allocated frees it with std::free.

// The viewer store: every line in a temporary file, one line at a time in memory. The file
// begins with a leading empty record (back length -1, length 0); records are a 4-byte back
// length, a 4-byte length and the data, in native byte order.
struct infbufdf {
    i64 writeoff;  // file offset where the next record goes (8 for an empty store)
    i64 foundoff;  // offset of the record found last; 0 when none is remembered
    i64 filepos;   // where the file is known to stand; 0 after a failed read
    i32 fd;        // the open temporary file; -1 while the store is suspended
    u8* linebuf;   // receives a found line (right after the header)
    i32 nextline;  // number the next appended line gets
    i32 foundline; // number of the record at foundoff
    i32 maximum;   // the largest record accepted, in bytes
    i32 lastlen;   // data length of the last record
    i32 id;        // sequence number of the store, which names its temporary file
};

extern int ibseqno;  // viewer stores opened so far

infbufdf* infbufopen(int maximum);
void infbufinit(infbufdf* store);
int infbufadd(infbufdf* store, const void* record, int length);
int infbufrepl(infbufdf* store, const void* record, int length);
const u8* infbuffind(infbufdf* store, int n, int* length_out);
void infbufsuspend(infbufdf* store);
int infbufreopen(infbufdf* store);
int infbufclear(infbufdf* store);
void infbufclose(infbufdf* store);

}  // namespace dorir
