// Robust variance options and score variables (see robust.h): the options robust, cluster()
// and score() with the rule that probability weights imply a robust variance, the score
// variables (one, a list or a numbered family from a stub), the division of stored weighted
// scores by the weights, and the note on clustered standard errors.
#include "engine/estimation/framework/robust.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/matrix/estsvc.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

// The weight type of the first by-group: a robust fit with pweights turns the type into
// aweights for the rest of the command, and later groups start from the type as typed.
static u8 bywgttype = 0;

static const resetter reset_here({bywgttype});

int findcluster(int minabbrev) {
    int v[2] = {0, 0};
    int n = findvlist("cluster", minabbrev, v, 1);
    return n > 0 ? v[0] : 0;
}

// During a by run a variable is made in the last group only. Earlier groups get 0, which
// robustopts records as no user score, so setrobust supplies a work variable for them when the fit
// is robust.
int findscore(int minabbrev, const char* name) {
    name_t arg;
    findargname(name ? name : "score", minabbrev, arg);
    if (!arg[0] || (byvar && !lastby)) return 0;
    if (int rc = addvar(arg, ST_DOUBLE)) return -rc;
    int v = nvar;
    // Every observation starts as missing, so those the estimator never fills stay missing.
    for (int j = 1; j <= nobs; j++) store(v, j, misval);
    return v;
}

int robustopts(robustoptdf* rec, int clustermin, int robustmin, int scoremin, const char* scorename) {
    if (byvar == 1)
        bywgttype = wgttype;
    else if (byvar)
        wgttype = bywgttype;
    // Taken before the type turns into AWEIGHT below; from then on this flag is the only sign that
    // the command came with pweights.
    rec->ispweight = weclause && wgttype == PWEIGHT;
    int c = findcluster(clustermin);
    if (c < 0) return -c;
    rec->clustvar = c;
    rec->isrobust = static_cast<u8>(findopt("robust", robustmin, rec->ispweight));
    if (rec->ispweight) {
        if (rec->isrobust)
            wgttype = AWEIGHT;
        else
            return error(RC_NOROBUSTPW);
    }
    // Set after the pweight check, so cluster() does not lift that error.
    if (rec->clustvar) rec->isrobust = 1;
    if (scoremin) {
        int s = findscore(scoremin, scorename);
        if (s < 0) return -s;
        rec->scorevar = s;
        rec->userscore = s != 0;
    } else {
        rec->scorevar = 0;
        rec->userscore = 0;
    }
    return stopflag;
}

int setrobust(robustoptdf* rec, int keep) {
    if (rec->isrobust && !rec->userscore) {
        int v = addwrkvar(ST_DOUBLE, keep);
        if (v < 0) return -v;
        rec->scorevar = v;
    }
    return stopflag;
}

void resetrobust(const cmdline& line, robustdf* rec) {
    rec->touse = fastaccess1;
    rec->nindex = 0;
    rec->wvar = fastaccess2;
    // Position 0 of the list is not a regressor: a list of 3 variables gives k = 2, and with the
    // constant robust() works on a 3 x 3 block.
    rec->k = line.nvars - 1;
    rec->cons = 1;
    // The caller must set N before an unclustered robust(): with 0 its factor comes out as 0,
    // unless nofactor is set.
    rec->nsamp = 0;
    rec->kdf = 1;
    rec->mapped = rec->dfadj = rec->zerov = rec->nofactor = 0;
    rec->xfirst = 0;
}

int setsystemscore(int count) {
    for (int i = 0; i < count; i++) {
        int v = addwrkvar(ST_DOUBLE, 1);
        if (v < 0) return -v;
    }
    return 0;
}

// Reads the next token of the score text with the standard break set.
static std::string nexttoken() { return gettok(prsestd); }

