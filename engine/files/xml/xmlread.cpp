// The streaming XML reader (xmlread.h): chunked input, the level parser, tag and attribute
// classification, the tree upkeep, the handler calls, the searches, and the text encoder and
// decoder. The reader works on indexes into its buffer, which moves when it is refilled.
#include "engine/files/xml/xmlread.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/files/fileio.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {

constexpr size_t CHUNK = 65536;  // bytes asked of the file per read

// The input of one parse: a file read in chunks, or a text held in memory.
struct xmlreaderdf {
    int fd = -1;                // the open file; -1 when reading from memory
    std::string_view mem;       // the text when reading from memory
    size_t memat = 0;           // bytes of mem handed out so far
    int state = 1;              // 1 data available, 0 read failure, -1 end of input
    size_t pos = 0;             // first unread byte of the buffer
    size_t used = 0;            // bytes held in the buffer
    std::vector<char> buf;      // the bytes held
    int fail = 0;               // a return code that ended the input (its message written)
    long lines = 0;             // line ends in the input before the bytes held
    int roots = 0;              // elements begun at the top level
};

bool is_xml_letter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || c >= 0xF8;
}
bool is_xml_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_xml_namechar(unsigned char c) {
    return is_xml_letter(c) || is_xml_digit(c) || c == '-' || c == '.' || c == '_' || c == ':' || c == 0xB7;
}
bool is_xml_whitespace(unsigned char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// A message at the error level.
int xmlfail(const char* text, int rc) {
    keep lev(c_outlev, u8{LEV_ERROR});
    spout21(text);
    return rc;
}

// The line (from 1) of the byte at position at of the buffer.
long lineat(const xmlreaderdf& r, size_t at) {
    return r.lines + 1 + static_cast<long>(std::count(r.buf.begin(), r.buf.begin() + static_cast<long>(std::min(at, r.used)), '\n'));
}

// A syntax error at position at: "bad XML syntax in line N: " and what is wrong; 610.
int syntaxerr(const xmlreaderdf& r, size_t at, const std::string& what) {
    return xmlfail(("bad XML syntax in line " + std::to_string(lineat(r, at)) + ": " + what + "\n").c_str(), 610);
}

// The first byte of [from, to) that is not white space, or npos.
size_t nonwhite(const xmlreaderdf& r, size_t from, size_t to) {
    for (size_t k = from; k < to && k < r.used; k++)
        if (!is_xml_whitespace(static_cast<unsigned char>(r.buf[k]))) return k;
    return std::string::npos;
}

// Position of the first c at or after from in the bytes held, or npos.
size_t findch(const xmlreaderdf& r, char c, size_t from) {
    if (from >= r.used) return std::string::npos;
    const void* p = std::memchr(r.buf.data() + from, c, r.used - from);
    return p ? static_cast<size_t>(static_cast<const char*>(p) - r.buf.data()) : std::string::npos;
}

// Reads more input behind what is unread (the unread text moved to the front first) until a
// ">" is held at or after the position, the input ends or fails; returns the new state.
int refill(xmlreaderdf& r) {
    if (r.pos > 0) {
        r.lines += static_cast<long>(std::count(r.buf.begin(), r.buf.begin() + static_cast<long>(r.pos), '\n'));
        std::memmove(r.buf.data(), r.buf.data() + r.pos, r.used - r.pos);
        r.used -= r.pos;
        r.pos = 0;
    }
    for (;;) {
        if (r.used >= static_cast<size_t>(XML_MAXTOKEN)) {
            r.fail = xmlfail("XML tag or text too long\n", 610);
            return r.state = 0;
        }
        if (r.buf.size() - r.used < CHUNK + 1) r.buf.resize(std::max(r.buf.size() * 2, r.used + CHUNK + 1));
        const size_t room = r.buf.size() - r.used - 1;
        long n;
        if (r.fd >= 0) {
            n = dorir_read(r.fd, r.buf.data() + r.used, room);
        } else {
            n = static_cast<long>(std::min(room, r.mem.size() - r.memat));
            std::memcpy(r.buf.data() + r.used, r.mem.data() + r.memat, static_cast<size_t>(n));
            r.memat += static_cast<size_t>(n);
        }
        if (n < 0) return r.state = 0;
        if (n == 0) return r.state = -1;
        const size_t from = r.used;
        r.used += static_cast<size_t>(n);
        r.buf[r.used] = '\0';
        if (std::memchr(r.buf.data() + from, '\0', static_cast<size_t>(n))) {
            r.fail = xmlfail("XML document holds a NUL byte\n", 610);
            return r.state = 0;
        }
        if (std::memchr(r.buf.data() + from, '>', static_cast<size_t>(n))) return r.state = 1;
    }
}

// After a refill that did not bring data: the code that ends the level (the Break flag at the
// end of the input).
int refillend(xmlreaderdf& r) {
    if (r.state == -1) return stopflag;
    if (r.fail) return r.fail;
    return error(RC_READERR);
}

// ---- tree upkeep ------------------------------------------------------------------------------

void link_parent(xmldocdf* doc, xmlnodedf* parent, xmlnodedf* node) {
    node->parent = parent;
    xmlnodedf*& first = parent ? parent->child : doc->first;
    xmlnodedf*& last = parent ? parent->last : doc->last;
    node->prev = last;
    if (last)
        last->next = node;
    else
        first = node;
    last = node;
    doc->live++;
}

void unlink_parent(xmldocdf* doc, xmlnodedf* node) {
    xmlnodedf*& first = node->parent ? node->parent->child : doc->first;
    xmlnodedf*& last = node->parent ? node->parent->last : doc->last;
    if (node->prev)
        node->prev->next = node->next;
    else
        first = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        last = node->prev;
    node->next = node->prev = nullptr;
    node->parent = nullptr;
}

// Counts the nodes of a subtree (node and its descendants).
long countnodes(const xmlnodedf* node) {
    long n = 0;
    std::vector<const xmlnodedf*> stack{node};
    while (!stack.empty()) {
        const xmlnodedf* x = stack.back();
        stack.pop_back();
        n++;
        for (const xmlnodedf* c = x->child; c; c = c->next) stack.push_back(c);
    }
    return n;
}

// Removes node from the tree and frees it with its subtree.
void dropnode(xmldocdf* doc, xmlnodedf* node) {
    const long n = countnodes(node);  // counted while the subtree still hangs in the tree
    unlink_parent(doc, node);
    doc->live -= n;
    xml_free_node(node);
}

// ---- tags -------------------------------------------------------------------------------------

void attrerror(const std::string& element, const std::string& attr, const char* what) {
    keep lev(c_outlev, u8{LEV_ERROR});
    spout21(("element: " + element + "\n").c_str());
    spout21(("attribute " + attr + what + "\n").c_str());
}

// Reads the attributes of tag (the whole tag text from "<" to ">") from position at.
void parse_tag_attributes(xmlnodedf* node, const std::string& tag, size_t at) {
    const size_t end = tag.size() - 1;  // the ">"
    for (;;) {
        while (at < end && is_xml_whitespace(static_cast<unsigned char>(tag[at]))) at++;
        if (at >= end || tag[at] == '>' || tag[at] == '/') return;
        if (!is_xml_letter(static_cast<unsigned char>(tag[at]))) return;
        const size_t n0 = at;
        while (at < end && is_xml_namechar(static_cast<unsigned char>(tag[at]))) at++;
        xmlattrdf a;
        a.name = tag.substr(n0, at - n0);
        const size_t eq = tag.find('=', at);
        if (eq == std::string::npos || eq >= end) {
            attrerror(node->name, a.name, " name must be followed with equal sign");
            return;
        }
        const size_t apos = tag.find('\'', eq + 1), quot = tag.find('"', eq + 1);
        const size_t open = std::min(apos, quot);
        if (open == std::string::npos || open >= end) {
            attrerror(node->name, a.name, "'s value was not delimited with quotes");
            return;
        }
        for (size_t k = eq + 1; k < open; k++)
            if (!is_xml_whitespace(static_cast<unsigned char>(tag[k]))) {
                attrerror(node->name, a.name, "'s value not delimited with quotes");
                return;
            }
        const size_t close = tag.find(tag[open], open + 1);
        if (close == std::string::npos || close >= end) {
            attrerror(node->name, a.name, "'s value has no closing quote");
            return;
        }
        a.value = tag.substr(open + 1, close - open - 1);
        xml_xml2raw(&a.value);
        node->attrs.push_back(std::move(a));
        at = close + 1;
    }
}

// Classifies the tag that begins at lt (its ">" is held): kind, name, attributes.
void xml_parse_node(const xmlreaderdf& r, xmlnodedf* node, size_t lt, size_t gt) {
    if (std::memchr(r.buf.data() + lt + 1, '<', gt - lt - 1)) return;  // left unparsed, kind 0
    const std::string tag(r.buf.data() + lt, gt - lt + 1);
    if (dorir_debug) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21(tag.c_str());
        newline();
    }
    u32 kind = XK_OTHER;
    if (tag.size() >= 2 && tag[tag.size() - 2] == '/') kind = XK_EMPTY;
    if (tag.size() >= 2 && tag[tag.size() - 2] == '-') kind = XK_COMMENT;
    size_t at = 1;
    if (at < tag.size() && tag[at] == '/') at++;
    if (at < tag.size() && is_xml_letter(static_cast<unsigned char>(tag[at]))) {
        const size_t n0 = at;
        while (at < tag.size() && is_xml_namechar(static_cast<unsigned char>(tag[at]))) at++;
        node->name = tag.substr(n0, at - n0);
        parse_tag_attributes(node, tag, at);
    }
    const char c = tag.size() > 1 ? tag[1] : '>';
    if (c == '/')
        kind = XK_END;
    else if (c == '!' || c == '?')
        node->decl = 1;
    else if (kind != XK_EMPTY)
        kind = XK_OPEN;
    node->kind = kind;
}

