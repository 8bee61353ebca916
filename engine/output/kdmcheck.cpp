// The integrity check of a zazi stream and of the line record it builds (engine/output/kdmcheck.h).
#include "engine/output/kdmcheck.h"

#include <string>

#include "engine/output/kdm.h"

namespace dorir {

namespace {

std::string num(long x) { return std::to_string(x); }

// The counters and modes of the stream.
std::string check_state(const kdmdf* k) {
    if (k->mode < 0 || k->mode > KDM_K6) return "mode " + num(k->mode);
    if (k->mode != 0 && (k->llen < 40 || k->llen > 255)) return "line width " + num(k->llen);
    if (k->senddepth < 0) return "send depth " + num(k->senddepth);
    if (k->pendlen < 0 || k->pendlen > static_cast<int>(sizeof k->pend)) return "held text of " + num(k->pendlen) + " bytes";
    if (k->wordlen < 0 || k->wordlen > static_cast<int>(sizeof k->word)) return "pending word of " + num(k->wordlen) + " bytes";
    for (const logstakdf* s : {&k->inlog, &k->outlog})
        if (s->count < 0 || s->count > 5) return num(s->count) + " log files in one set";
    for (const logbufdf* b : {k->inlbuf, k->outlbuf})
        if (b && (b->length < 0 || b->length > static_cast<int>(sizeof b->data))) return "a log buffer holding " + num(b->length) + " bytes";
    return {};
}

// The record of the current line: every part inside its buffer, the pieces in order, its width
// as counted.
std::string check_line(const kdmdf* k) {
    if (k->len < 0 || k->len >= static_cast<int>(sizeof k->text)) return "line of " + num(k->len) + " characters";
    const int n = k->pieces[0];
    if (2 * n + 3 >= static_cast<int>(sizeof k->pieces)) return num(n + 1) + " pieces";
    if (k->pieces[1] != 0) return "first piece starting at column " + num(k->pieces[1]);
    for (int i = 1; i <= n; i++) {
        const int start = k->pieces[1 + 2 * i], before = k->pieces[2 * i - 1];
        if (start < before || start > k->len)
            return "piece " + num(i + 1) + " starting at column " + num(start) + " (previous " + num(before) + ", line " + num(k->len) + ")";
    }
    // The width kept as the line grows is the width of what it holds.
    if (const int cols = tpl_textcols(k->pieces, k->text, k->len); k->cols != cols)
        return "line of " + num(cols) + " columns counted as " + num(k->cols);
    if (!k->tagend || k->tagend < k->tags || k->tagend >= k->tags + sizeof k->tags) return "tag list end outside its buffer";
    if (*k->tagend != 0) return "tag list not ended";
    if (k->lnkstate < 1 || k->lnkstate > 3) return "link state " + num(k->lnkstate);
    if (!k->lnkend || k->lnkend < k->links + 1 || k->lnkend + 2 > k->links + sizeof k->links) return "link area end outside its buffer";
    if (k->lnkcur && (k->lnkcur < k->links || k->lnkcur >= k->lnkend)) return "open link outside the link area";
    const long total = 10 + (k->lnkend - k->links + 2) + (k->tagend - k->tags + 1) + (2 * n + 4) + k->len + 1;
    if (total > TPL_MAX) return "packaged line of " + num(total) + " bytes";
    return {};
}

}  // namespace

std::string kdm_check(const kdmdf* kdm) {
    if (!kdm) return {};
    std::string what = check_state(kdm);
    if (what.empty() && kdm->mode != 0) what = check_line(kdm);
    return what.empty() ? what : "kdm_check: " + what;
}

}  // namespace dorir
