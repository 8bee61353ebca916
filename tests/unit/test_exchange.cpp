// Data exchange machinery: the streaming XML reader on good, bad and randomly damaged documents
// (never a crash, an over-read or an unbounded tree), the XML text encoder and decoder, the IBM
// number conversion of transport files against known bytes and round trips, and the card reader
// of transport files fed cut, flipped and random files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/vartype.h"
#include "engine/files/xml/xmlread.h"
#include "engine/files/xpt/xptconv.h"
#include "engine/files/xpt/xptio.h"
#include "files.h"
#include "harness.h"

using namespace dorir;
using testkit::run;
using Lines = std::vector<std::string>;

namespace {

// The tree as text: elements as name[attr=value,...](children), text as 'text', other nodes as
// #; siblings separated by blanks.
std::string shape(const xmlnodedf* n) {
    std::string out;
    for (; n; n = n->next) {
        if (!out.empty()) out += " ";
        if (n->kind == XK_TEXT) {
            out += "'" + n->text + "'";
            continue;
        }
        if (n->kind != XK_OPEN && n->kind != XK_EMPTY) {
            out += "#";
            continue;
        }
        out += n->name;
        if (!n->attrs.empty()) {
            out += "[";
            for (size_t i = 0; i < n->attrs.size(); i++)
                out += (i ? "," : "") + n->attrs[i].name + "=" + n->attrs[i].value;
            out += "]";
        }
        if (n->child) out += "(" + shape(n->child) + ")";
    }
    return out;
}

// Parses text with no handlers: the return code, and the tree's shape when it parsed.
int parse(const std::string& text, std::string* tree = nullptr) {
    xmldocdf doc;
    const int rc = xml_parse_text(text, &doc);
    if (tree) *tree = rc ? "" : shape(doc.first);
    testkit::printed();
    return rc;
}

using testkit::rcof;

void fresh() {
    testkit::boot();
    ASSERT_EQ(::chdir(testkit::scratchdir().c_str()), 0);
    drop_all(1);
    testkit::printed();
}

std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<u8> bytes(std::initializer_list<int> b) {
    std::vector<u8> v;
    for (int x : b) v.push_back(static_cast<u8>(x));
    return v;
}

std::vector<u8> ibm(double x) {
    std::vector<u8> v(8);
    xpt_bytes(x, v.data());
    return v;
}

}  // namespace

// ---- the XML reader ---------------------------------------------------------------------------

TEST(XmlReader, WellFormedDocumentsGiveTheirTrees) {
    testkit::boot();
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"<a/>", "a"},
        {"<?xml version='1.0'?>\n<a>x</a>", "# a('x')"},
        {"<a b='1' c=\"two words\"><d/></a>", "a[b=1,c=two words](d)"},
        {"<a b = '&lt;&amp;&gt;&quot;&apos;'/>", "a[b=<&>\"']"},
        {"<a>&#65;&#x42;&unknown;</a>", "a('AB&unknown;')"},
        {"<a><!-- a comment -->t</a>", "a('t')"},
        {"<!DOCTYPE dta><dta/>", "dta"},
        {"<!DOCTYPE d [\n<!ELEMENT d (#PCDATA)>\n<!ATTLIST d v CDATA #IMPLIED>\n]>\n<d>x</d>", "d('x')"},
        {"\xEF\xBB\xBF<?xml version='1.0'?><a/>", "# a"},  // a byte-order mark is skipped
        {"<ss:Data ss:Type=\"String\">v</ss:Data>", "ss:Data[ss:Type=String]('v')"},
        {"<a>\n\t<b>1</b>\n\t<b>2</b>\n</a>", "a(b('1') b('2'))"},
        {"<r><a>  x &amp; y  </a><b>   </b></r>", "r(a('  x & y  ') b)"},
        {"\n <a/>\n<!-- after -->\n", "a"},
        // attribute errors are reported, the element kept with the attributes before the fault
        {"<e b=1/>", "e"},
        {"<e a='0' b=1 c='2'/>", "e[a=0]"},
        {"<e a=\"'\" b='1/>", "e[a=']"},
        {"<a>&#233;</a>", "a('\xe9')"},
    };
    for (const auto& c : cases) {
        std::string tree;
        EXPECT_EQ(parse(c.text, &tree), 0) << c.text;
        EXPECT_EQ(tree, c.tree) << c.text;
    }
}