int exec_callback(xmldocdf* doc, xmlnodedf* node) {
    if (node->name.empty()) return stopflag;
    for (xmlcbdf& cb : doc->handlers) {
        if (cb.name != node->name) continue;
        int rc = cb.fn(doc, node);
        if (rc > 0) return rc;
        if (rc == 0) dropnode(doc, node);
        return stopflag;
    }
    if (doc->sweep) dropnode(doc, node);
    return stopflag;
}

// Steps over a document type declaration that begins at lt, with its internal subset (the
// declarations between "[" and "]>", which hold ">" of their own); nothing of it is kept.
int skipdoctype(xmlreaderdf& r, size_t lt) {
    for (;;) {
        const size_t gt = findch(r, '>', lt);
        const size_t open = findch(r, '[', lt);
        size_t end = std::string::npos;
        if (gt != std::string::npos && (open == std::string::npos || open > gt)) {
            end = gt;
        } else if (open != std::string::npos) {
            for (size_t c = findch(r, ']', open); c != std::string::npos && end == std::string::npos; c = findch(r, ']', c + 1)) {
                size_t k = c + 1;
                while (k < r.used && is_xml_whitespace(static_cast<unsigned char>(r.buf[k]))) k++;
                if (k < r.used && r.buf[k] == '>') end = k;
            }
        }
        if (end != std::string::npos) {
            r.pos = end + 1;
            return 0;
        }
        r.pos = lt;
        if (refill(r) != 1) {
            if (r.state != -1) return refillend(r);
            return syntaxerr(r, 0, "the document ends inside its <!DOCTYPE");
        }
        lt = 0;
    }
}

