// The preference store. File format: one record per line, "section key text", in strictly
// ascending bytewise order of (section, key); section and key hold no blank and together at
// most 96 characters; the text holds at most 498 characters. A store copies its file into a
// working copy in the temporary directory (records ended by NUL), reads it by bisection in
// windows of 1394 bytes, gathers changes in a cache of 200 entries and merges the cache into
// the working copy in one sequential pass. Writing replaces the real file through a ".new"
// file and a ".bak" copy; a damaged file is set aside under its ".bad" name. Files the store
// creates are readable and writable by their owner only.
#include "engine/kernel/prefs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/prefprotect.h"
#include "engine/kernel/settings.h"
#include "engine/base/tmpnames.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

prefstoredf* prefH = nullptr;
int tmpficnt = 0;
prefstoredf* indir[3] = {nullptr, nullptr, nullptr};

// ---- small helpers ----------------------------------------------------------------------

static std::string tmpname(int n) {
    char b[TMPFN_LEN];
    gettmpfn(b, 'Q', n);
    return b;
}

static std::string realpath_of(const prefstoredf* s) {
    std::string d = s->basedir;
    if (!d.empty() && d.back() != '/') d += '/';
    return d + s->basefile;
}

static int createfile(const std::string& path) {
    ::unlink(path.c_str());
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// A file the store writes afresh: closed, and removed unless the writer keeps it, on every exit.
struct newfiledf {
    tmpguard name;  // the file, removed unless committed
    fdguard fd;     // its descriptor; not open when the file could not be created
    explicit newfiledf(const std::string& path) : name(path), fd(createfile(path)) {}
    // Flushes w (with sync also to the disk) and closes the file; true when all of it was
    // written. The caller commits name once it keeps the file.
    bool finish(bufiodf* w, bool sync) {
        bool ok = bufio_flush(w) == 0;
        if (sync) ok = ::fsync(fd.get()) == 0 && ok;
        return fd.close() == 0 && ok;
    }
};

// Validates a section or key pair and replaces their blanks by '_'.
static bool verifyname(const char* section, const char* key, std::string* s, std::string* k) {
    if (!section || !key || !*section || !*key) return false;
    *s = section;
    *k = key;
    if (s->size() + k->size() > PREF_NAMES_MAX) return false;
    for (std::string* x : {s, k})
        for (char& c : *x) {
            if (c == '\r' || c == '\n') return false;
            if (c == ' ') c = '_';
        }
    return true;
}

static bool verifytxt(const char* text) {
    size_t n = std::strlen(text);
    if (n > PREF_TEXT_MAX) return false;
    return std::strpbrk(text, "\r\n") == nullptr;
}

// Splits a record into section, key and text; false when it is invalid.
static bool extractline(const char* rec, std::string* s, std::string* k, std::string* t) {
    const char* b1 = std::strchr(rec, ' ');
    if (!b1 || b1 == rec) return false;
    const char* kb = b1 + 1;
    const char* b2 = std::strchr(kb, ' ');
    const char* ke = b2 ? b2 : kb + std::strlen(kb);
    if (ke == kb || ke - rec > PREF_NAMES_MAX + 1) return false;
    s->assign(rec, b1);
    k->assign(kb, ke);
    t->assign(b2 ? b2 + 1 : ke);
    if (t->size() > PREF_TEXT_MAX) t->resize(PREF_TEXT_MAX);
    return true;
}

static int cmpnames(const std::string& s1, const std::string& k1, const char* s2, const char* k2) {
    int c = std::strcmp(s1.c_str(), s2);
    return c ? c : std::strcmp(k1.c_str(), k2);
}

// ---- buffered writer ----------------------------------------------------------------------

void bufio_initwr(bufiodf* w, int fd) {
    w->fd = fd;
    w->mode = 1;
    w->n = 0;
    w->error = 0;
}

static int rawwrite(bufiodf* w, const char* bytes, int n) {
    while (n > 0) {
        ssize_t r = ::write(w->fd, bytes, static_cast<size_t>(n));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            w->error = 1;
            return 1;
        }
        bytes += r;
        n -= static_cast<int>(r);
    }
    return 0;
}

int bufio_flush(bufiodf* w) {
    if (w->error || w->mode != 1) {
        w->error = 1;
        return 1;
    }
    int n = w->n;
    w->n = 0;
    return n ? rawwrite(w, w->buf, n) : 0;
}