TEST(XmlReader, MalformedDocumentsAre610) {
    testkit::boot();
    const std::string deep = std::string(XML_MAXDEPTH + 1, 'x');
    std::string nested;
    for (int i = 0; i <= XML_MAXDEPTH; i++) nested += "<a>";
    for (int i = 0; i <= XML_MAXDEPTH; i++) nested += "</a>";
    const std::string cases[] = {
        "<a></b>",                    // mismatched end tag
        "<a><b></a></b>",             // crossed
        "</a>",                       // end tag with nothing open
        std::string("<a>x\0y</a>", 10),  // NUL byte
        nested,                       // nested past the bound
    };
    for (const std::string& c : cases) EXPECT_EQ(parse(c), 610) << c.substr(0, 40);
}

// A document must be complete and hold nothing but its one element: each fault is 610 with a
// message that names its line.
TEST(XmlReader, IncompleteDocumentsNameTheLine) {
    testkit::boot();
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"<a>\n<b>x</b>\ntext", "bad XML syntax in line 3: the document ends inside element a"},
        {"<a>\n<b>x</b>\n</a", "bad XML syntax in line 3: the document ends inside a tag"},
        {"<a/>\ntrailing words", "bad XML syntax in line 2: text outside the document's element"},
        {"notes <a/>", "bad XML syntax in line 1: text outside the document's element"},
        {"no markup at all\n", "bad XML syntax in line 1: text outside the document's element"},
        {"<a/>\n\n<b/>", "bad XML syntax in line 3: a second element at the top level (b)"},
        {"<a>\n</b>", "bad XML syntax in line 2: </b> closes <a>"},
        {"<!DOCTYPE d [\n<!ELEMENT d ANY>\n", "bad XML syntax in line 1: the document ends inside its <!DOCTYPE"},
    };
    for (const auto& c : cases) {
        xmldocdf doc;
        EXPECT_EQ(xml_parse_text(c.text, &doc), 610) << c.text;
        EXPECT_EQ(testkit::printed(), Lines{c.message}) << c.text;
    }
}

// Every cut, every single-byte change and random splices of a document end with 0 or 610 and a
// tree that is freed whole (the sanitizer sees any over-read or leak).
TEST(XmlReader, DamagedDocumentsEndCleanly) {
    testkit::boot();
    const std::string good =
        "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<!DOCTYPE dta>\n<dta><header><nvar>2</nvar></header>"
        "<data><o num='1'><v varname='a'>1.5</v><v varname=\"s\">a&lt;b &amp; &#34;c&#34;</v></o>"
        "<o><v>.b</v><!-- - --><v/></o></data></dta>";
    for (size_t n = 0; n <= good.size(); n++) {
        const int rc = parse(good.substr(0, n));
        ASSERT_TRUE(rc == 0 || rc == 610) << n << " " << rc;
    }
    const char specials[] = {'<', '>', '/', '\'', '"', '=', '&', ';', '#', '!', '?', '-', ' ', '\0', '\xff'};
    std::mt19937 rng(24);
    for (size_t i = 0; i < good.size(); i++)
        for (int k = 0; k < 3; k++) {
            std::string bad = good;
            bad[i] = specials[rng() % sizeof specials];
            const int rc = parse(bad);
            ASSERT_TRUE(rc == 0 || rc == 610) << i << " " << rc;
        }
    for (int trial = 0; trial < 300; trial++) {
        std::string bad;
        const int pieces = 1 + static_cast<int>(rng() % 6);
        for (int p = 0; p < pieces; p++) {
            const size_t at = rng() % good.size();
            bad += good.substr(at, rng() % 40);
        }
        const int rc = parse(bad);
        ASSERT_TRUE(rc == 0 || rc == 610) << bad << " " << rc;
    }
}

// A handler that consumes its elements keeps the tree small however long the document; one
// that returns a code stops the parse with it.
TEST(XmlReader, HandlersConsumeAndStop) {
    testkit::boot();
    std::string text = "<data>";
    for (int i = 0; i < 20000; i++) text += "<o><v>" + std::to_string(i) + "</v></o>";
    text += "</data>";
    xmldocdf doc;
    long most = 0, seen = 0, sum = 0;
    ASSERT_EQ(xml_add_callback(&doc, "o", [&](xmldocdf* d, xmlnodedf* n) {
                  most = std::max(most, d->live);
                  seen++;
                  sum += std::atol(xml_get_tag_text(n, 100).c_str());
                  return 0;
              }),
              0);
    EXPECT_EQ(xml_add_callback(&doc, "o", [](xmldocdf*, xmlnodedf*) { return 0; }), 9999);
    ASSERT_EQ(xml_parse_text(text, &doc), 0);
    EXPECT_EQ(seen, 20000);
    EXPECT_EQ(sum, 19999L * 20000 / 2);
    EXPECT_LT(most, 16);
    xmldocdf stop;
    int calls = 0;
    xml_add_callback(&stop, "o", [&](xmldocdf*, xmlnodedf*) { return ++calls == 3 ? 459 : 0; });
    EXPECT_EQ(xml_parse_text(text, &stop), 459);
    EXPECT_EQ(calls, 3);
}