// The end of the input while parsing the content of parent: a document must close every
// element it opens, and hold nothing but white space after its element.
int endofinput(xmlreaderdf& r, xmlnodedf* parent) {
    if (r.state != -1) return refillend(r);
    if (parent) return syntaxerr(r, r.used, "the document ends inside element " + parent->name);
    // The position lies just past the "<" of the last tag (or at the start of the input).
    const size_t gt = findch(r, '>', r.pos);
    const size_t text = nonwhite(r, gt == std::string::npos ? r.pos : gt + 1, r.used);
    if (text != std::string::npos) return syntaxerr(r, text, "text outside the document's element");
    return stopflag;
}

// Parses the content of parent (the top level when null) up to its end tag or the end of the
// input.
int xml_parse_doc_u(xmlreaderdf& r, xmldocdf* doc, int depth, xmlnodedf* parent) {
    if (pollbreak()) return stopflag;
    if (depth > XML_MAXDEPTH) return xmlfail("XML elements nested too deeply\n", 610);
    while (r.state == 1) {
        const size_t lt = findch(r, '<', r.pos);
        if (lt == std::string::npos) {
            if (refill(r) != 1) return endofinput(r, parent);
            continue;
        }
        const size_t gt = findch(r, '>', r.pos);
        if (!parent) {
            // Outside the document's element only white space may stand (between the tags of
            // declarations and comments, and around the element).
            const size_t from = gt != std::string::npos && gt < lt ? gt + 1 : r.pos;
            const size_t text = nonwhite(r, from, lt);
            if (text != std::string::npos) return syntaxerr(r, text, "text outside the document's element");
            if (r.used - lt >= 9 && std::memcmp(r.buf.data() + lt, "<!DOCTYPE", 9) == 0) {
                if (int rc = skipdoctype(r, lt)) return rc;
                continue;
            }
        }
        if (gt != std::string::npos && gt < lt) {
            size_t k = gt + 1;
            while (k < lt && is_xml_whitespace(static_cast<unsigned char>(r.buf[k]))) k++;
            if (k < lt) {
                if (doc->live >= XML_MAXNODES) return xmlfail("XML document has too many elements\n", 610);
                auto t = std::make_unique<xmlnodedf>();  // the tree owns it once linked
                t->kind = XK_TEXT;
                t->text.assign(r.buf.data() + gt + 1, lt - gt - 1);
                xml_xml2raw(&t->text);
                link_parent(doc, parent, t.release());
                r.pos = k + 1;
            }
        }
        const size_t close = findch(r, '>', lt + 1);
        if (close == std::string::npos) {
            if (refill(r) != 1) {
                if (r.state != -1) return refillend(r);
                return syntaxerr(r, findch(r, '<', r.pos), "the document ends inside a tag");
            }
            continue;
        }
        if (doc->live >= XML_MAXNODES) return xmlfail("XML document has too many elements\n", 610);
        auto* node = new xmlnodedf;
        link_parent(doc, parent, node);
        xml_parse_node(r, node, lt, close);
        if (!parent && (node->kind == XK_OPEN || node->kind == XK_EMPTY) && ++r.roots > 1)
            return syntaxerr(r, lt, "a second element at the top level (" + node->name + ")");
        r.pos = lt + 1;
        if (node->kind == XK_OPEN) {
            if (int rc = xml_parse_doc_u(r, doc, depth + 1, node)) return rc;
        } else if (node->kind == XK_COMMENT) {
            dropnode(doc, node);
            continue;
        }
        if (node->kind == XK_OPEN || node->kind == XK_EMPTY) {
            if (int rc = exec_callback(doc, node)) return rc;
        } else if (node->kind == XK_END) {
            if (!parent || parent->name.empty() || node->name.empty() || parent->name != node->name)
                return syntaxerr(r, lt, "</" + node->name + "> closes " + (parent ? "<" + parent->name + ">" : "no open element"));
            dropnode(doc, node);
            return stopflag;
        }
    }
    return endofinput(r, parent);
}

