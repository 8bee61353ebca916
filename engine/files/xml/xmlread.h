// The engine's streaming XML reader: it reads a file in chunks, builds a tree of element and
// text nodes, and hands each element to the handler registered under its name as soon as the
// element is complete; a handler that consumed its element has it freed at once, so a document
// of one element per observation is never held whole. Also the encoder and decoder of XML text.
//
// The reader does not validate, skips DTDs as unnamed nodes, has no CDATA sections, keeps a
// namespace prefix as part of a name ("ss:Data") and works on bytes. It refuses a document
// that is cut short or not well formed (with the line of the fault), and what would make
// it unbounded: nesting deeper than XML_MAXDEPTH, a single tag or text longer than XML_MAXTOKEN
// bytes, more than XML_MAXNODES nodes held at once, and NUL bytes (610 after a message).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

constexpr int XML_MAXDEPTH = 256;           // open elements one inside another
constexpr long XML_MAXTOKEN = 16L << 20;    // bytes of one tag or one run of text
constexpr long XML_MAXNODES = 8L << 20;     // nodes alive in the tree at one time

// Node kinds.
enum : u32 {
    XK_OTHER = 0,    // a declaration (<?xml ...?>, <!DOCTYPE ...>) or a tag that was not parsed
    XK_OPEN = 3,     // start tag of an element
    XK_END = 4,      // end tag </name>
    XK_EMPTY = 5,    // empty element <name .../>
    XK_TEXT = 6,     // a run of text
    XK_COMMENT = 7,  // a tag beginning "<!" or "<?" whose last character before ">" is "-"
};

// One attribute: its name and its decoded value.
struct xmlattrdf {
    std::string name;
    std::string value;
};

// One node of the tree. The tree owns its nodes through the child and next links; parent,
// prev and last only point back.
struct xmlnodedf {
    std::string name;                // element name as written, prefix included; "" for text
    std::string text;                // decoded text of a text node; "" otherwise
    std::vector<xmlattrdf> attrs;    // attributes in the order written
    xmlnodedf* child = nullptr;      // first child
    xmlnodedf* last = nullptr;       // last child
    xmlnodedf* next = nullptr;       // next sibling
    xmlnodedf* prev = nullptr;       // previous sibling
    xmlnodedf* parent = nullptr;     // enclosing element; null at the top level
    u8 decl = 0;                     // 1 for a tag beginning "<!" or "<?"
    u32 kind = XK_OTHER;             // XK_...
};

struct xmldocdf;

// An element handler: returns 0 when it consumed the element (the reader frees it), a negative
// value to keep it in the tree, or a positive return code that stops the parse.
using xmlhandler = std::function<int(xmldocdf* doc, xmlnodedf* node)>;

// A handler entry: the element name it serves (compared exactly) and the handler.
struct xmlcbdf {
    std::string name;
    xmlhandler fn;
};

// A document: its top-level nodes and its handlers. Everything still linked is freed with it.
struct xmldocdf {
    xmlnodedf* first = nullptr;      // first top-level node
    xmlnodedf* last = nullptr;       // last top-level node
    std::vector<xmlcbdf> handlers;   // registered handlers
    long live = 0;                   // nodes alive in the tree
    bool sweep = false;              // an element without a handler is freed once complete
    xmldocdf() = default;
    xmldocdf(const xmldocdf&) = delete;
    xmldocdf& operator=(const xmldocdf&) = delete;
    ~xmldocdf();
};

// Registers fn for elements named name; 0, or 9999 when that name has a handler already.
int xml_add_callback(xmldocdf* doc, const char* name, xmlhandler fn);
// Parses the file at path (a relative name not found is searched on the file path) and calls
// the handlers. 0 (or the Break flag), 603 after the file's message when it cannot be opened,
// 692 after a read failure, 610 after the message of a syntax error, or the first positive
// result of a handler; a failed allocation passes to the caller (the file closed). A document
// must be complete and well formed: every element it opens closed by its own end tag, one
// element at the top level, and nothing but white space (and declarations and comments) around
// it; a byte-order mark of UTF-8 before it is skipped. A syntax error is "bad XML syntax in line N: " and what is wrong.
int xml_parse_doc(const char* path, xmldocdf* doc);
// Reads the whole document at path as xml_parse_doc does, keeping nothing: 0 when it is complete
// and well formed, else the code of the first fault after its message.
int xml_check_doc(const char* path);
// Parses text held in memory the same way (the reader's tests).
int xml_parse_text(std::string_view text, xmldocdf* doc);
// Frees every node still in the tree; returns the Break flag.
int xml_free_doc(xmldocdf* doc);
// Frees node, its attributes, its children and its following siblings.
void xml_free_node(xmlnodedf* node);

// Depth-first search from node through its following siblings and their subtrees for the first
// node of that name and kind; null when none.
xmlnodedf* xml_find(xmlnodedf* node, const char* name, u32 kind);
// The same search over node's children.
xmlnodedf* xml_find_child(xmlnodedf* node, const char* name, u32 kind);
// The first attribute of node with that name, or null.
const xmlattrdf* xml_find_attribute(const xmlnodedf* node, const char* name);
// The text of node: text children, and the text of open-element children gathered by the same
// rule, in order, cut to max characters.
std::string xml_get_tag_text(const xmlnodedf* node, size_t max);
// The sum of the lengths of node's text children.
size_t xml_get_tag_textlen(const xmlnodedf* node);

// Encodes plain text for XML into out: & < > " ' become entities and bytes above 127 character
// references "&#N;". 0, or 950 when the result would be longer than capacity characters.
int xml_raw2xml(std::string_view text, size_t capacity, std::string* out);
// Decodes the entity and character references of text in place. A reference to code 0 ends
// the text; a code above 255 keeps its low eight bits; unknown entities stay as written.
void xml_xml2raw(std::string* text);

}  // namespace dorir
