// zazi directives and line layout: a table of markup against the text of the lines it renders,
// then the attributes, links and tags of the rendered pieces for the directives whose effect is
// invisible in plain text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "engine/base/platform.h"
#include "engine/output/pren.h"
#include "files.h"
#include "render.h"

using testkit::render;
using testkit::Stream;
using Lines = std::vector<std::string>;

using testkit::Case;
using testkit::rep;

TEST(ZaziText, DirectivesRenderAsSpecified) {
    const Case cases[] = {
        {"characters by code", "{c 0x41}{c 65}{char 0x62}\n", {"AAb"}},
        {"bad character codes show literally", "{c 0x4}{c 256}{c 0x4G}{c}\n", {"{c 0x4}{c 256}{c 0x4G}{c}"}},
        {"markup escapes", "{c -(}x{c )-}{c 'g}{c S|}{c $|}\n", {"{x}`$$"}},
        {"accented letters in latin1", "{c e'}{c C,}{c ss}\n", {"\xe9\xc7\xdf"}},
        {"unknown directive shows literally", "a {bad} b\n", {"a {bad} b"}},
        {"unknown directive around a good one", "{foo {err:x}} y\n", {"{foo x} y"}},
        {"name too long", "{abcdefghijklmn}\n", {"{abcdefghijklmn}"}},
        {"comment", "{* anything: at all}ab\n", {"ab"}},
        {"optional unknown with text", "[{?nosuch arg:shown}]\n", {"[shown]"}},
        {"optional unknown without text", "[{?nosuch arg}]\n", {"[]"}},
        {"optional known", "[{?res:x}]\n", {"[x]"}},
        {"lone question mark", "{?}{? x}\n", {"{?}{? x}"}},
        {"colour with extra word fails", "{res x}\n", {"{res x}"}},
        {"ul needs on or off", "{ul maybe}{ul on}{ul off}\n", {"{ul maybe}"}},
        {"long line wraps with continuation", rep('a', 50) + "\n", {rep('a', 40), "> " + rep('a', 10)}, 40},
        {"wrapped continuation wraps again", rep('b', 120) + "\n", {rep('b', 79), "> " + rep('b', 41)}},
        {"dots join source lines", "abc{...}\ndef\n", {"abcdef"}},
        {"empty source line", "a\n\nb\n", {"a", "", "b"}},
        {"dup", "{dup 3:ab}\n", {"ababab"}},
        {"dup zero and empty", "[{dup 0:x}{dup 4:}]\n", {"[]"}},
        {"dup too many", "{dup 1000:x}\n", {"{dup 1000:x}"}},
        {"center in a field", "{center 10:abc}|{centre 10:abc}|\n", {"   abc    |   abc    |"}},
        {"rcenter in a field", "{rcenter 10:abc}|{rcentre 10:abc}|\n", {"    abc   |    abc   |"}},
        {"too wide for the field", "{center 2:abc}|\n", {"abc|"}},
        {"field of 256 fails", "{center 256:abc}\n", {"{center 256:abc}"}},
        {"ralign and lalign", "{ralign 8:12.5}|{lalign 8:12.5}|\n", {"    12.5|12.5    |"}},
        {"align measures zazi", "{ralign 6:{res:ab}}|\n", {"    ab|"}},
        {"center on the line", "{center:mid}\n", {rep(' ', 38) + "mid"}},
        {"rcenter on the line", "{rcenter:mid}\n", {rep(' ', 38) + "mid"}},
        {"rcenter on the line, odd room", "{rcenter:mi}\n", {rep(' ', 39) + "mi"}},
        {"right", "{right:xyz}\n", {rep(' ', 76) + "xyz"}},
        {"right after text", "abc{right:xyz}\n", {"abc" + rep(' ', 73) + "xyz"}},
        {"right that does not fit moves down", rep('a', 78) + "{right:xyz}\n", {rep('a', 78), rep(' ', 76) + "xyz"}},
        {"right needs text", "{right}\n", {"{right}"}},
        {"right with empty text fails", "a{right:}b\n", {"a{right:}b"}},
        {"col", "{col 10}x{col 3}y\n", {rep(' ', 9) + "xy"}},
        {"col with text repeats it", "ab{col 8:.}c\n", {"ab.....c"}},
        {"col with empty text fails", "{col 8:}\n", {"{col 8:}"}},
        {"col 256 fails", "{col 256}\n", {"{col 256}"}},
        {"space", "{space 3}x{space 0}y\n", {"   xy"}},
        {"space needs a number", "{space}\n", {"{space}"}},
        {"tab stops", "ab{tab}c\n", {"ab      c"}},
        {"tab characters", "ab\tc\tdefghijk\tl\n", {"ab      c       defghijk        l"}},
        {"hline", "{hline 5}|{hline 0}|\n", {"-----||"}},
        {"hline to the end", "ab{hline}\n", {"ab" + rep('-', 77)}},
        {"hline less columns", "{hline -70}|\n", {rep('-', 9) + "|"}},
        {"hline too long", "{hline 256}\n", {"{hline 256}"}},
        {"dot-dash line", "ab\n{.-}\ncd\n", {"ab", rep('-', 79), "cd"}},
        {"break", "ab{break}cd\n", {"ab", "cd"}},
        {"table of c and hline",
         "{c TLC}{hline 3}{c TT}{hline 2}{c TRC}\n{c |} a {c |}bc{c |}\n{c LT}{hline 3}{c +}{hline 2}{c RT}\n"
         "{c BLC}{hline 3}{c BT}{hline 2}{c BRC}\n",
         {"\x08---\x01--\x07", "| a |bc|", "\x03---+--\x04", "\x06---\x02--\x05"}},
        {"opt", "{opt replace} {opt by(varlist)} {opt w:idth(#)}\n", {"replace by(varlist) width(#)"}},
        {"opt with empty parentheses", "{opt detail()} {opt de:tail()}\n", {"detail() detail()"}},
        {"opt without closing parenthesis", "{opt by(}\n", {"{opt by(}"}},
        {"opt without a name", "{opt (x)}{opt}\n", {"{opt (x)}{opt}"}},
        {"opt punctuation", "{opt a(b,c[d])}\n", {"a(b,c[d])"}},
        {"opth", "{opth by(varlist)}\n", {"by(varlist)"}},
        {"opth needs an argument", "{opth replace}\n", {"{opth replace}"}},
        {"cmdab", "{cmdab:des:cribe} {cmdab:x} {cmdab:a:b:c}\n", {"describe x abc"}},
        {"syntax shortcuts", "{var} {varname:1} {vars} {depvar} {indepvars} {newvar} {ifin} {weight} {dtype}\n",
         {"varname varname1 varlist depvar indepvars newvar [if] [in] [weight] [type]"}},
        {"shortcuts take no arguments", "{ifin x}\n", {"{ifin x}"}},
        {"manual references", "{manhelp regress R} {manhelpi foo G:bar}\n", {"[R] regress [G] bar"}},
        {"manhelp needs a section", "{manhelp regress}\n", {"{manhelp regress}"}},
        {"title without underlining", "{title:Results}\n", {"Results", "-------"}},
        {"title after text", "ab {title:Tt}\n", {"ab Tt", "   --"}},
        {"ccl of a value c() does not have", "[{ccl nosuchvalue}]\n", {"[]"}},
        {"ccl needs a name of at most 32", "{ccl}{ccl " + rep('n', 33) + "}\n", {"{ccl}{ccl " + rep('n', 33) + "}"}},
        {"asis shows text literally", "{asis}\n{res}\tx\n{zazi}\n{res:y}\n", {"{res}\tx", "y"}},
        {"help link text", "see {help regress:linear regression}.\n", {"see linear regression."}},
        {"link nested in a link fails", "{help a:x {help b:y}}\n", {"x {help b:y}"}},
        {"link text of blanks fails", "{help a:   }\n", {"{help a:   }"}},
        {"link with no argument given one", "{back x:y}\n", {"{back x:y}"}},
        {"link needing an argument", "{help}\n", {"{help}"}},
    };
    for (const Case& c : cases) EXPECT_EQ(render(c.zazi, c.width), c.out) << c.what;
}