int parse_from(xmlreaderdf& r, xmldocdf* doc) {
    xml_free_node(doc->first);
    doc->first = doc->last = nullptr;
    doc->live = 0;
    if (refill(r) != 1) {
        if (r.state == 0) return refillend(r);
        if (r.used == 0) return stopflag;  // an empty file: an empty document
    }
    // A byte-order mark of UTF-8 before the document is no text of it.
    if (r.used >= 3 && std::memcmp(r.buf.data(), "\xEF\xBB\xBF", 3) == 0) r.pos = 3;
    return xml_parse_doc_u(r, doc, 0, nullptr);
}

}  // namespace

xmldocdf::~xmldocdf() { xml_free_node(first); }

int xml_add_callback(xmldocdf* doc, const char* name, xmlhandler fn) {
    for (const xmlcbdf& cb : doc->handlers)
        if (cb.name == name) return RC_BADCALL;
    doc->handlers.push_back({name, std::move(fn)});
    return 0;
}

int xml_parse_doc(const char* path, xmldocdf* doc) {
    int fd = kv_open(path, KV_SEARCH | KV_NOMSG);
    if (fd < 0) return fierr(RC_FILEOPEN, path);
    onexit shut([fd] { kv_close(fd); });
    xmlreaderdf r;
    r.fd = fd;
    return parse_from(r, doc);
}

int xml_check_doc(const char* path) {
    xmldocdf doc;
    doc.sweep = true;
    return xml_parse_doc(path, &doc);
}

int xml_parse_text(std::string_view text, xmldocdf* doc) {
    xmlreaderdf r;
    r.mem = text;
    return parse_from(r, doc);
}

int xml_free_doc(xmldocdf* doc) {
    xml_free_node(doc->first);
    doc->first = doc->last = nullptr;
    doc->live = 0;
    doc->handlers.clear();
    return stopflag;
}

