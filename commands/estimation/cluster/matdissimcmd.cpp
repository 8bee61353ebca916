// matrix dissimilarity: the symmetric matrix of one measure between every pair of observations
// (the default) or of variables, stored as a user matrix named after the rows it compares.
//   matrix dissimilarity matname = [varlist] [if] [in] [, variables observations names(var)
//          allbinary proportions dissim(standard|oneminus) s2d(...) measure]
// The matrix is built as "<mat1>" and moved onto matname only at the end, so a failure leaves an
// earlier matrix of that name as it was.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/matrix/matrixsubs.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/estimation/cluster/cluster.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

// Reads dissim() or s2d(): 0 none, 1 oneminus, 2 standard, -1 an argument that is neither.
// Every argument given is judged, also one of several words or of 33 characters or more and
// empty parentheses: taking those for no transform would hand back similarities to a user who
// asked for dissimilarities, without a word.
static int md_transform(const char* opt, int minabbrev) {
    std::vector<char> buf(static_cast<size_t>(macrolen) + 1);
    findargn(opt, minabbrev, buf.data(), static_cast<int>(buf.size()), macrolen);
    const std::string a = buf.data();
    if (a.empty()) return lastio ? -1 : 0;
    if (a.size() < 33 && a.find(' ') == std::string::npos) {
        if (cmdcmp(a.c_str(), "standard", 2)) return 2;
        if (a == "oneminus") return 1;
    }
    return -1;
}

// A names() value as a stripe name: its first 32 characters, blanks as "_", "." as "," and ":"
// as ";".
static std::string md_fixname(const char* text) {
    std::string s(text, std::min<size_t>(std::strlen(text), 32));
    for (char& ch : s) {
        if (ch == ' ') ch = '_';
        else if (ch == '.') ch = ',';
        else if (ch == ':') ch = ';';
    }
    return s;
}

// The refusals of the transform options, written at the output level in force.
static int md_refuse(const char* text) {
    spout21(text);
    return RC_SYNTAX;
}

static bool md_missing(int var, int obs) { return dorir_data(var, obs) >= misval; }