int bufio_write(bufiodf* w, const char* bytes, int n) {
    if (w->error || w->mode != 1) {
        w->error = 1;
        return 1;
    }
    if (n <= 1024) {
        if (w->n + n < 1024) {
            std::memcpy(w->buf + w->n, bytes, static_cast<size_t>(n));
            w->n += n;
            return 0;
        }
        int first = 1024 - w->n;
        std::memcpy(w->buf + w->n, bytes, static_cast<size_t>(first));
        w->n = 1024;
        if (bufio_flush(w)) return 1;
        std::memcpy(w->buf, bytes + first, static_cast<size_t>(n - first));
        w->n = n - first;
        return 0;
    }
    if (bufio_flush(w)) return 1;
    return rawwrite(w, bytes, n);
}

// ---- the working copy ----------------------------------------------------------------------

static void forget_tmp(prefstoredf* s) {
    if (s->tmpfd >= 0) ::close(s->tmpfd);
    s->tmpfd = -1;
    s->t_exists = 0;
    ::unlink(tmpname(s->tmpfino).c_str());
}

// Opens the working copy on demand; false (and the copy forgotten) when it cannot be opened.
static bool accesstmpfile(prefstoredf* s) {
    if (!s->t_exists) return false;
    if (s->tmpfd >= 0) return true;
    s->tmpfd = ::open(tmpname(s->tmpfino).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (s->tmpfd < 0) {
        forget_tmp(s);
        return false;
    }
    return true;
}

static void closetmp(prefstoredf* s) {
    if (s->tmpfd >= 0) ::close(s->tmpfd);
    s->tmpfd = -1;
}

// Sequential reading of NUL-ended records in windows of PREF_WINDOW bytes.
struct rndio {
    int fd;
    off_t base = 0;  // file offset of the window
    int len = 0;     // bytes in the window
    int pos = 0;     // next record's offset in the window
    bool last = false;
    char buf[PREF_WINDOW];
    explicit rndio(int f) : fd(f) { load(0); }
    void load(off_t at) {
        base = at;
        pos = 0;
        ssize_t r = ::pread(fd, buf, PREF_WINDOW, at);
        len = r < 0 ? 0 : static_cast<int>(r);
        last = len < PREF_WINDOW;
    }
    // The next record, or null at the end.
    const char* getnxt() {
        for (;;) {
            const void* z = pos < len ? std::memchr(buf + pos, 0, static_cast<size_t>(len - pos)) : nullptr;
            if (z) {
                const char* rec = buf + pos;
                pos = static_cast<int>(static_cast<const char*>(z) - buf) + 1;
                return rec;
            }
            if (last || pos == 0) return nullptr;
            load(base + pos);
        }
    }
};

// Copies the real file into a new working copy: 0 done (marks set), 1 failure, 2 damaged file
// (copy removed), 3 empty file (copy and file removed).
static int copyrealtotmp(prefstoredf* s, int realfd) {
    newfiledf copy(tmpname(s->tmpfino));
    if (!copy.fd.open()) return 1;
    bufiodf w;
    bufio_initwr(&w, copy.fd.get());
    char in[1024];
    long total = 0;
    int linelen = 0;
    bool prevcr = false, endedline = true;
    int result = 0;
    for (;;) {
        ssize_t r = ::read(realfd, in, sizeof in);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            result = 1;
            break;
        }
        if (r == 0) break;
        total += r;
        for (ssize_t i = 0; i < r && result == 0; i++) {
            char c = in[i];
            if (c == '\n' && prevcr) {
                prevcr = false;
                continue;
            }
            prevcr = c == '\r';
            if (c == '\r' || c == '\n') {
                bufio_write(&w, "", 1);
                linelen = 0;
                endedline = true;
                continue;
            }
            if (++linelen > PREF_LINE_MAX) result = 2;
            endedline = false;
            bufio_write(&w, &c, 1);
        }
        if (result) break;
    }
    if (result == 0 && total == 0) result = 3;
    if (result == 0 && !endedline) result = 2;
    if (result == 0 && !copy.finish(&w, false)) result = 1;
    if (result == 0) copy.name.commit();
    return result;
}