// Every byte but NUL survives encoding and decoding; the encoding is plain ASCII and respects
// its capacity.
TEST(XmlReader, TextEncodingRoundTrips) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 200; trial++) {
        std::string raw(rng() % 60, ' ');
        for (char& c : raw) c = static_cast<char>(1 + rng() % 255);
        std::string enc;
        ASSERT_EQ(xml_raw2xml(raw, 1 << 20, &enc), 0);
        for (unsigned char c : enc) ASSERT_TRUE(c >= 1 && c < 128 && c != '<' && c != '"') << enc;
        std::string dec = enc;
        xml_xml2raw(&dec);
        ASSERT_EQ(dec, raw);
    }
    std::string enc;
    EXPECT_EQ(xml_raw2xml("a<b", 4, &enc), 950);
    EXPECT_EQ(xml_raw2xml("a<b", 6, &enc), 0);
    EXPECT_EQ(enc, "a&lt;b");
    std::string s = "ab&#0;cd";
    xml_xml2raw(&s);
    EXPECT_EQ(s, "ab");
}

// ---- IBM numbers ------------------------------------------------------------------------------

TEST(XptNumbers, KnownBytesBothWays) {
    const struct {
        double x;
        std::vector<u8> b;
    } cases[] = {
        {1.0, bytes({0x41, 0x10, 0, 0, 0, 0, 0, 0})},
        {-118.625, bytes({0xC2, 0x76, 0xA0, 0, 0, 0, 0, 0})},
        {0.1, bytes({0x40, 0x19, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A})},
        {0.5, bytes({0x40, 0x80, 0, 0, 0, 0, 0, 0})},
        {100, bytes({0x42, 0x64, 0, 0, 0, 0, 0, 0})},
        {0.0, bytes({0, 0, 0, 0, 0, 0, 0, 0})},
        {-0.0, bytes({0, 0, 0, 0, 0, 0, 0, 0})},
        {misval, bytes({'.', 0, 0, 0, 0, 0, 0, 0})},
        {extmisval(1), bytes({'A', 0, 0, 0, 0, 0, 0, 0})},
        {extmisval(26), bytes({'Z', 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ibm(c.x), c.b) << c.x;
        const double back = xpt_value(c.b.data(), 8);
        if (ismissing(c.x))
            EXPECT_EQ(std::memcmp(&back, &c.x, 8), 0) << c.x;
        else
            EXPECT_EQ(back, c.x);
    }
}

TEST(XptNumbers, ShortValuesCodesAndUnnormalisedFractions) {
    const struct {
        std::vector<u8> b;
        double x;
    } cases[] = {
        {bytes({0x41, 0x10, 0x00}), 1.0},                         // 3 bytes, completed with zeros
        {bytes({0xC2, 0x76}), -118.0},                            // 2 bytes
        {bytes({'Q', 0, 0, 0, 0, 0, 0, 0}), extmisval(17)},        // .q
        {bytes({'_', 0, 0, 0, 0, 0, 0, 0}), extmisval(21)},        // .u
        {bytes({'.', 0, 0}), misval},
        {bytes({'*', 0, 0, 0, 0, 0, 0, 0}), misval},               // not among the codes
        {bytes({0x42, 0x01, 0, 0, 0, 0, 0, 0}), 1.0},              // 16^2 x 1/256, unnormalised
        {bytes({0x43, 0x00, 0x10, 0, 0, 0, 0, 0}), 1.0},           // two hex digits too far
        {bytes({0x44, 0, 0x01, 0, 0, 0, 0, 0}), 1.0},
        {bytes({0x44, 0, 0, 0x01, 0, 0, 0, 0}), 0x1p-8},
        {bytes({0x80, 0, 0, 0, 0, 0, 0, 0}), misval},              // a code byte, not a number
    };
    for (const auto& c : cases) {
        const double x = xpt_value(c.b.data(), static_cast<int>(c.b.size()));
        EXPECT_EQ(std::memcmp(&x, &c.x, 8) == 0 || x == c.x, true) << c.x << " got " << x;
    }
}

// Doubles whose binary exponent lies in the range the format holds come back exactly; smaller
// ones are written as zero; random IBM bytes read as a number that writes back to itself.
TEST(XptNumbers, RoundTripsAndRandomBytes) {
    std::mt19937_64 rng(180);
    std::uniform_int_distribution<int> expo(-260, 248);
    for (int trial = 0; trial < 100000; trial++) {
        const double m = 1.0 + static_cast<double>(rng() >> 11) * 0x1p-53;
        double x = std::ldexp(m, expo(rng));
        if (rng() & 1) x = -x;
        const std::vector<u8> b = ibm(x);
        ASSERT_EQ(xpt_value(b.data(), 8), x) << x;
    }
    EXPECT_EQ(ibm(0x1p-261), ibm(0.0));
    EXPECT_EQ(ibm(-0x1p-300), ibm(0.0));
    for (int trial = 0; trial < 100000; trial++) {
        u8 b[8];
        for (u8& c : b) c = static_cast<u8>(rng());
        const double x = xpt_value(b, 8);
        ASSERT_FALSE(std::isnan(x) && !ismissing(x));
        if (ismissing(x) || std::fabs(x) >= XPT_TOOBIG) continue;
        const std::vector<u8> again = ibm(x);
        ASSERT_EQ(xpt_value(again.data(), 8), std::fabs(x) < XPT_TINY ? 0.0 : x);
    }
}

// ---- the card reader --------------------------------------------------------------------------

// A transport file written here, then cut at every card and at bytes within the cards, with
// bytes changed and with random cards: fdause and fdadescribe end with a return code of their
// own and never leave a dataset larger than its file could hold.
TEST(XptReader, DamagedFilesEndCleanly) {
    fresh();
    ASSERT_EQ(rcof(run("set obs 5")), 0);
    run("gen double x = _n / 3");
    run("replace x = .c in 2");
    run("gen str7 s = \"v\" + string(_n)");
    run("gen int d = _n");
    run("format d %td");
    ASSERT_EQ(rcof(run("fdasave good, replace")), 0);
    const std::string good = slurp(testkit::scratchdir() + "/good.xpt");
    ASSERT_EQ(good.size() % 80, 0u);
    const auto check = [](const std::string& bytes, const char* what, size_t at) {
        testkit::writefile("bad.xpt", bytes);
        for (const char* cmd : {"fdause bad.xpt, clear", "fdadescribe bad.xpt"}) {
            const int rc = rcof(run(cmd));
            ASSERT_TRUE(rc == 0 || rc == 610 || rc == 612 || rc == 459 || rc == 198 || rc == 900)
                << what << " at " << at << ": " << cmd << " gave " << rc;
        }
        ASSERT_LE(nobs, 6);  // blanks after the last observation changed into a sixth
        ASSERT_LE(nvar, 3);
    };
    for (size_t n = 0; n <= good.size(); n += (n % 80 < 78 ? 13 : 1)) check(good.substr(0, n), "cut", n);
    std::mt19937 rng(184);
    for (size_t i = 0; i < good.size(); i += 1 + rng() % 5) {
        std::string bad = good;
        bad[i] = static_cast<char>(rng());
        check(bad, "changed", i);
    }
    for (int trial = 0; trial < 60; trial++) {
        std::string bad = good.substr(0, 80 * (1 + rng() % (good.size() / 80)));
        const size_t card = 80 * (rng() % (bad.size() / 80));
        for (size_t k = card; k < card + 80; k++) bad[k] = static_cast<char>(rng());
        check(bad, "random card", card);
    }
    // a huge observation count or variable count claimed by the headers
    std::string huge = good;
    const size_t nh = huge.find("NAMESTR HEADER RECORD");
    ASSERT_NE(nh, std::string::npos);
    huge.replace(nh - 20 + 54, 4, "9999");
    check(huge, "variable count", nh);
    // the file itself reads back whole
    ASSERT_EQ(rcof(run("fdause good.xpt, clear")), 0);
    EXPECT_EQ(nobs, 5);
    EXPECT_EQ(nvar, 3);
}