void xml_free_node(xmlnodedf* node) {
    // Iteratively, so that long sibling lists and deep trees cannot exhaust the stack, and
    // without allocating: a node's children are spliced in before its next sibling, so the
    // whole tree becomes one chain that is deleted from the front. Nothing here can fail half-way
    // and leave a node freed that is still reachable.
    while (node) {
        if (xmlnodedf* c = node->child) {
            node->child = nullptr;
            xmlnodedf* tail = c;
            while (tail->next) tail = tail->next;
            tail->next = node->next;
            node->next = c;
        }
        xmlnodedf* next = node->next;
        delete node;
        node = next;
    }
}

xmlnodedf* xml_find(xmlnodedf* node, const char* name, u32 kind) {
    for (xmlnodedf* s = node; s; s = s->next) {
        if (s->kind == kind && s->name == name) return s;
        if (xmlnodedf* f = xml_find(s->child, name, kind)) return f;
    }
    return nullptr;
}

xmlnodedf* xml_find_child(xmlnodedf* node, const char* name, u32 kind) {
    return node ? xml_find(node->child, name, kind) : nullptr;
}

const xmlattrdf* xml_find_attribute(const xmlnodedf* node, const char* name) {
    if (!node) return nullptr;
    for (const xmlattrdf& a : node->attrs)
        if (a.name == name) return &a;
    return nullptr;
}

namespace {

void gathertext(const xmlnodedf* node, size_t max, std::string* out) {
    for (const xmlnodedf* c = node->child; c && out->size() < max; c = c->next) {
        if (c->kind == XK_TEXT)
            out->append(c->text, 0, max - out->size());
        else if (c->kind == XK_OPEN)
            gathertext(c, max, out);
    }
}

}  // namespace

std::string xml_get_tag_text(const xmlnodedf* node, size_t max) {
    std::string s;
    if (node) gathertext(node, max, &s);
    return s;
}

size_t xml_get_tag_textlen(const xmlnodedf* node) {
    size_t n = 0;
    if (node)
        for (const xmlnodedf* c = node->child; c; c = c->next)
            if (c->kind == XK_TEXT) n += c->text.size();
    return n;
}

int xml_raw2xml(std::string_view text, size_t capacity, std::string* out) {
    out->clear();
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out->append("&amp;"); break;
        case '<': out->append("&lt;"); break;
        case '>': out->append("&gt;"); break;
        case '"': out->append("&quot;"); break;
        case '\'': out->append("&apos;"); break;
        default:
            if (c > 127) {
                char b[8];
                std::snprintf(b, sizeof b, "&#%u;", static_cast<unsigned>(c));
                out->append(b);
            } else {
                out->push_back(ch);
            }
        }
        if (out->size() > capacity) return RC_STOREMEM;
    }
    return 0;
}

namespace {

// The code of the character reference at s (just past "&#"), its length through the ";" in
// *len; -1 when s holds none (no digits, more than 32 digits, or no ";").
int charref(const char* s, size_t avail, size_t* len) {
    size_t k = 0;
    const bool hex = avail > 0 && s[0] == 'x';
    if (hex) k++;
    const size_t d0 = k;
    unsigned code = 0;
    while (k < avail) {
        const char c = s[k];
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            break;
        code = (code * (hex ? 16u : 10u) + static_cast<unsigned>(v)) & 0xFFu;
        k++;
    }
    if (k == d0 || k - d0 > 32 || k >= avail || s[k] != ';') return -1;
    *len = k + 1;
    return static_cast<int>(code);
}

}  // namespace

void xml_xml2raw(std::string* text) {
    std::string& t = *text;
    if (t.find('&') == std::string::npos) return;
    static const struct {
        const char* ent;
        char ch;
    } ents[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string out;
    out.reserve(t.size());
    size_t i = 0;
    while (i < t.size()) {
        if (t[i] != '&') {
            out.push_back(t[i++]);
            continue;
        }
        bool done = false;
        for (const auto& e : ents) {
            const size_t n = std::strlen(e.ent);
            if (t.compare(i, n, e.ent) == 0) {
                out.push_back(e.ch);
                i += n;
                done = true;
                break;
            }
        }
        if (done) continue;
        size_t len;
        int code;
        if (i + 1 < t.size() && t[i + 1] == '#' && (code = charref(t.data() + i + 2, t.size() - i - 2, &len)) >= 0) {
            if (code == 0) break;
            out.push_back(static_cast<char>(code));
            i += 2 + len;
            continue;
        }
        out.push_back(t[i++]);
    }
    t.swap(out);
}

}  // namespace dorir
