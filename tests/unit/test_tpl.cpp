// The rendered-line record: its byte layout, the piece table, links across wrapped lines and
// the more-prompt template.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/output/kdm.h"

using namespace dorir;

namespace {
struct Collected {
    std::vector<std::vector<u8>> records;
};

int keep(void* user, const tpldf* line, int code) {
    if (code == KDMRTN_LINE) {
        auto* c = static_cast<Collected*>(user);
        c->records.emplace_back(line->b, line->b + tpl_total(line));
    }
    return 0;
}

std::vector<std::vector<u8>> render(const std::string& zazi, int width = 79) {
    Collected c;
    kdmdf* k = kdmopen();
    kdmset_maxwidth(k, width);
    kdmset_user(k, keep, &c);
    kdmsend(k, zazi.data(), static_cast<int>(zazi.size()));
    kdmflush(k);
    kdmclose(k);
    return c.records;
}

const tpldf* rec(const std::vector<u8>& r) { return reinterpret_cast<const tpldf*>(r.data()); }
}  // namespace

TEST(RenderedLine, EmptyLineIs19Bytes) {
    auto r = render("\n");
    ASSERT_EQ(r.size(), 1u);
    const std::vector<u8> expected = {19, 0, 13, 0, 14, 0, 18, 0, 0, 1,  // header
                                      0,  0, 0,                          // no links
                                      0,                                 // no tags
                                      0,  0, 2, 0,                       // one piece: start 0, text colour, end 0
                                      0};                                // the text's NUL
    EXPECT_EQ(r[0], expected);
}

TEST(RenderedLine, PiecesFollowAttributes) {
    auto r = render("ab{res}cde{txt}f\n");
    ASSERT_EQ(r.size(), 1u);
    const u8* p = tpl_pieces(rec(r[0]));
    EXPECT_EQ(p[0], 2);  // three pieces
    u8 attr;
    EXPECT_EQ(tpl_renpiece(p, 0, &attr), 2);
    EXPECT_EQ(attr, 2);
    EXPECT_EQ(tpl_renpiece(p, 2, &attr), 5);
    EXPECT_EQ(attr, 1);
    EXPECT_EQ(tpl_renpiece(p, 3, &attr), 5);  // a column inside a piece
    EXPECT_EQ(tpl_renpiece(p, 5, &attr), 6);
    EXPECT_EQ(tpl_renpiece(p, 6, &attr), 0);
    EXPECT_STREQ(tpl_text(rec(r[0])), "abcdef");
}

TEST(RenderedLine, WrapsAtTheWidthWithContinuation) {
    auto r = render(std::string(50, 'x') + "\n", 40);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(std::string(tpl_text(rec(r[0]))), std::string(40, 'x'));
    EXPECT_EQ(std::string(tpl_text(rec(r[1]))), "> " + std::string(10, 'x'));
}

TEST(RenderedLine, LineDrawingMadePlain) {
    auto r = render("{c TLC}{hline 3}{c TRC}+\n");
    ASSERT_EQ(r.size(), 1u);
    const tpldf* t = rec(r[0]);
    EXPECT_TRUE(tpl_has_wide(tpl_pieces(t)));
    char copy[256];
    std::strcpy(copy, tpl_text(t));
    tpl_make_ascii(tpl_pieces(t), copy);
    EXPECT_STREQ(copy, "+---++");  // the literal "+" in an ordinary piece stays
}

TEST(RenderedLine, LinkSpansWrappedLines) {
    std::string text = std::string(35, 'a') + "{help summarize:" + std::string(10, 'L') + "}\n";
    auto r = render(text, 40);
    ASSERT_EQ(r.size(), 2u);
    for (int i = 0; i < 2; i++) {
        const u8* links = tpl_links(rec(r[static_cast<size_t>(i)]));
        EXPECT_EQ(links[0], 1) << "line " << i;
        int index;
        int col = i == 0 ? 36 : 3;
        const u8* e = tpl_clickable(links, col, &index);
        ASSERT_NE(e, nullptr) << "line " << i;
        int kind;
        EXPECT_STREQ(tpl_clickable_contents(e, &kind), "summarize");
        EXPECT_EQ(kind, 12);
    }
    EXPECT_EQ(tpl_links(rec(r[1]))[1], 2);  // after the "> " prefix
}