// Checks every record of the working copy: valid and strictly ascending.
static bool certifytmpfile(prefstoredf* s) {
    if (!accesstmpfile(s)) return false;
    rndio rd(s->tmpfd);
    std::string ps, pk, sec, key, txt;
    bool first = true;
    while (const char* rec = rd.getnxt()) {
        if (!extractline(rec, &sec, &key, &txt)) return false;
        if (!first && cmpnames(sec, key, ps.c_str(), pk.c_str()) <= 0) return false;
        first = false;
        ps = sec;
        pk = key;
    }
    return true;
}

// What start-up says about a preference file it had to set aside; empty when nothing.
static std::string setasidenote;

// Sets the file at path aside under its ".bad" name (the name is renamed, never anything it
// points to); fd, when not -1, is the file opened, whose copy is made private through it.
static bool eliminate_bad_pref_file(const std::string& path, int fd) {
    std::string bad = path + ".bad";
    ::unlink(bad.c_str());
    if (::rename(path.c_str(), bad.c_str()) != 0) {
        ::unlink(path.c_str());
        return false;
    }
    if (fd >= 0) ::fchmod(fd, 0600);
    return true;
}

// A preference file that is no regular file (a symbolic link, a FIFO, a device, a directory) is
// neither read nor followed: it is set aside with a note and the store starts empty, so that
// the next write makes a fresh file.
static void setaside_special(prefstoredf* s, const std::string& path) {
    std::string name = s->basefile;
    if (eliminate_bad_pref_file(path, -1))
        setasidenote = "(preference file " + name + " is not a regular file; set aside as " + name + ".bad)\n";
    else
        setasidenote = "(preference file " + name + " is not a regular file and cannot be set aside)\n";
}

void pref_startup_note() {
    if (setasidenote.empty()) return;
    levout(1, setasidenote.c_str());
    setasidenote.clear();
}

static int initfile(prefstoredf* s) {
    s->tmpfino = tmpficnt + 1;
    s->tmpfino2 = tmpficnt + 2;
    tmpficnt += 2;
    ::unlink(tmpname(s->tmpfino).c_str());
    ::unlink(tmpname(s->tmpfino2).c_str());
    s->fileexists = s->updated = s->t_exists = 0;
    s->tmpfd = -1;
    std::string path = realpath_of(s);
    // Neither a symbolic link followed nor a FIFO waited for: the open does not follow a link
    // and does not block, and only a regular file is read.
    fdguard real(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!real.open()) {
        if (errno == ELOOP) setaside_special(s, path);
        return 0;
    }
    struct stat st;
    if (::fstat(real.get(), &st) != 0) return 0;
    if (!S_ISREG(st.st_mode)) {
        real.close();
        setaside_special(s, path);
        return 0;
    }
    int r = copyrealtotmp(s, real.get());
    if (r == 1) return 1;
    if (r == 3) {
        ::unlink(path.c_str());
        return 0;
    }
    if (r == 2) {
        eliminate_bad_pref_file(path, real.get());
        return 0;
    }
    s->t_exists = s->fileexists = 1;
    if (!certifytmpfile(s)) {
        s->fileexists = 0;
        forget_tmp(s);
        eliminate_bad_pref_file(path, real.get());
    }
    return 0;
}

// ---- the cache ------------------------------------------------------------------------------

static void emptycache(prefcachedf* c) {
    c->n = 0;
    c->cpos = 0;
    for (int i = 0; i < PREF_CACHE_N; i++) c->order[i] = i;
}

static const char* cstr(const prefcachedf* c, int off) { return c->strings + off; }