int setuserscore(int count, const char* text, int firstnum) {
    std::string buf = text;
    settok(buf.data());
    std::string first = nexttoken();
    std::string second = nexttoken();
    if (second == "*") {
        if (!nexttoken().empty()) return invalid("score()");
        if (int rc = chkname(first.c_str(), 1)) return rc;
        // With firstnum 1, a 7-character stub and 9 scores end in an 8-character name, and so do 6
        // characters and 10 scores.
        if (static_cast<int>(first.size()) > (count < 10 ? 7 : 6)) return invalid("score()");
        for (int i = 0; i < count; i++) {
            char name[40];
            std::snprintf(name, sizeof name, "%s%d", first.c_str(), firstnum + i);
            if (int rc = addvar(name, ST_DOUBLE)) return rc;
        }
    } else {
        // Two tokens went into the test for a stub, so the list is read again from its start.
        settok(buf.data());
        for (int i = 0; i < count; i++) {
            std::string name = nexttoken();
            if (name.empty()) return invalid("score()");
            if (int rc = addvar(name.c_str(), ST_DOUBLE)) return rc;
        }
        if (!nexttoken().empty()) return invalid("score()");
    }
    // The work variables move behind the new variables, which stay contiguous.
    if (fastaccess2) {
        // Example with i_nvar 10, work variables 11 and 12 and two new scores at 13 and 14: moving
        // 12 to the end puts the scores at 12 and 13, then moving 11 puts them at 11 and 12. The
        // second move also shifts fastaccess2 from 14 down to 13. The scores thus begin at i_nvar
        // + 1, as the fill loop and setscorevars expect.
        mvvar(fastaccess2, nvar, 0);
        fastaccess2 = nvar;
    }
    if (fastaccess1) {
        mvvar(fastaccess1, nvar, 0);
        fastaccess1 = nvar;
        if (fastaccess2) fastaccess2--;
    }
    for (int j = 1; j <= nobs; j++) {
        // Sample observations are left for the estimator to fill; without a marker in fastaccess0
        // all of them are set to missing.
        if (j >= nobs1 && j <= nobs2 && fastaccess0 && bdata(fastaccess0, j)) continue;
        if (int rc = pollbreak()) return rc;
        for (int v = i_nvar + 1; v <= i_nvar + count; v++) store(v, j, misval);
    }
    return stopflag;
}

int setscorevars(int* first, int sys, int count, const char* text, int firstnum) {
    if (text && text[0]) {
        *first = i_nvar + 1;
        // setuserscore points the tokenizer at its own buffer, so the command's position is saved
        // here and restored even when it fails.
        tokposdf pos;
        stattok(&pos);
        int rc = setuserscore(count, text, firstnum);
        resettok(&pos);
        return rc;
    }
    if (sys) {
        *first = nvar + 1;
        return setsystemscore(count);
    }
    *first = 0;
    return 0;
}

void makescorevarsreal(int count, const char* text) {
    if (text && text[0] && (!byvar || lastby)) i_nvar += count;
}

// Belongs after robust(), which works on the weighted scores: dobs itself divides by a frequency
// weight.
int resscore(const cmdline& line, robustdf* rec) {
    if (!rec->userscore || !line.weighted) return stopflag;
    auto one = [&](int j) {
        double w = dorir_data(rec->wvar, j);
        store(rec->scorevar, j, dorir_data(rec->scorevar, j) / w);
    };
    // A clustered robust() leaves touse in index form even if it began as a marker. Old marker
    // values may remain past nindex, so the form must be tested here.
    if (rec->nindex) {
        for (int i = 1; i <= rec->nindex; i++) {
            if (int rc = pollbreak()) return rc;
            one(idata(rec->touse, i));
        }
    } else {
        for (int j = line.first; j <= line.last; j++) {
            if (int rc = pollbreak()) return rc;
            if (idata(rec->touse, j)) one(j);
        }
    }
    return stopflag;
}

void mentioncluster() {
    char prefix[250], clust[250], n[250];
    estval_use_prefix(prefix);
    estval_use_clustvar(clust);
    estval_use_N_clust(n);
    if (!clust[0]) return;
    bool rep = std::strcmp(prefix, "bootstrap") == 0 || std::strcmp(prefix, "jackknife") == 0;
    std::string head, tail = std::string(" clusters in ") + clust + ")";
    if (n[0])
        head = rep ? "(Replications based on " : "(Std. Err. adjusted for ";
    else {
        head = std::string(rep ? "(Replications based on clustering on " : "(Std. Err. adjusted for clustering on ") + clust + ")";
        tail.clear();
    }
    int len = static_cast<int>(head.size() + (n[0] ? std::strlen(n) + tail.size() : 0));
    c_outlev = LEV_TEXT;
    // For 25 clusters in id the note has 42 characters and gets 36 blanks; one of 78 or more
    // starts at the left edge.
    if (len < 78) dupblnk(78 - len);
    spout21(head.c_str());
    if (n[0]) {
        c_outlev = LEV_RESULT;
        spout21(n);
        c_outlev = LEV_TEXT;
        spout21(tail.c_str());
    }
    newline();
}

}  // namespace dorir
