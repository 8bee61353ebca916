// The dataset file: its header record, the layout of every release read (102-108, 110-114)
// and written (113, 114), and the readers of its sections that use, append, merge, describe
// using and restore share. Every reader checks what it is given before trusting it: counts and
// lengths are compared with the room left in the file and with the buffers they fill, so that a
// damaged file ends with 610 ("not Dorir format") or 688 ("is corrupt") instead of a crash or
// a huge allocation.
//
// Layout (no padding between sections): header; type codes (one byte per variable); names;
// sort list (nvar + 1 int16, ended by 0); display formats; value-label names; variable labels;
// expansion fields (from release 105: records of a type byte, a length and the contents, ended
// by a type-0 record); data (nobs rows of the variables' values packed in variable order);
// value-label tables up to the end of the file. Multi-byte numbers are in the byte order the
// header names (1 most significant byte first, 2 least significant first); writers use 2.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

constexpr int DTA_CHARBUF = 67854;  // bytes of one expansion record (owner, name and text)
constexpr int DTA_RELEASE = 114;    // release written by default
constexpr int DTA_OLDRELEASE = 113; // release written with the oldformat option

// The header as the readers and writers hold it in memory.
struct dtahdrdf {
    u8 release;     // 102..114 (a 103 file is recorded as 104)
    u8 byteorder;   // 1 HILO, 2 LOHI
    u8 filetype;    // must be 1
    u8 unused;      // written as 0
    i16 nvar;       // variables
    i32 nobs;       // observations
    char label[81]; // data label
    char stamp[18]; // time stamp "dd Mon yyyy hh:mm", empty for releases without one
};

// The widths of the fixed-width fields of one release.
struct dtalayoutdf {
    int namelen;     // variable and value-label names: 33, or 9 before release 110
    int fmtlen;      // display formats: 49 (114), 12 (105-113) or 7 (102-104)
    int varlablen;   // variable labels: 81 from release 107, else 32
    int explen;      // bytes of an expansion record's length: 4 from 110, 2 for 105-108, 0 none
    int vlnamelen;   // bytes of a value-label table's name field: 36, 12, or 0 for old tables
    bool newtypes;   // type codes are storage types (111, 113, 114), else letters
    bool smvs;       // the old missing-value convention (releases up to 111)
    bool dbl333;     // the double missing value is 2^333 (releases up to 107)
};
dtalayoutdf dta_layout(int release);

// A dataset file being read: its descriptor, name, size and the reader's position, so that
// each count can be compared with what is left. The file is closed when the record goes.
struct dtareaderdf {
    dtareaderdf() = default;
    dtareaderdf(const dtareaderdf&) = delete;
    dtareaderdf& operator=(const dtareaderdf&) = delete;
    ~dtareaderdf();
    int fd = -1;          // the open file
    std::string name;     // its name, for messages
    i64 size = -1;        // bytes in the file; -1 when the system cannot tell (a device)
    i64 pos = 0;          // bytes read so far
    bool swap = false;    // the file is not LOHI
    dtahdrdf hdr{};       // its header
    dtalayoutdf lay{};    // the layout of its release
};

// Reads exactly n bytes; 0, or 688 after the "is corrupt" message when the file ends first
// or the read fails.
int dta_read(dtareaderdf* r, void* buf, i64 n);
// Steps over n bytes; 0 or 688.
int dta_skip(dtareaderdf* r, i64 n);
// Bytes left after the reader's position (a large number when the size is unknown).
i64 dta_left(const dtareaderdf* r);
// Fails with 688 after the message ("is corrupt").
int dta_corrupt(const dtareaderdf* r);

// Reads the header of the open file r->fd and sets the layout and the swap flag; 0, or 610
// (not a dataset file, a newer release), 609 (wrong file type) after the message. The file is
// not closed. Newer releases are known by a release byte of 115 or 116, or by the tagged header
// that later releases begin with ("<...dta><header><release>118</release>...").
int rdhdr(dtareaderdf* r);
// The paragraph printed for a file of a newer release.
void dta_newer_release_msg(const char* name);

