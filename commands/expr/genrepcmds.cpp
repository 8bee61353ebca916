// generate and replace. Both run the compiled =exp once per observation of the in range that
// satisfies the if condition. When neither program hangs on what the command stores at earlier
// observations (no time-series operators or strings, and the variable stored into read at
// another observation only as v[_N]) they are evaluated a block of observations at a time
// (evalvec.h), which gives the same values in the same order; otherwise observation by
// observation, storing each value before the next observation is evaluated. The loops and the
// stores into cells are engine/expr/genloop.h.
#include "engine/expr/genrep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/guards.h"
#include "engine/data/dataset.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/expr/cellio.h"
#include "engine/expr/evalvec.h"
#include "engine/expr/exprfcn.h"
#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/kernel/byprefix.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"
#include "engine/expr/genloop.h"

namespace dorir {

// ---- the observation loops -----------------------------------------------------------------

static bool shown() { return s_outlev < SHOW_ERRORS; }

// ---- generate ------------------------------------------------------------------------------

// [type] newvar (newvar set) or oldvar, then "= exp [if] [in]" (and options when opable) by the
// standard parser, into line.
static int genrep_parse(int newvar, int opable_, cmdline* line) {
    initialize_compexp_shared();
    // generate reports a missing name itself (102); replace requires its variable.
    vexists = static_cast<u8>(newvar ? 0 : 1);
    wprogtype = EXP_ANY;
    return parse({.vable = newvar ? ABLE_OPTIONAL : ABLE_REQUIRED, .opable = opable_ ? ABLE_OPTIONAL : ABLE_NOTALLOWED, .byable = ABLE_OPTIONAL, .wable = ABLE_REQUIRED}, line);
}

static bool gen_explicit = false;  // the storage type was typed
static bool gen_autostr = false;   // str without a width: widen to the longest value
static int gencnt = 0;             // missing values generated (over the groups of by)

int gen() {
    bool first = byvar <= 1;
    if (first) {
        gen_explicit = gen_autostr = false;
        tokposdf start;
        stattok(&start);
        std::string w = gettok(prsestd);
        if (cvtype(w.c_str())) {
            gen_explicit = true;
        } else if (w == "str") {
            std::string next = gettok(prsestd);
            if (next != "=") gen_explicit = gen_autostr = true;
        }
        resettok(&start);
        if (gen_autostr) gettok(prsestd);  // the parser gives the variable the default type
        if (byvar) bynvaronexit = nvar;
    }
    cmdline line;
    int rc;
    {
        // The new variable may take a column of its own: it is written whole, cell by cell.
        keep cols(newvarcols, u8{1});
        rc = genrep_parse(1, 0, &line);
    }
    if (rc) return rc;
    if (line.nvars < 1) return error(RC_TOOFEWVARS);
    if (line.nvars > 1) return error(RC_TOOMANYVARS);
    int v = line.var(0);
    if (first && !gen_explicit && is_numtype(typlist[v - 1]) && wepgm->restype == 1 && vernum >= 800) gen_autostr = true;
    if (first && gen_autostr && is_numtype(typlist[v - 1])) {
        std::string name = varlist[v - 1];
        nvar--;
        rc = addvar(name.c_str(), 1);
        if (rc) return rc;
        v = varlist_vr[0] = nvar;
    }
    bool isstr = is_strtype(typlist[v - 1]);
    if (isstr != (wepgm->restype == 1)) return error(RC_TYPEMISMATCH);
    s_updata(v);
    if (first) gencnt = 0;
    char blank[EXP_STRLEN] = {0};
    auto setmissing = [&](int j) {
        if (isstr)
            sstore(v, j, blank);
        else
            store(v, j, misval);
        gencnt++;
    };
    if (!byvar) {
        for (int j = 1; j < line.first; j++) setmissing(j);
        for (int j = line.last + 1; j <= nobs; j++) setmissing(j);
    }
    bool show = shown();
    if (!isstr) {
        auto run = [&](auto type) {
            constexpr int T = decltype(type)::value;
            int cnt = 0;
            numloop(line, v, bytakenext, [&](const int*, const i32* rows, const double* vals, int m) { cnt += putblock<T>(v, rows, vals, m); },
                    setmissing, [](const int*, const i32*, int) {});
            if (show) gencnt += cnt;
        };
        switch (typlist[v - 1]) {
        case ST_DOUBLE: run(std::integral_constant<int, ST_DOUBLE>{}); break;
        case ST_FLOAT: run(std::integral_constant<int, ST_FLOAT>{}); break;
        case ST_LONG: run(std::integral_constant<int, ST_LONG>{}); break;
        case ST_INT: run(std::integral_constant<int, ST_INT>{}); break;
        default: run(std::integral_constant<int, ST_BYTE>{}); break;
        }
    } else {
        char buf[EXP_STRLEN];
        bool texts = false;  // a value with text has been stored
        for (int j = line.first; j <= line.last; j++) {
            pollsteps(1);
            if (!selobs(j)) {
                setmissing(j);
                continue;
            }
            sxeq(wepgm, j, buf);
            int len = static_cast<int>(std::strlen(buf));
            if (len == 0) gencnt++;
            if (gen_autostr && len > typlist[v - 1]) {
                // Until a text is stored every cell set so far holds "": the wider variable then
                // takes no copy of the old cells, only "" again where they were set.
                const bool copy = byvar || texts;
                rc = doupstr(v, len, copy ? nobs : 0);
                if (rc > 0) return rc;
                if (!copy) {
                    for (int k = 1; k < j; k++) putcell(v, k, "", 0);
                    for (int k = line.last + 1; k <= nobs; k++) putcell(v, k, "", 0);
                }
            }
            putcell(v, j, buf, len);
            if (len) texts = true;
        }
    }
    if (stopflag) return stopflag;
    i_nvar = nvar;
    if (byvar) {
        if (!lastby) return 0;
        bynvaronexit = nvar;
    }
    if (show) missmsg(gencnt, 1);
    return 0;
}

// ---- replace -------------------------------------------------------------------------------

static int cntrc = 0;  // real changes
static int cntm = 0;   // changes to missing
static int cntt = 0;   // values truncated because of the storage type
static int cntcm = 0;  // values changed to missing because of the storage type

// A promotion of the variable replace stores into, made whole: a Break waits for the end of the
// command (the loop goes on after it, as after any observation) instead of cutting the copy
// into the wider type short, which would read as no room to promote.
template <class Promote>
static int promoted(Promote promote) {
    const int was = setbreak(0);
    const int r = promote();
    setbreak(was);
    return r;
}

// Under by, what replace keeps of its variable from the first group on (bykeptdf, genloop.h).
static std::shared_ptr<bykeptdf> bykept;  // the run's, while the groups of replace run under by

static const resetter reset_here({gen_explicit, gen_autostr, gencnt, cntrc, cntm, cntt, cntcm, bykept});

// What replace keeps of variable v under by (bykeptdf), or null when the memory is not there.
static std::shared_ptr<bykeptdf> keepforby(int v) {
    auto k = std::make_shared<bykeptdf>();
    k->name = varlist[v - 1];
    k->type = typlist[v - 1];
    k->width = static_cast<size_t>(bytlenc(k->type));
    k->held = nobs;
    k->area = takespare(k->width * static_cast<size_t>(nobs));
    if (!k->cells()) return nullptr;
    k->asrun = k->type == ST_DOUBLE || k->type == ST_FLOAT;
    if (!k->asrun) {
        getcells(v, 1, nobs, k->cells());
        k->runs.emplace_back(1, nobs);
    }
    for (int i = 0;; i++) {
        k->sorted.push_back(srtlist[i]);
        if (!srtlist[i]) break;
    }
    byonfailure([k] {
        bykept.reset();
        const int var = sysfindvar(k->name.c_str());
        if (!var || nobs != k->held) return;
        if (typlist[var - 1] != k->type) {
            // Taken back whole: a pending Break does not cut the change short.
            const int was = setbreak(0);
            const int rc = change_vartype(var, k->type, nobs);
            setbreak(was);
            if (rc) return;
        }
        for (const auto& [first, last] : k->runs)
            putcells(var, first, last, k->cells() + static_cast<size_t>(first - 1) * k->width);
        for (size_t i = 0; i < k->sorted.size(); i++) srtlist[i] = k->sorted[i];
    });
    return k;
}

int replace() {
    cmdline line;
    int rc = genrep_parse(0, 1, &line);
    if (rc) return rc;
    if (line.nvars != 1) return error(RC_TOOMANYVARS);
    if (byvar) resetopt();
    bool promote = findopt("promote", 1, vernum >= 320 ? 1 : 0) != 0;
    if ((rc = chkopt())) return rc;
    int v = line.var(0);
    bool isstr = is_strtype(typlist[v - 1]);
    if (isstr != (wepgm->restype == 1)) return error(RC_TYPEMISMATCH);
    if (byvar <= 1) cntrc = cntm = cntt = cntcm = 0;
    if (byvar == 1 && !(bykept = keepforby(v))) return error(RC_NOMEM);
    bykeptdf* const keeping = byvar ? bykept.get() : nullptr;
    int oldtype = typlist[v - 1];
    int finalrc = 0;
    bool show = shown();
    int changes = cntrc;
    if (isstr) {
        char now[EXP_STRLEN], old[EXP_STRLEN], cell[EXP_STRLEN + 1];
        for (int j = line.first; j <= line.last; j++) {
            pollsteps(1);
            if (!selobs(j)) continue;
            sxeq(wepgm, j, now);
            skorvi_data(v, j, old);
            if (std::strcmp(now, old) == 0) continue;
            int len = static_cast<int>(std::strlen(now));
            if (promote && len > typlist[v - 1]) {
                int r = promoted([&] { return doupstr(v, len, nobs); });
                if (r > 0) {
                    promote = false;
                    finalrc = 903;
                } else if (r < 0) {
                    promote = false;
                }
            }
            int width = typlist[v - 1];
            padded(cell, now, width);
            sstore(v, j, cell);
            if (len > width) cntt++;
            cntrc++;
        }
    } else if (typlist[v - 1] == ST_DOUBLE || typlist[v - 1] == ST_FLOAT) {
        // Floating types never change type.
        auto run = [&](auto type) {
            constexpr int T = decltype(type)::value;
            const double mv = misval;
            int changed = 0, tomissing = 0;
            numloop(
                line, v, bytakenext,
                [&](const int*, const i32* rows, const double* vals, int m) {
                    putchanges<T>(placeof(v), rows, vals, m, mv, &changed, &tomissing);
                },
                [](int) {},
                [&](const int* obs, const i32* rows, int n) {
                    if (keeping) keeping->keeprun(v, obs, rows, n);
                });
            cntrc += changed;
            if (show) cntm += tomissing;
        };
        if (typlist[v - 1] == ST_DOUBLE)
            run(std::integral_constant<int, ST_DOUBLE>{});
        else
            run(std::integral_constant<int, ST_FLOAT>{});
    } else {
        // Integer types, which a value may promote to a wider type in the middle of the loop.
        auto apply = [&](int j, double x) {
            int t = typlist[v - 1];
            if (t == ST_DOUBLE || t == ST_FLOAT) {
                char* cellp = dtaptr(v, j);
                double old = cell_get(t, cellp);
                if (t == ST_DOUBLE && x == old) return;
                cell_put(t, cellp, x);
                // A float compares what it holds after the store with what it held before.
                double now = t == ST_FLOAT ? cell_get(t, cellp) : x;
                if (now == old) return;
                cntrc++;
                if (show && now >= misval) cntm++;
                return;
            }
            double old = dorir_data(v, j);
            if (x == old) return;
            store(v, j, x);
            if (promote) {
                int nt;
                int r = promoted([&] { return doupnum(v, &nt, x); });
                if (r) {
                    promote = false;
                    finalrc = 903;
                } else if (nt != t) {
                    store(v, j, x);
                    t = nt;
                }
            }
            if (x >= misval) cntm++;
            cntrc++;
            if (chkint(t)) {
                double back = dorir_data(v, j);
                if (back != x) {
                    if (back >= misval) {
                        cntcm++;
                        cntm++;
                    } else {
                        cntt++;
                    }
                }
            }
        };
        // A promotion that fails ends the command with its group: one group at a time.
        numloop(
            line, v, nullptr,
            [&](const int* obs, const i32*, const double* vals, int m) {
                for (int k = 0; k < m; k++) apply(obs[k], vals[k]);
            },
            [](int) {}, [](const int*, const i32*, int) {});
    }
    // The run's last group is done: what it kept goes.
    if (byvar && lastby) bykept.reset();
    if (cntrc != changes) {
        s_updata(v);
        chksort(&v, 1);
    }
    if (show && (!byvar || lastby)) {
        if (typlist[v - 1] != oldtype) tmsg(varlist[v - 1], oldtype, typlist[v - 1]);
        countof(cntrc, "real change");
        spout21("made");
        if (cntm) {
            char b[64];
            std::snprintf(b, sizeof b, ", %d to missing", cntm);
            spout21(b);
        }
        lineends();
        if (cntt) {
            nvalues(cntt);
            spout21("truncated because of storage type");
            lineends();
        }
        if (cntcm) {
            nvalues(cntcm);
            spout21("changed to missing because of storage type");
            lineends();
        }
    }
    if (finalrc > 0) return error(finalrc);
    return runprog ? stopflag : 0;
}

}  // namespace dorir
