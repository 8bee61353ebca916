// The memory manager: the memory settings and the sizes derived from the maximum number of
// variables, the named long-lived blocks (fixed tables), the data block with its observation
// map and rows, re-partitioning of the block between row width and row count, re-allocation
// that keeps every named object, start-up allocation with its fall-back to the defaults, and
// the memory, _repart and showpoint commands.
#pragma once
#include <functional>
#include <span>

#include "engine/base/base.h"
#include "engine/base/limits.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/numfmt.h"

namespace dorir {

// ---- settings and derived sizes ----------------------------------------------------------------
extern u64 totalmemory;  // bytes of the data block

// ---- fixed tables ------------------------------------------------------------------------------
constexpr int NTRACKS = 20;  // fixed blocks recorded for the memory report
extern long cur_fixed;       // bytes of the recorded fixed blocks
extern long cur_matmem;      // bytes the matrix-size probe proved available
extern char* space_for_macexp;  // the macro-expansion name buffer (macrolen bytes)

void* allocfixed(long size, const char* name);
void freefixed(void* block);  // frees one fixed block and forgets its record
void allocfixed_init();
void set_cur_fixed();
int alloc_fixed();
// The fixed tables of the floors above the memory manager (the command line, the string pool,
// the key ring) are registered by those floors when the program is loaded: alloc_fixed calls
// the allocators after its own tables, by ascending order (each 0 or non-zero on failure, with
// the bytes it took in *report when report is not null), and qfree_fixed the releases in the
// same order. carry (may be null) keeps what a table holds when the tables are made again at
// another size (set maxvar): called before they are freed, it returns what puts the contents
// back once they are made again (at the new size, or at the old one when that failed).
using fixedcarry = std::function<void()> (*)();
void register_fixedtables(int order, int (*alloc)(long* report), void (*qfree)(), fixedcarry carry = nullptr);
void qfree_fixed();
void report_allocfixed();

// ---- data block ------------------------------------------------------------------------------------
extern char* begin_of_memory;  // the block; the observation map starts here
extern u64 cur_tm;             // its size
extern char* cddaptr;          // end of the rows' region (16-byte aligned)
extern char* vlblptr;          // the same place
extern long memorysize;        // bytes from xtraptr to the end
extern int repart_cnt;         // re-partitions so far
extern int shift_cnt;          // row moves so far

[[nodiscard]] int alloc_data_area(u64 size);
void free_data_area();
[[nodiscard]] int setmatsize(int n);
u64 gettotalmemory();

// A candidate partition of the block.
struct mparmsdf {
    long region;    // map-and-rows region: bytes from the map's start to the end, less 16
    long data;      // the data region (the same bytes)
    long empty;     // bytes of the empty area between the rows' end and the block end
    int used;       // the used row width (sum of the variables' widths)
};
struct newvalsdf {
    char* rows;     // start of the rows
    int width;      // row width
    int tmaxobs;    // map entries
    int maxobs;     // rows
    int maxvar;     // variables allowed
};
void setmparms(mparmsdf* m);
int setnewvals(newvalsdf* nv, int width);

[[nodiscard]] int repart(int dw, int dn);
[[nodiscard]] int repartvar(int bytes);
[[nodiscard]] int repartobs(int n);
int reparmaxobs();
int reparmaxwidth();
int reparmaxvar();
[[nodiscard]] int packmem(int n);
// Puts the rows of observations 1..nobs in the order of the observation map (observation j in
// row j - 1, the map the identity there), so that passes over the observations read the data
// area in order after a sort; what any command sees stays the same. Rows of more than twopass
// bytes in all (64 MB by default) go there in two passes that keep to a few cached megabytes at
// a time (and find the inverse of the map in two passes of their own when its 4 bytes a row
// exceed 32 MB or half of twopass).
void orderrows();
void orderrows(u64 twopass);
// Sets map entries from..to-1 to the identity (their pages given back where whole).
void mapreset(int from, int to);
// With no data held: the map the identity again and every page of the block given back, the
// rows zero bytes apart until rowroom places them.
void emptyrows();
// Gives back the pages the data no longer need: the observations packed into the first rows,
// the rows brought as close as their variables allow when those take half the rows' distance
// or less, and the pages of the rows past the last observation and of the map's entries past
// it released (the map the identity there). Every value stays.
void trimrows();
// Notes what the rows and map entries of the data take now, and trims them (trimrows) once the
// data need a good deal less than they took at their largest since the pages were last given
// back (an eighth, and 1 MB at least), so that resident memory follows the data held. The
// command loop calls it after every command and the data editor after every edit; a command
// that adds observations and takes them away again itself (a failed append or merge) calls it
// before it takes them away, and rows spread for a new variable count at once.
void givebackrows();
// Places the rows at least width bytes apart (at most syslrecl, which the caller has made
// room for), moving the rows held when they are closer (the columns of their own taken into
// them first); 0, or 9999 when the map cannot be compacted first.
[[nodiscard]] int rowroom(int width);
// Variables in columns of their own (dataset.h). takecolumn gives a new numeric variable of the
// type, whose cells end at byte end of a whole row, a column of its own when the command allows
// (newvarcols), the rows hold observations and either have no room left for it or columns
// follow them already, and the memory is there: true with the column added to datacols for
// variable nvar + 1. dropcolumn gives back one column's memory; trimcols those of variables
// past nvar (taken away); nocols every column's.
bool takecolumn(int type, int end);
void dropcolumn(coldf* c);
void trimcols();
void nocols();
// Lifts variable v, which the rows hold, into a column of its own (dataset.h), its cells copied
// there, for the passes over the observations about to read it: when it is numeric, the rows lie
// 64 bytes apart or more (so that a pass reads a cache line of them for each of its cells), the
// lifted bytes stay within an eighth of the rows' distance, and the memory is there. True when it
// is lifted (or was).
bool liftvar(int v);
// An area a command keeps something in for a while (the cells replace under by keeps for a
// Break): takespare gives the spare area when it holds bytes or more, its pages the process's
// already, else a new one whose pages are taken from the system at once; its cells are null when
// the system refuses. givespare takes an area back: it becomes the spare while it is within an
// eighth of the rows' bytes (as lifted columns are), so that a command run again on the same
// data writes into pages it has instead of taking zeroed ones from the system a page at a time,
// which costs several times a copy into them; otherwise, and once givebackrows finds the rows
// smaller than that or the data go, the system has it back.
struct sparedf {
    hugearray<char> cells;  // null when the system refused
    size_t bytes = 0;       // the bytes of cells
};
sparedf takespare(size_t bytes);
void givespare(sparedf area);
int findhigh(int from, int limit);
int shiftdata(char* oldbase, char* newbase, int oldw, int neww, int used);

// ---- re-allocation and start-up ------------------------------------------------------------------------
extern u64 orig_totalmemory;  // values asked for at start-up
extern int orig_maxmaxvar;
extern int orig_matsize;
extern u8 trouble_at_startup;  // start-up fell back to the defaults

void get_dflt_mem_pref();
int news_alloc();
int news_alloc_u();
void news_free();
int news_realloc(u64 size);
// Makes the fixed tables again for n variables (set maxvar), the named objects carried over in a
// temporary file: 0; 5 no memory (the old tables are made again); 7 or 8 the temporary file
// could not be made or written (nothing has changed).
int news_realloc_fixed(int n);
int news_realloc_u(int n, u64 size);
// Writes the data in memory to a new temporary file, its path into path (TMPFN_LEN bytes hold
// every path); 0, 7 when the file cannot be made, 8 when writing it failed (it is removed).
int save_memory(std::span<char> path);
void restore_memory(const char* path);
void cleanupmemory();
void failed_message();

// Memory amounts ("1536k", "10M"): format_mem_amt of the number formatters.

}  // namespace dorir
