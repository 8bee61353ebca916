// The print renderer (pren.h): a print job's states, page heads with the date and page number,
// the text logo block, command numbers, and the page-end decision over the last lines of a
// page. Invariant: a page never holds more than plen body lines.
#include "engine/output/pren.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/base/loopstate.h"
#include "engine/base/platform.h"

namespace dorir {

namespace {

// The product's word mark and tagline, 31 characters a line.
const char* const logo_lines[4] = {
    " ___   ___   ___  ___  ___     ",
    "|   \\ / _ \\ | _ \\|_ _|| _ \\    ",
    "|___/ \\___/ |_|_\\|___||_|_\\    ",
    "Statistics at your command line",
};

// A dot and a blank make a command line: ". list" counts, ".5" does not.
bool is_cmdline(const tpldf* l) {
    const char* t = tpl_text(l);
    return t[0] == '.' && t[1] == ' ';
}
bool is_blank(const tpldf* l) { return tpl_textlen(l) == 0; }
bool is_pagebreak(const tpldf* l) { return find_tag(tpl_tags(l), "\f") != 0; }

int gen_dum(void* user, const tpldf* line, int code) {
    // Copies just the bytes the line uses, so what lies past them in workarea may stem from an
    // earlier line.
    if (code == KDMRTN_LINE) std::memcpy(user, line, static_cast<size_t>(tpl_total(line)));
    return 0;
}

// Renders text (ending in a new line) in the job's private stream: workarea holds it after.
void render(pinfodf* job, const std::string& text) {
    if (job->mykdm) kdmsend(job->mykdm, text.c_str(), static_cast<int>(text.size()));
}

void gpst_asleep(pinfodf* job);

// Calls the page renderer; a refusal puts the job to sleep and is handed back.
int usercall(pinfodf* job, const tpldf* line, int code) {
    int r = job->rpren(job->user, line, code);
    if (r == PREN_REFUSE) gpst_asleep(job);
    return r;
}

// Only ends the page; the next head waits for linessent 0 in sendrealline, so no head is made
// unless a line follows. After a refusal the status that gpst_close set must stand.
void endofpage(pinfodf* job) {
    if (usercall(job, nullptr, PREN_ENDPAGE) != PREN_REFUSE) {
        job->linessent = 0;
        job->status = 2;
    }
}

// Sends the end calls that the status still owes: page and job from 3, the job alone from 2, none
// from 1. Status 4 is set before the calls, so closing again repeats neither.
void gpst_close(pinfodf* job) {
    switch (job->status) {
    case 0:
    case 5: job->status = 5; return;
    case 3:
        job->status = 4;
        if (job->rpren(job->user, nullptr, PREN_ENDPAGE) == PREN_REFUSE) return;
        job->rpren(job->user, nullptr, PREN_ENDJOB);
        return;
    case 2:
        job->status = 4;
        job->rpren(job->user, nullptr, PREN_ENDJOB);
        return;
    default: job->status = 4; return;
    }
}

// Closing ends even when the page renderer refuses: the calls here go to it directly, so a
// refusal cannot put the job to sleep a second time.
void gpst_asleep(pinfodf* job) {
    // Read before gpst_close changes the status. A job that never got leave to start is not told
    // that it sleeps.
    bool dead = job->status == 5 || job->status == 0;
    gpst_close(job);
    if (!dead) job->rpren(job->user, nullptr, PREN_ASLEEP);
}

const char* month_name(int m) {
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    return m >= 1 && m <= 12 ? names[m - 1] : "Illegal month";
}
const char* day_name(int d) {
    static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return d >= 0 && d <= 6 ? names[d] : "";
}

// The page head's first part; false when the page renderer refused.
bool dotopheader(pinfodf* job) {
    if (job->status == 1) {
        // Set before the call, so that a refusal of PREN_BEGINJOB is still followed by
        // PREN_ENDJOB.
        job->status = 2;
        if (usercall(job, nullptr, PREN_BEGINJOB) == PREN_REFUSE) return false;
    }
    if (job->plen > 0) {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char b[400];
        std::string line = "\n";
        int page = job->npages + 1;
        // Tries ever shorter heads until one fits; a line still equal to "\n" means none has. The
        // length counts the new line, so with llen 79 a head may show 78 characters.
        if (std::strlen(job->hdr.header) < 80) {
            std::snprintf(b, sizeof b, "%s  %s %s %i %02i:%02i:%02i %i   Page %i\n", job->hdr.header,
                          day_name(tm.tm_wday), month_name(tm.tm_mon + 1), tm.tm_mday, tm.tm_hour, tm.tm_min,
                          tm.tm_sec, tm.tm_year + 1900, page);
            if (static_cast<int>(std::strlen(b)) <= job->llen) line = b;
        }
        if (line == "\n") {
            std::snprintf(b, sizeof b, "%s %s %i %02i:%02i:%02i %i   Page %i\n", day_name(tm.tm_wday),
                          month_name(tm.tm_mon + 1), tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900,
                          page);
            if (static_cast<int>(std::strlen(b)) <= job->llen) line = b;
        }
        if (line == "\n") {
            std::snprintf(b, sizeof b, "Page %i\n", page);
            if (static_cast<int>(std::strlen(b)) <= job->llen) line = b;
        }
        render(job, line);
        // Status 3 comes before the call, so a refused head still gets its PREN_ENDPAGE when the
        // job closes.
        job->status = 3;
        if (usercall(job, &job->workarea, PREN_PAGEHEAD) == PREN_REFUSE) return false;
    }
    // Counted without paging too, where no head is sent; the logo test in sendheader relies on the
    // count being 1 after the first call.
    job->npages++;
    return true;
}

void sendheader(pinfodf* job) {
    if (!dotopheader(job)) return;
    if (job->npages != 1 || job->llen <= 40 || !job->dologo) return;
    std::vector<std::string> block;
    for (const char* l : logo_lines) block.push_back(std::string("{right:") + l + "}\n");
    block.push_back("\n");
    char b[200];
    int ulen = static_cast<int>(std::strlen(job->hdr.user));
    if (ulen && ulen + 10 < job->llen) {
        // The label takes 10 columns and the name with its padding 21, together the 31 of the logo
        // lines, so the left edges agree: a name of 5 gets 16 blanks.
        std::snprintf(b, sizeof b, "{right:    User: %s{space %i}}\n", job->hdr.user, 21 - ulen);
        block.push_back(b);
    }
    int plen = static_cast<int>(std::strlen(job->hdr.project));
    if (plen && plen + 10 < job->llen) {
        std::snprintf(b, sizeof b, "{right: Project: %s{space %i}}\n", job->hdr.project, 21 - plen);
        block.push_back(b);
    }
    // These lines bypass sendrealline and do not raise linessent, so the page-end decision does
    // not count them.
    for (const std::string& l : block) {
        render(job, l);
        if (usercall(job, &job->workarea, PREN_LINE) == PREN_REFUSE) return;
    }
}

// Sends the number ahead of its command line. With a margin of 3 or less nothing is sent, but the
// count still moves on.
void maybesendlinenumber(pinfodf* job, const tpldf* line) {
    if (!is_cmdline(line)) return;
    if (job->left > 3) {
        render(job, "{txt}" + std::to_string(job->cmd_cnt) + "\n");
        if (usercall(job, &job->workarea, PREN_CMDNUM) == PREN_REFUSE) return;
    }
    job->cmd_cnt++;
}

// Every body line passes here. The first on a page brings out the head, and only a line the
// renderer accepts raises linessent.
void sendrealline(pinfodf* job, const tpldf* line) {
    if (!line || job->status == 5) return;
    // A page-break line right after a page-end decision ended the page needs no second end.
    if (is_pagebreak(line) && !job->pageended) endofpage(job);
    job->pageended = 0;
    if (job->linessent == 0) sendheader(job);
    if (job->status == 5) return;
    maybesendlinenumber(job, line);
    if (job->status == 5) return;
    if (usercall(job, line, PREN_LINE) != PREN_REFUSE) job->linessent++;
}

void sendbufferedlines(pinfodf* job) {
    std::vector<tpldf> lines;
    lines.swap(job->buffered);
    job->buffered.clear();
    auto flush = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; i++) sendrealline(job, &lines[i]);
    };
    for (size_t k = 0; k < lines.size(); k++)
        if (is_cmdline(&lines[k])) {
            flush(0, k);
            endofpage(job);
            job->linessent = 0;
            job->pageended = 1;
            flush(k, lines.size());
            return;
        }
    for (size_t k = lines.size(); k-- > 0;)
        if (is_blank(&lines[k])) {
            flush(0, k + 1);
            endofpage(job);
            // The next line sent clears the mark. It outlasts this call only when the blank line
            // was the last one buffered, and then a page break coming next does not end a second
            // page.
            job->pageended = 1;
            flush(k + 1, lines.size());
            return;
        }
    flush(0, lines.size());
    endofpage(job);
    job->pageended = 1;
}

}  // namespace

