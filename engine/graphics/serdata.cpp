// Sersets made from and put into the dataset (serdata.h).
#include "engine/graphics/serdata.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/base/tmpnames.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/memory.h"
#include "engine/data/results.h"
#include "engine/data/sort.h"
#include "engine/data/vartype.h"
#include "engine/graphics/serset.h"
#include "engine/parse/tsops.h"

namespace dorir {

namespace {

// The omission test: 1 omitanymiss, 2 omitallmiss, 3 omitdupmiss, 4 omitnothing.
struct omitter {
    int mode;
    bool lastallmiss = false;  // the last retained observation had every numeric variable missing
    // Mode 3 depends on the previous call, so call this once per selected observation, in order.
    // With x missing, missing, 5, missing, it keeps the first, third and fourth.
    bool keep(const std::vector<int>& numvars, int j) {
        if (mode == 4) return true;
        int miss = 0;
        for (int v : numvars) miss += dorir_data(v, j) >= misval ? 1 : 0;
        // With no numeric variables both counts are 0: mode 1 keeps every observation, mode 2
        // none, and mode 3 only the first.
        int n = static_cast<int>(numvars.size());
        if (mode == 1) return miss == 0;
        if (mode == 2) return miss < n;
        bool allmiss = miss == n;
        if (allmiss && lastallmiss) return false;
        lastallmiss = allmiss;
        return true;
    }
};

// Position k in vars is also the serset's variable number, so vars must keep the order in which
// ser_create added the variables.
int writeobs(const std::vector<int>& vars, int j) {
    char* rec = addobs();
    if (!rec) return RC_READERR;
    char buf[256];
    for (size_t k = 0; k < vars.size(); k++) {
        int v = vars[k];
        if (is_strtype(typlist[v - 1])) {
            ser_sstore(rec, static_cast<int>(k), skorvi_data(v, j, buf));
        } else {
            ser_store(rec, static_cast<int>(k), dorir_data(v, j));
        }
    }
    return 0;
}

// The dataset name of a serset variable, made unique among the dataset's names.
std::string usename(const char* sname) {
    std::string n = std::string(sname).substr(0, 32);
    // Names starting with two underscores are replaced by a fresh temporary name.
    if (n.size() >= 2 && n[0] == '_' && n[1] == '_') {
        char t[16];
        mktmpvn(t);
        return t;
    }
    for (char& c : n)
        if (c == '.') c = '_';
    if (!sysfindvar(n.c_str())) return n;
    // Numbers are appended until a name is free, cutting the stem to stay within 32 characters.
    // "x.1" followed by "x_1" gives x_1 and x_11.
    for (int k = 1;; k++) {
        std::string s = std::to_string(k);
        std::string cand = n.size() + s.size() > 32 ? n.substr(0, 32 - s.size()) + s : n + s;
        if (!sysfindvar(cand.c_str())) return cand;
    }
}

}  // namespace

// sortvars goes to sortvar1 without its length, so it must end with 0 as the key list in ser_sort
// does; nsort only chooses the path.
int ser_create(const cmdline& line, int mode, const int* sortvars, int nsort) {
    std::vector<int> vars(line.vars, line.vars + line.nvars), numvars;
    serinit_begin();
    for (int i = 0; i < line.nvars; i++) {
        int v = vars[i];
        serinit_addvar(realopvarname(i), fmtlist[v - 1], typlist[v - 1]);
        if (is_numtype(typlist[v - 1])) numvars.push_back(v);
    }
    if (int rc = serinit_finish_addvar()) return rc;
    omitter om{mode};
    int rc = 0;
    if (nsort == 0) {
        for (int j = line.first; j <= line.last && !rc; j++) {
            if ((rc = pollbreak())) break;
            if (!selobs(j) || !om.keep(numvars, j)) continue;
            rc = writeobs(vars, j);
        }
    } else {
        // The sorted path orders observation numbers in a work variable and leaves the dataset's
        // rows in place. A negative result is a negated return code.
        int idx = addwrkvar(ST_LONG, 1);
        if (idx < 0) {
            serset_abandon();
            return -idx;
        }
        int count = 0;
        for (int j = line.first; j <= line.last && !rc; j++) {
            if ((rc = pollbreak())) break;
            // Omission runs before the sort, so mode 3 collapses runs in dataset order, not in
            // sorted order.
            if (!selobs(j) || !om.keep(numvars, j)) continue;
            istore(idx, ++count, j);
        }
        if (!rc && count > 0) rc = sortvar1(sortvars, idx, 1, count, 1);
        // If observations 2, 5 and 9 were kept and sort as 9, 2, 5, the index holds those numbers
        // and the records are written in that order.
        for (int c = 1; c <= count && !rc; c++) rc = writeobs(vars, idata(idx, c));
    }
    if (rc) {
        serset_abandon();
        return rc;
    }
    if ((rc = serinit_finish())) return rc;
    serinit_set_retvals();
    return 0;
}

// The data in memory are dropped first. If adding a variable or enlarging the dataset fails, what
// was built is dropped too, leaving no partial set of variables.
int ser_use() {
    drop_all(0);
    int nv = serset_nv(), N = serset_no();
    std::string names;
    for (int v = 0; v < nv; v++) {
        std::string n = usename(serhdr.name[v]);
        if (int rc = addvar(n.c_str(), serhdr.type[v])) {
            drop_all(0);
            return rc;
        }
        copyz(fmtlist[nvar - 1], serhdr.format[v]);
        names += (v ? " " : "") + n;
    }
    // Leaves room for one observation more than needed: with maxobs 80 and N 100 it asks for 21,
    // making 101.
    if (maxobs <= N) {
        if (int rc = repartobs(N - maxobs + 1)) {
            drop_all(0);
            return error(rc);
        }
    }
    nobs = N;
    for (int i = 0; i < N; i++) {
        if (int rc = pollbreak()) return rc;
        const char* rec = findobs(i);
        if (!rec) return RC_READERR;
        // Bytes can be copied unconverted because each variable was added with the serset's own
        // type. Serset positions count from 0, dataset positions from 1.
        for (int v = 0; v < nv; v++)
            std::memcpy(dtaptr(v + 1, i + 1), rec + serset_offset(v), static_cast<size_t>(bytlenc(serhdr.type[v])));
    }
    i_nvar = nvar;
    updata = 1;
    retval_set_local("varnames", names.c_str());
    return 0;
}

// Sorts by loading the serset beside the dataset, so the dataset's sort can be used. After
// side_load succeeds, every exit must go through side_restore or side_unload.
int ser_sort(const std::vector<int>& svars) {
    int N = serset_no();
    if (N == 0) return 0;
    sidesavedf saved;
    int first;
    if (int rc = side_load(&saved, &first)) return rc;
    // Stays 0 when there are no sort variables, and side_unload then receives no index variable.
    int idx = 0;
    if (!svars.empty()) {
        idx = addwrkvar(ST_LONG, 1);
        if (idx < 0) {
            side_restore(&saved);
            return -idx;
        }
        for (int j = 1; j <= N; j++) istore(idx, j, j);
        std::vector<int> keys;
        // svars counts from 0 and first is where the loaded variables begin: with first 8, serset
        // variable 2 is dataset variable 10.
        for (int v : svars) keys.push_back(first + v);
        keys.push_back(0);
        keep order(srtlist[0], i16{0});  // the index is sorted whatever the dataset's order
        if (int rc = sortvar1(keys.data(), idx, 1, N, 0)) {
            side_restore(&saved);
            return rc;
        }
    }
    return side_unload(&saved, first, idx);
}

}  // namespace dorir
