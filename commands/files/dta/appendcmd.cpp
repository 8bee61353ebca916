// The append command: the using rows added as new observations, a block of rows at a time through
// the plan of their cells; the reader of the using dataset is append's and merge's service
// (engine/files/dta/usingrd.cpp).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/guards.h"
#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/memory.h"
#include "engine/data/objnames.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/expr/matchfcn.h"
#include "engine/files/dta/dta.h"
#include "engine/files/dta/usingrd.h"
#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/base/guards.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/base/version.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// What addobs does to the cells of one observation, made once for every using row of a file of
// release 112 or later (whose values change no master type as they are stored). Each master
// variable of the command's start first takes its missing value (its bytes, template[dst..),
// copied for the runs of such cells), then each taken using variable, in file order, is stored
// into the cell it feeds: the same conversions as cpyiju, with the value of a double copied as
// canondbl leaves it (cell_double and store of a double both do no more).
struct cellopdf {
    enum kind : u8 {
        DOUBLES,  // count doubles into doubles, each as canondbl leaves it
        NUMBER,   // a number of using type ut stored into master type mt (cell_double, cell_store)
        TEXT,     // a string of width ut into a string of width mt (as safe_sstore of stomd)
        BLANK,    // a number into a string: the empty string
        MISSING,  // a string into a number: missing, the bytes of template[dst..dst + width)
        FILL,     // the missing values of the master's own variables: count bytes of template
    };
    kind k;
    int src = 0;    // offset in the using row
    int dst = 0;    // offset in the master row
    int count = 0;  // doubles of DOUBLES, bytes of FILL
    int ut = 0, mt = 0;
};

struct rowplandf {
    std::vector<cellopdf> ops;
    std::vector<char> tmpl;  // a master row holding the missing value of every master variable
    bool inplace = false;    // the using row is the master row: read straight into the rows
};

rowplandf rowplan(const mfiledf* m) {
    rowplandf p;
    const int w = bytlen(1, nvar);
    p.tmpl.assign(static_cast<size_t>(w) + 8, 0);
    std::vector<bool> filled(static_cast<size_t>(w), false);
    std::vector<bool> numfed(static_cast<size_t>(nvar) + 1, false);
    for (int u = 0; u < m->nuvar; u++) {
        const int v = m->feeds[static_cast<size_t>(u)];
        if (v && !is_strtype(typlist[v - 1]) && !is_strtype(m->utypes[static_cast<size_t>(u)])) numfed[static_cast<size_t>(v)] = true;
    }
    for (int v = 1; v <= nvar; v++) {
        const int t = typlist[v - 1];
        char* at = p.tmpl.data() + mapi[v - 1];
        if (is_strtype(t))
            std::memset(at, 0, static_cast<size_t>(t));
        else
            cell_store(at, t, misval);
        // a number the using data overwrite whole needs no missing value first
        if (v > m->morig_nvar || numfed[static_cast<size_t>(v)]) continue;
        for (int b = 0; b < bytlenc(t); b++) filled[static_cast<size_t>(mapi[v - 1] + b)] = true;
    }
    for (int b = 0; b < w;) {
        if (!filled[static_cast<size_t>(b)]) {
            b++;
            continue;
        }
        int e = b;
        while (e < w && filled[static_cast<size_t>(e)]) e++;
        p.ops.push_back({cellopdf::FILL, 0, b, e - b});
        b = e;
    }
    bool same = p.ops.empty() && !m->r.swap && m->width == w;
    for (int u = 0; u < m->nuvar; u++) {
        const int v = m->feeds[static_cast<size_t>(u)];
        if (!v) {
            same = false;
            continue;
        }
        const int ut = m->utypes[static_cast<size_t>(u)], mt = typlist[v - 1];
        const int src = m->offs[static_cast<size_t>(u)], dst = mapi[v - 1];
        same = same && ut == mt && !is_strtype(mt) && src == dst;
        if (is_strtype(mt)) {
            p.ops.push_back({is_strtype(ut) ? cellopdf::TEXT : cellopdf::BLANK, src, dst, 0, ut, mt});
        } else if (is_strtype(ut)) {
            p.ops.push_back({cellopdf::MISSING, src, dst, 0, ut, mt});
        } else if (ut == ST_DOUBLE && mt == ST_DOUBLE) {
            cellopdf* last = p.ops.empty() ? nullptr : &p.ops.back();
            if (last && last->k == cellopdf::DOUBLES && last->src + 8 * last->count == src && last->dst + 8 * last->count == dst)
                last->count++;
            else
                p.ops.push_back({cellopdf::DOUBLES, src, dst, 1, ut, mt});
        } else {
            p.ops.push_back({cellopdf::NUMBER, src, dst, 0, ut, mt});
        }
    }
    // each master variable fed, at its offset in the using row, by a number of its own type
    p.inplace = same;
    return p;
}

