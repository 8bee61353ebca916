// Paragraph mode: filling words into lines between the indents and the right margin.
#include <cstring>

#include "engine/output/kdm.h"

namespace dorir {

void para_reset(kdmdf* kdm) {
    kdm->wordlen = 0;
    kdm->wordstat = 1;
    kdm->nblanks = 2;
    kdm->blankattr = kdm->attr;
    kdm->lastnl = 0;
    kdm->plineno = 0;
    kdm->pblankend = 1;
    kdm->savedllen = kdm->llen;
    kdm->wordlink = 0;
}

// Places one complete word, preceded by one blank unless the line is still empty.
static void place_word(kdmdf* kdm, const char* w, int n) {
    if (n <= 0) return;
    if (!kdm->empty) {
        if (kdm->len + 1 + n > kdm->llen) {
            dispatchline(kdm);
            initline(kdm, 0);
        } else {
            addchars_u_short(kdm, " ", 1);
        }
    }
    addchars_u_long(kdm, w, w + n);
}

void addchars_para(kdmdf* kdm, const char* start, const char* end) {
    const char* p = start;
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\n')) p++;
        const char* w = p;
        while (p < end && *p != ' ' && *p != '\n') p++;
        place_word(kdm, w, static_cast<int>(p - w));
    }
}

void flush_pwbuf1(kdmdf* kdm, int) {
    kdm->wordstat = 2;
    kdm->nblanks = 0;
}

void flush_para(kdmdf* kdm) {
    if (kdm->pendlen > 0) kdmsend_i(kdm, "\n", 1);
    if (!kdm->empty) dispatchline(kdm);
    if (kdm->pblankend) {
        kdm->indent1 = 0;
        kdm->indent2 = 0;
        initline(kdm, 0);
        dispatchline(kdm);
    }
    kdm->llen = kdm->savedllen;
}

void kdmsend_k6(kdmdf* kdm, const char* text, int n) { kdmsend_asis(kdm, text, n); }

}  // namespace dorir