// Lines are laid out in the columns their letters take, not their bytes: the column, alignment
// and centring directives, tabs, rules to the width, the break of a long line and the filling of
// a paragraph count an accented letter (two bytes), a wide character (two columns) and a
// combining mark (none) as a terminal shows them, and cut only between letters.
TEST(ZaziText, LinesAreLaidOutInTheColumnsTheirLettersTake) {
    const std::string e = "\u00e9", wide = "\u65e5", mark = "e\u0301";
    auto times = [](const std::string& t, int n) {
        std::string r;
        for (int i = 0; i < n; i++) r += t;
        return r;
    };
    const Case cases[] = {
        {"col counts the letters before it", "caf" + e + "{col 10}|\n", {"caf" + e + "     |"}},
        {"col after a wide character", wide + wide + "{col 6}|\n", {wide + wide + " |"}},
        {"col after a combining mark", mark + mark + "{col 4}|\n", {mark + mark + " |"}},
        {"ralign", "{ralign 8:Z\u00fcrich}|\n", {"  Z\u00fcrich|"}},
        {"lalign", "{lalign 8:\u00de\u00f3rsh\u00f6fn}|{lalign 10:Dvo\u0159\u00e1k}|\n",
         {"\u00de\u00f3rsh\u00f6fn|Dvo\u0159\u00e1k    |"}},
        {"center in a field, the odd blank after", "{center 8:" + e + "}|\n", {"   " + e + "    |"}},
        {"right to the width", "{right:\u00c5ngstr\u00f6m}\n", {rep(' ', 32) + "\u00c5ngstr\u00f6m"}, 40},
        {"centred in the line", "{center:" + times(e, 10) + "}\n", {rep(' ', 15) + times(e, 10)}, 40},
        {"hline to the width", e + e + "{hline}\n", {e + e + rep('-', 38)}, 40},
        {"tab to the next eighth column", e + "{tab}|\n", {e + "       |"}},
        {"a long line breaks at its columns", times(e, 50) + "\n", {times(e, 40), "> " + times(e, 10)}, 40},
        {"wide characters break whole", times(wide, 25) + "\n", {times(wide, 20), "> " + times(wide, 5)}, 40},
        {"a mark stays with its letter at a break", times("a", 39) + mark + "b\n", {times("a", 39) + mark, "> b"}, 40},
        {"a paragraph fills by columns", "{p 0 0 0 40}\n" + times(e, 9) + " " + times(e, 9) + " " + times(e, 9) + " " + times(e, 9) + " x\n\n",
         {times(e, 9) + " " + times(e, 9) + " " + times(e, 9) + " " + times(e, 9), "x", ""}},
        {"the second column of a two-column line", "{p2colset 1 10 12 0}{p2col:caf" + e + "}x{p_end}\n", {"caf" + e + "     x"}},
        {"a title's rule is as long as its letters", "{title:Z\u00fcrich}\n", {"Z\u00fcrich", "------"}},
        {"the header of an option table", "{synoptset 20}{synopthdr:Gr\u00f6\u00dfe}\n", {"    Gr\u00f6\u00dfe" + rep(' ', 17) + "description"}},
    };
    for (const Case& c : cases) EXPECT_EQ(render(c.zazi, c.width), c.out) << c.what;
    // A line of characters of four bytes fills the line's buffer before its columns: it breaks
    // where the buffer ends, between characters, and no character is lost.
    const std::string four = "\U0001D70B";
    const Lines out = render(times(four, 100) + "\n", 255);
    ASSERT_GE(out.size(), 2u);
    std::string joined;
    for (size_t i = 0; i < out.size(); i++) {
        EXPECT_LE(out[i].size(), 254u) << "line " << i;
        const std::string body = i ? out[i].substr(2) : out[i];
        EXPECT_EQ(body.size() % 4, 0u) << "line " << i << " holds whole characters";
        joined += body;
    }
    EXPECT_EQ(joined, times(four, 100));
}

