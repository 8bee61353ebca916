// Rendering helper for unit tests: a private zazi stream whose callback keeps every delivered
// line with its text, pieces, links and tags, so that tests can compare what the renderer laid
// out with what the markup asks for.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "engine/output/kdm.h"

namespace testkit {

struct Piece {
    int start, end;
    int attr;
    bool operator==(const Piece&) const = default;
};

struct Link {
    int start, end, kind;
    std::string arg;
    bool operator==(const Link&) const = default;
};

struct Line {
    std::string text;
    std::vector<Piece> pieces;
    std::vector<Link> links;
    std::vector<std::string> tags;
    int cont = 0;   // continuation flag
    int code = 0;   // callback code it came with
    std::vector<unsigned char> bytes;  // the whole record
};

inline Line decode(const dorir::tpldf* t, int code) {
    using namespace dorir;
    Line l;
    l.code = code;
    l.text.assign(tpl_text(t), static_cast<size_t>(tpl_textlen(t)));
    l.cont = tpl_cont(t);
    l.bytes.assign(t->b, t->b + tpl_total(t));
    const u8* pc = tpl_pieces(t);
    int n = pc[0];
    for (int i = 0; i <= n; i++) {
        int s = pc[1 + 2 * i];
        int e = i < n ? pc[1 + 2 * (i + 1)] : pc[2 * n + 3];
        l.pieces.push_back({s, e, pc[2 + 2 * i]});
    }
    const u8* lk = tpl_links(t);
    const u8* e = lk + 1;
    for (int i = 0; i < lk[0]; i++) {
        l.links.push_back({e[0], e[1], e[2], std::string(reinterpret_cast<const char*>(e + 4))});
        e += 4 + e[3];
    }
    for (const char* g = tpl_tags(t); *g; g += std::strlen(g) + 1) l.tags.emplace_back(g);
    return l;
}

struct Collector {
    std::vector<Line> lines;        // lines delivered with code 1
    std::vector<Line> partials;     // lines delivered with code 2
    std::vector<int> codes;         // every code received, in order
    std::vector<int> morekeys;      // keys answered to successive more prompts
    size_t nextkey = 0;
};

inline int collector_rtn(void* user, const dorir::tpldf* line, int code) {
    Collector* c = static_cast<Collector*>(user);
    c->codes.push_back(code);
    if (code == dorir::KDMRTN_LINE) c->lines.push_back(decode(line, code));
    if (code == dorir::KDMRTN_PARTIAL) c->partials.push_back(decode(line, code));
    if (code == dorir::KDMRTN_MORE) return c->nextkey < c->morekeys.size() ? c->morekeys[c->nextkey++] : ' ';
    return 0;
}

// A stream that renders into a collector; closed when it goes out of scope.
struct Stream {
    dorir::kdmdf* kdm;
    Collector col;
    explicit Stream(int width = 79, int ulok = 0) {
        kdm = dorir::kdmopen();
        dorir::kdmset_user(kdm, collector_rtn, &col);
        dorir::kdmset_maxwidth(kdm, width);
        kdm->ulok = static_cast<dorir::u8>(ulok);
    }
    ~Stream() { dorir::kdmclose(kdm); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Sends text one line per call, as the output layer does.
    void send(const std::string& text) {
        size_t p = 0;
        while (p < text.size()) {
            size_t nl = text.find('\n', p);
            size_t e = nl == std::string::npos ? text.size() : nl + 1;
            dorir::kdmsend(kdm, text.data() + p, static_cast<int>(e - p));
            p = e;
        }
    }
    void raw(const std::string& text) { dorir::kdmsend(kdm, text.data(), static_cast<int>(text.size())); }
    void flush() { dorir::kdmflush(kdm); }

    std::vector<std::string> texts() const {
        std::vector<std::string> v;
        for (const Line& l : col.lines) v.push_back(l.text);
        return v;
    }
};

inline std::string rep(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// One row of a table of markup against the lines it renders.
struct Case {
    const char* what;
    std::string zazi;
    std::vector<std::string> out;
    int width = 79;
};

// Renders text in a fresh stream and returns the delivered lines' texts (a flush delivers any
// unfinished last line, which is then included).
inline std::vector<std::string> render(const std::string& text, int width = 79, int ulok = 0) {
    Stream s(width, ulok);
    s.send(text);
    s.flush();
    std::vector<std::string> v = s.texts();
    const std::vector<int>& c = s.col.codes;
    if (c.size() >= 2 && c[c.size() - 2] == dorir::KDMRTN_PARTIAL) v.push_back(s.col.partials.back().text);
    return v;
}

}  // namespace testkit