const char* const* pren_logo_lines() { return logo_lines; }

int kdm_feedfd(kdmdf* kdm, int fd, bool raw) {
    kdmgenasciidf state;
    kdmsend_genascii_begin(&state, kdm);
    char block[512];
    // Starting as a new line keeps an empty file from gaining a line.
    char last = '\n';
    while (true) {
        if (stopflag) return stopflag;
        long n = dorir_read(fd, block, sizeof block);
        if (n < 0) return -1;
        if (n == 0) break;
        last = block[n - 1];
        if (raw) kdmsend_genascii_raw(&state, kdm, block, static_cast<int>(n));
        else kdmsend_genascii(&state, kdm, block, static_cast<int>(n));
    }
    if (last != '\n' && last != '\r') kdmsend_genascii(&state, kdm, "\n", 1);
    kdmsend_genascii_end(&state, kdm);
    return 0;
}

// Asks leave first, at status 0; after a refusal the sizes stay unset and no stream is attached.
void pren_setup(kdmdf* source, pinfodf* job, prenrtn rpren, void* user, int llen, int plen, int left, int top,
                u8 dologo) {
    job->status = 0;
    job->dologo = dologo;
    job->mykdm = nullptr;
    job->rpren = rpren;
    job->user = user;
    if (rpren(user, nullptr, PREN_MAYSTART) == PREN_REFUSE) {
        job->status = 5;
        return;
    }
    job->status = 1;
    job->llen = llen == -1 ? rpren(user, nullptr, PREN_LLEN) : llen;
    // Also catches PREN_REFUSE given as an answer: any length outside 20 to 255 becomes 79.
    if (job->llen < 20 || job->llen > 255) job->llen = 79;
    job->plen = plen == -1 ? rpren(user, nullptr, PREN_PLEN) : plen;
    // A page no longer than the buffer zone would have no lines outside it, so 12 or less turns
    // paging off; 13 is the shortest paged length.
    if (job->plen <= PREN_ZONE) job->plen = 0;
    job->left = left == -1 ? rpren(user, nullptr, PREN_LEFT) : left;
    job->top = top == -1 ? rpren(user, nullptr, PREN_TOP) : top;
    job->cmd_cnt = 1;
    job->linessent = 0;
    job->npages = 0;
    job->buffered.clear();
    if (source) {
        kdmset_user(source, gen_pren, job);
        kdmset_maxwidth(source, job->llen);
    }
    // A stream apart from the source: heads, logo and numbers rendered through it land in workarea
    // and do not come back into gen_pren as body lines.
    job->mykdm = kdmopen();
    if (job->mykdm) {
        kdmset_user(job->mykdm, gen_dum, &job->workarea);
        kdmset_maxwidth(job->mykdm, job->llen);
    }
}

