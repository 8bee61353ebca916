// The columns of shown text: widths, cuts between characters and padding, over ASCII, letters
// of two, three and four bytes, wide and combining characters and bytes that are no UTF-8.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include <utf8proc.h>

#include "engine/output/textwidth.h"

using namespace dorir;

namespace {

struct widthcase {
    const char* what;
    std::string text;
    int width;   // columns the text takes
};

const widthcase width_cases[] = {
    {"empty", "", 0},
    {"ASCII", "Zurich 1", 8},
    {"two-byte letters", "caf\xC3\xA9 Z\xC3\xBCrich", 11},
    {"three-byte letter", "\xE2\x82\xAC" "5", 2},
    {"four-byte character outside the wide blocks", "\xF0\x9D\x9C\x8B", 1},
    {"wide East Asian", "\xE6\x97\xA5\xE6\x9C\xAC", 4},
    {"combining mark takes none", "e\xCC\x81t\xC3\xA9", 3},
    {"Latin-1 bytes are a column each", "caf\xE9 M\xFCller", 11},
    {"stray continuation byte", "a\x80" "b", 3},
    {"truncated sequence at the end", "ab\xC3", 3},
    {"overlong form is bytes", "\xC0\xAF", 2},
    {"surrogate is bytes", "\xED\xA0\x80", 3},
};

}  // namespace

TEST(TextWidth, WidthCountsColumnsShown) {
    for (const widthcase& k : width_cases) EXPECT_EQ(tw_width(k.text), k.width) << k.what;
}

// The text in the PostScript fonts' ISO 8859-1: a byte for each column the text takes, so that
// a line keeps its columns on paper, and the letters Latin-1 has as their own bytes.
TEST(TextWidth, Latin1TakesAByteAColumn) {
    for (const widthcase& k : width_cases)
        EXPECT_EQ(tw_latin1(k.text).size(), static_cast<size_t>(k.width)) << k.what;
    const std::pair<std::string, std::string> cases[] = {
        {"Zo\xC3\xAB M\xC3\xBCller caf\xC3\xA9", "Zo\xEB M\xFCller caf\xE9"},
        {"\xC3\xBF\xC2\xA0", "\xFF\xA0"},                  // the last letter and the first above ASCII
        {"\xC4\x80" "5\xE2\x82\xAC", "?5?"},                  // just past Latin-1, the euro sign
        {"\xE6\x9D\xB1 fin", "?? fin"},                        // a wide letter, two columns
        {"\xF0\x9F\x98\x80\xF0\x9D\x9C\x8B", "???"},         // four bytes, wide and narrow
        {"e\xCC\x81", "e"},                                   // a mark goes with its letter
    };
    for (const auto& [text, latin1] : cases) EXPECT_EQ(tw_latin1(text), latin1) << text;
}