// Position in order of the entry for (section, key), or -(insertion point) - 1.
static int findincache(const prefcachedf* c, const std::string& s, const std::string& k) {
    int lo = 0, hi = c->n - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        const prefcacheentrydf& e = c->entries[c->order[mid]];
        int r = cmpnames(s, k, cstr(c, e.section), cstr(c, e.key));
        if (r == 0) return mid;
        if (r < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -lo - 1;
}

static int addstr(prefcachedf* c, const std::string& x) {
    int at = c->cpos;
    std::memcpy(c->strings + at, x.c_str(), x.size() + 1);
    c->cpos += static_cast<int>(x.size()) + 1;
    return at;
}

static bool addtocache(prefcachedf* c, const std::string& s, const std::string& k, const std::string& t) {
    int pos = findincache(c, s, k);
    if (pos >= 0) {
        if (c->cpos + static_cast<int>(t.size()) + 1 > PREF_CACHE_SIZE) return false;
        c->entries[c->order[pos]].text = addstr(c, t);
        return true;
    }
    if (c->n >= PREF_CACHE_N) return false;
    if (c->cpos + static_cast<int>(s.size() + k.size() + t.size()) + 3 > PREF_CACHE_SIZE) return false;
    int ins = -pos - 1;
    int entry = c->order[c->n];
    for (int i = c->n; i > ins; i--) c->order[i] = c->order[i - 1];
    c->order[ins] = entry;
    prefcacheentrydf& e = c->entries[entry];
    e.section = addstr(c, s);
    e.key = addstr(c, k);
    e.text = addstr(c, t);
    c->n++;
    return true;
}

static void writerec(bufiodf* w, const char* s, const char* k, const char* t) {
    bufio_write(w, s, static_cast<int>(std::strlen(s)));
    bufio_write(w, " ", 1);
    bufio_write(w, k, static_cast<int>(std::strlen(k)));
    bufio_write(w, " ", 1);
    bufio_write(w, t, static_cast<int>(std::strlen(t)) + 1);
}

static bool writecache(prefstoredf* s) {
    newfiledf copy(tmpname(s->tmpfino));
    if (!copy.fd.open()) return false;
    bufiodf w;
    bufio_initwr(&w, copy.fd.get());
    const prefcachedf* c = &s->cache;
    for (int i = 0; i < c->n; i++) {
        const prefcacheentrydf& e = c->entries[c->order[i]];
        if (*cstr(c, e.text)) writerec(&w, cstr(c, e.section), cstr(c, e.key), cstr(c, e.text));
    }
    if (!copy.finish(&w, false)) return false;
    copy.name.commit();
    s->t_exists = 1;
    return true;
}

static bool mergecache(prefstoredf* s) {
    if (!accesstmpfile(s)) return writecache(s);
    newfiledf spare(tmpname(s->tmpfino2));
    if (!spare.fd.open()) return false;
    bufiodf w;
    bufio_initwr(&w, spare.fd.get());
    const prefcachedf* c = &s->cache;
    rndio rd(s->tmpfd);
    std::string sec, key, txt;
    const char* rec = rd.getnxt();
    bool haverec = rec && extractline(rec, &sec, &key, &txt);
    int i = 0;
    while (haverec || i < c->n) {
        int r;
        const prefcacheentrydf* e = i < c->n ? &c->entries[c->order[i]] : nullptr;
        if (!haverec)
            r = 1;
        else if (!e)
            r = -1;
        else
            r = cmpnames(sec, key, cstr(c, e->section), cstr(c, e->key));
        if (r < 0) {
            if (!txt.empty()) writerec(&w, sec.c_str(), key.c_str(), txt.c_str());
        } else {
            if (*cstr(c, e->text)) writerec(&w, cstr(c, e->section), cstr(c, e->key), cstr(c, e->text));
            i++;
        }
        if (r <= 0) {
            rec = rd.getnxt();
            haverec = rec && extractline(rec, &sec, &key, &txt);
        }
    }
    if (!spare.finish(&w, false)) return false;
    spare.name.commit();
    closetmp(s);
    ::unlink(tmpname(s->tmpfino).c_str());
    std::swap(s->tmpfino, s->tmpfino2);
    return true;
}

static bool flushcache(prefstoredf* s) {
    if (s->cache.n == 0) return true;
    bool ok = s->t_exists ? mergecache(s) : writecache(s);
    if (!ok) return false;
    emptycache(&s->cache);
    s->updated = 1;
    return true;
}

// ---- bisection over the working copy ---------------------------------------------------------

static bool findtxtinfile(prefstoredf* s, const std::string& sec, const std::string& key, std::string* text) {
    if (!accesstmpfile(s)) return false;
    struct stat st;
    if (::fstat(s->tmpfd, &st) != 0) return false;
    off_t lo = 0, hi = st.st_size;
    if (hi <= 4) return false;
    char buf[PREF_WINDOW + 1];
    std::string rs, rk, rt;
    while (hi - lo > 4) {
        off_t mid = lo + (hi - lo) / 2;
        off_t start = mid > PREF_WINDOW / 2 ? mid - PREF_WINDOW / 2 : 0;
        ssize_t n = ::pread(s->tmpfd, buf, PREF_WINDOW, start);
        if (n <= 0) return false;
        buf[n] = 0;
        long m = static_cast<long>(mid - start);
        if (m >= n) m = n - 1;
        long b = m;
        while (b > 0 && buf[b - 1] != 0) b--;
        if (b == 0 && start != 0) return false;
        if (!std::memchr(buf + b, 0, static_cast<size_t>(n - b))) return false;
        if (!extractline(buf + b, &rs, &rk, &rt)) return false;
        int r = cmpnames(sec, key, rs.c_str(), rk.c_str());
        if (r == 0) {
            *text = rt;
            return true;
        }
        if (r < 0)
            hi = mid;
        else
            lo = mid;
    }
    return false;
}

// ---- the store's interface -----------------------------------------------------------------

prefstoredf* prefopen(const char* basedir, const char* basefile) {
    size_t nd = basedir ? std::strlen(basedir) : 0, nf = basefile ? std::strlen(basefile) : 0;
    if (nd == 0 || nd > 498 || nf == 0 || nf > 32) return nullptr;
    prefstoredf* s = static_cast<prefstoredf*>(std::calloc(1, sizeof(prefstoredf)));
    if (!s) return nullptr;
    std::memcpy(s->basedir, basedir, nd + 1);
    std::memcpy(s->basefile, basefile, nf + 1);
    s->tmpfd = -1;
    emptycache(&s->cache);
    if (initfile(s)) {
        prefclose(s);
        return nullptr;
    }
    return s;
}

char* prefget(prefstoredf* store, const char* section, const char* key, const char* dflt, char* dst, int size) {
    std::string s, k, text;
    bool found = false;
    if (store && verifyname(section, key, &s, &k)) {
        int pos = findincache(&store->cache, s, k);
        if (pos >= 0) {
            text = cstr(&store->cache, store->cache.entries[store->cache.order[pos]].text);
            found = !text.empty();
        } else {
            found = findtxtinfile(store, s, k, &text) && !text.empty();
        }
    }
    if (!found) {
        if (!dflt) return nullptr;
        text = dflt;
    }
    if (size <= 0) return dst;
    size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
    std::memcpy(dst, text.data(), n);
    dst[n] = 0;
    return dst;
}

u64 prefgetupint(const char* section, const char* key, u64 dflt) {
    char b[PREF_TEXT_MAX + 1];
    if (!prefget(prefH, section, key, nullptr, b, sizeof b)) return dflt;
    char* end = nullptr;
    errno = 0;
    u64 v = std::strtoull(b, &end, 10);
    if (errno || end == b || *end || b[0] == '-') return dflt;
    return v;
}

int prefgetnint(const char* section, const char* key, int dflt) {
    char b[PREF_TEXT_MAX + 1];
    if (!prefget(prefH, section, key, nullptr, b, sizeof b)) return dflt;
    int v;
    return cnvstoi(b, &v) == 0 ? v : dflt;
}

int prefsave(prefstoredf* store, const char* section, const char* key, const char* text) {
    std::string s, k;
    if (!store || !verifyname(section, key, &s, &k)) return 1;
    if (!text) text = "";
    if (!verifytxt(text)) return 1;
    if (addtocache(&store->cache, s, k, text)) return 0;
    if (!flushcache(store)) return 1;
    return addtocache(&store->cache, s, k, text) ? 0 : 1;
}

int prefsaveupint(const char* section, const char* key, u64 value) {
    char b[32];
    std::snprintf(b, sizeof b, "%llu", static_cast<unsigned long long>(value));
    return prefsave(prefH, section, key, b);
}

int prefsavenint(const char* section, const char* key, int value) {
    char b[32];
    std::snprintf(b, sizeof b, "%d", value);
    return prefsave(prefH, section, key, b);
}

int prefdel(prefstoredf* store, const char* section, const char* key) {
    if (key && *key) return prefsave(store, section, key, nullptr);
    std::string s, k;
    if (!store || !verifyname(section, "x", &s, &k)) return 1;
    std::vector<std::string> keys;
    const prefcachedf* c = &store->cache;
    for (int i = 0; i < c->n; i++) {
        const prefcacheentrydf& e = c->entries[c->order[i]];
        int r = std::strcmp(cstr(c, e.section), s.c_str());
        if (r > 0) break;
        if (r == 0) keys.emplace_back(cstr(c, e.key));
    }
    bool havecopy = accesstmpfile(store);
    if (havecopy) {
        rndio rd(store->tmpfd);
        std::string sec, key2, txt;
        while (const char* rec = rd.getnxt()) {
            if (!extractline(rec, &sec, &key2, &txt)) break;
            int r = std::strcmp(sec.c_str(), s.c_str());
            if (r > 0) break;
            if (r == 0) keys.push_back(key2);
        }
    }
    int last = 1;
    for (const std::string& kk : keys) last = prefsave(store, s.c_str(), kk.c_str(), nullptr);
    if (!havecopy) return 1;
    return keys.empty() ? 1 : last;
}

static int posttoreal(prefstoredf* s) {
    if (!accesstmpfile(s)) return 1;
    std::string path = realpath_of(s);
    std::string bak = path + ".bak";
    newfiledf next(path + ".new");
    if (!next.fd.open()) return 1;
    bufiodf w;
    bufio_initwr(&w, next.fd.get());
    rndio rd(s->tmpfd);
    while (const char* rec = rd.getnxt()) {
        bufio_write(&w, rec, static_cast<int>(std::strlen(rec)));
        bufio_write(&w, "\n", 1);
    }
    if (!next.finish(&w, true)) return 1;
    bool exists = s->fileexists;
    if (exists && ::rename(path.c_str(), bak.c_str()) != 0) {
        if (errno != ENOENT) return 1;
        exists = false;
    }
    if (exists) {
        // The copy keeps the file's contents private too; through a descriptor of the copy
        // itself, so that a link standing there meanwhile changes nothing.
        fdguard copy(::open(bak.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st;
        if (copy.open() && ::fstat(copy.get(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(copy.get(), 0600);
    }
    if (::rename(next.name.path().c_str(), path.c_str()) != 0) {
        if (exists) ::rename(bak.c_str(), path.c_str());
        return 1;
    }
    next.name.commit();
    s->fileexists = 1;
    s->updated = 0;
    return 0;
}

int prefwrite(prefstoredf* store) {
    if (!store) return 1;
    if (store->cache.n > 0) {
        if (!flushcache(store)) return 1;
        return posttoreal(store);
    }
    return store->updated ? posttoreal(store) : 0;
}

int write_prefs() { return prefwrite(prefH); }

void prefclose(prefstoredf* store) {
    if (!store) return;
    closetmp(store);
    ::unlink(tmpname(store->tmpfino).c_str());
    ::unlink(tmpname(store->tmpfino2).c_str());
    std::free(store);
}

void close_prefs() {
    prefclose(prefH);
    prefH = nullptr;
}

// The stores are closed without being written.
static void closestores() {
    close_prefs();
    for (prefstoredf* s : indir) prefclose(s);
}

static const resetter reset_here({prefH, tmpficnt, indir, setasidenote}, closestores);

void prefshutdown() {
    for (int i = 1; i <= tmpficnt; i++) ::unlink(tmpname(i).c_str());
}

std::string get_prefs_path() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    std::string d = home;
    if (d.back() != '/') d += '/';
    d += ".dorir10/console/";
    if (d.size() > 498) return "";
    return d;
}

void open_prefs() {
    close_prefs();
    std::string d = get_prefs_path();
    if (d.empty()) return;
    std::string parent = d.substr(0, d.size() - std::strlen("console/"));
    ::mkdir(parent.c_str(), 0700);
    ::mkdir(d.c_str(), 0700);
    prefH = prefopen(d.c_str(), "dorir10.rc");
    // A proxy password that an earlier version protected is read in that form this once.
    pref_renew_secret("internet", "httpproxy_pw", PROTECT_SECRET);
}

// ---- preference groups ----------------------------------------------------------------------

static std::vector<prefgroupdf>& groups() {
    static std::vector<prefgroupdf> g;
    return g;
}

void sprefs_register(const prefgroupdf& group) { groups().push_back(group); }
void sprefs_init() {
    for (const prefgroupdf& g : groups())
        if (g.init) g.init();
}
void sprefs_load() {
    for (const prefgroupdf& g : groups())
        if (g.load) g.load();
}
void sprefs_save() {
    for (const prefgroupdf& g : groups())
        if (g.save) g.save();
}
void sprefs_reinit() { sprefs_init(); }

}  // namespace dorir