// Section readers, each in file order after the header. The type codes: converted to storage
// types, mapped to the old-convention codes 246-250 when toold is set and the release uses
// the old convention; width receives the row width. 688 for a code no release defines.
int readdta_typlist(dtareaderdf* r, bool toold, u8* types, int* width);
// Names, value-label names: nvar entries into 33-byte slots.
int readdta_names(dtareaderdf* r, char (*names)[33]);
// Makes the n variable names read from a file usable (usablevarname): an empty, invalid,
// reserved or repeated name (the first of repeated names keeps it) is replaced by the name with
// every character that cannot stand in a name made "_" (and "_" put before a leading digit), or
// by "var#" (# the variable's number) when that is no usable new name either; each renaming is
// noted. With periods (releases up to 106, whose loader renames such names itself) a period
// counts as a name character. The estimation-sample marker "(e)" that preserve saves is kept
// for a byte variable (types: the storage types of the variables).
void dta_fixnames(char (*names)[33], const u8* types, int n, bool periods);
// Sort list: nvar + 1 entries; entries before the first 0 must name distinct variables.
int readdta_srtlist(dtareaderdf* r, i16* list);
// Display formats widened into 49-byte slots.
int getfmts(dtareaderdf* r, char (*fmts)[49]);
// Variable labels: nvar texts (at most 80 characters).
int readdta_varlabs(dtareaderdf* r, std::vector<std::string>* labels);
// Expansion fields: calls store(owner, name, text) for every characteristic record; a
// non-zero code from store ends the reading with it. 688 for a record that does not fit.
int getgchar(dtareaderdf* r, const std::function<int(const char*, const char*, const char*)>& store);
// Steps over count records of size bytes.
int skipthings(dtareaderdf* r, i64 size, i64 count);
// Checks that nobs rows of width bytes fit in what is left of the file; 0 or 688.
int dta_checkdata(dtareaderdf* r, int width);
// Right after the type codes: checks that the fixed sections, the end of the expansion fields
// and the data fit in what is left of the file; 0 or 688.
int dta_checksize(dtareaderdf* r, int width);

// One value-label table: its name and the table in the modern layout (old tables converted),
// in the machine's byte order and checked.
struct dtavltabdf {
    char name[33];
    std::vector<char> table;
};
// Reads the next value-label table; 0 with *end set at the end of the section, 0 with a table,
// or 688 for a damaged one.
int dta_nextvl(dtareaderdf* r, dtavltabdf* tab, bool* end);

// Reverses each numeric field (types above 245) of a row in place.
void dta_swaprow(char* row, const u8* types, int n);
// Whether the rows of observations first..first + n - 1 of the data in memory lie one after
// another, each width bytes long, so that they pass between a file and memory as one block.
bool dta_rowsinline(int first, int n, int width);
// The float and double fields of a row layout, whose values the loaders make canonical: a value
// at or above the type's missing range that is none of its 27 missing values, an infinity or a
// NaN becomes "." (other programs write such bits; inside the system they would count as
// missing but compare unequal to every missing value).
struct dtacanondf {
    std::vector<std::pair<int, u8>> cells;  // (offset in the row, ST_FLOAT or ST_DOUBLE)
};
void dta_canonsetup(dtacanondf* c, const u8* types, int n);
void dta_canonrow(const dtacanondf& c, char* row);

// Writers. The stamp of the current time; the header (release, nvar and nobs filled by the
// caller, the label taken from label when given) through the sticky writer; 0 or 1. The stamp
// is cut to fit buf (18 bytes hold it).
void getstamp(std::span<char> buf);
int wrhdr(int fd, dtahdrdf* h, const char* label);
// The release written: 113 with oldformat, else 114.
inline int dta_release_to_write(bool oldformat) { return oldformat ? DTA_OLDRELEASE : DTA_RELEASE; }

}  // namespace dorir