TEST(RenderedLine, EmptyLinkTextAddsNoEntry) {
    auto r = render("x{help foo: }y\n");  // a link text of blanks fails and shows literally
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(tpl_links(rec(r[0]))[0], 0);
    EXPECT_STREQ(tpl_text(rec(r[0])), "x{help foo: }y");
}

TEST(RenderedLine, MorePromptTemplate) {
    kdmclose(kdmopen());
    ASSERT_TRUE(tpl_more_defined);
    EXPECT_STREQ(tpl_text(&tpl_more), "--more--");
    const u8* links = tpl_links(&tpl_more);
    EXPECT_EQ(links[0], 1);
    EXPECT_EQ(links[1], 0);  // start
    EXPECT_EQ(links[2], 8);  // end
    EXPECT_EQ(links[3], 8);  // kind: clearmore
    EXPECT_EQ(links[4], 1);  // empty argument
    EXPECT_EQ(tpl_empty_len, 19);
}

TEST(RenderedLine, Tags) {
    auto r = render("{marker here}{newpage}text\n");
    ASSERT_EQ(r.size(), 1u);
    const char* tags = tpl_tags(rec(r[0]));
    EXPECT_TRUE(find_tag(tags, "here"));
    EXPECT_TRUE(find_tag(tags, "\f"));
    EXPECT_FALSE(find_tag(tags, ""));
    EXPECT_FALSE(find_tag(tags, "her"));
}

// A line's bytes as the text windows show them, in UTF-8 (what printing and copying hand on): a
// letter of the charset setting ({c e'}) is its character, a character typed in UTF-8 stays as
// it is, and a byte that is neither is its Latin-1 letter, one for each such byte (the control
// codes 0x80-0x9F the replacement character); a charset letter after the first byte of a UTF-8
// sequence does not complete it.
TEST(RenderedLine, ShownInUtf8AsTheWindowsShowIt) {
    auto r = render("Scheff{c e'} na\xC3\xAFve caf\xE9 \xC3{c e'}\n");
    ASSERT_EQ(r.size(), 1u);
    const tpldf* l = rec(r[0]);
    const u8* p = tpl_pieces(l);
    EXPECT_EQ(tpl_shown_utf8(p, tpl_text(l), 0, tpl_textlen(l)), "Scheff\u00e9 na\u00efve caf\u00e9 \u00c3\u00e9");
    EXPECT_EQ(tpl_shown_utf8(p, tpl_text(l), 6, 7), "\u00e9");
    EXPECT_EQ(tpl_shown_utf8(p, tpl_text(l), 0, 6), "Scheff");
    struct row {
        const char* bytes;
        bool charset;
        const char* shown;
    };
    // Each byte of a sequence that is no UTF-8 (cut short, a surrogate, an overlong form, a
    // lone continuation byte) is a letter of its own.
    for (const row& c : {row{"caf\xE9", true, "caf\u00e9"}, row{"caf\xE9", false, "caf\u00e9"},
                         row{"na\xC3\xAFve", false, "na\u00efve"}, row{"\xC3", false, "\u00c3"},
                         row{"\xED\xA0\x80", false, "\u00ed\u00a0\ufffd"}, row{"\xC0\xAF", false, "\u00c0\u00af"},
                         row{"\xA9 \xFF\xFE", false, "\u00a9 \u00ff\u00fe"}, row{"\x80\x9B\x9F\xA0", false, "\ufffd\ufffd\ufffd\u00a0"},
                         row{"\xF0\x9F\x98\x80 \xF0\x9F\x98", false, "\U0001F600 \u00f0\ufffd\ufffd"}})
        EXPECT_EQ(shown_utf8(c.bytes, std::strlen(c.bytes), c.charset), c.shown) << c.bytes;
    // The letters that show a byte, and the character the do-file editor reads it as.
    for (unsigned b = 0; b < 256; b++) {
        const auto c = static_cast<unsigned char>(b);
        EXPECT_EQ(latin1_char(c), char32_t(b));
        EXPECT_EQ(latin1_shown(c), b >= 0x80 && b < 0xA0 ? char32_t(0xFFFD) : char32_t(b)) << b;
    }
}