int matdissim() {
    gettok(prsestd);
    const std::string target = token;
    if (int rc = chkname(target.c_str(), 1)) return rc;
    if (int rc = chkreserved(target.c_str())) return rc;
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(RC_SYNTAX);
    cmdline line;
    {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        if (int rc = parse(parsespec{.vable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL}, &line)) return rc;
    }
    // The measures read every value as a number: a string variable is refused by name here,
    // where its values would otherwise all count as missing and empty the sample ("no
    // observations") or the list of variables.
    if (int rc = numvarlist()) return rc;
    dynmattype = DM_MATRIX;
    const int vars = findopt("variables", 3, 0) == 1;
    if (vars && findopt("observations", 3, 0) == 1) return error(RC_SYNTAX);
    dissimdf d;
    d.obsmode = !vars;
    int namevar = 0;
    if (d.obsmode && findvlist("names", 4, &namevar, 1) != 1) namevar = 0;
    const bool allbinary = findopt("allbinary", 4, 0) == 1;
    d.prop = !allbinary && findopt("proportions", 4, 0) == 1;
    int transform = md_transform("dissim", 6);
    if (transform < 0) return md_refuse("invalid dissim() argument\n");
    const int s2d = md_transform("s2d", 3);
    if (s2d != 0 && transform != 0) return md_refuse("dissim() and s2d() may not be specified together\n");
    if (s2d < 0) return md_refuse("invalid s2d() argument\n");
    if (s2d) transform = s2d;
    u8 isdissim = 1;
    if (int rc = prsedist(&d.code, &d.param, 0, d.obsmode ? &line : nullptr, &isdissim)) return rc;
    if (allbinary && d.code == MS_GOWER) return errret("allbinary not allowed with Gower\n", RC_SYNTAX);
    if (d.prop && d.code == MS_GOWER) return errret("proportions not allowed with Gower\n", RC_SYNTAX);
    if (isdissim) transform = 0;
    if (int rc = chkopt()) return rc;
    if (namevar) {
        const int t = typlist[namevar - 1];
        if (!is_strtype(t)) return errret("only string variables allowed in name()\n", RC_DATANOTTRUE);
        if (t > 32) return errret("strings too long in name() variable\n", RC_DATANOTTRUE);
    }
    std::vector<int> list(varlist_vr, varlist_vr + lnvar);
    const bool gower = d.code == MS_GOWER;
    if (d.obsmode) {
        if (list.empty()) return error(RC_TOOFEWVARS);
    } else {
        if (list.size() < 2) return error(RC_TOOFEWVARS);
        if (static_cast<int>(list.size()) > matsize - 1) return error(RC_MATSIZE);
        if (!gower)
            for (size_t k = list.size(); k-- > 0;) {
                for (int j = nobs1; j <= nobs2; j++)
                    if (selobs(j) && md_missing(list[k], j)) {
                        list.erase(list.begin() + static_cast<long>(k));
                        break;
                    }
                if (int rc = pollbreak()) return rc;
            }
        if (list.size() <= 1) return error(RC_TOOFEWVARS);
    }
    std::vector<int> sample;
    for (int j = nobs1; j <= nobs2; j++) {
        if (!selobs(j)) continue;
        bool join = true;
        if (d.obsmode && !gower)
            for (int v : list) join = join && !md_missing(v, j);
        if (join) sample.push_back(j);
        if (int rc = pollbreak()) return rc;
    }
    const int n = static_cast<int>(sample.size()), p = static_cast<int>(list.size());
    if (n == 0) return cls_noobs();
    if (d.obsmode && n < 2) return error(RC_INSUFFOBS);
    if (d.obsmode && n > matsize - 1) return error(RC_MATSIZE);
    if (d.prop || allbinary)
        for (int j : sample) {
            for (int v : list) {
                const double x = dorir_data(v, j);
                if (d.prop && !(x >= 0 && x <= 1)) return errret("values must be between 0 and 1 inclusive\n", RC_DATANOTTRUE);
                if (allbinary && x != 0 && x != 1) return errret("values must be 0 or 1\n", RC_DATANOTTRUE);
            }
            if (int rc = pollbreak()) return rc;
        }
    // The items' values: one row per observation, or one row per variable.
    d.N = d.obsmode ? n : p;
    d.len = d.obsmode ? p : n;
    d.V.resize(static_cast<size_t>(n) * static_cast<size_t>(p));
    for (int k = 0; k < p; k++)
        for (int i = 0; i < n; i++) {
            const double x = dorir_data(list[static_cast<size_t>(k)], sample[static_cast<size_t>(i)]);
            d.V[d.obsmode ? static_cast<size_t>(i) * p + k : static_cast<size_t>(k) * n + i] = x;
        }
    // The kernels write straight into "<mat1>", which the matrix command drops when this
    // fails.
    killusermat(mattemp);
    matdf h;
    if (!matdcl(&h, mattemp, MAT_SYMMETRIC, d.N, d.N)) return RC_STOREMEM;
    if (int rc = builddis(d, h.data, transform == 1, transform == 2)) return rc;
    std::vector<std::string> names;
    char buf[245];
    for (int i = 0; i < d.N; i++) {
        if (!d.obsmode) names.emplace_back(var_name(list[static_cast<size_t>(i)]));
        else if (namevar) names.push_back(md_fixname(skorvi_data(namevar, sample[static_cast<size_t>(i)], buf)));
        else names.push_back("obs" + std::to_string(sample[static_cast<size_t>(i)]));
    }
    for (int cols = 0; cols <= 1; cols++) {
        mstripedf* s = declare_mstripe(mattemp, DM_MATRIX, cols, d.N);
        if (!s) return RC_STOREMEM;
        for (int i = 0; i < d.N; i++) put_simple_mstripe(s, i, "", "", names[static_cast<size_t>(i)].c_str());
    }
    mtxfix(target.c_str(), mattemp);
    return pollbreak();
}

}  // namespace dorir
