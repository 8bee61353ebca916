// The exact conditional distribution behind exact logistic and exact Poisson regression.
// Walking the observations one at a time (the network algorithm of Hirji, Mehta and Patel 1987,
// Journal of the American Statistical Association 82:1110-1117), the enumeration keeps every
// distinct vector of partial sufficient statistics sum y*x_j that can still reach the observed
// statistics of the conditioning variables (and of the constant, overall or per group), each
// with its frequency: the number of outcome vectors producing it (logistic) or its Poisson
// weight. The dataset in memory is then replaced by that sample space, one observation per
// statistic vector with its frequency, and the observed statistics and totals go to r().
// The vectors of one generation live in a hash table of prime size whose slots hold collision
// trees ordered by the sum of the statistics' absolute values; statistics are hashed and
// compared to a relative tolerance, so that paths that differ only by rounding merge. Two
// generations (the one read and the one built) are kept, their nodes carved from zero-filled
// blocks under a byte limit. Logistic frequencies are carried scaled by 2^-1022 and written as
// exact integers when they fit.
// The handler, commands/estimation/other/exactcmd.cpp (_exact_msa), parses the line into an
// exrundf and reports the failures of memory.
#pragma once
#include <memory>
#include <vector>

#include "engine/base/base.h"
#include "engine/base/loopstate.h"

namespace dorir {

// The table sizes (index 0 unused).
inline constexpr int exprimes[77] = {
    0,        5003,     6007,     7001,     8009,     9001,     10007,    20011,    30011,    40009,    50021,    60013,
    70001,    80021,    90001,    100003,   110017,   120011,   130003,   140009,   150001,   160001,   170003,   180001,
    190027,   200003,   250007,   300007,   350003,   400009,   450001,   500009,   550007,   600011,   650011,   700001,
    750019,   800011,   850009,   900001,   950009,   1000003,  1250003,  1500007,  1750009,  2000003,  2250013,  2500009,
    2750021,  3000017,  3500017,  4000037,  4500007,  5000011,  6000011,  7000003,  8000009,  9000011,  10000019, 11000027,
    12000017, 13000027, 14000029, 15000017, 16000057, 17000023, 18000041, 19000013, 20000003, 25000009, 30000001, 35000011,
    40000003, 45000017, 50000017, 55000013, 60000011};

// One distinct statistic vector of a generation; its g_nv statistics follow it in the block.
struct exnodedf {
    double freq;   // accumulated frequency
    double key;    // sum of |stats| (plus the group event count), quantised
    double* stats; // the statistics, right after the node
    double gev;    // events so far in the current group
    double tev;    // events so far in all groups
    exnodedf* left;
    exnodedf* right;
};
static_assert(sizeof(exnodedf) == 56, "node header");

// The nodes of one generation: zero-filled blocks of blksz nodes.
struct exheapdf {
    int count = 0;  // nodes used in the current block
    int nblk = 0;   // index of the current block
    std::vector<std::unique_ptr<char[]>> blocks;
    long bytes = 0;
};

// A conditioning variable.
struct excvardf {
    u8 isbin = 1;
    int index = 0;  // position among the independent variables
    double rpos = 0, rneg = 0, xmax = 0, xmin = 0, tot = 0, cum = 0;
    std::vector<double> a1, a2, a3, a4;
};

// The state of one enumeration.
struct exstatedf {
    int nv = 0;                // statistics per node
    int ng = 0;                // 0 no constant, 1 one overall constant, else the number of groups
    double eps = 0, expn = 0;  // relative tolerance and its binary exponent
    int blksz = 8192;
    long mem = 10485760;
    int szNode = 0;
    int rc = 0;
    bool poisson = false;
    // Generations.
    std::vector<exnodedf*> nodes[2];
    std::vector<int> in[2];
    int N[2] = {0, 0};
    int p[2] = {0, 0}, kp[2] = {0, 0}, mxcol[2] = {0, 0};
    int collisions[2] = {0, 0};
    int nodecount[2] = {0, 0};
    exheapdf heap[2];
    // Conditioning.
    int ncond = 0, grpstate = 0, nbin = 0;
    std::vector<excvardf> cvars;
    std::vector<double> tobs;
    double sy = 0, sumw = 0, cumw = 0, gsy = 0, gn = 0, gcumw = 0, maxf = 0;
    std::vector<double> gtot, gwt;  // per group: events and weight
    std::vector<double> logf;       // ln(j+1) (logistic) or j! (Poisson)
    double lnmx = 0;
};

// One enumeration: its state, variables and scratch.
struct exrundf {
    exstatedf st;
    std::vector<int> xv;        // independent variables
    int yv = 0, wv = 0, ev = 0, gv = 0;
    std::vector<double> x, s;   // scratch: observation's x, a node's statistics
    cmdline line;               // the parsed command line: its range holds the sample
};

// Sets the node size and the tables of both generations at size exprimes[kindex] and carves
// their first blocks; 0 or 900 (a refused allocation).
int exInit(exstatedf* s, int kindex);
// The data pass, the enumeration over run->line's range and the new dataset of the frequency
// fname and the statistics, with the observed vector's frequency and the totals in r(); dolog
// shows the enumerations after each observation. 0 or a code: 900 and -909 when memory runs out
// (the handler says which), 198 for a failure of the walk's own structures.
int exact_u(exrundf* run, const char* fname, int dolog);
// Writes a and b at the error level with a new line; returns 416.
int missing416(const char* a, const char* b = "");

}  // namespace dorir
