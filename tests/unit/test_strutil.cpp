// Sized copies into fixed buffers: what is kept, that the result is always terminated, and that
// a cut is reported.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "engine/base/strutil.h"

using namespace dorir;

namespace {

// A buffer of 8 bytes filled with '#' so that a missing terminator or a write past cap shows.
struct Buf {
    std::array<char, 8> b;
    Buf() { b.fill('#'); }
    explicit Buf(const char* start) : Buf() { std::memcpy(b.data(), start, std::strlen(start) + 1); }
    std::string text() const { return std::string(b.data(), strnlen(b.data(), b.size())); }
    std::string raw() const { return std::string(b.data(), b.size()); }
};

}  // namespace

TEST(SizedCopy, CopyzKeepsWhatFitsAndReportsACut) {
    struct Case {
        size_t cap;
        const char* src;
        bool fits;
        const char* kept;
    };
    const Case cases[] = {
        {1, "", true, ""},        // room for the terminator only
        {1, "a", false, ""},
        {4, "abc", true, "abc"},  // exact fit
        {4, "abcd", false, "abc"},
        {4, "abcdefgh", false, "abc"},
        {8, "ab", true, "ab"},
    };
    for (const Case& c : cases) {
        Buf d;
        EXPECT_EQ(copyz(d.b.data(), c.cap, c.src), c.fits) << c.cap << " " << c.src;
        EXPECT_EQ(d.text(), c.kept) << c.cap << " " << c.src;
        // Nothing is written at or beyond cap.
        for (size_t i = c.cap; i < d.b.size(); i++) EXPECT_EQ(d.b[i], '#') << c.cap << " " << c.src << " at " << i;
    }
    // cap 0: nothing can be stored, not even the terminator, and nothing is written.
    Buf d;
    EXPECT_FALSE(copyz(d.b.data(), 0, ""));
    EXPECT_FALSE(copyz(d.b.data(), 0, "abc"));
    EXPECT_EQ(d.raw(), std::string(8, '#'));
}

TEST(SizedCopy, CopyzTakesRangesAndOverlappingSources) {
    // A range without a terminator of its own: only its characters are taken.
    const char* line = "abcdef";
    Buf d;
    EXPECT_TRUE(copyz(d.b.data(), d.b.size(), std::string_view(line + 1, 3)));
    EXPECT_EQ(d.text(), "bcd");
    // The source inside the destination, either side of it.
    Buf e("abcdef");
    EXPECT_TRUE(copyz(e.b.data(), e.b.size(), e.b.data() + 2));
    EXPECT_EQ(e.text(), "cdef");
    Buf f("abcdef");
    EXPECT_FALSE(copyz(f.b.data() + 2, 4, std::string_view(f.b.data(), 6)));
    EXPECT_EQ(std::string(f.b.data()), "ababc");
    // The span form takes the capacity from the buffer.
    char small[3];
    EXPECT_FALSE(copyz(small, "xyz"));
    EXPECT_STREQ(small, "xy");
    EXPECT_TRUE(copyz(small, std::string("x")));
    EXPECT_STREQ(small, "x");
}

TEST(SizedCopy, CatzAppendsWithinCap) {
    struct Case {
        const char* start;
        size_t cap;
        const char* more;
        bool fits;
        const char* kept;
    };
    const Case cases[] = {
        {"", 1, "", true, ""},
        {"", 1, "a", false, ""},
        {"ab", 5, "cd", true, "abcd"},  // exact fit
        {"ab", 5, "cde", false, "abcd"},
        {"abcd", 5, "", true, "abcd"},
        {"abcd", 5, "e", false, "abcd"},
        {"ab", 8, "", true, "ab"},
    };
    for (const Case& c : cases) {
        Buf d(c.start);
        EXPECT_EQ(catz(d.b.data(), c.cap, c.more), c.fits) << c.start << "+" << c.more << " in " << c.cap;
        EXPECT_EQ(d.text(), c.kept) << c.start << "+" << c.more << " in " << c.cap;
        for (size_t i = c.cap; i < d.b.size(); i++)
            EXPECT_EQ(d.b[i], '#') << c.start << "+" << c.more << " in " << c.cap << " at " << i;
    }
    // A destination with no terminator within cap is cut to cap - 1 and reported as cut.
    Buf full;
    EXPECT_FALSE(catz(full.b.data(), 4, ""));
    EXPECT_EQ(full.raw(), std::string("###") + '\0' + "####");
    Buf none;
    EXPECT_FALSE(catz(none.b.data(), 0, "a"));
    EXPECT_EQ(none.raw(), std::string(8, '#'));
    // Appending a buffer to itself.
    Buf self("ab");
    EXPECT_TRUE(catz(self.b.data(), self.b.size(), std::string_view(self.b.data())));
    EXPECT_EQ(self.text(), "abab");
    char small[4] = "a";
    EXPECT_FALSE(catz(small, "bcd"));
    EXPECT_STREQ(small, "abc");
}

TEST(StrUtil, Utf8CharLengthTakesOnlyWellFormedCharacters) {
    struct Case {
        const char* bytes;
        size_t n;  // bytes left
        size_t want;
    } cases[] = {
        {"a", 1, 1},
        {"\0", 1, 1},
        {"\xc3\xa9", 2, 2},          // U+00E9
        {"\xe2\x82\xac", 3, 3},      // U+20AC
        {"\xf0\x9f\x98\x80", 4, 4},  // U+1F600
        {"\xf4\x8f\xbf\xbf", 4, 4},  // U+10FFFF, the last
        {"\xed\x9f\xbf", 3, 3},      // U+D7FF, just below the surrogates
        {"\xc3\xa9", 1, 0},          // cut short
        {"\xe2\x82", 2, 0},
        {"\xa9", 1, 0},              // a continuation byte alone
        {"\xc3(", 2, 0},             // no continuation
        {"\xc0\xaf", 2, 0},          // overlong forms
        {"\xc1\xbf", 2, 0},
        {"\xe0\x80\xaf", 3, 0},
        {"\xf0\x8f\xbf\xbf", 4, 0},
        {"\xed\xa0\x80", 3, 0},      // a surrogate
        {"\xf4\x90\x80\x80", 4, 0},  // beyond U+10FFFF
        {"\xf5\x80\x80\x80", 4, 0},
        {"\xff", 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8_char_length(reinterpret_cast<const unsigned char*>(c.bytes), c.n), c.want)
            << ::testing::PrintToString(std::string(c.bytes, c.n));
}
