// The serset store: up to 2000 frozen tables of plot data, each in a private temporary file of
// its own. One serset at a time is current: its header is in memory with a 400000-byte window
// of consecutive records; switching flushes and closes the current one first. Variables and
// observations are numbered from 0 here (the serset command and functions show them from 1).
#pragma once
#include <span>

#include "engine/base/base.h"

namespace dorir {

constexpr int SER_MAXSETS = 2000;      // ids 0-1999
constexpr int SER_MAXVARS = 100;       // variables of a serset
constexpr int SER_MAXLRECL = 1600;     // bytes of a record
constexpr int SER_WINDOW = 400000;     // bytes of the observation window
constexpr int SER_NAMELEN = 54;        // a name slot (operator prefix, point and a 32-character name)
constexpr int SER_FMTLEN = 49;         // a format slot

// The header of the current serset; its image starts the temporary file (native byte order).
struct serhdrdf {
    i32 nv;                                // variables
    i32 no;                                // observations (N)
    u8 type[SER_MAXVARS];                  // storage types
    char name[SER_MAXVARS][SER_NAMELEN];   // names
    char format[SER_MAXVARS][SER_FMTLEN];  // display formats
    double min[SER_MAXVARS];               // extreme nonmissing values as stored (missing when none)
    double max[SER_MAXVARS];
    u8 dirty;                              // changed since last written
};
static_assert(sizeof(serhdrdf) == 12016, "serset header image");
static_assert(offsetof(serhdrdf, min) == 10408 && offsetof(serhdrdf, max) == 11208, "serset header layout");

extern serhdrdf serhdr;

void serset_init();
// Abandons the current serset and drops every serset, erasing their files.
void serset_discard();

void serset_borrow(int* saved);
// 0 when serset id is current afterwards, 1 otherwise (the current one stays).
int serset_set(int id);
void serset_return(int saved);
// The current id, or -1.
int serset_current();
// Leaves no serset current; the current one is flushed and closed and stays stored. 0, or the
// code of a failed write (its message printed; the serset is abandoned).
int serset_close();

int serset_no();
int serset_nv();
int serset_vartype(int v);
double serset_min(int v);
double serset_max(int v);
double serset_data(int v, int i);
// The string field of variable v in observation i into buf ("" out of range); returns buf.
char* serset_sdata(int v, int i, std::span<char> buf);
// The address of record i in the window (loaded as needed), or null.
char* findobs(int i);
int serset_lrecl();
int serset_offset(int v);
// The 0-based number of the variable text names (a 1-based number, or a name that may carry a
// time-series prefix), or minus a return code (its message printed when noisy).
int serset_varnum(const char* text, int noisy);
// A 1-based number (of a variable, an observation) as a 0-based index: a number below 1 names
// none and gives -1, as every negative index does, INT_MIN included.
inline int serset_index(int number) { return number > 0 ? number - 1 : -1; }

// Creation, in this order: begin; addvar per variable; finish_addvar; per observation addobs
// and ser_store/ser_sstore; finish; set_retvals.
void serinit_begin();
int serinit_addvar(const char* name, const char* format, int type);
int serinit_finish_addvar();
char* addobs();
void ser_store(char* rec, int v, double x);
void ser_sstore(char* rec, int v, const char* s);
// The end-of-creation rule, and a check that every record reached the file; 0 or the code of
// a failed write (reported; the serset is abandoned).
int serinit_finish();
void serinit_set_retvals();

// 0 when dropped, 1 when there was none.
int serset_drop(int id);
// Drops the current serset (its file erased); none is current afterwards.
void serset_abandon();
// Gives the current serset id newid (its file goes with it); 0 or 111 after its message.
int serset_reset_id(int newid);
// The sequence number and created flag of slot id (0 and 0 when free).
void serset_slot(int id, int* seqno, int* created);
// The temporary file and record state of the current serset, for serset dump.
struct serstatview {
    int tocidx, fobs, lrecl, dirty, fd;
    const char* fn;
};
serstatview serset_stat();

// Side loading into the dataset: the counts before, to be put back.
struct sidesavedf {
    int nvar, i_nvar, nobs;
};
void side_store(sidesavedf* saved);
void side_restore(const sidesavedf* saved);
// Copies every variable (or the listed ones) of the current serset into new dataset variables
// of observations 1..N; 0 or a code (the counts put back).
int side_load(sidesavedf* saved, int* firstvar);
int side_load_vars(sidesavedf* saved, int n, const int* list, int* firstvar);
// Copies the rows back into the records: record j from observation idx[j] (the long variable
// idxvar's value in observation j + 1) or j + 1 when idxvar is 0; then the counts are put back.
int side_unload(const sidesavedf* saved, int firstvar, int idxvar);

}  // namespace dorir