// One observation's cells at row from the using row src (which may be row itself when
// the plan is in place).
void applyplan(const rowplandf& p, const char* src, char* row) {
    for (const cellopdf& o : p.ops) {
        char* d = row + o.dst;
        const char* s = src + o.src;
        switch (o.k) {
        case cellopdf::DOUBLES:
            for (int i = 0; i < o.count; i++) {
                double x;
                std::memcpy(&x, s + 8 * i, 8);
                x = canondbl(x);
                std::memcpy(d + 8 * i, &x, 8);
            }
            break;
        case cellopdf::NUMBER: cell_store(d, o.mt, cell_double(s, o.ut)); break;
        case cellopdf::TEXT: {
            const size_t len = strnlen(s, static_cast<size_t>(o.ut));
            const size_t n = std::min(len + 1, static_cast<size_t>(o.mt));
            std::memmove(d, s, std::min(len, n));
            if (n > len) d[len] = 0;
            break;
        }
        case cellopdf::BLANK: *d = 0; break;
        case cellopdf::MISSING: std::memcpy(d, p.tmpl.data() + o.dst, static_cast<size_t>(bytlenc(o.mt))); break;
        case cellopdf::FILL: std::memcpy(d, p.tmpl.data() + o.dst, static_cast<size_t>(o.count)); break;
        }
    }
}

// The doubles of the cells at p[0..n) as canondbl leaves them, in place: those it leaves alone
// (every ordinary number, nearly all in practice) are looked at a run at a time and not
// written again.
void canondoubles(char* p, size_t n) {
    constexpr size_t RUN = 64;
    const double top = misval, bottom = min_realdouble;
#if defined(__SSE2__)
    // four doubles a step, two to a comparison: a lane stays all ones while its doubles are
    // ordinary numbers
    const __m128d tops = _mm_set1_pd(top), bottoms = _mm_set1_pd(bottom);
    const __m128d ones = _mm_castsi128_pd(_mm_set1_epi32(-1));
#endif
    for (size_t i = 0; i < n; i += RUN) {
        const size_t e = std::min(n, i + RUN);
        bool plain = true;
        size_t j = i;
#if defined(__SSE2__)
        __m128d a = ones, b = ones;
        for (; j + 4 <= e; j += 4) {
            const __m128d x = _mm_loadu_pd(reinterpret_cast<const double*>(p + 8 * j));
            const __m128d y = _mm_loadu_pd(reinterpret_cast<const double*>(p + 8 * j + 16));
            a = _mm_and_pd(a, _mm_and_pd(_mm_cmplt_pd(x, tops), _mm_cmpge_pd(x, bottoms)));
            b = _mm_and_pd(b, _mm_and_pd(_mm_cmplt_pd(y, tops), _mm_cmpge_pd(y, bottoms)));
        }
        plain = _mm_movemask_pd(_mm_and_pd(a, b)) == 3;
#endif
        for (; j < e; j++) {
            double x;
            std::memcpy(&x, p + 8 * j, 8);
            plain &= (x < top) & (x >= bottom);
        }
        if (plain) continue;
        for (size_t k = i; k < e; k++) {
            double x;
            std::memcpy(&x, p + 8 * k, 8);
            x = canondbl(x);
            std::memcpy(p + 8 * k, &x, 8);
        }
    }
}

