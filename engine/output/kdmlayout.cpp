// Line layout: beginning lines, appending characters as pieces of equal attribute, breaking
// at the width with "> " continuation lines, newline handling of line mode, and the display
// width of zazi text measured through private streams.
#include <cstring>

#include "engine/output/kdm.h"

namespace dorir {

void initline(kdmdf* kdm, int prefix) {
    close_ctnr(kdm, 2);
    kdm->len = 0;
    kdm->pieces[0] = 0;
    kdm->pieces[1] = 0;
    kdm->pieces[2] = kdm->attr;
    if (kdm->mode == KDM_PARA && kdm->indent1 > 0 && kdm->indent1 < kdm->llen - 5) {
        kdm->pieces[2] = 2;
        std::memset(kdm->text, ' ', static_cast<size_t>(kdm->indent1));
        kdm->len = kdm->indent1;
        kdm->indent1 = kdm->indent2;
    } else if (kdm->mode == KDM_PARA) {
        kdm->indent1 = kdm->indent2;
    }
    if (prefix) addchars_u_short(kdm, "> ", 2);
    initialize_cset(kdm);
    reopen_ctnr(kdm);
    initialize_tags(kdm);
    kdm->empty = 1;
    kdm->linemode = static_cast<u8>(kdm->mode);
}

void addchars_u_short(kdmdf* kdm, const char* start, int n) {
    if (n <= 0) return;
    int last = kdm->pieces[0];
    u8& lastattr = kdm->pieces[2 + 2 * last];
    int laststart = kdm->pieces[1 + 2 * last];
    if (lastattr == kdm->attr) {
        // the last piece grows
    } else if (laststart == kdm->len) {
        lastattr = kdm->attr;
    } else {
        last++;
        kdm->pieces[0] = static_cast<u8>(last);
        kdm->pieces[1 + 2 * last] = static_cast<u8>(kdm->len);
        kdm->pieces[2 + 2 * last] = kdm->attr;
    }
    std::memcpy(kdm->text + kdm->len, start, static_cast<size_t>(n));
    kdm->len += n;
    kdm->text[kdm->len] = 0;
    kdm->empty = 0;
}

void addchars_u_long(kdmdf* kdm, const char* start, const char* end) {
    char local[256];
    if (kdm->mode == KDM_PARA && std::memchr(start, 19, static_cast<size_t>(end - start))) {
        // Hard blanks become blanks when placed; work on a copy of at most a line at a time.
        while (start < end) {
            int take = static_cast<int>(end - start);
            if (take > 255) take = 255;
            for (int i = 0; i < take; i++) local[i] = (start[i] == 19) ? ' ' : start[i];
            const char* s = local;
            const char* e = local + take;
            while (kdm->len + (e - s) > kdm->llen) {
                int fit = kdm->llen - kdm->len;
                if (fit > 0) {
                    addchars_u_short(kdm, s, fit);
                    s += fit;
                }
                dispatchline(kdm);
                initline(kdm, 1);
            }
            addchars_u_short(kdm, s, static_cast<int>(e - s));
            start += take;
        }
        return;
    }
    while (kdm->len + (end - start) > kdm->llen) {
        int fit = kdm->llen - kdm->len;
        if (fit > 0) {
            addchars_u_short(kdm, start, fit);
            start += fit;
        }
        dispatchline(kdm);
        initline(kdm, 1);
    }
    addchars_u_short(kdm, start, static_cast<int>(end - start));
}

const char* addchars(kdmdf* kdm, const char* start, const char* end) {
    if (start >= end) return end;
    if (kdm->mode == KDM_PARA) {
        addchars_para(kdm, start, end);
        return end;
    }
    const char* nl = static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
    if (!nl) {
        addchars_u_long(kdm, start, end);
        return end;
    }
    addchars_u_long(kdm, start, nl);
    if (kdm->nlbreak) {
        dispatchline(kdm);
        initline(kdm, 0);
    } else {
        kdm->nlbreak = 1;
    }
    return nl + 1;
}

void addonechar(kdmdf* kdm, char c) {
    if (kdm->mode == KDM_PARA) {
        addchars_para(kdm, &c, &c + 1);
        return;
    }
    addchars_u_long(kdm, &c, &c + 1);
}

void addcharsetchar(kdmdf* kdm, char c) {
    if (static_cast<unsigned char>(c) < 128) {
        addonechar(kdm, c);
        return;
    }
    u8 save = kdm->attr;
    kdm->attr = static_cast<u8>(kdm->attr | ATTR_CHARSET);
    addonechar(kdm, c);
    kdm->attr = save;
}

void addwidechar(kdmdf* kdm, char c) {
    u8 save = kdm->attr;
    kdm->attr = static_cast<u8>(kdm->attr | ATTR_WIDE);
    addonechar(kdm, c);
    kdm->attr = save;
}

void finishline(kdmdf* kdm) {
    if (kdm->mode == KDM_PARA) place_pending_word(kdm);
    if (!kdm->empty) dispatchline(kdm);
}

static void addrun(kdmdf* kdm, char c, int n) {
    char buf[256];
    while (n > 0) {
        int k = n > 255 ? 255 : n;
        std::memset(buf, c, static_cast<size_t>(k));
        const char* p = buf;
        while (p < buf + k) p = addchars(kdm, p, buf + k);
        n -= k;
    }
}

void kdm_addblanks(kdmdf* kdm, int n) { addrun(kdm, ' ', n); }

void kdm_adddashes(kdmdf* kdm, int n) {
    u8 save = kdm->attr;
    kdm->attr = static_cast<u8>(kdm->attr | ATTR_WIDE);
    addrun(kdm, '-', n);
    kdm->attr = save;
}

// ---- display width -------------------------------------------------------------------

static int lenevaluator(void* user, const tpldf* line, int code) {
    if (code == KDMRTN_LINE) *static_cast<int*>(user) += tpl_textlen(line);
    return 0;
}

static int lenevaluator2(void* user, const tpldf* line, int code) {
    if (code != KDMRTN_LINE) return 0;
    int n = tpl_textlen(line);
    if (n == 0) return 0;
    const char* t = tpl_text(line);
    const char* b = static_cast<const char*>(std::memchr(t, ' ', static_cast<size_t>(n)));
    *static_cast<int*>(user) = b ? static_cast<int>(b - t) : n;
    return 0;
}

static int measure(const char* start, const char* end, kdmrtn fn) {
    int count = 0;
    kdmdf* k = kdmopen();
    if (!k) return -1;
    kdmset_maxwidth(k, 254);
    kdmset_user(k, fn, &count);
    kdmsend(k, start, static_cast<int>(end - start));
    kdmsend(k, "\n", 1);
    kdmclose(k);
    return count;
}

int lenofkdm(const char* start, const char* end) {
    if (!std::memchr(start, '{', static_cast<size_t>(end - start))) return static_cast<int>(end - start);
    int n = measure(start, end, lenevaluator);
    return n < 0 ? static_cast<int>(end - start) : n;
}

int lenofkdmword(const char* start, const char* end) {
    if (!std::memchr(start, '{', static_cast<size_t>(end - start))) {
        const char* b = static_cast<const char*>(std::memchr(start, ' ', static_cast<size_t>(end - start)));
        return static_cast<int>((b ? b : end) - start);
    }
    int n = measure(start, end, lenevaluator2);
    return n < 0 ? static_cast<int>(end - start) : n;
}

}  // namespace dorir
