// The reader of a using dataset that append and merge share: it reads the using file up to its
// data, matches its variables to those in memory by name (adding those the master lacks and
// promoting master storage types so that using values fit), takes over formats and labels,
// holds the using file's characteristics aside, and hands out the using rows one at a time.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/files/dta/dtafile.h"

namespace dorir {

// The cells of one master variable kept so that a failed merge can put them back.
struct colsavedf {
    int v;                    // the variable
    int type;                 // its storage type
    std::vector<char> cells;  // its stored bytes in observations 1..nobs
};

// The using file of one append or merge.
struct mfiledf {
    dtareaderdf r;              // the open using file
    int morig_nvar = 0;         // variables in memory when the command began
    int nuvar = 0;              // using variables
    int nuobs = 0;              // using observations
    int width = 0;              // bytes of a using row
    int per = 0;                // rows per block
    int inblock = 0;            // rows in the block
    int next = 0;               // index of the next row in the block
    int consumed = 0;           // rows handed out
    std::vector<int> keyu;      // for each key variable, the position (0-based) of the using variable
    std::vector<int> feeds;     // for each using variable, the master variable it feeds (0: not taken)
    std::vector<int> offs;      // for each using variable, its offset in a using row
    std::vector<u8> utypes;     // using storage types (old-convention codes for releases up to 111)
    std::vector<std::string> unames;  // using names
    std::vector<char> block;    // rows read, per x width bytes
    bool update = false;        // merge: fill and compare common variables
    bool replace = false;       // merge with update: the using value wins
    bool keep = true;           // observations found only in the using data are added
    bool uniqmaster = false;    // the key must identify the master observations
    bool uniqusing = false;     // the key must identify the using observations
    bool notes = true;          // take over the using file's notes
    std::vector<colsavedf>* saves = nullptr;  // when set, master variables are kept here before
                                              // their type changes
};

// Keeps the cells of master variable v in saves (once per variable).
void savecol(std::vector<colsavedf>* saves, int v);

// What a failed append or merge puts back: the master's counts, formats, value-label names,
// variable labels and sort order, and (cols, which the reader fills through mfiledf::saves)
// the cells of the variables whose type the command changed.
struct mastersavedf {
    int nvar = 0, nobs = 0;
    std::vector<std::array<char, 49>> fmts;
    std::vector<std::array<char, 33>> lbls;
    std::vector<i16> sorts;
    std::vector<std::string> varlabs;
    std::vector<colsavedf> cols;
};
void savemaster(mastersavedf* s);
// Puts the master back as savemaster found it: the variables and observations added go, the
// changed types and their cells come back (a pending Break waits until they have).
void rollback(mastersavedf* s);
// The end of an append or merge whose rows are in (rc their return code so far): the using
// file's value labels when label is set, the file closed, and then either the master put back
// (rc kept) or the new data taken as the data in memory, unsorted; notes as for charspostproc.
int mer_finish(mfiledf* m, mastersavedf* saved, int rc, bool label, int notes);

// Sets the reader up on the open file m->r (header read): keeplist, when not empty, names the
// using variables to take (names and patterns with *, ? or ~); keys are the master's key
// variables (merge). 0 or a return code after its message.
int mersetup(mfiledf* m, const std::string& keeplist, const std::vector<int>& keys);
// The next using row (byte order fixed) into *row: 0, or 688 after a read failure (printed),
// or 1 when Break cut the read short.
int getrec(mfiledf* m, const char** row);
// Stores the value of using variable u of row into master variable v, observation j.
void cpyiju(int v, int j, const char* row, mfiledf* m, int u);
// A using value as a double (missing codes mapped), or its text ("" for a number).
double tomd(const char* row, const mfiledf* m, int u);
std::string stomd(const char* row, const mfiledf* m, int u);
// Fills observation j from a using row: the master's variables missing, the taken using
// variables stored.
void addobs(int j, const char* row, mfiledf* m);
// Adds one observation at the end; 0 or the code of the failure to make room.
int bump();
// The estimation-sample marker is 0 in the added observations (from observation first), or
// in every observation when it lies beyond the variables the user sees.
void fixesvar(int first);

}  // namespace dorir