// Appends the using rows as observations nobs + 1, ...; 0 or a return code (the caller sets the
// observations back). A file of the old convention goes value by value, as a value can change a
// master type as it goes; any other file a block of rows at a time through the plan of its
// cells, read straight into the rows when they are the using rows themselves.
int addrows(mfiledf* m) {
    if (m->r.hdr.release <= 111 || m->width == 0) {
        // value by value: a value of the old convention can change a master type as it goes
        for (int k = 0; k < m->nuobs; k++) {
            const char* row = nullptr;
            if (int rc = getrec(m, &row)) return rc;
            if (int rc = bump()) return rc;
            addobs(nobs, row, m);
        }
        return 0;
    }
    const rowplandf plan = rowplan(m);
    const int w = m->width;
    const int per = std::max(1, DTA_ROWBLOCK / w);  // rows a read
    if (static_cast<i64>(nobs) + m->nuobs + 1 > maxobs)
        if (int rc = repartobs(static_cast<int>(static_cast<i64>(nobs) + m->nuobs + 1 - maxobs))) return error(rc);
    std::vector<char> block;
    if (!plan.inplace || !dta_rowsinline(nobs + 1, m->nuobs, w)) block.resize(static_cast<size_t>(per) * static_cast<size_t>(w));
    // rows of doubles alone, read into their place: the cells of a read are one run of doubles
    const bool doubles = block.empty() && !m->r.swap && plan.ops.size() == 1 &&
                         plan.ops[0].k == cellopdf::DOUBLES && 8 * plan.ops[0].count == w;
    // Rows read into their place take their pages from the system a stretch ahead of the reads,
    // one call a stretch, rather than a fault at a time inside the reads.
    constexpr size_t AHEAD = size_t{64} << 20;
    char* ready = block.empty() ? obsrow(nobs + 1) : nullptr;
    char* const end = ready ? ready + static_cast<size_t>(m->nuobs) * static_cast<size_t>(w) : nullptr;
    for (int done = 0; done < m->nuobs;) {
        const int take = std::min(per, m->nuobs - done);
        char* to = block.empty() ? obsrow(nobs + 1) : block.data();
        if (ready && to + static_cast<size_t>(take) * static_cast<size_t>(w) > ready) {
            const size_t stretch = std::min(AHEAD, static_cast<size_t>(end - ready));
            populatepages(ready, stretch);
            ready += stretch;
        }
        if (int rc = dta_read(&m->r, to, static_cast<i64>(take) * w)) return rc;
        if (doubles) {
            canondoubles(to, static_cast<size_t>(take) * static_cast<size_t>(w) / 8);
            nobs += take;
            done += take;
            continue;
        }
        for (int b = 0; b < take; b++) {
            char* src = to + static_cast<size_t>(b) * static_cast<size_t>(w);
            if (m->r.swap) dta_swaprow(src, m->utypes.data(), m->nuvar);
            applyplan(plan, src, block.empty() ? src : obsrow(nobs + 1 + b));
        }
        nobs += take;
        done += take;
    }
    m->consumed = m->nuobs;
    return 0;
}

}  // namespace

// append using filename [, nolabel nonotes keep(varlist)]
int append() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &line)) return rc;
    const int label = findopt("label", 1, 1);
    const int notes = findopt("notes", 4, 1);
    std::string keepbuf(static_cast<size_t>(macrolen) + 1, '\0');
    findargn("keep", 4, keepbuf.data(), macrolen, macrolen);
    const std::string keeplist = keepbuf.c_str();
    if (int rc = chkopt()) return rc;
    if (nvar == 0) return error(RC_NODATA);
    dflttype("dta");
    mfiledf m;
    if (int rc = dta_open(&m.r, filesp)) return rc;
    m.keep = true;
    m.notes = notes != 0;
    mastersavedf saved;
    savemaster(&saved);
    m.saves = &saved.cols;
    const int orig = nobs;
    int rc = mersetup(&m, keeplist, {});
    if (!rc) rc = addrows(&m);
    if (!rc) {
        fixesvar(orig + 1);
        if (m.r.hdr.release <= 111) rc = fix_old_vartypes();
    }
    return mer_finish(&m, &saved, rc, label, notes);
}

}  // namespace dorir
