// The dataset in memory and the dataset file: loading (use, restore), saving (save,
// preserve), the value-label section shared by use, append and merge, describe using and the
// completion of postfiles at exit.
#pragma once
#include <string>

#include "engine/base/base.h"
#include "engine/files/dta/dtafile.h"

namespace dorir {

// Rows are moved between the file and memory in blocks of about this many bytes (at least two
// rows).
constexpr int DTA_BLOCK = 24000;
// Rows per block for rows of width w.
inline int dta_rowsperblock(int w) { return w <= 0 ? 0 : (2 * w > DTA_BLOCK - 2 ? 2 : DTA_BLOCK / w); }
// save and append move the rows of a large dataset in blocks of about this many bytes, which
// stay in the processor's cache while they are gathered or converted.
constexpr int DTA_ROWBLOCK = 1 << 20;

// Opens the dataset file name for reading into r and reads its header; 0 or a return code after
// its message (the file is then closed).
int dta_open(dtareaderdf* r, const char* name);
void dta_close(dtareaderdf* r);

// How sysuse loads a file.
struct useopts {
    bool clear = false;      // load over data changed since they were last saved
    bool labels = true;      // read the value-label sets
    bool selection = false;  // an if or in qualifier is on the command line (parsed again once
                             //   the file's variables exist)
};
// Loads the whole dataset file named in filesp as o says. 0 or a return code; a failure after
// the header leaves an empty dataset.
int sysuse(const useopts& o);
// Loads the variables listed on the command line (before "using") of the file named there.
int lcluse_vl(int labels);
// The sort order a file claims is taken only as far as its rows bear it out (the loaders check
// each row against the one before it as the rows are read): the sorted-by list keeps its
// leading keys by which the rows are in order, and the note "(note: the file's data are not
// sorted by LIST as it says; ...)" tells what was dropped. dta_trustsorts (for measures only)
// takes the order without the check.
extern bool dta_trustsorts;
// The same check over observations 1..nobs of the data in memory, for a reader that cannot make
// it row by row (an XML dataset document, a file of an old release whose keys change type after
// the load).
void dta_trimsorts();
// Reads the value-label section: every set, or with onlyused the sets attached to variables in
// memory; a set that exists already is kept (with a note). 0 or a return code.
int loadlab(dtareaderdf* r, bool onlyused);

// How syssave writes a file.
struct saveopts {
    bool replace = false;    // an existing file may be replaced
    bool labels = true;      // write the value-label sets
    bool orphans = false;    // all of them, also those no variable uses
    bool oldformat = false;  // write release 113
    bool all = false;        // the estimation-sample marker too
};
// Writes the dataset to the file named in filesp (completed with ".dta") as o says. 0 or a
// return code.
int syssave(const saveopts& o);

// The data in memory kept while a command replaces them (a reader that clears them to read a
// file, or reads into an empty dataset): made before the command clears them, it writes them
// to a temporary dataset file. When the command ends while Break is pending and has not
// reported its data whole (ended(0)), the copy is loaded back with the file name, date and
// changed state the data had, or the dataset is emptied again when it was empty (and there
// were no value-label sets, which are copied with no data too): a Break
// leaves the data as they were, where half a file read would be no dataset. The copy goes
// when the record does. When data are in memory and wanted is false (the command will not
// clear them) nothing is kept. A copy that cannot be written (a full temporary folder) leaves
// the command to go on without a word; a Break then empties the data, saying that those before
// could not be put back. A failed allocation that ends the command puts nothing back (the
// command's own guards leave its empty dataset).
class breakcopy {
public:
    explicit breakcopy(bool wanted = true);
    ~breakcopy() noexcept(false);
    breakcopy(const breakcopy&) = delete;
    breakcopy& operator=(const breakcopy&) = delete;
    // The command's code passes through; 0 tells that its data are whole.
    int ended(int rc) {
        if (rc == 0) whole_ = true;
        return rc;
    }

private:
    bool empty_ = false;  // the dataset was empty: a Break empties it again
    std::string path_;    // the copy; empty when none was written
    std::string fn_;      // S_FN, S_FNDATE and the changed counter of the data copied
    std::string date_;
    int updata_ = 0;
    bool whole_ = false;  // the command reported its data whole
    bool nocopy_ = false; // there were data to keep, and the copy could not be written
    int unwinding_ = 0;   // errors in flight when the record was made
};

// Completes and drops every open postfile (exit).
void post_shutdown();

}  // namespace dorir
