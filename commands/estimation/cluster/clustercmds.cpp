// The internal cluster commands, which the user-facing cluster programs call:
//   _cluster [varlist] [if] [in], measure { kmeans(#) ... | single [forcelinkclus] ... |
//            complete | average | median | waverage | centroid | wards ... |
//            computemeasures compare(#) generate(name) [propvars propcompares] }
//   _clustermat [if] [in], dmatrix(name) method idvar() ordvar() hgtvar() phtvar()
// They parse, read the measure and the method, and hand over to one worker (cluster.h); the
// new variables stay only when the worker succeeds.
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/estimation/cluster/cluster.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

// The first of the linkage words given, in table order from complete on; 0 when none.
static int cls_method(bool withsingle) {
    static constexpr struct {
        const char* word;
        int min;
        int code;
    } words[] = {{"single", 6, LK_SINGLE},     {"complete", 8, LK_COMPLETE}, {"average", 7, LK_AVERAGE},
                 {"median", 6, LK_MEDIAN},     {"waverage", 8, LK_WAVERAGE}, {"centroid", 8, LK_CENTROID},
                 {"wards", 5, LK_WARDS}};
    for (const auto& w : words) {
        if (w.code == LK_SINGLE && !withsingle) continue;
        if (findopt(w.word, w.min, 0) == 1) return w.code;
    }
    return 0;
}

int clusterus() {
    cmdline line;
    if (int rc = parse(parsespec{.opable = 0}, &line)) return rc;
    if (int rc = numvarlist()) return rc;
    if (int rc = pollbreak()) return rc;
    int measure = 0;
    double arg = 0;
    u8 dissim = 1;
    if (int rc = prsedist(&measure, &arg, 1, &line, &dissim)) return rc;
    if (int k = findopta("kmeans", 6, 0)) {
        if (int rc = kmeans(line, k, measure, arg)) return rc;
        return stopflag;
    }
    int rc = 0;
    if (findopt("single", 6, 0) == 1) {
        rc = findopt("forcelinkclus", 13, 0) == 1 ? linkclus(line, measure, LK_SINGLE, nullptr, arg) : singclus(line, measure, arg);
    } else if (int method = cls_method(false)) {
        rc = linkclus(line, measure, method, nullptr, arg);
    } else if (findopt("computemeasures", 11, 0) == 1) {
        const int obs = findopta("compare", 7, 0);
        std::string gen;
        cls_nameopt("generate", 3, &gen);
        if (obs == 0 || gen.empty()) return error(RC_SYNTAX);
        const int propvars = findopt("propvars", 5, 0), propcompares = findopt("propcompares", 5, 0);
        if ((rc = chkopt())) return rc;
        if (obs < 1 || obs > nobs) return errret("compare() must be an observation number from 1 to _N\n", 198);
        if ((rc = addvar(gen.c_str(), ST_DOUBLE))) return rc;
        const int v = nvar;
        if ((rc = compmeas(line, v, obs, measure, propcompares, propvars, arg))) return rc;
        i_nvar = v;
        bumpupdata();
    } else {
        return errret("missing a valid cluster method option\n", 198);
    }
    return rc ? rc : stopflag;
}

int clustermatus() {
    cmdline line;
    if (int rc = parse(parsespec{.vable = 3, .opable = 0}, &line)) return rc;
    if (int rc = pollbreak()) return rc;
    std::string mat;
    cls_nameopt("dmatrix", 4, &mat);
    if (mat.empty()) return error(RC_SYNTAX);
    const int method = cls_method(true);
    if (!method) return errret("missing a valid clustermat method option\n", 198);
    if (int rc = linkclus(line, 0, method, mat.c_str(), 0)) return rc;
    return stopflag;
}

}  // namespace dorir