TEST(TextWidth, CutEndsBetweenCharacters) {
    struct cutcase {
        const char* what;
        std::string text;
        int cols;
        std::string kept;
        int used;
    };
    const cutcase cases[] = {
        {"ASCII", "abcdef", 4, "abcd", 4},
        {"wider than the text", "ab", 9, "ab", 2},
        {"no columns", "abc", 0, "", 0},
        {"negative columns", "abc", -3, "", 0},
        {"after a two-byte letter", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9", 2},
        {"a wide character that does not fit", "a\xE6\x97\xA5", 2, "a", 1},
        {"a mark stays with its letter", "e\xCC\x81x", 1, "e\xCC\x81", 1},
        {"a letter that does not fit keeps its mark", "ab\xCC\x81", 1, "a", 1},
        {"Latin-1 byte", "caf\xE9!", 4, "caf\xE9", 4},
    };
    for (const cutcase& k : cases) {
        int used = -1;
        const size_t n = tw_cut(k.text, k.cols, &used);
        EXPECT_EQ(k.text.substr(0, n), k.kept) << k.what;
        EXPECT_EQ(used, k.used) << k.what;
    }
    // A label of 23 letters of two bytes cut at any width keeps whole letters.
    std::string e23;
    for (int i = 0; i < 23; i++) e23 += "\xC3\xA9";
    for (int cols = 0; cols <= 25; cols++) {
        const size_t n = tw_cut(e23, cols);
        EXPECT_EQ(n % 2, 0u) << cols;
        EXPECT_EQ(static_cast<int>(n / 2), std::min(cols, 23)) << cols;
    }
}

TEST(TextWidth, SkipIsTheRestOfACut) {
    const std::string texts[] = {"plain text", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC z", "e\xCC\x81\xCC\x82x\xE9y", ""};
    for (const std::string& t : texts) {
        for (int cols = 0; cols <= tw_width(t) + 1; cols++) {
            int used = 0;
            const size_t cut = tw_cut(t, cols, &used);
            // Where the cut falls between characters exactly, the rest starts there.
            if (used == cols) {
                EXPECT_EQ(tw_skip(t, cols), cut) << t << " at " << cols;
            }
            EXPECT_GE(tw_skip(t, cols), cut) << t << " at " << cols;
            EXPECT_EQ(tw_width(t.substr(0, cut)) + tw_width(t.substr(cut)), tw_width(t));
        }
    }
}

TEST(TextWidth, PadAlignsByColumns) {
    EXPECT_EQ(tw_pad("caf\xC3\xA9", 6, -1), "caf\xC3\xA9  ");
    EXPECT_EQ(tw_pad("caf\xC3\xA9", 6, 1), "  caf\xC3\xA9");
    EXPECT_EQ(tw_pad("\xC3\xA9", 4, 0), " \xC3\xA9  ");
    EXPECT_EQ(tw_pad("[\xC3\xA9]", 8, 1), "     [\xC3\xA9]");
    EXPECT_EQ(tw_pad("toolong", 3, 1), "toolong");
    EXPECT_EQ(tw_pad("\xE6\x97\xA5", 3, -1), "\xE6\x97\xA5 ");
}

// Texts longer than the short path reads (sixteen bytes) are read eight bytes at a time: a letter
// of several bytes at any place, in the first, a middle or the last chunk, is counted alike.
TEST(TextWidth, LongTextsCountAsShortOnes) {
    for (size_t at = 0; at <= 40; at++) {
        std::string t(40, 'a');
        t.insert(at, "\xC3\xA9");
        EXPECT_EQ(tw_width(t), 41) << "the letter at byte " << at;
        EXPECT_EQ(tw_ascii(t.data(), t.size()), at);
        const std::string cut = t.substr(0, tw_cut(t, static_cast<int>(at) + 1));
        EXPECT_EQ(cut, t.substr(0, at + 2)) << "cut after the letter at " << at;
    }
    EXPECT_EQ(tw_width(std::string(100, 'x')), 100);
}

// A cut that must also fit a buffer leaves out a letter that would not fit whole, whatever
// columns are left; fields are cut and padded to their columns exactly.
TEST(TextWidth, CutWithinBytesAndFields) {
    struct bytecase {
        std::string text;
        int cols;
        size_t bytes;
        std::string kept;
    } const cases[] = {
        {"abc", 9, 2, "ab"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 9, 5, "\xC3\xA9\xC3\xA9"},
        {"\xF0\x9D\x9C\x8B" "x", 9, 3, ""},
        {"a\xE6\x97\xA5" "b", 2, 9, "a"},
        {"e\xCC\x81", 1, 2, "e"},
    };
    for (const bytecase& k : cases) {
        int used = -1;
        const size_t n = tw_cut(k.text, k.cols, k.bytes, &used);
        EXPECT_EQ(k.text.substr(0, n), k.kept) << k.text << " in " << k.bytes << " bytes";
        EXPECT_EQ(used, tw_width(k.kept));
    }
    struct fitcase {
        std::string text;
        int cols, align;
        std::string field;
    } const fits[] = {
        {"Z\xC3\xBCrich", 8, 1, "  Z\xC3\xBCrich"},
        {"Z\xC3\xBCrich", 4, 1, "Z\xC3\xBCri"},
        {"\xC3\x9E\xC3\xB3rsh\xC3\xB6" "fn", 5, -1, "\xC3\x9E\xC3\xB3rsh"},
        {"\xE6\x97\xA5\xE6\x97\xA5", 3, -1, "\xE6\x97\xA5 "},
        {"", 2, 0, "  "},
    };
    for (const fitcase& f : fits) {
        EXPECT_EQ(tw_fit(f.text, f.cols, f.align), f.field) << f.text;
        EXPECT_EQ(tw_width(tw_fit(f.text, f.cols, f.align)), f.cols) << f.text;
        std::string in = f.text.substr(0, tw_cut(f.text, f.cols));
        tw_padto(in, f.cols, f.align);
        EXPECT_EQ(in, f.field) << "in place: " << f.text;
    }
}

// The fast paths (the ASCII start read without a call or eight bytes at a time, the cut that
// takes it whole) against the plainest reading, a character at a time, on random texts of
// ASCII, letters of two to four bytes, wide characters, combining marks and stray bytes, cut at
// every width and within every number of bytes.
TEST(TextWidth, FastPathsGiveWhatACharacterAtATimeGives) {
    const std::string pieces[] = {"a", "Z", " ", "|", "\xC3\xA9", "\xC5\x99", "\xE2\x82\xAC", "\xE6\x97\xA5",
                                  "\xF0\x9D\x9C\x8B", "\xCC\x81", "\xE9", "\x80", "\xC3", "\xED\xA0\x80"};
    auto plain = [](const std::string& t, int cols, size_t bytes, int* used) {
        const auto* p = reinterpret_cast<const unsigned char*>(t.data());
        size_t i = 0;
        int w = 0;
        while (i < t.size()) {
            char32_t c = 0;
            const int k = tw_char(p + i, t.size() - i, &c);
            if (w + tw_cells(c) > cols || i + static_cast<size_t>(k) > bytes) break;
            w += tw_cells(c);
            i += static_cast<size_t>(k);
        }
        *used = w;
        return i;
    };
    std::mt19937 rng(114);
    for (int round = 0; round < 400; round++) {
        std::string t;
        const int n = static_cast<int>(rng() % 60);
        for (int k = 0; k < n; k++) t += rng() % 3 ? std::string(1, static_cast<char>('a' + rng() % 26)) : pieces[rng() % std::size(pieces)];
        int whole = 0;
        plain(t, 1 << 20, t.size(), &whole);
        ASSERT_EQ(tw_width(t), whole) << t;
        for (int cols = -1; cols <= whole + 1; cols++) {
            for (size_t bytes : {t.size(), t.size() / 2, static_cast<size_t>(rng() % (t.size() + 1))}) {
                int want = 0, got = 0;
                const size_t w = plain(t, cols, bytes, &want);
                ASSERT_EQ(tw_cut(t, cols, bytes, &got), w) << t << " at " << cols << " within " << bytes;
                ASSERT_EQ(got, want);
            }
        }
    }
}

namespace {

std::string utf8_of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

}  // namespace

// Every character of every plane, each in UTF-8 between two letters, takes the cells of the
// Unicode library's tables (utf8proc): a cut at the first letter and the character keeps it
// whole, its Latin-1 form has a byte for each cell, and the characters below the first
// combining mark (ASCII, Latin-1 and the control codes the outputs draw as a character) one
// cell. Beside the library's widths, what its other tables say of the same characters: a
// combining mark (categories Mn and Me) takes none, and the ideographs and Hangul syllables
// two, as do the emoji and symbols that hand-kept ranges had as one and the marks they had as
// one or two.
TEST(TextWidth, EveryCharacterTakesTheCellsOfTheUnicodeLibrary) {
    int wrong = 0;
    for (char32_t c = 0; c <= 0x10FFFF; c++) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;   // surrogates are no characters
        const auto u = static_cast<utf8proc_int32_t>(c);
        const int want = c < 0x300 ? 1 : utf8proc_charwidth(u);
        const std::string t = "a" + utf8_of(c) + "b";
        const int got = tw_width(t) - 2;
        if (got != want || static_cast<int>(tw_latin1(t).size()) != want + 2 ||
            tw_cut(t, 1 + want) != t.size() - 1) {
            if (++wrong <= 20) ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << ": " << got << " cells, the library " << want;
        }
        const utf8proc_category_t cat = utf8proc_category(u);
        if (c >= 0x300 && (cat == UTF8PROC_CATEGORY_MN || cat == UTF8PROC_CATEGORY_ME) && got != 0 && ++wrong <= 20)
            ADD_FAILURE() << std::hex << "mark U+" << static_cast<unsigned>(c) << " takes " << got;
    }
    EXPECT_EQ(wrong, 0) << "characters of another width than the library's";
    for (char32_t c = 0x4E00; c <= 0x9FFF; c++) ASSERT_EQ(tw_width(utf8_of(c)), 2) << std::hex << static_cast<unsigned>(c);
    for (char32_t c = 0xAC00; c <= 0xD7A3; c++) ASSERT_EQ(tw_width(utf8_of(c)), 2) << std::hex << static_cast<unsigned>(c);
    const std::pair<char32_t, int> named[] = {
        {0x231A, 2},  {0x2614, 2},  {0x26A1, 2},  {0x2705, 2},  {0x1F004, 2}, {0x1F0CF, 2}, {0x1F18E, 2},
        {0x1F201, 2}, {0x1F680, 2}, {0x1F6EB, 2}, {0x1F7E0, 2}, {0x1FA90, 2}, {0x0E31, 0},  {0x0941, 0},
        {0x3099, 0},  {0x302A, 0},  {0x0301, 0},  {0x20AC, 1},  {0xFF71, 1},  {0xE9, 1},    {0x80, 1},
    };
    for (const auto& [c, cells] : named) EXPECT_EQ(tw_width(utf8_of(c)), cells) << std::hex << "U+" << static_cast<unsigned>(c);
    EXPECT_EQ(tw_width("\xF0\x9F\x9A\x80\xF0\x9F\x9A\x80" "ab"), 6) << "two rockets and two letters";
}