TEST(ZaziText, DialogTabHeading) {
    Lines out = render("{dlgtab:Main}\n");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], rep(' ', 8) + "\x08" + rep('-', 6) + "\x07");
    EXPECT_EQ(out[1], rep(' ', 4) + "----\x05 Main \x06" + rep('-', 61));
    EXPECT_EQ(out[1].size(), 77u);  // ends 2 columns before the width
    // A narrow line drops the margin, then shrinks the indent.
    out = render(rep('x', 64) + "{dlgtab 4 2:Main}\n");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], rep('x', 64) + rep(' ', 7) + "\x08" + rep('-', 6) + "\x07");
    EXPECT_EQ(out[1], rep(' ', 64) + rep(' ', 3) + "----\x05 Main \x06");
}

TEST(ZaziText, NetworkPreferencesLinkOnlyInTheWindowProgram) {
    dorir::u8 save = dorir::dorir_console;
    dorir::dorir_console = 1;
    EXPECT_EQ(render("{netpref_d:prefs}\n"), Lines{"{netpref_d:prefs}"});
    dorir::dorir_console = 0;
    EXPECT_EQ(render("{netpref_d:prefs}\n"), Lines{"prefs"});
    dorir::dorir_console = save;
}

namespace {

// The charset setting for the length of a test.
struct Charset {
    dorir::u8 save = dorir::kdmcharset;
    explicit Charset(int cs) { dorir::kdmcharset = static_cast<dorir::u8>(cs); }
    ~Charset() { dorir::kdmcharset = save; }
};

// What a text log receives for the markup: the stream writes its lines to a temporary file.
std::string textlog(const std::string& zazi) {
    std::string name;
    int fd = testkit::scratchfile("textlog", &name);
    EXPECT_GE(fd, 0);
    unlink(name.c_str());
    dorir::kdmdf* k = dorir::kdmopen();
    EXPECT_EQ(dorir::kdmset_log_output(k, fd, 1), 0);
    dorir::kdmsend(k, zazi.data(), static_cast<int>(zazi.size()));
    dorir::kdmflush(k);
    dorir::kdmclose(k);
    std::string out;
    char buf[512];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(fd);
    return out;
}

}  // namespace

