// The matrix record stream: a Vuro matrix, with everything its pointer and structure elements
// reach, written to an open file as one self-describing record and read back as a new matrix.
// An object reached twice is written once and referred to by its number after that, so a graph
// of pointers comes back with the same shape. Numbers are in the writer's byte order.
//
// Record:  "MOTOP\0", reserved byte 0, byte-order code (1 big-endian, 2 little-endian),
//          one object record, "POTOM\0". The reader also takes the form "VOTOP\0" ...
//          "POTOV\0", in which the object numbers (of object headers and "KEY" references)
//          are not converted between byte orders.
// Object:  "OBJ\0", kind (1 matrix, 2 function), 33 name bytes, int32 object number (from 1,
//          in the order the records start), "MAT\0", type letter (R C S P T), int32 rows,
//          int32 cols, the elements (row-major; none when rows or cols is 0), "TAM\0", "JBO\0".
// Elements: real: doubles; complex: the real plane, then the imaginary plane; string: int32
//          byte count and the bytes; pointer and struct: "NUL\0" (null or a function), "KEY\0"
//          and an int32 object number written before, or "NEW\0" and an object record.
#pragma once
#include "engine/base/base.h"
#include "vuro/compiler/vomat.h"

namespace dorir {

// Codes of both calls.
enum : int {
    MOIO_OK = 0,
    MOIO_BUSY = 1,      // a stream call is already running
    MOIO_TYPE = 2,      // an object or element type that cannot be carried
    MOIO_WRITE = 3,     // a write failed
    MOIO_MEMORY = 4,    // memory was refused
    MOIO_FORMAT = 5,    // not well formed, cut short, or nested too deep
    MOIO_KEY = 6,       // a number not read before
    MOIO_FUNCTION = 7,  // the object is a function
    MOIO_EOF = 8,       // the file ends before the first byte of the record
    MOIO_TOOBIG = 9,    // rows x cols x element size overflows
};

constexpr int MOIO_MAXNEST = 1000;  // "NEW" records within one another

// Writes the record of m at fd's current position.
int moio_write(int fd, const mmatdf* m);
// Reads one record at fd's current position: *result a new unnamed matrix of count 0 (null on
// failure, every object made freed); name, when given (33 bytes), receives the stored name.
int moio_read(int fd, mmatdf** result, char* name);

// rows x cols x elsize, or -1 when out of range or overflowing.
i64 sizeofmatrix(i64 rows, i64 cols, i64 elsize);

}  // namespace dorir