int gen_pren(void* user, const tpldf* line, int code) {
    auto* job = static_cast<pinfodf*>(user);
    if (code == KDMRTN_LINE) {
        // With plen 60, 48 lines go straight out and the next 12 are held; the twelfth brings the
        // decision, and if all stay the page has exactly 60.
        if (job->plen > 0 && job->linessent >= job->plen - PREN_ZONE && job->status != 5) {
            if (is_pagebreak(line)) {
                // The decision comes first, so the held lines precede the break. If they all
                // stayed on the old page, pageended keeps the break line from ending another.
                sendbufferedlines(job);
                sendrealline(job, line);
            } else {
                job->buffered.push_back(*line);
                if (job->buffered.size() >= PREN_ZONE) sendbufferedlines(job);
            }
        } else {
            sendrealline(job, line);
        }
    } else if (code == KDMRTN_CLOSE || code == PREN_ENDJOB) {
        // At most 11 lines are left, which still fit the current page, so they go out without a
        // page-end decision, before the job is closed.
        std::vector<tpldf> lines;
        lines.swap(job->buffered);
        for (const tpldf& l : lines) sendrealline(job, &l);
        gpst_asleep(job);
    }
    return 0;
}

// Does not send buffered lines; the end code through gen_pren must come first for them to be
// printed. Clearing mykdm keeps a second call from closing the stream again.
void pren_close(pinfodf* job) {
    gpst_asleep(job);
    if (job->mykdm) kdmclose(job->mykdm);
    job->mykdm = nullptr;
}

}  // namespace dorir