TEST(ZaziText, SystemLettersKeepOneColumnAndReachTextLogsInUtf8) {
    // The line keeps one byte a letter, marked as the system's own, so that widths and stored
    // files stay as they were; the text log gets the letter in UTF-8, and so does a letter of
    // Mac OS Roman under the mac charset. Bytes that no {c} directive made stay in the line as
    // they are; the log writes text typed in UTF-8 as it is and a byte that is no UTF-8 as its
    // Latin-1 letter under either charset (a control code of 0x80-0x9F as the replacement
    // character).
    struct Row {
        int charset;
        const char* zazi;
        const char* line;
        const char* log;
    };
    const Row rows[] = {
        {1, "Cram{c e'}r's V\n", "Cram\xe9r's V", "Cram\xc3\xa9r's V\n"},
        {1, "{c C,}{c ss}{c 0xe9}{c 233}\n", "\xc7\xdf\xe9\xe9", "\xc3\x87\xc3\x9f\xc3\xa9\xc3\xa9\n"},
        {1, "{c C=} {c N~}\n", "\x80 \xd1", "\xe2\x82\xac \xc3\x91\n"},
        {0, "Cram{c e'}r {c C,}\n", "Cram\x8er \x82", "Cram\xc3\xa9r \xc3\x87\n"},
        {1, "raw \xe9 byte\n", "raw \xe9 byte", "raw \xc3\xa9 byte\n"},
        {0, "raw \xe9 {c e'}\n", "raw \xe9 \x8e", "raw \xc3\xa9 \xc3\xa9\n"},
        {1, "caf\xc3\xa9 \x85\xc3\n", "caf\xc3\xa9 \x85\xc3", "caf\xc3\xa9 \xef\xbf\xbd\xc3\x83\n"},
    };
    for (const Row& r : rows) {
        Charset cs(r.charset);
        Lines out = render(r.zazi);
        ASSERT_EQ(out.size(), 1u) << r.zazi;
        EXPECT_EQ(out[0], r.line) << r.zazi;
        EXPECT_EQ(textlog(r.zazi), r.log) << r.zazi;
    }
    // The mark is an attribute of its own piece; printers and translations, which write the
    // bytes as they are, see the pieces joined again.
    Charset cs(1);
    testkit::Stream s;
    s.send("{res:a{c e'}b}\n");
    ASSERT_EQ(s.col.lines.size(), 1u);
    const testkit::Line& l = s.col.lines[0];
    ASSERT_EQ(l.pieces.size(), 3u);
    EXPECT_EQ(l.pieces[1].attr & dorir::ATTR_CHARSET, dorir::ATTR_CHARSET);
    EXPECT_EQ(l.pieces[0].attr, l.pieces[1].attr & ~dorir::ATTR_CHARSET);
    dorir::tpldf t;
    std::memcpy(t.b, l.bytes.data(), l.bytes.size());
    int calls = 0;
    dorir::tpl_forpieces(&t, [&](int a, int b, dorir::u8 attr) {
        calls++;
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 3);
        EXPECT_EQ(attr & dorir::ATTR_CHARSET, 0);
    });
    EXPECT_EQ(calls, 1);
}
