// Buffered output files of the text writers.
#include "engine/files/text/textwrite.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"

namespace dorir {

namespace {

constexpr size_t TXT_FLUSH = 1 << 16;  // bytes gathered before a write

void flush(txtoutdf* o) {
    if (o->pending.empty() || o->failed) {
        o->pending.clear();
        return;
    }
    long n = dorir_write(o->f.fd, o->pending.data(), o->pending.size());
    if (n != static_cast<long>(o->pending.size())) o->failed = true;
    o->pending.clear();
}

}  // namespace

int txt_open(txtoutdf* o, const char* name, int flags) {
    o->pending.clear();
    o->failed = false;
    return kv_create(&o->f, name, flags);
}

void txt_put(txtoutdf* o, std::string_view s) {
    o->pending.append(s);
    if (o->pending.size() >= TXT_FLUSH) flush(o);
}

int txt_close(txtoutdf* o, int writerc) {
    flush(o);
    if (o->failed) {
        kv_discard(&o->f);
        return fierr(writerc, o->f.target.c_str());
    }
    return kv_commit(&o->f);
}

void txt_discard(txtoutdf* o) {
    o->pending.clear();
    kv_discard(&o->f);
}

std::vector<void*> txt_labelsets(bool labels) {
    std::vector<void*> sets(static_cast<size_t>(lnvar), nullptr);
    if (!labels) return sets;
    for (int k = 0; k < lnvar; k++) {
        const int v = varlist_vr[k];
        if (is_numtype(typlist[v - 1]) && lbllist[v - 1][0]) sets[static_cast<size_t>(k)] = vlfind(lbllist[v - 1]);
    }
    return sets;
}

int txt_gwidth(const char* pfmt) {
    if (pfmt[0] != '%') return 0;
    int w = 0, i = 1;
    while (pfmt[i] >= '0' && pfmt[i] <= '9') w = w * 10 + (pfmt[i++] - '0');
    return std::strcmp(pfmt + i, ".0g") == 0 && w >= 4 && w <= 26 ? w : 0;
}

bool txt_fastint(int w, double x, std::string* out) {
    static const double limits[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const int digits = w < 4 ? 0 : std::min(w - 2, 15);
    if (digits < 1 || !(std::fabs(x) < limits[digits]) || x != std::trunc(x) || (x == 0 && std::signbit(x))) return false;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(x));
    out->assign(buf, res.ptr);
    return true;
}

void txt_rtrim(std::string* s) {
    size_t n = s->find_last_not_of(' ');
    s->resize(n == std::string::npos ? 0 : n + 1);
}

}  // namespace dorir
